#pragma once
// The tutorial level: sets up the hand-built scene without the level builder and,
// at its final trigger, records the tutorial as finished and moves to the menu.
// Its instance exists while the tutorial runs.
#include "engine/Audio.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"

class TutorialManager : public SingletonBehaviour<TutorialManager> {
    ENGINE_TYPE(TutorialManager, engine::MonoBehaviour)
public:
    // Seconds of scaled time between the finish and the menu load.
    static constexpr float FinishDelay = 1.f;
    static constexpr float EnemyInitDelay = 0.2f;
    static constexpr float MusicFade = 1.f;

    engine::Ref<engine::AudioClip> MusicClip;
    float MusicVolume = 1.f;

    static void Reflect(engine::TypeBuilder<TutorialManager>& t);

    void Start() override;
    // Bound to the end of the tutorial; starts the finish once.
    void OnTutorialFinished();
    bool Completed() const { return m_tutorialCompleted; }

private:
    engine::Routine Finish();

    bool m_tutorialCompleted = false;
};
