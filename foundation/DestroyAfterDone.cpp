#include "foundation/DestroyAfterDone.h"

#include "foundation/GameManager.h"

void DestroyAfterDone::Reflect(engine::TypeBuilder<DestroyAfterDone>&) {}
ENGINE_REGISTER(DestroyAfterDone);

void DestroyAfterDone::OnEnable() {
    m_particleSystems.clear();
    for (engine::ParticleSystem* p : GetComponentsInChildren<engine::ParticleSystem>()) m_particleSystems.emplace_back(p);
    StartRoutine(WaitUntilDone());
}

bool DestroyAfterDone::AnyAlive() const {
    for (auto& p : m_particleSystems)
        if (p && p->IsAlive()) return true;
    return false;
}

engine::Routine DestroyAfterDone::WaitUntilDone() {
    // The first check waits for the end of the frame: the children's systems start after this
    // component is enabled, and a pool registers its instance only after creating it.
    co_await engine::WaitForEndOfFrame{};
    while (AnyAlive()) co_await engine::NextFrame{};
    Release();
}

void DestroyAfterDone::Release() {
    GameManager* manager = GameManager::Instance();
    if (manager && manager->Pool.TryFree(gameObject())) return;
    engine::World::Destroy(gameObject());
}
