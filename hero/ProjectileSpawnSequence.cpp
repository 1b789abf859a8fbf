/*
 * Plays a list of shooting steps as a coroutine. Start launches Run, which waits out the initial
 * delay, settles the start index and then goes round the list. Each step fires its cycles through
 * its own spawner, with a pause after every cycle and another after the step. m_sequenceIndex is a
 * member, so it shows the current step while the routine is suspended.
 */
#include "hero/ProjectileSpawnSequence.h"

#include "combat/AttackData.h"
#include "engine/Log.h"
#include "foundation/SFXConfig.h"
#include "hero/Projectile.h"
#include "hero/ProjectileSpawner.h"

using namespace engine;

void ProjectileSpawnSequence::Step::Reflect(TypeBuilder<Step>& t) {
    t.field("Spawner", &Step::Spawner)
        .field("Projectile", &Step::Projectile)
        .field("Damage", &Step::Damage)
        .field("Cycles", &Step::Cycles)
        .field("DelayBetweenCycles", &Step::DelayBetweenCycles)
        .field("DelayAfterStep", &Step::DelayAfterStep);
}
void ProjectileSpawnSequence::Reflect(TypeBuilder<ProjectileSpawnSequence>& t) {
    t.field("m_initialDelay", &ProjectileSpawnSequence::m_initialDelay)
        .field("m_sequence", &ProjectileSpawnSequence::m_sequence)
        .field("m_sequenceIndex", &ProjectileSpawnSequence::m_sequenceIndex)
        .field("m_shootSFX", &ProjectileSpawnSequence::m_shootSFX);
}
ENGINE_REGISTER(ProjectileSpawnSequence::Step);
ENGINE_REGISTER(ProjectileSpawnSequence);

void ProjectileSpawnSequence::Start() {
    if (m_sequence.empty()) {
        Debug::LogError("ProjectileSpawnSequence on \"" + gameObject()->name() + "\" has no steps");
        return;
    }
    StartRoutine(Run());
}

Routine ProjectileSpawnSequence::Run() {
    co_await WaitForSeconds(m_initialDelay);
    const int steps = static_cast<int>(m_sequence.size());
    // The start index can be set from outside through reflection, so it is checked before use.
    // With 3 steps, 0 to 2 are accepted, while -1 or 3 is reported and becomes 0.
    if (steps > 0 && (m_sequenceIndex < 0 || m_sequenceIndex >= steps)) {
        Debug::LogError("ProjectileSpawnSequence on \"" + gameObject()->name() + "\": start index " +
                        std::to_string(m_sequenceIndex) + " is outside the steps; starting at 0");
        m_sequenceIndex = 0;
    }
    for (;;) {
        if (m_sequence.empty()) co_return;
        if (m_sequenceIndex < 0 || m_sequenceIndex >= static_cast<int>(m_sequence.size())) m_sequenceIndex = 0;
        // Copied: the list may be edited while the step waits.
        const Step step = m_sequence[static_cast<size_t>(m_sequenceIndex)];
        // The pause also follows the last cycle: 3 cycles with both delays at 0.5 fire at 0, 0.5
        // and 1 second, and the next step begins at 2. With 0 cycles only DelayAfterStep passes.
        for (int cycle = 0; cycle < step.Cycles; ++cycle) {
            // Without a spawner the cycle has neither shot nor sound, but its delay still runs, so
            // the rhythm of the sequence is kept.
            if (ProjectileSpawner_SingleShot* spawner = step.Spawner.get()) {
                const AttackData packet(::Team::Enemy, step.Damage, HitType::Default, DamageSourceType::Ranged, 0.f,
                                        DamageElement::Neutral);
                // The direction is read anew for each cycle, so shots follow the object as it
                // turns. The transform passed last is used only if the spawner has no node of its
                // own.
                spawner->SpawnDirectionalProjectiles(step.Projectile.get(), transform()->forward(), packet, 1, transform());
                if (SFXConfig* sfx = m_shootSFX.get()) sfx->Play(gameObject());
            }
            co_await WaitForSeconds(step.DelayBetweenCycles);
        }
        co_await WaitForSeconds(step.DelayAfterStep);
        m_sequenceIndex = (m_sequenceIndex + 1) % static_cast<int>(m_sequence.size());
    }
}
