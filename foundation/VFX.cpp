#include "foundation/VFX.h"

void VFX::Reflect(engine::TypeBuilder<VFX>& t) {
    t.field("m_playOnAwake", &VFX::m_playOnAwake)
        .field("m_delayBeforePlay", &VFX::m_delayBeforePlay)
        .field("m_hideOnPlay", &VFX::m_hideOnPlay)
        .field("m_particles", &VFX::m_particles)
        .field("m_animator", &VFX::m_animator)
        .field("m_animationClip", &VFX::m_animationClip)
        .op("Play", &VFX::Play)
        .op("Stop", &VFX::Stop);
}
ENGINE_REGISTER(VFX);

void VFX::Awake() {
    for (engine::TrailRenderer* trail : GetComponentsInChildren<engine::TrailRenderer>(true)) m_trailRenderers.emplace_back(trail);
}

void VFX::OnEnable() {
    if (m_playOnAwake) Play();
}

void VFX::Play() {
    if (!gameObject()->activeInHierarchy()) return;
    for (auto& trail : m_trailRenderers)
        if (trail) trail->Clear();
    StartRoutine(PlayRoutine());
}

engine::Routine VFX::PlayRoutine() {
    if (m_delayBeforePlay > 0.f) co_await engine::WaitForSeconds(m_delayBeforePlay);
    else co_await engine::NextFrame{};
    for (auto& p : m_particles)
        if (p) p->Play();
    if (m_animator && m_animationClip) m_animator->Play(m_animationClip->name());
    for (auto& g : m_hideOnPlay)
        if (g) g->SetActive(false);
}

void VFX::Stop() {
    for (auto& p : m_particles)
        if (p) p->Stop();
}

VFX* VFX::InstantiateAndPlay(const engine::Vector3& position) {
    engine::GameObject* copy = engine::World::Instantiate(gameObject(), position, engine::Quat::Identity());
    VFX* vfx = copy ? copy->GetComponent<VFX>() : nullptr;
    if (vfx) vfx->Play();
    return vfx;
}
