#pragma once
// The start-up sequence of the "Init" scene: consent, backend readiness, the
// splash, the launch set-up, the version gate and the first scene. Also the
// static switches that debug starters set and gameplay reads.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class DebugGearSet;

class Initializer : public engine::MonoBehaviour {
    ENGINE_TYPE(Initializer, engine::MonoBehaviour)
public:
    // Where the start-up is; the outdated-version popup is the end of the road.
    enum class Stage { Woken, WaitingForBackend, WaitingForLaunch, Launched, OutdatedVersion };

    // Scene name of a debug run; empty for a regular one.
    static inline std::string DebugGameAreaScene;
    // True once an Initializer woke in this process.
    static inline bool ValidInitialization = false;
    // Debug gear preset equipped instead of the saved loadout; none normally.
    static inline ::DebugGearSet* DebugGearSet = nullptr;
    // The hero flies freely instead of following the joystick (debug starters).
    static inline bool DebugFreeMovement = false;
    // Run by Launch in place of its choice of scene when set (a debug starter's level).
    static inline std::function<void()> DebugLaunch;

    static void Reflect(engine::TypeBuilder<Initializer>& t);

    // The game's store page for the running platform (the Android or iOS store, the web site
    // elsewhere), read from Settings/StoreLinks; empty when the setting is missing.
    static std::string StoreURL();

    // True when a debug scene is named or no world or level is current.
    static bool DebugSceneInUse();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The consent handler: "gdpr" sent, "GDPRAccepted" stored.
    static void OnGDPRAccepted();
    // Inventory, login stamps, the default hero, and on the first launch its settings and default items.
    static void OnLaunch();
    // Gives one of every default item the player owns none of; default gear is also equipped.
    static void EnsurePlayerHasDefaultItems();
    // The application's version against the backend's minimum.
    static bool IsValidVersion();
    // Migrates the local data of an older version, once per version.
    static void OnNewVersionFirstLaunch();
    // The first scene: the menu once the tutorial is finished, else the tutorial.
    static void Launch();

    // Two to four dot-separated whole numbers; none for anything else.
    static std::optional<std::vector<long long>> ParseVersion(const std::string& text);
    // True when version is at least minimum, component by component (a missing one lower
    // than any present one). A minimum that is empty or no version number lets any version pass.
    static bool IsValidVersion(const std::string& version, const std::string& minimum);

    Stage stage() const { return m_stage; }

private:
    engine::Routine Initialize();
    engine::Routine WaitForPlayfabInit();
    engine::Routine YieldUntilReadyForLaunch();
    bool SplashPlaying() const;

    engine::Ref<engine::Animation> m_splashAnimation;
    Stage m_stage = Stage::Woken;
    engine::EventToken m_gdprToken = 0;
};
