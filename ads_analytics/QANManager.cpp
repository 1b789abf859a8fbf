#include "ads_analytics/QANManager.h"

#include <algorithm>
#include <cctype>

#include "ads_analytics/AnalyticsEvent.h"
#include "ads_analytics/AnalyticsMain.h"
#include "ads_analytics/AppsFlyerAnalyticsService.h"
#include "ads_analytics/QAnalytics.h"
#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/PermaLevels.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "economy/PurchaseData.h"
#include "economy/WeaponMod.h"
#include "foundation/GameManager.h"
#include "foundation/Log.h"
#include "foundation/TimeManager.h"
#include "framework/backend/PFManager.h"
#include "hero/PlayerIngame.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/TutorialManager.h"

namespace Analytics::QAN {

using QMX::AnalyticsEvent;
using QMX::AnalyticsMonetizationEvent;
using QMX::QAnalytics;

namespace {
const std::vector<std::string> kQan{QMX::AnalyticsServiceName::QAN};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

int Balance(PurchaseData::CURRENCY currency) {
    Item* item = PurchaseData::CurrencyCodes::GetCurrencyItem(currency);
    return item ? PlayerInventory::GetItemCount(item) : 0;
}

template <class E, size_t N>
const char* Pick(E e, const char* const (&names)[N]) {
    const size_t i = static_cast<size_t>(e);
    return i < N ? names[i] : "";
}
}  // namespace

const char* Manager::Name(LaunchEvents::EVENT e) {
    static const char* const n[] = {"launch", "launch_opened", "gdpr_displayed", "gdpr", "installation"};
    return Pick(e, n);
}
const char* Manager::Name(FocusEvents::EVENT e) {
    static const char* const n[] = {"focus", "focus_lost", "ping"};
    return Pick(e, n);
}
const char* Manager::Name(AdEvents::EVENT e) {
    static const char* const n[] = {"video_started", "video_finished", "video_stopped", "video_aborted"};
    return Pick(e, n);
}
const char* Manager::Name(ProgressionEvents::EVENT e) {
    static const char* const n[] = {"start", "open", "checkpoint", "finish"};
    return Pick(e, n);
}
const char* Manager::Name(ProgressionEvents::GAMEMODE e) {
    static const char* const n[] = {"regular_levels", "challenge"};
    return Pick(e, n);
}
const char* Manager::Name(ProgressionEvents::LEGACY e) {
    static const char* const n[] = {"game_started", "game_finished"};
    return Pick(e, n);
}
const char* Manager::Name(EconomyEvents::EVENT e) {
    static const char* const n[] = {"buy", "receive_as_reward", "receive_from_ad", "receive_from_payment",
                                    "receive_from_hardcurrency", "debug"};
    return Pick(e, n);
}
const char* Manager::Name(EconomyEvents::ST1 e) {
    static const char* const n[] = {"spent", "reward"};
    return Pick(e, n);
}
const char* Manager::Name(EconomyEvents::MOVEMENT_REASON_NAME e) {
    static const char* const n[] = {"ingame_fairy", "ingame_salesman", "ingame_level_end", "ingame_revive",
                                    "ingame_respin_weaponmods", "menu_lootbox", "menu_currency_iap",
                                    "menu_enter_game", "menu_perk", "menu_hero", "menu_energy", "menu_upgrade_item",
                                    "menu_daily_reward", "menu_player_levelup", "menu_world_unlock", "default_items",
                                    "debug"};
    return Pick(e, n);
}
const char* Manager::Name(AdManager::Placement p) {
    static const char* const n[] = {"respawn", "free_chest", "salesman", "fairy", "energy", "refresh_skills",
                                    "level_end"};
    return Pick(p, n);
}
const char* Manager::Name(AdManager::AdFormat f) {
    static const char* const n[] = {"reward_video", "interstitial", "banner"};
    return Pick(f, n);
}

void Manager::SetDefaultParameters(AnalyticsEvent& event) {
    event.Parameter("is_tester", IsTester);
    if (!PlayFab::PFManager::PlayFabID.empty()) event.Parameter("server_id", PlayFab::PFManager::PlayFabID);
    if (const auto& group = Main::AXGroup()) event.Parameter("axgroup", *group);
    event.Parameter("sku", "arvelle");
    event.Parameter("sessions", Main::SessionCount());
    event.Parameter("account_level", Progress::GetFurthestUnlockedWorldIndex());
    event.Parameter("secondary_level", Progress::GetFurthestUnlockedLevelIndex());
    event.Parameter("power_measurement_1", PermaLevels::PermaLevel());
    event.Parameter("games_started", Main::GamesStarted());
    event.Parameter("games_finished", Main::GamesFinished());
    event.Parameter("online", TimeManager::InternetConnection());
    event.Parameter("resource1_balance", Balance(PurchaseData::CURRENCY::Gem));
    event.Parameter("resource2_balance", Balance(PurchaseData::CURRENCY::Coin));
    event.Parameter("resource3_balance", Balance(PurchaseData::CURRENCY::Energy));
}

void Manager::ReportEvent(const std::shared_ptr<AnalyticsEvent>& event) {
    if (!event) return;
    SetDefaultParameters(*event);
    QAnalytics::LogEvent(event, kQan);
    Debug::LogAnalyticEvent(*event);
}

void Manager::ReportCustomEvent(const std::string& key, const std::string& st1, const std::string& st2,
                                const std::string& st3, const std::map<std::string, std::string>& parameters) {
    auto event = AnalyticsEvent::Create(Lower(key));
    if (!event) return;
    if (!st1.empty()) event->ST1(st1);
    if (!st2.empty()) event->ST2(st2);
    if (!st3.empty()) event->ST3(st3);
    for (const auto& [name, value] : parameters) event->Parameter(name, value);
    ReportEvent(event);
}

void Manager::LaunchEvents::ReportLaunchEvent(EVENT e) {
    auto event = AnalyticsEvent::Create(Name(e));
    event->ST1("launch");
    if (e == EVENT::launch_opened) {
        const std::string id = QMX::QAnalyticsAppsFlyer::UserId();
        if (!id.empty()) event->Parameter("appsflyer_id", id);
    }
    ReportEvent(event);
}

void Manager::FocusEvents::ReportFocusEvent(EVENT e) {
    auto event = AnalyticsEvent::Create(Name(e));
    event->ST1("focus");
    ReportEvent(event);
}

void Manager::AdEvents::ReportAdEvent(EVENT e, AdManager::AdFormat format, AdManager::Placement placement,
                                      const std::string& adNetwork) {
    auto event = AnalyticsEvent::Create(Name(e));
    event->ST1("monetization").ST2(Name(placement)).ST3(Lower(adNetwork)).Parameter("ad_format", Name(format));
    ReportEvent(event);
}

void Manager::ProgressionEvents::ReportProgressionEvent(EVENT e, GAMEMODE mode, RESULT result) {
    if (TutorialManager::Instance()) return;
    auto event = AnalyticsEvent::Create(Name(e));
    event->Parameter("gameplay_type", Name(mode)).ST1("gameplay");
    const World* world = WorldManager::World();
    const ::Level* level = WorldManager::Level();
    const int worldIndex = world ? world->Index() : 0;
    if (mode == GAMEMODE::regular_levels)
        event->Parameter("gameplay_id", std::to_string(worldIndex) + "_" + std::to_string(level ? level->Index() : 0));
    else
        event->Parameter("gameplay_id", std::to_string(worldIndex));
    if (const ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get()) {
        event->Parameter("weapon_name", weapon->Name());
        if (PlayerIngame::Instance() && weapon->WeaponMod) event->Parameter("sub_weapon_name", weapon->WeaponMod->Name());
    }
    if (const PlayerIngame* hero = PlayerIngame::Instance()) {
        event->Parameter("power_measurement_2", static_cast<int32_t>(Attributes::Damage));
        event->Parameter("power_measurement_3", static_cast<int32_t>(hero->Health));
    }
    if (e == EVENT::checkpoint || e == EVENT::finish) {
        if (const GameManager* game = GameManager::Instance()) {
            event->Parameter("steps_used", game->Revived ? 1 : 0);
            event->Parameter("duration", static_cast<double>(game->LevelPlayTime));
            event->Parameter("checkpoint_id", game->Stage);
            if (e == EVENT::finish) {
                if (result != RESULT::none) event->Parameter("gameplay_result", static_cast<int32_t>(result));
                event->Parameter("score", game->Stage);
            }
        }
    }
    ReportEvent(event);
}

void Manager::ProgressionEvents::ReportProgressionEventLegacy(LEGACY e) {
    if (!GameManager::Instance()) return;
    auto event = AnalyticsEvent::Create(Name(e));
    const World* world = WorldManager::World();
    const ::Level* level = WorldManager::Level();
    event->Parameter("world", world ? world->Index() : 0)
        .Parameter("level", level ? level->Index() : 0)
        .Parameter("is_tester", IsTester)
        .ST1("gameplay");
    ReportEvent(event);
}

void Manager::EconomyEvents::ReportEconomyEvent(EVENT eventType, const std::string& funnelId, ST1 subType,
                                                MOVEMENT_REASON_NAME reason, const std::vector<ItemData>& items) {
    if (eventType == EVENT::debug || reason == MOVEMENT_REASON_NAME::debug) return;
    for (const ItemData& item : items) {
        auto event = AnalyticsEvent::Create(Name(eventType));
        event->ST1(Name(subType))
            .ST2(item.Item ? Lower(item.Item->Name()) : std::string())
            .Value(item.Quantity)
            .Parameter("funnel_instance_id", funnelId)
            .Parameter("movement_reason_name", Name(reason));
        ReportEvent(event);
    }
}

void Manager::PurchaseEvents::HandlePaidEvent(const std::string& adapterId, const std::string& mediationId,
                                              int32_t cents, const std::string& placementType,
                                              const std::string& currencyCode, const std::string& precision,
                                              const std::string& placementId) {
    auto event = AnalyticsMonetizationEvent::Create("ad_impression", cents);
    event->Value(cents).ST1("monetization").ST2(placementId).ST3(adapterId);
    // Stored as given, empty texts included.
    QMX::AnalyticsEventData extra{{"ad_type", placementType},
                                  {"ad_precision", precision},
                                  {"ad_currency_id", currencyCode},
                                  {"ad_mediation", mediationId}};
    auto data = event->EventData();
    for (const auto& [key, value] : extra) data.Set(key, value);
    auto built = AnalyticsMonetizationEvent::Create(std::move(data), cents);
    built->Parameter("ad_amount", static_cast<double>(cents) / 10000.0);
    SetDefaultParameters(*built);
    QAnalytics::LogMonetizationEvent(built, kQan);
}

void Debug::LogAnalyticEvent(const AnalyticsEvent& event) {
    if (!::Log::SourceEnabled(::Log::SOURCE::Analytics)) return;
    std::string text = "QAN AnalyticEvent: " + event.EventName();
    for (const auto& [key, value] : event.EventData()) text += "\nKey: " + key + " Value: " + QMX::AnalyticsValueText(value);
    ::Log::Print(::Log::SOURCE::Analytics, text, ::Log::LOGTYPE::None);
}

}  // namespace Analytics::QAN
