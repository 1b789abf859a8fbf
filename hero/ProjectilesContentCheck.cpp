// Projectile templates as part of the content check: each is a projectile with
// a body and a trigger collider on the projectile layer.
#include <string>
#include <vector>

#include "engine/ContentCheck.h"
#include "engine/Physics.h"
#include "engine/Resources.h"
#include "foundation/Layers.h"
#include "hero/Projectile.h"

namespace {
void Check(std::vector<std::string>& errors) {
    for (const std::string& path : engine::Resources::ListFiles("Templates/Projectiles")) {
        const auto* root = engine::Resources::Load<engine::GameObject>(path);
        if (!root) continue;
        if (!root->GetComponent<Projectile>()) errors.push_back(path + ": no Projectile component");
        if (!root->GetComponent<engine::Rigidbody>()) errors.push_back(path + ": no Rigidbody");
        if (root->layer() != Layers::ProjectileIndex) errors.push_back(path + ": not on the layer Projectile");
        const auto* c = root->GetComponentInChildren<engine::Collider>(true);
        if (!c || !c->isTrigger()) errors.push_back(path + ": the first collider is missing or not a trigger");
    }
}

const bool kRegistered = (engine::ContentCheck::Add("Projectiles", Check), true);
}  // namespace
