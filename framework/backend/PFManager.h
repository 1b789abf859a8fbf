#pragma once
// The backend hub: a persistent scene singleton of the start-up scene that owns
// the seven backend components, logs the device in when it starts, runs the six
// start-up loads together and reports when the backend is ready. Its state is
// static and lives for the process.
//
// Step callbacks: each load raises its own inside the success handler that
// completes its handle; the join continues on a later frame, so
// _OnLoginInitialized is always the last of the seven and Initialized is true
// before it is raised.
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"
#include "platform/backend/BackendClient.h"

namespace PlayFab {

class PFPlayerLogin;
class PFTitleData;
class PFPlayerInventory;
class PFPlayerStatistics;
class PFPlayerData;
class PFCatalogs;
class PFNews;

// Completes once, when a start-up load has applied its answer; never fails.
struct LoadCompletion {
    bool done = false;
};
using LoadHandle = std::shared_ptr<LoadCompletion>;

class PFManager : public SingletonBehaviour<PFManager> {
    ENGINE_TYPE(PFManager, engine::MonoBehaviour)
public:
    static inline std::string PlayFabID;
    static inline std::string UserSessionTicket;
    static inline std::string MinimumAppVersion = "1.0";
    static inline bool LogDebugPlayStreamEvents = false;
    // True once the login and every start-up load have finished; never reset.
    static inline bool Initialized = false;

    static inline engine::Event<> _OnLoginInitialized;
    static inline engine::Event<> _OnTitleDataInitialized;
    static inline engine::Event<> _OnInventoryInitialized;
    static inline engine::Event<> _OnStatisticsInitialized;
    static inline engine::Event<> _OnPlayerDataInitialized;
    static inline engine::Event<> _OnCatalogsInitialized;
    static inline engine::Event<> _OnNewsInitialized;

    static inline engine::Ref<PFPlayerLogin> Login;
    static inline engine::Ref<PFTitleData> TitleData;
    static inline engine::Ref<PFPlayerInventory> Inventory;
    static inline engine::Ref<PFPlayerStatistics> Statistics;
    static inline engine::Ref<PFPlayerData> PlayerData;
    static inline engine::Ref<PFCatalogs> Catalogs;
    static inline engine::Ref<PFNews> News;

    void Awake() override;
    void Start() override;

    static void Initialize();
    // Starts the six loads; returns at once, the join completes on a later frame.
    static LoadHandle OnLoginCompleted(const engine::Json& result);
    // Logs the error's full report; nothing else.
    static void OnPlayFabError(const platform::backend::BackendError& error);
    static void SendPlayStreamEvent(const engine::Json& body, const std::string& eventName);
    static void SetMinimumVersion(const std::string& minVersion);

    static void ResetForTests();
};

// A backend request of the start-up: on failure it reports the error and hands
// its own resend to the start-up screen's connection-failed popup.
class StartupRequest : public std::enable_shared_from_this<StartupRequest> {
public:
    using Success = std::function<void(const engine::Json&)>;
    static std::shared_ptr<StartupRequest> Make(std::string route, engine::Json body, Success onSuccess);
    void Send();

private:
    std::string m_route;
    engine::Json m_body;
    Success m_onSuccess;
};

}  // namespace PlayFab
