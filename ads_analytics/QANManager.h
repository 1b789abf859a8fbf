#pragma once
// The game's analytics events for the "qan" service: each report adds the
// player's state as default parameters and goes through QAnalytics.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads_analytics/AdManager.h"
#include "economy/ItemData.h"

namespace QMX {
class AnalyticsEvent;
}

namespace Analytics::QAN {

class Manager {
public:
    static constexpr bool IsTester = false;

    // Adds the default parameters and sends to "qan" only; a null event sends nothing.
    static void ReportEvent(const std::shared_ptr<QMX::AnalyticsEvent>& event);
    static void SetDefaultParameters(QMX::AnalyticsEvent& event);
    // A designer-named event (lower-cased) with its non-empty sub-types and text parameters.
    static void ReportCustomEvent(const std::string& key, const std::string& st1, const std::string& st2,
                                  const std::string& st3, const std::map<std::string, std::string>& parameters = {});

    class LaunchEvents {
    public:
        enum class EVENT { launch, launch_opened, gdpr_displayed, gdpr, installation };
        static void ReportLaunchEvent(EVENT e);
    };
    class FocusEvents {
    public:
        enum class EVENT { focus, focus_lost, ping };
        static void ReportFocusEvent(EVENT e);
    };
    class AdEvents {
    public:
        enum class EVENT { video_started, video_finished, video_stopped, video_aborted };
        static void ReportAdEvent(EVENT e, AdManager::AdFormat format, AdManager::Placement placement,
                                  const std::string& adNetwork);
    };
    class ProgressionEvents {
    public:
        enum class EVENT { start, open, checkpoint, finish };
        enum class GAMEMODE { regular_levels, challenge };
        enum class RESULT { none, win, lose, abort, exit };
        enum class LEGACY { game_started, game_finished };
        using EVENT_LEGACY = LEGACY;
        static void ReportProgressionEvent(EVENT e, GAMEMODE mode, RESULT result);
        static void ReportProgressionEventLegacy(LEGACY e);
    };
    class EconomyEvents {
    public:
        enum class EVENT { buy, receive_as_reward, receive_from_ad, receive_from_payment, receive_from_hardcurrency, debug };
        enum class ST1 { spent, reward };
        enum class MOVEMENT_REASON_NAME {
            ingame_fairy, ingame_salesman, ingame_level_end, ingame_revive, ingame_respin_weaponmods, menu_lootbox,
            menu_currency_iap, menu_enter_game, menu_perk, menu_hero, menu_energy, menu_upgrade_item,
            menu_daily_reward, menu_player_levelup, menu_world_unlock, default_items, debug
        };
        static void ReportEconomyEvent(EVENT eventType, const std::string& funnelId, ST1 subType,
                                       MOVEMENT_REASON_NAME reason, const std::vector<ItemData>& items);
    };
    class PurchaseEvents {
    public:
        // One paid ad impression: a monetization event "ad_impression".
        static void HandlePaidEvent(const std::string& adapterId, const std::string& mediationId, int32_t cents,
                                    const std::string& placementType, const std::string& currencyCode,
                                    const std::string& precision, const std::string& placementId);
    };

    // Enumeration values by name, as reported.
    static const char* Name(LaunchEvents::EVENT e);
    static const char* Name(FocusEvents::EVENT e);
    static const char* Name(AdEvents::EVENT e);
    static const char* Name(ProgressionEvents::EVENT e);
    static const char* Name(ProgressionEvents::GAMEMODE e);
    static const char* Name(ProgressionEvents::LEGACY e);
    static const char* Name(EconomyEvents::EVENT e);
    static const char* Name(EconomyEvents::ST1 e);
    static const char* Name(EconomyEvents::MOVEMENT_REASON_NAME e);
    static const char* Name(AdManager::Placement p);
    static const char* Name(AdManager::AdFormat f);
};

class Debug {
public:
    // Through the game log's Analytics source, which is switched off.
    static void LogAnalyticEvent(const QMX::AnalyticsEvent& event);
};

}  // namespace Analytics::QAN
