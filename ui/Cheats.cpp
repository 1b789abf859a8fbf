/*
 * Reads cheat keys once per frame and calls straight into the game systems, without state of its
 * own. The hero is fetched anew on each update and may be null, so keys that act on it check for
 * it first, while the others work without one. Popups opened here go through the in-level manager
 * and follow its normal rules.
 */
#include "ui/Cheats.h"

#include <algorithm>
#include <vector>

#include "combat/AttackData.h"
#include "combat/Enemy.h"
#include "combat/QuestBoss.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "economy/XPLevels.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/SaveLevelInProgress.h"
#include "foundation/SceneController.h"
#include "foundation/TimeManager.h"
#include "hero/PlayerIngame.h"
#include "ui/PopupManager.h"
#include "ui/UI_Debug.h"
#include "ui/UI_Ingame.h"
#include "ui/UI_ItemDisplayIngameManager.h"

using engine::Input;
using engine::KeyCode;

ENGINE_REGISTER(Cheats);

namespace {
// On the in-level stack, not forced.
void OpenInLevel(Popup* popup) {
    UI_Ingame* ui = UI_Ingame::Instance();
    PopupManager* stack = ui ? ui->PopupManager() : nullptr;
    if (stack && popup) stack->OpenPopup(popup, false, false);
}
}  // namespace

void Cheats::Awake() { UI_Debug::KeepInThisRun(this); }

// Works in two passes: it first gathers the living enemies and bosses around the hero, then kills
// them, so no death runs while the colliders are still being read.
void Cheats::KillNearbyEnemies() {
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero) return;
    std::vector<Destroyable*> victims;
    for (engine::Collider* c : engine::Physics::OverlapSphere(hero->transform()->position(), KillRadius)) {
        Destroyable* d = c ? c->GetComponentInParent<Destroyable>(true) : nullptr;
        if (!d || !d->Alive || (!dynamic_cast<Enemy*>(d) && !dynamic_cast<QuestBoss*>(d))) continue;
        // A body with three colliders turns up three times in the overlap but must die once.
        if (std::find(victims.begin(), victims.end(), d) == victims.end()) victims.push_back(d);
    }
    for (Destroyable* d : victims) {
        // Health is set directly, so no damage calculation can keep the target alive.
        d->Health = -1.f;
        d->OnDeath();
    }
}

void Cheats::Update() {
    PlayerIngame* hero = PlayerIngame::Instance();
    if (Input::GetKeyDown(KeyCode::R)) {
        // The flush comes before the restart, ahead of the scene being replaced.
        Save::LevelInProgress::Flush();
        SceneController::Restart();
    }
    // The 1000000 damage is ten times the health the H key grants, so it exceeds that too.
    if (Input::GetKeyDown(KeyCode::D) && hero)
        hero->ReceiveDamage(AttackData(Team::Enemy, 1000000.f, HitType::Default, DamageSourceType::System, 0.f,
                                       DamageElement::Neutral),
                            true);
    // Fast time lasts while T is held. Releasing it sets the scale to 1, whatever it was before.
    if (Input::GetKeyDown(KeyCode::T)) engine::Time::SetTimeScale(5.f);
    if (Input::GetKeyUp(KeyCode::T)) engine::Time::SetTimeScale(1.f);
    if (Input::GetKeyDown(KeyCode::K)) KillNearbyEnemies();
    if (Input::GetKeyDown(KeyCode::H) && hero) {
        hero->Health = 100000.f;
        hero->MaxHealth = 100000.f;
        // Called after both values are set, so whoever reacts sees the new health and maximum
        // together.
        hero->OnMaxHealthChanged();
    }
    if (Input::GetKeyDown(KeyCode::Y) && hero) hero->Heal(100.f);
    if (Input::GetKeyDown(KeyCode::C)) GenericGameEvents::OnLevelCompleted();
    if (Input::GetKeyDown(KeyCode::I)) {
        const std::vector<ItemData> gear = Items::GetRandomGear(1);
        // The draw can come back empty, and front() on an empty vector is undefined.
        if (!gear.empty()) {
            UI_ItemDisplayIngameManager::OnItemFound(gear.front(), transform()->position());
            Loot::AddItem(gear.front());
        }
    }
    if (Input::GetKeyDown(KeyCode::A))
        if (UI_Ingame* ui = UI_Ingame::Instance()) OpenInLevel(ui->Popup_Medic());
    if (Input::GetKeyDown(KeyCode::S))
        if (UI_Ingame* ui = UI_Ingame::Instance()) OpenInLevel(ui->Popup_Salesman());
    if (Input::GetKeyDown(KeyCode::E)) {
        if (GenericItems* g = Items::Generic())
            PlayerInventory::AddItems(ItemData(g->Energy.get(), 100), PlayerInventory::EVENT::debug,
                                      PlayerInventory::MOVEMENT_REASON_NAME::debug, true);
    }
    if (Input::GetKeyDown(KeyCode::X)) {
        if (XPLevels* xp = XPLevels::Instance()) xp->AddXP(100);
    }
    if (Input::GetKeyDown(KeyCode::O)) TimeManager::RetryConnection();
    if (Input::GetKeyDown(KeyCode::V)) Progress::OnVillagerSaved();
    if (Input::GetKeyDown(KeyCode::Tab)) {
        if (UI_Debug* debug = UI_Debug::Instance()) {
            PopupManager* stack = debug->PopupManager();
            // Tab closes one popup per press while the debug stack has any, so two stacked popups
            // take two presses before a third opens the menu again.
            if (stack && !stack->Popups().empty()) debug->CloseTopPopup();
            else debug->OpenDebugPopup();
        }
    }
}
