#pragma once
// Ground markers of the level: the hero's current target and the entrances of
// battle and horde arenas; and the special-area indicators.
#include "engine/Animation.h"
#include "engine/Physics.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class TargetIndicator : public engine::MonoBehaviour {
    ENGINE_TYPE(TargetIndicator, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<TargetIndicator>& t);
    engine::GameObject* Content() const { return m_content.get(); }
    // On the ground under pos; pos itself where there is no ground.
    void SetPosition(const engine::Vector3& pos);
    void Show();
    void Hide();

private:
    engine::Ref<engine::GameObject> m_content;
};

class BattleArenaIndicator : public engine::MonoBehaviour {
    ENGINE_TYPE(BattleArenaIndicator, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<BattleArenaIndicator>& t);
    engine::Animation* Animator() const { return m_animator.get(); }
    void Start() override;
    void OnBattleArenaStart();

private:
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipDisappear;
};

class HordeArenaIndicator : public engine::MonoBehaviour {
    ENGINE_TYPE(HordeArenaIndicator, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<HordeArenaIndicator>& t);
    engine::Animation* Animator() const { return m_animator.get(); }
    bool Triggered() const { return m_triggered; }
    void Start() override;
    // The first contact plays the disappear clip; later ones do nothing.
    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipDisappear;
    bool m_triggered = false;
};

class UI_SpecialAreaIndicator : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_SpecialAreaIndicator, engine::MonoBehaviour)
};

class UI_SpecialAreaIndicatorManager : public SingletonBehaviour<UI_SpecialAreaIndicatorManager> {
    ENGINE_TYPE(UI_SpecialAreaIndicatorManager, engine::MonoBehaviour)
};
