/*
 * Groups static reporting calls by subject in nested classes that hold no state, so no object is
 * needed to call them. Several groups have their own EVENT, and as these are scoped enums, a value
 * of one group cannot be passed to another by mistake.
 */
#pragma once
// The game's analytics events.
#include <string>
#include <vector>

#include "ads_analytics/AdManager.h"
#include "economy/ItemData.h"

namespace Analytics::QAN {

class Manager {
public:
    // A designer-named event with up to three sub-types.
    static void ReportCustomEvent(const std::string& key, const std::string& st1, const std::string& st2,
                                  const std::string& st3);
    class FocusEvents {
    public:
        enum class EVENT { focus, focus_lost, ping };
        static void ReportFocusEvent(EVENT e);
    };
    class AdEvents {
    public:
        enum class EVENT { video_started, video_finished, video_stopped, video_aborted };
        static void ReportAdEvent(EVENT e, AdManager::AdFormat format, AdManager::Placement placement, const std::string& network);
    };
    // Six of the seven arguments are strings, so two in the wrong order still compile; only cents
    // differs in type.
    class PurchaseEvents {
    public:
        // One paid ad impression.
        static void HandlePaidEvent(const std::string& adapterId, const std::string& mediationId, int cents,
                                    const std::string& placementType, const std::string& currencyCode,
                                    const std::string& precision, const std::string& placementId);
    };
    class ProgressionEvents {
    public:
        // Values count up from 0, so start is 0 and finish is 3. Inserting one in the middle
        // renumbers those after it.
        enum class EVENT { start, open, checkpoint, finish };
        enum class GAMEMODE { regular_levels, challenge };
        enum class RESULT { none, win, lose, abort, exit };
        enum class LEGACY { game_started, game_finished };
        static void ReportProgressionEvent(EVENT e, GAMEMODE mode, RESULT result);
        static void ReportProgressionEventLegacy(LEGACY e);
    };
    class EconomyEvents {
    public:
        // The name debug also appears in MOVEMENT_REASON_NAME; scoping keeps the two apart.
        enum class EVENT { buy, receive_as_reward, receive_from_ad, receive_from_payment, receive_from_hardcurrency, debug };
        // Separate from EVENT, so a caller picks the kind of event and the spent or reward side
        // independently.
        enum class ST1 { spent, reward };
        enum class MOVEMENT_REASON_NAME {
            ingame_fairy, ingame_salesman, ingame_level_end, ingame_revive, ingame_respin_weaponmods, menu_lootbox,
            menu_currency_iap, menu_enter_game, menu_perk, menu_hero, menu_energy, menu_upgrade_item,
            menu_daily_reward, menu_player_levelup, menu_world_unlock, default_items, debug
        };
        static void ReportEconomyEvent(EVENT eventType, const std::string& funnelId, ST1 subType,
                                       MOVEMENT_REASON_NAME reason, const std::vector<ItemData>& items);
    };
};

}  // namespace Analytics::QAN
