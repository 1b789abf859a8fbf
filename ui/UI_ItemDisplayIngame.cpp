/*
 * Binds a reusable label to a dropped collectible and keeps it placed over that drop. Initialize
 * fills and shows the label, Update moves it while it is active, and DeInitialize hides it once
 * the collectible's reference is empty. That empty reference also marks the label as free for its
 * pool.
 */
#include "ui/UI_ItemDisplayIngame.h"

#include "economy/CollectibleItem.h"
#include "menus/UI_ItemDisplay.h"
#include "ui/IngameProjection.h"
#include "ui/UI_Ingame.h"

using namespace engine;

void UI_ItemDisplayIngame::Reflect(TypeBuilder<UI_ItemDisplayIngame>& t) {
    t.field("m_content", &UI_ItemDisplayIngame::m_content)
        .field("m_textName", &UI_ItemDisplayIngame::m_textName)
        .field("m_itemDisplay", &UI_ItemDisplayIngame::m_itemDisplay)
        .field("m_newBadge", &UI_ItemDisplayIngame::m_newBadge);
}
ENGINE_REGISTER(UI_ItemDisplayIngame);

void UI_ItemDisplayIngame::OnInstantiate() {
    if (GameObject* c = m_content.get()) c->SetActive(false);
    if (UI_ItemDisplay* tile = m_itemDisplay.get())
        tile->Initialize(ItemData{}, UI_ItemDisplay::QuantityInfo::FromData, false, false, false, false);
}

void UI_ItemDisplayIngame::Initialize(const ItemData& data, ::CollectibleItem* cItem) {
    m_itemData = data;
    const Item* item = data.Item.get();
    if (Text* t = m_textName.get()) t->set_text(item ? item->Name() : std::string());
    m_active = true;
    if (UI_ItemDisplay* tile = m_itemDisplay.get())
        tile->Initialize(data, UI_ItemDisplay::QuantityInfo::FromData, false, false, false, false);
    // A missing item makes the condition false, so a badge left on by the label's previous use is
    // switched off too.
    if (GameObject* badge = m_newBadge.get())
        badge->SetActive(item && item->GetItemType() == Item::Type::Gear && item->IsNew());
    m_collectibleItem = cItem;
    if (GameObject* c = m_content.get()) c->SetActive(true);
    // Places the label at once, so it does not wait at its last drop's position for the next
    // Update. With a null cItem this call hides it again.
    Update();
}

void UI_ItemDisplayIngame::DeInitialize() {
    m_collectibleItem = nullptr;
    m_active = false;
    if (GameObject* c = m_content.get()) c->SetActive(false);
}

void UI_ItemDisplayIngame::Update() {
    if (!m_active) return;
    const ::CollectibleItem* collectible = m_collectibleItem.get();
    if (!collectible) {
        DeInitialize();
        return;
    }
    UI_Ingame* ui = UI_Ingame::Instance();
    // Without a projected point the label keeps its last position.
    if (auto local = ingameui::WorldToLocal(collectible->transform()->position(), ui ? ui->EmptyParent() : nullptr))
        transform()->set_localPosition(*local);
}
