#pragma once
// A skill card (background by skill type, icon, name, description), and a
// list of cards with one card per owned point of each owned skill.
#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/RectTransform.h"
#include "engine/Routine.h"

class Skill;

class UI_SkillDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_SkillDisplay, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_SkillDisplay>& t);

    void Initialize(Skill* skill, bool animate);
    engine::Routine Sequence();
    Skill* BoundSkill() const { return m_skill; }

private:
    engine::Ref<engine::Image> m_bg;
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::Text> m_textName;
    engine::Ref<engine::Text> m_textDescription;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipAppear;
    engine::Ref<engine::AnimationClip> m_clipDisappear;
    engine::RoutineHandle m_sequence;
    // A library skill: it lives for the whole process.
    Skill* m_skill = nullptr;
};

class UI_SkillDisplayGroup : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_SkillDisplayGroup, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_SkillDisplayGroup>& t);

    void Initialize();
    UI_SkillDisplay* InstantiateSkill(Skill* skill);

private:
    engine::Ref<engine::RectTransform> m_parent;
    engine::Ref<engine::GameObject> m_skillDisplayTemplate;
};
