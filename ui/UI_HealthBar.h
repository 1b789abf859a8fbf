#pragma once
// A pooled bar floating over one actor: fill, health text, hit flash, and the
// floating numbers of its damage, heal and dodge events.
#include "combat/AttackData.h"
#include "engine/Animation.h"
#include "engine/Event.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Selectable.h"

class Destroyable;

class UI_HealthBar : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_HealthBar, engine::MonoBehaviour)
public:
    static constexpr float kCullDistance = 15.f;
    static constexpr float kBattleOffset = 0.8f;
    static constexpr float kOpenOffsetPerUnit = -0.03f;
    static constexpr float kOpenOffsetBase = 5.f;

    static void Reflect(engine::TypeBuilder<UI_HealthBar>& t);

    ::Destroyable* Destroyable() const;
    // The object shown while the bar is visible.
    engine::GameObject* Visual() const;
    engine::Slider* Slider() const { return m_slider.get(); }
    engine::Text* HealthText() const { return m_text.get(); }
    float DistToPlayer() const { return m_distToPlayer; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Binds the actor; none releases the bar.
    void Initialize(::Destroyable* d);
    // Rounded up to a whole number, for the fill and the text.
    void SetHealth(float value);
    void UpdatePosition();
    void Cull();
    void RemoveCallbacks();

    void OnDamageReceived(const AttackData& aData);
    void OnHealed(float amount);
    void OnMaxHealthChanged();
    void OnDodged();
    void OnDied(::Destroyable* d);

private:
    void SetVisible(bool visible);
    engine::Ref<::Destroyable> m_destroyable;
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::GameObject> m_stripes;
    engine::Color m_colorAlly = engine::Color(0.3f, 0.85f, 0.3f);
    engine::Color m_colorEnemy = engine::Color(0.9f, 0.2f, 0.2f);
    engine::Ref<engine::Image> m_fillImage;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipHit;
    engine::Ref<engine::Slider> m_slider;
    float m_distToPlayer = 0.f;
    bool m_initialized = false;
    engine::EventToken m_damageToken = 0, m_diedToken = 0, m_healedToken = 0, m_maxHealthToken = 0,
                       m_dodgedToken = 0;
};
