/*
 * Keeps the one power-up the hero carries and fires it on a click. OnObjectPicked stores the
 * pickup, parents it to the hero, spawns its carry marker and strips its active colliders. A later
 * click reaches UsePowerup, which activates the pickup, destroys the marker and clears both
 * references. The click subscription lasts from OnEnable to OnDisable.
 */
#include "hero/PowerupManager.h"

#include "engine/Physics.h"
#include "hero/PlayerIngame.h"
#include "hero/Powerup.h"
#include "hero/UserInput.h"
#include "ui/UI_Generic.h"
#include "ui/UI_Ingame.h"

ENGINE_REGISTER(PowerupManager);

namespace {
// Either popup stack being active is enough; a UI that does not exist yet counts as not busy.
bool PopupsBusy() {
    const UI_Ingame* ingame = UI_Ingame::Instance();
    const UI_Generic* overlay = UI_Generic::Instance();
    const PopupManager* a = ingame ? ingame->PopupManager() : nullptr;
    const PopupManager* b = overlay ? overlay->PopupManager() : nullptr;
    return (a && a->Active()) || (b && b->Active());
}
}  // namespace

void PowerupManager::OnEnable() { m_click = engine::ScopedSubscription<>(UserInput::OnClick, [this] { UsePowerup(); }); }

void PowerupManager::OnDisable() { m_click.Reset(); }

void PowerupManager::OnObjectPicked(Powerup* pickable) {
    if (!pickable) return;
    CurrentPowerup = pickable;
    if (PlayerIngame* hero = PlayerIngame::Instance()) pickable->transform()->SetParent(hero->transform());
    InstantiateCarryObject(pickable->m_playerCarryObject.get());
    // Active colliders only: a hidden part (the blades of the ring) keeps its own.
    for (engine::Collider* c : pickable->GetComponentsInChildren<engine::Collider>(false)) engine::World::Destroy(c);
}

void PowerupManager::InstantiateCarryObject(const engine::GameObject* carryTemplate) {
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!carryTemplate || !hero) return;
    // Without a carry node the marker hangs on the hero's own transform.
    engine::Transform* node = hero->Carrynode();
    if (!node) node = hero->transform();
    m_carryObject = engine::World::Instantiate(carryTemplate, node->position(), hero->transform()->rotation(), node);
}

void PowerupManager::UsePowerup() {
    Powerup* carried = CurrentPowerup.get();
    // A click during a popup is dropped, not queued, and the power-up stays carried.
    if (!carried || PopupsBusy()) return;
    carried->Activate();
    if (m_carryObject) engine::World::Destroy(m_carryObject.get());
    m_carryObject = nullptr;
    CurrentPowerup = nullptr;
}
