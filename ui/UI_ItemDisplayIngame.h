/*
 * Declares a label whose m_active and m_collectibleItem are set together by Initialize and cleared
 * together by DeInitialize.
 */
#pragma once
// A drop label: the item's name and tile over a dropped collectible until it is picked up.
#include "economy/ItemData.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"

class CollectibleItem;
class UI_ItemDisplay;

class UI_ItemDisplayIngame : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_ItemDisplayIngame, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_ItemDisplayIngame>& t);

    ::CollectibleItem* CollectibleItem() const { return m_collectibleItem.get(); }
    const ItemData& Data() const { return m_itemData; }
    bool Active() const { return m_active; }
    engine::GameObject* Content() const { return m_content.get(); }
    engine::Text* NameText() const { return m_textName.get(); }
    engine::GameObject* NewBadge() const { return m_newBadge.get(); }

    void Update() override;
    // The leading :: is needed because the getter named CollectibleItem hides the class of that
    // name inside this class.
    void Initialize(const ItemData& data, ::CollectibleItem* cItem);
    void DeInitialize();
    // Content hidden, the tile cleared.
    void OnInstantiate();

private:
    // Update tests this reference every time it runs while active, and an empty one ends the
    // label's current use.
    engine::Ref<::CollectibleItem> m_collectibleItem;
    engine::Ref<engine::GameObject> m_content;
    engine::Ref<engine::Text> m_textName;
    engine::Ref<UI_ItemDisplay> m_itemDisplay;
    engine::Ref<engine::GameObject> m_newBadge;
    // DeInitialize leaves this untouched, so Data() still returns the last item after the label is
    // hidden.
    ItemData m_itemData;
    bool m_active = false;
};
