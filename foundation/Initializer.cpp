/*
 * Takes the app from its first scene to the menu or the tutorial through a chain of routines.
 * Initialize opens the consent prompt if needed, sets up input, audio and notifications, and waits
 * for the backend. YieldUntilReadyForLaunch then holds until splash, consent, backend and init
 * screen are all done, runs the launch tasks, and stops there if the version is too old. Consent
 * reaches the waiting routine through the saved GDPRAccepted flag, and m_stage records how far
 * start-up has come.
 */
#include "foundation/Initializer.h"

#include <charconv>

#include "ads_analytics/AnalyticsMain.h"
#include "ads_analytics/AppsFlyerManager.h"
#include "ads_analytics/QANManager.h"
#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "foundation/AudioManager.h"
#include "foundation/GenericSFX.h"
#include "foundation/PerformanceManager.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SceneController.h"
#include "foundation/TimeManager.h"
#include "framework/Notifications.h"
#include "framework/QGenericGDPR.h"
#include "framework/QTimeServer.h"
#include "framework/backend/PFManager.h"
#include "levels/WorldManager.h"
#include "menus/UI_InitScene.h"

using LaunchEvent = Analytics::QAN::Manager::LaunchEvents;
using PlayFab::PFManager;

namespace {
// The backend's ready flag is tested this often, in real time.
constexpr float kBackendPollSeconds = 0.025f;
constexpr int kTargetFrameRate = 60;
constexpr const char* kMigrationVersion = "1.2.0";

void Report(LaunchEvent::EVENT e) { LaunchEvent::ReportLaunchEvent(e); }
}  // namespace

void Initializer::Reflect(engine::TypeBuilder<Initializer>& t) {
    t.field("m_splashAnimation", &Initializer::m_splashAnimation);
}
ENGINE_REGISTER(Initializer);

// Android and iPhone have their own key; other platforms get the website. A missing file,
// malformed JSON or an entry that is not text is logged and gives an empty string, which callers
// must expect.
std::string Initializer::StoreURL() {
    const char* key = "WEBSITE_LINK";
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android: key = "ANDROID_STORE_LINK"; break;
        case engine::RuntimePlatform::IPhonePlayer: key = "IOS_STORE_LINK"; break;
        default: break;
    }
    const std::optional<std::string> text = engine::Resources::LoadText("Settings/StoreLinks");
    // With exceptions switched off, bad JSON gives a discarded value. That fails the is_object
    // test below, just like the null value used when there is no text.
    const nlohmann::json links = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!links.is_object() || !links.contains(key) || !links[key].is_string()) {
        engine::Debug::LogError(std::string("Initializer: Settings/StoreLinks has no text \"") + key + "\"");
        return {};
    }
    return links[key].get<std::string>();
}

// A missing world or level counts as a debug scene too, which keeps GenericGameEvents from saving
// such a run for a resume.
bool Initializer::DebugSceneInUse() {
    return !DebugGameAreaScene.empty() || !WorldManager::World() || !WorldManager::Level();
}

void Initializer::Awake() { ValidInitialization = true; }

void Initializer::Start() { StartRoutine(Initialize()); }

void Initializer::OnDestroy() {
    // Zero means no subscription; clearing the token keeps a second call from unsubscribing again.
    if (m_gdprToken) QMXEXT::QGenericGDPR::OnPolicyAccepted.Unsubscribe(m_gdprToken);
    m_gdprToken = 0;
}

engine::Routine Initializer::Initialize() {
    // Subscribed before the prompt can open, so that an acceptance is not missed.
    m_gdprToken = QMXEXT::QGenericGDPR::OnPolicyAccepted.Subscribe([] { OnGDPRAccepted(); });
    if (!Save::Generic::Get("GDPRAccepted", false)) {
        QMXEXT::QGenericGDPR::Initialize();
        Report(LaunchEvent::EVENT::gdpr_displayed);
    }
    engine::Input::SetMultiTouchEnabled(false);
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
    AudioManager::Initialize();
    if (AudioManager* audio = AudioManager::Instance(); audio && GenericSFX::Instance())
        audio->PlaySFX(GenericSFX::Instance()->SplashWelcome, true);
    Notifications::Init();
    m_stage = Stage::WaitingForBackend;
    co_await WaitForPlayfabInit();
    Report(LaunchEvent::EVENT::launch);
    Analytics::AppsFlyer::Manager::ReportEvent("launch");
    Analytics::Main::OnAppStarted("default_default");
    StartRoutine(YieldUntilReadyForLaunch());
}

engine::Routine Initializer::WaitForPlayfabInit() {
    // No limit: the backend's own start-up shows its retry popup while it cannot reach the services.
    while (!PFManager::Initialized) co_await engine::WaitForSecondsRealtime(kBackendPollSeconds);
}

bool Initializer::SplashPlaying() const {
    engine::Animation* splash = m_splashAnimation.get();
    return splash && splash->isPlaying();
}

engine::Routine Initializer::YieldUntilReadyForLaunch() {
    if (engine::Animation* splash = m_splashAnimation.get()) splash->Play();
    m_stage = Stage::WaitingForLaunch;
    // Consent is read from the store on each frame, because OnGDPRAccepted reports it only by
    // writing there. A missing splash animation counts as finished.
    while (SplashPlaying() || !Save::Generic::Get("GDPRAccepted", false) || !PFManager::Initialized ||
           !UI_InitScene::Initialized)
        co_await engine::NextFrame{};
    // Runs before the version test, so inventory and default items are set up even when start-up
    // ends at the outdated-version popup.
    OnLaunch();
    if (!IsValidVersion()) {
        m_stage = Stage::OutdatedVersion;
        engine::Debug::LogWarning("Initializer: version " + engine::Application::version() + " is below the minimum " +
                                  PFManager::MinimumAppVersion + "; start-up ends at the outdated-version popup");
        if (UI_InitScene* screen = UI_InitScene::Instance()) screen->OnLegacyVersion();
        co_return;
    }
    // Reached only by an accepted version; an outdated one neither migrates the save nor records
    // itself as GameVersion.
    OnNewVersionFirstLaunch();
    m_stage = Stage::Launched;
    Launch();
}

void Initializer::OnGDPRAccepted() {
    Report(LaunchEvent::EVENT::gdpr);
    Save::Generic::Set("GDPRAccepted", true);
}

void Initializer::OnLaunch() {
    PlayerInventory::Initialize();
    const int64_t now = QMX::QTimeServer::GetTime();
    TimeManager::SetTimeStamp("MostRecentLoginTime", now);
    // Without a trusted time the first login is stamped at the first launch that has one.
    if (!Save::Generic::HasKey("FirstLoginTime") && now > 0) TimeManager::SetTimeStamp("FirstLoginTime", now);
    // The count is set to 1 rather than increased, so repeated launches do not add up.
    if (Items* items = Items::Instance(); items && items->DefaultCharacter)
        PlayerInventory::SetItemCount(items->DefaultCharacter.get(), 1);
    if (Save::Generic::Get("FirstLaunch", true)) {
        if (engine::Application::platform() == engine::RuntimePlatform::Android || engine::Application::isEditor())
            PerformanceManager::SetQualityLevel(0);
        EnsurePlayerHasDefaultItems();
        Report(LaunchEvent::EVENT::installation);
        // Cleared last, so a first launch that breaks off earlier is repeated. The repeat does not
        // double the default items, because those already held are skipped.
        Save::Generic::Set("FirstLaunch", false);
    }
}

void Initializer::EnsurePlayerHasDefaultItems() {
    Items* items = Items::Instance();
    if (!items) {
        engine::Debug::LogError("Initializer: no item registry; default items not granted");
        return;
    }
    for (const auto& entry : items->m_defaultItems) {
        Item* item = entry.get();
        if (!item || PlayerInventory::GetItemData(item).Quantity > 0) continue;
        // Default gear is marked as not new and equipped at once; other items are only added to
        // the inventory.
        if (auto* gear = item->GetComponent<ItemGear>()) {
            item->SetAsNotNew();
            PlayerGear::EquipGear(gear, 0);
        }
        PlayerInventory::AddItems(ItemData(item, 1), PlayerInventory::EVENT::receive_as_reward,
                                  PlayerInventory::MOVEMENT_REASON_NAME::default_items, true);
    }
}

// Accepts two to four non-negative numbers separated by dots: "1.2.0" gives 1, 2, 0. A single
// number, a fifth component, a trailing dot, spaces, letters, an empty text and a number too large
// for long long all give nullopt.
std::optional<std::vector<long long>> Initializer::ParseVersion(const std::string& text) {
    std::vector<long long> parts;
    const char* p = text.data();
    const char* end = p + text.size();
    while (true) {
        long long v = 0;
        auto [stop, ec] = std::from_chars(p, end, v);
        if (ec != std::errc() || stop == p || v < 0) return std::nullopt;
        parts.push_back(v);
        if (stop == end) break;
        if (*stop != '.' || parts.size() == 4) return std::nullopt;
        p = stop + 1;
    }
    if (parts.size() < 2) return std::nullopt;
    return parts;
}

// Lets the app through whenever either text cannot be read, so a mistyped minimum does not lock
// players out. An empty minimum means no check and is not logged.
bool Initializer::IsValidVersion(const std::string& version, const std::string& minimum) {
    const auto required = ParseVersion(minimum);
    if (!required) {
        if (!minimum.empty())
            engine::Debug::LogWarning("Initializer: minimum version \"" + minimum + "\" is no version number; not checked");
        return true;
    }
    const auto have = ParseVersion(version);
    if (!have) {
        engine::Debug::LogError("Initializer: application version \"" + version + "\" is no version number");
        return true;
    }
    // The first difference decides, compared as numbers: 1.10.0 passes a minimum of 1.9.5 because
    // 10 is above 9. Version 1.2 fails a minimum of 1.2.0, while 1.2.0 passes a minimum of 1.2.
    for (size_t i = 0; i < 4; ++i) {
        const bool h = i < have->size(), r = i < required->size();
        if (!h && !r) return true;
        if (h != r) return h;  // a missing component is lower than any present one
        if ((*have)[i] != (*required)[i]) return (*have)[i] > (*required)[i];
    }
    return true;
}

bool Initializer::IsValidVersion() { return IsValidVersion(engine::Application::version(), PFManager::MinimumAppVersion); }

void Initializer::OnNewVersionFirstLaunch() {
    const std::string stored = Save::Generic::Get<std::string>("GameVersion", "");
    const std::string current = engine::Application::version();
    if (Save::Generic::HasKey("GameVersion") && stored == current) return;
    // Runs only when exactly this version starts over a different or absent stored one. Saves that
    // go straight to another version are not converted.
    if (current == kMigrationVersion) {
        // The counts are copied to the new names and the old keys stay, so repeating the step
        // gives the same result. A player without the old item gets 0.
        Save::Generic::Set("ItemCount-Wizard's Staff", Save::Generic::Get("ItemCount-Heavy Crossbow", 0));
        Save::Generic::Set("ItemCount-Fireball", Save::Generic::Get("ItemCount-Lightning Crossbow", 0));
        // The equipped weapon is renamed to match; other weapons keep their entry.
        const std::string weapon = Save::Generic::Get<std::string>("Weapon-0", "");
        if (weapon == "Weapon_HeavyCrossbow") Save::Generic::Set<std::string>("Weapon-0", "Weapon_Staff");
        else if (weapon == "Weapon_LightningCrossbow") Save::Generic::Set<std::string>("Weapon-0", "Weapon_Bomb");
    }
    // Written last, so an interrupted migration runs again at the next launch.
    Save::Generic::Set<std::string>("GameVersion", current);
}

void Initializer::Launch() {
    Report(LaunchEvent::EVENT::launch_opened);
    // A debug hook takes precedence over the saved tutorial state and must then load a scene
    // itself.
    if (DebugLaunch) DebugLaunch();
    else if (Save::Generic::Get("TutorialFinished", false)) SceneController::LoadMenu(false);
    else SceneController::LoadScene(SceneController::TutorialScene);
}

namespace {
// These statics would otherwise carry debug settings over an engine reset.
const bool kReset = (engine::EngineReset::Register("Initializer", [] {
                        Initializer::DebugGameAreaScene.clear();
                        Initializer::ValidInitialization = false;
                        Initializer::DebugGearSet = nullptr;
                        Initializer::DebugFreeMovement = false;
                        Initializer::DebugLaunch = nullptr;
                    }), true);
}
