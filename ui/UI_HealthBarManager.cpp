/*
 * Hands out health bars from a pool that grows on demand. Registration and bars are kept apart: a
 * reported actor goes into m_currentDestroyables even without health-bar settings, and takes a bar
 * only if it has them. A pool entry counts as free when its bar has no actor, so a bar that
 * released itself on death can be reused without telling the manager.
 */
#include "ui/UI_HealthBarManager.h"

#include <algorithm>

#include "combat/Destroyable.h"
#include "combat/DestroyableHealthBarParams.h"
#include "engine/Log.h"
#include "ui/UI_HealthBar.h"

using namespace engine;

void UI_HealthBarManager::Reflect(TypeBuilder<UI_HealthBarManager>& t) {
    t.field("m_healthBarTemplate", &UI_HealthBarManager::m_healthBarTemplate).field("m_parent", &UI_HealthBarManager::m_parent);
}
ENGINE_REGISTER(UI_HealthBarManager);

// Makes one bar ahead of need, unless an actor reported itself earlier and the pool already has
// one.
void UI_HealthBarManager::Start() {
    if (m_objectPool.empty()) MakeBar();
}

UI_HealthBar* UI_HealthBarManager::MakeBar() {
    const GameObject* original = m_healthBarTemplate.get();
    Transform* parent = m_parent ? m_parent->transform() : transform();
    GameObject* g = original ? World::Instantiate(original, parent) : nullptr;
    UI_HealthBar* bar = g ? g->GetComponent<UI_HealthBar>() : nullptr;
    // A clone without the component is destroyed again, and the error is logged once however often
    // bars are asked for.
    if (!bar) {
        if (g) World::Destroy(g);
        if (!m_reportedNoTemplate)
            Debug::LogError("UI_HealthBarManager on '" + gameObject()->name() + "': no health-bar template with a UI_HealthBar");
        m_reportedNoTemplate = true;
        return nullptr;
    }
    g->transform()->set_localScale(Vector3(1.f));
    g->transform()->set_localPosition(Vector3(0.f));
    m_objectPool.emplace_back(bar);
    return bar;
}

bool UI_HealthBarManager::IsRegistered(const Destroyable* destroyable) const {
    return destroyable && std::any_of(m_currentDestroyables.begin(), m_currentDestroyables.end(),
                                      [&](const Ref<Destroyable>& r) { return r.get() == destroyable; });
}

UI_HealthBar* UI_HealthBarManager::GetHealthBar(const Destroyable* destroyable) const {
    if (!destroyable) return nullptr;
    for (const Ref<UI_HealthBar>& bar : m_objectPool)
        if (bar && bar->Destroyable() == destroyable) return bar.get();
    return nullptr;
}

void UI_HealthBarManager::OnDestroyableBecameActive(Destroyable* destroyable) {
    // A repeated report must not pass, or the actor would take a second bar.
    if (!IsAlive(destroyable) || IsRegistered(destroyable)) return;
    // Actors destroyed without reporting themselves inactive leave nothing behind.
    std::erase_if(m_currentDestroyables, [](const Ref<Destroyable>& r) { return !r; });
    m_currentDestroyables.emplace_back(destroyable);
    if (!destroyable->HealthBarParams) return;
    UI_HealthBar* free = nullptr;
    for (const Ref<UI_HealthBar>& bar : m_objectPool)
        if (bar && !bar->Destroyable()) {
            free = bar.get();
            break;
        }
    if (!free) free = MakeBar();
    if (free) free->Initialize(destroyable);
}

void UI_HealthBarManager::OnDestroyableBecameInactive(Destroyable* destroyable) {
    if (!IsRegistered(destroyable)) return;
    std::erase_if(m_currentDestroyables, [&](const Ref<Destroyable>& r) { return !r || r.get() == destroyable; });
    if (!destroyable->HealthBarParams) return;
    // The bar may have released itself already when the actor died; then none is found.
    if (UI_HealthBar* bar = GetHealthBar(destroyable)) bar->Initialize(nullptr);
}
