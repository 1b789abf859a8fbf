/*
 * Holds the state of one reusable text: its label, its clip, the running show routine and an
 * optional health bar to follow. Callers either give a position, where the text stays, or set a
 * follow target after showing it. Text and colour of a hit come from static functions that depend
 * on the attack data alone.
 */
#pragma once
// One floating number over the world: a hit, a heal, a dodge or a skill word.
#include <string>

#include "combat/AttackData.h"
#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class UI_HealthBar;

class UI_DamageIndicator : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_DamageIndicator, engine::MonoBehaviour)
public:
    static constexpr float kRise = 0.03f;
    static constexpr float kSpread = 0.15f;
    static constexpr engine::Color kPoison{7.f / 255.f, 148.f / 255.f, 7.f / 255.f, 1.f};
    static constexpr engine::Color kRed{1.f, 0.f, 0.f, 1.f};
    static constexpr engine::Color kGreen{0.f, 1.f, 0.f, 1.f};
    static constexpr engine::Color kYellow{1.f, 0.92f, 0.016f, 1.f};

    static void Reflect(engine::TypeBuilder<UI_DamageIndicator>& t);

    engine::Text* TextDamage() const { return m_textDamage.get(); }
    engine::GameObject* Visual() const;
    UI_HealthBar* Source() const { return m_source.get(); }
    engine::Vector3 Offset() const { return m_offset; }

    void Update() override;

    // Nothing for a system kill; otherwise shown at the actor and then rides with its bar.
    void OnDamageReceived(const AttackData& aData, UI_HealthBar* source);
    void ShowAtWorldPos(const engine::Vector3& worldPos, const std::string& text, const engine::Color& color);
    // screenPos is written as the local position under the parent, so it is not in pixels.
    void ShowAtScreenPos(const engine::Vector3& screenPos, const std::string& text, const engine::Color& color);
    void OnDodged(const engine::Vector3& pos);
    void OnHealthReceived(float health, const engine::Vector3& pos);
    void SetFollowTarget(UI_HealthBar* source, const engine::Vector3& offset);

    static std::string GetDamageText(const AttackData& aData);
    static engine::Color GetDamageColor(const AttackData& aData);

private:
    engine::Routine ShowSequence();
    engine::Ref<engine::Text> m_textDamage;
    engine::Ref<engine::Animation> m_animator;
    // Kept so that a new show can stop the previous routine, leaving one in charge of the clip.
    engine::RoutineHandle m_showSequence;
    // Null means the text stays put and Update does nothing.
    engine::Ref<UI_HealthBar> m_source;
    engine::Vector3 m_offset{0.f};
};
