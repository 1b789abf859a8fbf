/*
 * Varies the look of a room by random draws and sets up editor helper objects. The two toggles
 * hide all their candidates and then show one, while EnableByChance decides about its own object
 * alone as it wakes.
 */
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "foundation/Layers.h"
#include "foundation/RandomUtils.h"
#include "levels/EditorGizmos.h"
#include "levels/EnableByChance.h"
#include "levels/ToggleObjectByChance.h"
#include "levels/ToggledGroup.h"

ENGINE_REGISTER(ToggledGroup);
ENGINE_REGISTER(ToggleObjectByChance);
ENGINE_REGISTER(EnableByChance);
ENGINE_REGISTER(DrawColliderGizmos);
ENGINE_REGISTER(DrawNavMeshObstacle);
ENGINE_REGISTER(DrawNavMeshModifierVolume);

// ---- ToggledGroup ----

void ToggledGroup::Initialize() {
    const std::vector<engine::Transform*> children = transform()->children();
    if (children.empty()) {
        engine::Debug::LogWarning("Toggled group " + gameObject()->name() + " has no child to show");
        return;
    }
    // Hiding comes first, so whatever was active in the scene, one child is left on. There is no
    // once-only guard: another call draws again.
    for (engine::Transform* child : children) child->gameObject()->SetActive(false);
    // The upper bound has to be exclusive: for 3 children Range(0, 3) may give 0, 1 or 2.
    children[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(children.size())))]->gameObject()->SetActive(true);
}

// ---- ToggleObjectByChance ----

void ToggleObjectByChance::Reflect(engine::TypeBuilder<ToggleObjectByChance>& t) {
    t.field("m_initializeOnStart", &ToggleObjectByChance::m_initializeOnStart)
        .field("m_objectPool", &ToggleObjectByChance::m_objectPool);
}

void ToggleObjectByChance::Start() {
    if (m_initializeOnStart) Initialize();
}

void ToggleObjectByChance::Initialize() {
    if (m_initialized) return;
    // Set before the pool is looked at, so an empty pool warns a single time.
    m_initialized = true;
    if (m_objectPool.empty()) {
        engine::Debug::LogWarning("Toggle by chance " + gameObject()->name() + " has an empty pool");
        return;
    }
    for (const auto& object : m_objectPool)
        if (object) object->SetActive(false);
    const auto& chosen = m_objectPool[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(m_objectPool.size())))];
    // Empty entries stay in the draw; when one is chosen, the whole pool remains hidden.
    if (chosen) chosen->SetActive(true);
}

// ---- EnableByChance ----

void EnableByChance::Reflect(engine::TypeBuilder<EnableByChance>& t) {
    t.field("m_chance", &EnableByChance::m_chance).field("m_destroyDisabled", &EnableByChance::m_destroyDisabled);
}

void EnableByChance::Awake() {
    // With a chance of 0.25, a draw of 0.2 keeps the object and 0.6 removes it. A chance of 1
    // always keeps it.
    if (RandomUtils::Range(0.f, 1.f) <= m_chance) return;
    if (m_destroyDisabled) engine::World::Destroy(gameObject());
    else gameObject()->SetActive(false);
}

// ---- editor helpers ----

void DrawColliderGizmos::Reflect(engine::TypeBuilder<DrawColliderGizmos>& t) {
    t.field("m_drawTriggers", &DrawColliderGizmos::m_drawTriggers);
}

void DrawNavMeshModifierVolume::Start() {
    // During play the volume only switches itself off; the name and layer below are set outside
    // play.
    if (engine::Application::isPlaying()) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->set_name(kEditorName);
    gameObject()->set_layer(Layers::GroundIndex);
}
