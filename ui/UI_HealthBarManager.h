#pragma once
// The in-level health bars of the actors near the hero: a pool of bars bound to
// the registered actors that carry health-bar settings.
#include <vector>

#include "engine/RectTransform.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class Destroyable;
class UI_HealthBar;

class UI_HealthBarManager : public SingletonBehaviour<UI_HealthBarManager> {
    ENGINE_TYPE(UI_HealthBarManager, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_HealthBarManager>& t);

    // The layer of the bars and the floating numbers.
    engine::RectTransform* Parent() const { return m_parent.get(); }
    const std::vector<engine::Ref<UI_HealthBar>>& Pool() const { return m_objectPool; }
    bool IsRegistered(const Destroyable* destroyable) const;
    // The bar bound to the actor, or null.
    UI_HealthBar* GetHealthBar(const Destroyable* destroyable) const;

    void Start() override;
    void OnDestroyableBecameActive(Destroyable* destroyable);
    void OnDestroyableBecameInactive(Destroyable* destroyable);

private:
    UI_HealthBar* MakeBar();
    engine::Ref<engine::GameObject> m_healthBarTemplate;
    engine::Ref<engine::RectTransform> m_parent;
    std::vector<engine::Ref<UI_HealthBar>> m_objectPool;
    std::vector<engine::Ref<Destroyable>> m_currentDestroyables;
    bool m_reportedNoTemplate = false;
};
