/*
 * Builds a ring of projectiles around the hero each time AddPassiveAttributes runs and keeps its
 * size in the skill's State. A saved size wins over the authored one, and later size changes are
 * written back through the ring's event. The rings of one skill share a single saved entry, which
 * follows the newest ring.
 */
#include "hero/Skill_OrbitingProjectiles.h"

#include <charconv>
#include <string>

#include "engine/Log.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/PlayerIngame.h"

void Skill_OrbitingProjectiles::Reflect(engine::TypeBuilder<Skill_OrbitingProjectiles>& t) {
    t.field("m_spinnerTemplate", &Skill_OrbitingProjectiles::m_spinnerTemplate)
        .field("m_spinnerData", &Skill_OrbitingProjectiles::m_spinnerData);
}

void Skill_OrbitingProjectiles::AddPassiveAttributes() {
    if (!m_spinnerTemplate) {
        engine::Debug::LogError("Skill_OrbitingProjectiles \"" + ID() + "\": no ring template");
        return;
    }
    engine::GameObject* g = engine::World::Instantiate(m_spinnerTemplate->gameObject());
    ProjectileSpinner* ring = g ? g->GetComponent<ProjectileSpinner>() : nullptr;
    if (!ring) return;
    m_spinner = ring;
    const PlayerIngame* hero = PlayerIngame::Instance();
    const PlayerCharacterIngame* model = hero ? hero->CharacterController.get() : nullptr;
    m_spinnerData.FollowTarget = model ? model->transform() : nullptr;

    int count = m_spinnerData.Count;
    if (auto it = State.find(ProjectileCountSaveKey); it != State.end()) {
        const std::string& text = it->second;
        int saved = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), saved);
        // Only a whole, non-negative number is accepted: "3" restores 3, while "3x" stops before
        // the end and "-1" fails the sign test, so both keep the authored Count.
        if (ec == std::errc() && end == text.data() + text.size() && saved >= 0) count = saved;
        else engine::Debug::LogWarning("Skill_OrbitingProjectiles: saved ring size \"" + text + "\" is not a count");
    } else {
        State[ProjectileCountSaveKey] = std::to_string(m_spinnerData.Count);
    }
    ring->Initialize(m_spinnerData, count);
    // Subscribed after Initialize, so a change raised during set-up does not reach the handler.
    ring->ProjectileCountChanged.Subscribe([this] { OnProjectileCountChanged(); });
}

void Skill_OrbitingProjectiles::OnProjectileCountChanged() {
    if (const ProjectileSpinner* ring = m_spinner.get())
        State[ProjectileCountSaveKey] = std::to_string(ring->ProjectileCount());
}
