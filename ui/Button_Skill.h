#pragma once
// One skill card of the level-up choice: a slot-machine shuffle of fake faces
// that settles on the drawn skill; a press picks it.
#include <vector>

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class Skill;

class Button_Skill : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_Skill, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_Skill>& t);

    void Awake() override;
    void OnEnable() override;

    void Initialize(Skill* skill, int shuffleLoops);
    void InitializeDebug(Skill* skill);
    void OnPress();
    engine::Routine ShuffleSequence(int loops);

    Skill* BoundSkill() const { return m_skill; }
    bool Shuffling() const { return m_shuffle.IsRunning(); }

private:
    engine::Ref<engine::Image> m_icon;
    std::vector<engine::Ref<engine::Image>> m_fakeIcons;
    engine::Ref<engine::Text> m_textName;
    engine::Ref<engine::Animation> m_animatorShuffle;

    // A library skill: it lives for the whole process.
    Skill* m_skill = nullptr;
    engine::Vector3 m_startPos{0.f};
    bool m_debug = false;
    engine::Ref<engine::AudioSource> m_audioLoopSource;
    engine::RoutineHandle m_shuffle;
};
