/*
 * Holds the authored steps and the position within them for a looping shooter. Start is the entry
 * point and Run the coroutine behind it.
 */
#pragma once
// Scripted single shots in authored steps, repeated forever.
#include <vector>

#include "engine/Reflection.h"
#include "engine/Routine.h"

class Projectile;
class ProjectileSpawner_SingleShot;
class SFXConfig;

class ProjectileSpawnSequence : public engine::MonoBehaviour {
    ENGINE_TYPE(ProjectileSpawnSequence, engine::MonoBehaviour)
public:
    // One entry of the sequence. The defaults give a single shot and, with both delays at 0.5, a
    // full second before the next step.
    struct Step {
        ENGINE_RECORD(ProjectileSpawnSequenceStep)
    public:
        engine::Ref<ProjectileSpawner_SingleShot> Spawner;
        engine::Ref<::Projectile> Projectile;
        float Damage = 0.f;
        int Cycles = 1;
        float DelayBetweenCycles = 0.5f;
        float DelayAfterStep = 0.5f;
        static void Reflect(engine::TypeBuilder<Step>& t);
    };

    float m_initialDelay = 0.f;
    std::vector<Step> m_sequence;
    int m_sequenceIndex = 0;
    engine::Ref<SFXConfig> m_shootSFX;

    void Start() override;
    static void Reflect(engine::TypeBuilder<ProjectileSpawnSequence>& t);

private:
    engine::Routine Run();
};
