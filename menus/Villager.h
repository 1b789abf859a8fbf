#pragma once
// A rescued villager: in the menu village it idles and walks to random points
// of the village; tapped, it greets the camera, then idles again.
#include "engine/Animation.h"
#include "engine/Navigation.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class SFXConfig;

class Villager : public engine::MonoBehaviour {
    ENGINE_TYPE(Villager, engine::MonoBehaviour)
public:
    enum class Type { Menu = 0, Ingame = 1 };
    static constexpr float FadeSeconds = 0.3f;
    static constexpr float ArrivedWithin = 0.2f;
    static constexpr float TurnSeconds = 0.5f;
    static constexpr float GreetSeconds = 1.5f;

    static void Reflect(engine::TypeBuilder<Villager>& t);
    // Takes the agent and turns to a random yaw.
    void Awake() override;
    // Menu starts the idle routine; Ingame starts nothing.
    void Initialize(Type type);
    // Tells the village page, then greets the village camera.
    void OnTap();

    engine::NavMeshAgent* Agent() const { return m_agent.get(); }
    bool Greeting() const { return m_greeting; }

private:
    engine::Routine IdleSequence();
    engine::Routine GreetSequence();
    void CrossFade(engine::AnimationClip* clip);

    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipIdle, m_clipMove, m_clipGreet;
    engine::Ref<engine::NavMeshAgent> m_agent;
    engine::Ref<SFXConfig> m_SFXMumble;
    engine::RoutineHandle m_idleSequence;
    bool m_greeting = false;
};
