/*
 * Switches scene objects on and off, destroys them in bulk and works out a rotation towards the
 * hero. Entries that are no longer alive are skipped, so one dead pointer does not stop a batch.
 * The generator defined here serves the header's Shuffle and gets its seed through callbacks
 * registered at start-up.
 */
#include "foundation/MiscUtils.h"

#include <algorithm>

#include "engine/Player.h"
#include "hero/PlayerIngame.h"

engine::RandomGenerator MiscUtils::m_random;

namespace {
const bool kSeeded = [] {
    // A reseed passes its seed in, while an engine reset derives it again from the stream name, so
    // both paths must stay registered for shuffles to be repeatable.
    engine::RandomSeed::RegisterReseed("MiscUtils", [](uint32_t seed) { MiscUtils::m_random.Seed(seed); });
    engine::EngineReset::Register("MiscUtils", [] {
        MiscUtils::m_random.Seed(engine::RandomSeed::StreamSeed("MiscUtils"));
    });
    return true;
}();
}  // namespace

void MiscUtils::SetObjectsActive(const std::vector<engine::GameObject*>& objects, bool active) {
    for (engine::GameObject* g : objects) SetObjectActive(g, active);
}

void MiscUtils::SetObjectActive(engine::GameObject* object, bool active) {
    if (engine::IsAlive(object)) object->SetActive(active);
}

void MiscUtils::DestroyObjects(const std::vector<engine::Transform*>& transforms) {
    for (engine::Transform* t : transforms)
        if (engine::IsAlive(t)) engine::World::Destroy(t->gameObject());
}

void MiscUtils::DestroyObjects(const std::vector<engine::GameObject*>& objects) {
    for (engine::GameObject* g : objects)
        if (engine::IsAlive(g)) engine::World::Destroy(g);
}

void MiscUtils::DestroyAllChildren(engine::Transform* parent, const std::vector<engine::GameObject*>* ignoreObjects) {
    if (!engine::IsAlive(parent)) return;
    for (engine::Transform* t : parent->GetComponentsInChildren<engine::Transform>(false)) {
        // The search also returns the parent's own transform, which has to survive.
        if (t == parent) continue;
        engine::GameObject* g = t->gameObject();
        // Each descendant is tested by itself, so listing an object does not cover its children.
        if (ignoreObjects && std::find(ignoreObjects->begin(), ignoreObjects->end(), g) != ignoreObjects->end())
            continue;
        engine::World::Destroy(g);
    }
}

engine::Quaternion MiscUtils::GetRotationFacingPlayer(const engine::Vector3& origin) {
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero) return engine::Quaternion(1, 0, 0, 0);
    const engine::Vector3 direction = hero->transform()->position() - origin;
    // Normalising a vector of almost no length would divide by almost zero.
    if (glm::length(direction) < 1e-6f) return engine::Quaternion(1, 0, 0, 0);
    return engine::Quat::LookRotation(glm::normalize(direction), engine::Vec3::up);
}
