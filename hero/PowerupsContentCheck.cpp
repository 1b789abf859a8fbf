// Power-up and prop templates as part of the content check: a pickup has a trigger,
// its visible part and a carry marker; each kind has what it fires; traps have a
// trigger and an interval.
#include <string>
#include <vector>

#include "combat/Trap.h"
#include "combat/TriggerOnEnemyContact.h"
#include "engine/ContentCheck.h"
#include "engine/Physics.h"
#include "engine/Resources.h"
#include "hero/Powerup.h"
#include "hero/Projectile_Straight.h"

namespace {
// Looks at the colliders on the object itself; a trigger that sits on a child does not count.
bool HasTrigger(const engine::GameObject* g) {
    for (const engine::Collider* c : g->GetComponents<engine::Collider>())
        if (c->isTrigger()) return true;
    return false;
}

void CheckPowerups(std::vector<std::string>& errors) {
    for (const std::string& path : engine::Resources::ListFiles("Templates/Powerups")) {
        const auto* root = engine::Resources::Load<engine::GameObject>(path);
        // rfind with position 0 works as a starts-with test, so a template named "Carry_Bomb" is
        // skipped and needs no Powerup component. Templates that fail to load are passed over as
        // well.
        if (!root || root->name().rfind("Carry_", 0) == 0) continue;
        const auto* p = root->GetComponent<Powerup>();
        // The later checks read fields of the component, so a template without one gets this
        // single error and the loop moves on.
        if (!p) {
            errors.push_back(path + ": no Powerup component");
            continue;
        }
        if (!HasTrigger(root)) errors.push_back(path + ": no trigger collider to pick it up by");
        if (!p->m_content) errors.push_back(path + ": no m_content");
        if (!p->m_playerCarryObject) errors.push_back(path + ": no m_playerCarryObject");
        if (const auto* missile = dynamic_cast<const Powerup_Missile*>(p); missile && !missile->m_projectile)
            errors.push_back(path + ": the missile has no m_projectile");
        if (const auto* ring = dynamic_cast<const Powerup_OrbitingObjects*>(p)) {
            // The two blade errors exclude each other, because the search needs the parent. It
            // passes true to include inactive children, as the blades may be hidden in the
            // template.
            if (!ring->m_swordsParent)
                errors.push_back(path + ": the blades have no m_swordsParent");
            else if (ring->m_swordsParent->GetComponentsInChildren<TriggerOnEnemyContact>(true).empty())
                errors.push_back(path + ": no TriggerOnEnemyContact under the blades");
        }
    }
}

void CheckTraps(std::vector<std::string>& errors) {
    for (const std::string& path : engine::Resources::ListFiles("Templates/Props")) {
        const auto* root = engine::Resources::Load<engine::GameObject>(path);
        const auto* trap = root ? root->GetComponent<TrapStationary>() : nullptr;
        // Props without a TrapStationary are not traps and pass unchecked.
        if (!trap) continue;
        if (!HasTrigger(root)) errors.push_back(path + ": the trap has no trigger collider");
        if (trap->m_interval <= 0.f) errors.push_back(path + ": the trap's m_interval must be positive");
    }
}

// The comma expression makes both Add calls run while this constant is initialised, at program
// start; its value, true, carries no information.
const bool kRegistered = (engine::ContentCheck::Add("Powerups", CheckPowerups),
                          engine::ContentCheck::Add("Traps", CheckTraps), true);
}  // namespace
