/*
 * Runs the backend start-up as one chain: Awake puts the service components on a single lasting
 * object, Start logs in, and the login's success calls OnLoginCompleted, which begins the start-up
 * loads side by side. JoinLoads waits for their handles, then marks the hub initialized and raises
 * the login event. The hub's state is static, so the services and their callbacks reach it without
 * an instance. StartupRequest is the call that repeats itself after a failure; loads other than
 * the inventory, which has its own retry, are built on it.
 */
#include "framework/backend/PFManager.h"

#include <vector>

#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "framework/RoutineManager.h"
#include "framework/backend/PFCatalogs.h"
#include "framework/backend/PFNews.h"
#include "framework/backend/PFPlayerData.h"
#include "framework/backend/PFPlayerInventory.h"
#include "framework/backend/PFPlayerLogin.h"
#include "framework/backend/PFPlayerStatistics.h"
#include "framework/backend/PFTitleData.h"
#include "menus/UI_InitScene.h"

namespace PlayFab {

namespace {
using platform::backend::BackendClient;
using platform::backend::BackendError;

// The parameters are taken by value so that they live in the coroutine frame; the pointer captured
// by the wait condition stays valid while the coroutine is suspended. An empty list passes the
// wait at once.
engine::Routine JoinLoads(std::vector<LoadHandle> loads, LoadHandle joined) {
    const std::vector<LoadHandle>* pending = &loads;  // owned by the frame
    co_await engine::WaitUntil([pending] {
        for (const LoadHandle& h : *pending)
            if (!h->done) return false;
        return true;
    });
    // The flag and the joined handle are set before the event, so listeners already see a finished
    // start-up. SendReady picks up player data handed in before there was a session ticket.
    PFManager::Initialized = true;
    joined->done = true;
    PFPlayerData::SendReady();
    PFManager::_OnLoginInitialized.Invoke();
}

// The comma expression registers the reset and yields true, which lets the initializer of a
// constant do the registration.
const bool kReset = (engine::EngineReset::Register("PFManager", [] { PFManager::ResetForTests(); }), true);
}  // namespace

// The test for an existing instance must come first: a second hub destroys its own object and
// returns before it can replace the shared component references of the first.
void PFManager::Awake() {
    if (Instance()) {
        engine::World::Destroy(gameObject());
        return;
    }
    engine::SceneManager::DontDestroyOnLoad(gameObject());
    AwakeSingleton();
    Login = gameObject()->AddComponent<PFPlayerLogin>();
    TitleData = gameObject()->AddComponent<PFTitleData>();
    Inventory = gameObject()->AddComponent<PFPlayerInventory>();
    Statistics = gameObject()->AddComponent<PFPlayerStatistics>();
    Catalogs = gameObject()->AddComponent<PFCatalogs>();
    PlayerData = gameObject()->AddComponent<PFPlayerData>();
    News = gameObject()->AddComponent<PFNews>();
}

void PFManager::Start() { Initialize(); }

// Only the login starts here, because the loads need the session ticket it brings.
void PFManager::Initialize() {
    if (PFPlayerLogin* login = Login.get()) login->Login();
}

// The ticket is stored here and given to the client before a load starts: requests go out under
// it, and PFPlayerData::SendReady holds uploads back while it is empty. A missing component is
// left out of the list and so is not waited for. The returned handle is shared with the coroutine,
// so a caller may drop it.
LoadHandle PFManager::OnLoginCompleted(const engine::Json& result) {
    PlayFabID = result.value("playerId", "");
    UserSessionTicket = result.value("sessionTicket", "");
    BackendClient::SetSessionTicket(UserSessionTicket);
    engine::Debug::Log("Playfab id " + PlayFabID);
    std::vector<LoadHandle> loads;
    if (PFTitleData* c = TitleData.get()) loads.push_back(c->Initialize());
    if (PFCatalogs* c = Catalogs.get()) loads.push_back(c->Initialize());
    if (PFPlayerInventory* c = Inventory.get()) loads.push_back(c->Initialize());
    if (PFPlayerStatistics* c = Statistics.get()) loads.push_back(c->Initialize());
    if (PFPlayerData* c = PlayerData.get()) loads.push_back(c->Initialize());
    if (PFNews* c = News.get()) loads.push_back(c->Initialize());
    auto joined = std::make_shared<LoadCompletion>();
    QMX::RoutineManager::StartRoutine(JoinLoads(std::move(loads), joined));
    return joined;
}

// Logs and nothing more; a caller that wants a retry adds it after this call.
void PFManager::OnPlayFabError(const BackendError& error) { engine::Debug::LogWarning(error.GenerateErrorReport()); }

// With the switch off the event is dropped, not kept for later.
void PFManager::SendPlayStreamEvent(const engine::Json& body, const std::string& eventName) {
    if (!LogDebugPlayStreamEvents) return;
    BackendClient::Call("/events", engine::Json{{"eventName", eventName}, {"body", body}}, nullptr, OnPlayFabError);
}

void PFManager::SetMinimumVersion(const std::string& minVersion) { MinimumAppVersion = minVersion; }

void PFManager::ResetForTests() {
    PlayFabID.clear();
    UserSessionTicket.clear();
    MinimumAppVersion = "1.0";
    LogDebugPlayStreamEvents = false;
    Initialized = false;
    // The list holds pointers so that the events themselves are cleared, not copies of them.
    for (engine::Event<>* e : {&_OnLoginInitialized, &_OnTitleDataInitialized, &_OnInventoryInitialized,
                               &_OnStatisticsInitialized, &_OnPlayerDataInitialized, &_OnCatalogsInitialized,
                               &_OnNewsInitialized})
        e->Clear();
    Login = nullptr;
    TitleData = nullptr;
    Inventory = nullptr;
    Statistics = nullptr;
    PlayerData = nullptr;
    Catalogs = nullptr;
    News = nullptr;
}

// The request must be owned by a shared_ptr, since Send calls shared_from_this. Nothing goes out
// until Send is called.
std::shared_ptr<StartupRequest> StartupRequest::Make(std::string route, engine::Json body, Success onSuccess) {
    auto r = std::make_shared<StartupRequest>();
    r->m_route = std::move(route);
    r->m_body = std::move(body);
    r->m_onSuccess = std::move(onSuccess);
    return r;
}

// The callbacks hold self, which keeps the request alive once the caller's temporary pointer is
// gone. A retry repeats the same route and body, with no limit on attempts, and the success
// callback waits for an attempt that succeeds.
void StartupRequest::Send() {
    auto self = shared_from_this();
    BackendClient::Call(
        m_route, m_body, [self](const engine::Json& answer) { self->m_onSuccess(answer); },
        [self](const BackendError& error) {
            PFManager::OnPlayFabError(error);
            UI_InitScene::OnConnectionFailed([self] { self->Send(); });
        });
}

ENGINE_REGISTER(PFManager);

}  // namespace PlayFab
