#pragma once
// The item tile used by every item list: one of four per-kind parts chosen by
// the item's kind, a quantity label, a tier frame and the new and upgrade
// badges. The tile keeps its own copy of the record it shows.
#include "economy/ItemData.h"
#include "engine/Animation.h"
#include "engine/Event.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"

class Item;

// The per-kind part of a tile; the plain one (currencies, unknown kinds) is this base.
class UI_ItemSubDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_ItemSubDisplay, engine::MonoBehaviour)
public:
    enum class STATE { None = 0, Unlocked = 1, Locked = 2 };

    static void Reflect(engine::TypeBuilder<UI_ItemSubDisplay>& t);
    // Icon from the item's sprite, content on.
    virtual void Initialize(const ItemData& data);
    virtual void SetActive(bool active);
    virtual void SetState(STATE) {}
    virtual void SetLevelVisible(bool) {}

protected:
    engine::Ref<engine::Image> m_itemIcon;
    engine::Ref<engine::GameObject> m_content;
};

class UI_ItemSubDisplay_Gear : public UI_ItemSubDisplay {
    ENGINE_TYPE(UI_ItemSubDisplay_Gear, UI_ItemSubDisplay)
public:
    static void Reflect(engine::TypeBuilder<UI_ItemSubDisplay_Gear>& t);
    // Also the stored level and its tier colour.
    void Initialize(const ItemData& data) override;
    void SetLevelVisible(bool visible) override;

private:
    std::vector<engine::Ref<engine::GameObject>> m_levelContent;
    engine::Ref<engine::Image> m_levelBGImage;
    engine::Ref<engine::Text> m_textLevel;
};

class UI_ItemSubDisplay_Character : public UI_ItemSubDisplay {
    ENGINE_TYPE(UI_ItemSubDisplay_Character, UI_ItemSubDisplay)
public:
    static void Reflect(engine::TypeBuilder<UI_ItemSubDisplay_Character>& t);
    void SetState(STATE state) override;

private:
    engine::Ref<engine::GameObject> m_contentUnlocked;
    engine::Ref<engine::GameObject> m_contentLocked;
};

class UI_ItemSubDisplay_LootBox : public UI_ItemSubDisplay {
    ENGINE_TYPE(UI_ItemSubDisplay_LootBox, UI_ItemSubDisplay)
};

class UI_ItemDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_ItemDisplay, engine::MonoBehaviour)
public:
    enum class QuantityInfo { FromData = 0, FromInventory = 1 };
    enum class TapFunction {
        None = 0,
        OpenItemCard_DisplayOnly = 1,
        OpenItemCard_PlayerGear = 2,
        GiveItem = 10,
        SelectCharacter = 20,
    };

    static void Reflect(engine::TypeBuilder<UI_ItemDisplay>& t);

    // Stores a copy of itemData (a record without an item keeps the previous one),
    // the settings, plays the appear clip when asked, then rebuilds.
    void Initialize(const ItemData& itemData, QuantityInfo quantityInfo, bool showQuantity, bool showBadges,
                    bool showLevel, bool animate);
    void UpdateValues();
    void SetQuantity(int quantity, bool showQuantity);
    void UpdateBadges();
    void SetSubDisplayState(UI_ItemSubDisplay::STATE state);
    // The mark of a run's loot entry that reached the inventory when it was won; Initialize clears it.
    void SetGrantedMark(bool shown);
    bool GrantedMarkShown() const;
    void SetTapFunction(TapFunction function) { m_tapFunction = function; }
    TapFunction GetTapFunction() const { return m_tapFunction; }
    void OnPress();

    const ::ItemData& ItemData() const { return m_itemData; }
    void SetItemData(const ::ItemData& data) { m_itemData = data; }
    UI_ItemSubDisplay* ActiveSubDisplay() const { return m_activeSubDisplay.get(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool ValidRecord() const { return m_itemData.Valid(); }
    bool IsGear() const;
    void SetNewBadge(bool shown);

    ::ItemData m_itemData;
    QuantityInfo m_quantityInfo = QuantityInfo::FromData;
    bool m_showQuantity = false;
    bool m_showBadges = false;
    bool m_showLevel = false;
    engine::Ref<UI_ItemSubDisplay> m_displayGear;
    engine::Ref<UI_ItemSubDisplay> m_displayCharacter;
    engine::Ref<UI_ItemSubDisplay> m_displayLootBox;
    engine::Ref<UI_ItemSubDisplay> m_displaySimple;
    engine::Ref<UI_ItemSubDisplay> m_activeSubDisplay;
    engine::Ref<engine::GameObject> m_contentQuantity;
    engine::Ref<engine::Text> m_textQuantity;
    engine::Ref<engine::GameObject> m_newBadge;
    engine::Ref<engine::GameObject> m_upgradeNotification;
    engine::Ref<engine::GameObject> m_grantedMark;
    engine::Ref<engine::Image> m_itemFrameImage;
    engine::Ref<engine::Animation> m_appearAnimator;
    TapFunction m_tapFunction = TapFunction::None;
    engine::ScopedSubscription<> m_inventoryUpdated;
};

// A bare icon of an item.
class UI_ItemDisplaySimplified : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_ItemDisplaySimplified, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_ItemDisplaySimplified>& t);
    void Initialize(const Item* item);

private:
    engine::Ref<engine::Image> m_icon;
};
