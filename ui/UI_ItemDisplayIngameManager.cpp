/*
 * Spawns collectibles for a found item and pairs them with labels from a growing pool. OnItemFound
 * forwards to the instance, DropWithLabels spawns through FXManager, and FreeLabel reuses a label
 * or has MakeLabel add one. A label becomes free when its collectible reference is empty, so
 * nothing here hands labels back.
 */
#include "ui/UI_ItemDisplayIngameManager.h"

#include "economy/CollectibleItem.h"
#include "engine/Log.h"
#include "foundation/FXManager.h"
#include "ui/UI_ItemDisplayIngame.h"

using namespace engine;

void UI_ItemDisplayIngameManager::Reflect(TypeBuilder<UI_ItemDisplayIngameManager>& t) {
    t.field("m_parent", &UI_ItemDisplayIngameManager::m_parent)
        .field("m_itemDisplayIngameTemplate", &UI_ItemDisplayIngameManager::m_itemDisplayIngameTemplate);
}
ENGINE_REGISTER(UI_ItemDisplayIngameManager);

void UI_ItemDisplayIngameManager::Start() {
    // Counts from the current pool size: with one label present and kInitialLabels at 3, two are
    // made. The first failure ends the loop, since the next try would use the same template.
    for (int i = static_cast<int>(m_displayPool.size()); i < kInitialLabels; ++i)
        if (!MakeLabel()) break;
}

UI_ItemDisplayIngame* UI_ItemDisplayIngameManager::MakeLabel() {
    const GameObject* original = m_itemDisplayIngameTemplate.get();
    Transform* parent = m_parent ? m_parent->transform() : transform();
    GameObject* g = original ? World::Instantiate(original, parent) : nullptr;
    UI_ItemDisplayIngame* label = g ? g->GetComponent<UI_ItemDisplayIngame>() : nullptr;
    if (!label) {
        // A clone without the label component is removed, so a bad template leaves no stray object
        // under the parent.
        if (g) World::Destroy(g);
        if (!m_reportedNoTemplate)
            Debug::LogError("UI_ItemDisplayIngameManager on '" + gameObject()->name() +
                            "': no label template with a UI_ItemDisplayIngame");
        // MakeLabel may be tried for many drops, and this flag limits the error to one log entry.
        m_reportedNoTemplate = true;
        return nullptr;
    }
    g->transform()->set_localScale(Vector3(1.f));
    m_displayPool.emplace_back(label);
    label->OnInstantiate();
    return label;
}

UI_ItemDisplayIngame* UI_ItemDisplayIngameManager::FreeLabel() {
    // Empty pool entries are skipped but not erased, so the pool's size can exceed its number of
    // live labels.
    for (const Ref<UI_ItemDisplayIngame>& label : m_displayPool)
        if (label && !label->CollectibleItem()) return label.get();
    return MakeLabel();
}

void UI_ItemDisplayIngameManager::OnItemFound(const ItemData& data, const Vector3& position) {
    if (UI_ItemDisplayIngameManager* manager = Instance()) manager->DropWithLabels(data, position);
}

void UI_ItemDisplayIngameManager::DropWithLabels(const ItemData& data, const Vector3& position) {
    Item* item = data.Item.get();
    if (!item) return;
    FXManager* fx = FXManager::Instance();
    if (!fx) {
        Debug::LogError("UI_ItemDisplayIngameManager: no FXManager to drop " + item->ID());
        return;
    }
    const bool gear = item->GetItemType() == Item::Type::Gear;
    // Gear with Quantity 4 still drops once, while another item with Quantity 4 drops four times
    // and with 0 not at all.
    const int count = gear ? 1 : data.Quantity;
    for (int i = 0; i < count; ++i) {
        ::CollectibleItem* collectible = fx->SpawnItem(item, position);
        // One failed spawn ends the whole drop, but a missing label does not: the collectible is
        // then simply left without one.
        if (!collectible) return;
        if (!gear) collectible->m_collectAnimTime = kCollectAnimTime;
        if (UI_ItemDisplayIngame* label = FreeLabel()) label->Initialize(data, collectible);
    }
}
