#pragma once
// Returns a pooled effect object to the run's pool once its particles died out;
// an effect that did not come from the pool is destroyed instead.
#include <vector>

#include "engine/Effects.h"
#include "engine/Routine.h"

class DestroyAfterDone : public engine::MonoBehaviour {
    ENGINE_TYPE(DestroyAfterDone, engine::MonoBehaviour)
public:
    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<DestroyAfterDone>& t);

private:
    engine::Routine WaitUntilDone();
    bool AnyAlive() const;
    void Release();
    std::vector<engine::Ref<engine::ParticleSystem>> m_particleSystems;
};
