#pragma once
// The ring of floating numbers: twenty indicators reused in turn.
#include <vector>

#include "combat/AttackData.h"
#include "engine/RectTransform.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class UI_DamageIndicator;
class UI_HealthBar;

class UI_DamageIndicatorManager : public SingletonBehaviour<UI_DamageIndicatorManager> {
    ENGINE_TYPE(UI_DamageIndicatorManager, engine::MonoBehaviour)
public:
    static constexpr int kIndicatorCount = 20;

    static void Reflect(engine::TypeBuilder<UI_DamageIndicatorManager>& t);

    const std::vector<engine::Ref<UI_DamageIndicator>>& Indicators() const { return m_indicators; }

    void Start() override;
    // The next indicator of the ring (the first handed out is index 1); null before the ring exists.
    UI_DamageIndicator* GetNext();
    void OnDamageReceived(const AttackData& aData, UI_HealthBar* source);
    void OnDodged(UI_HealthBar* receiver);
    void OnHealthReceived(float health, UI_HealthBar* receiver);

private:
    void MakeRing();
    engine::Ref<engine::GameObject> m_damageIndicatorTemplate;
    engine::Ref<engine::RectTransform> m_parent;
    std::vector<engine::Ref<UI_DamageIndicator>> m_indicators;
    int m_currentIndicatorIndex = 0;
};
