#pragma once
// The card of one item: its picture, level, copies bar, stat lines or weapon
// mods, and for the player's own gear the equip, unequip and upgrade buttons.
// Lives on the overlay's stack.
#include <vector>

#include "economy/Attributes.h"
#include "economy/ItemData.h"
#include "engine/Animation.h"
#include "engine/AnimationCurve.h"
#include "engine/Graphic.h"
#include "engine/Routine.h"
#include "menus/UI_ItemDisplay.h"
#include "menus/UI_ItemQuantityDisplay.h"
#include "economy/WeaponMod.h"
#include "economy/Item.h"
#include "ui/Popup.h"


// The upgrade button: the coin price and whether it can be paid.
class Button_Upgrade : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_Upgrade, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_Upgrade>& t);
    void Initialize(const ItemData& data, bool canUpgrade);
    bool CanUpgrade() const { return m_canUpgrade; }

private:
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::GameObject> m_contentActive;
    engine::Ref<engine::GameObject> m_contentInactive;
    bool m_canUpgrade = false;
};

// One stat line of the card.
class UI_StatText : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_StatText, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_StatText>& t);
    void Initialize(const Attributes::Stat& stat);
    engine::Text* TextStat() const { return m_textStat.get(); }

private:
    engine::Ref<engine::Text> m_textStat;
};

// One weapon-mod icon of a weapon's card; a tap names the mod in a tooltip.
class UI_WeaponModDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_WeaponModDisplay, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_WeaponModDisplay>& t);
    void Initialize(WeaponMod* mod);
    void OnPress();
    WeaponMod* Mod() const { return m_mod.get(); }

private:
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::Text> m_textName;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<WeaponMod> m_mod;
};

class Popup_ItemCard : public Popup {
    ENGINE_TYPE(Popup_ItemCard, Popup)
public:
    // DisplayOnly: information only; PlayerGear: the level area and the buttons too.
    enum class State { DisplayOnly = 0, PlayerGear = 1 };

    static void Reflect(engine::TypeBuilder<Popup_ItemCard>& t);
    // Remembers the tile (used to equip and unequip) and shows its record.
    void Initialize(UI_ItemDisplay* display, State state);
    // Shows the record; the remembered tile stays as it was.
    void Initialize(const ItemData& itemData, State state);
    void Open() override;
    void UpdateValues(State state);
    void Equip();
    void Unequip();
    void UpgradeItem();

    const ItemData& Data() const { return m_itemData; }
    UI_ItemDisplay* Display() const { return m_display.get(); }
    const std::vector<engine::Ref<UI_StatText>>& StatItems() const { return m_statItems; }
    const std::vector<engine::Ref<UI_WeaponModDisplay>>& WeaponModDisplays() const { return m_weaponModDisplays; }

private:
    void OnUpgradeSuccess();
    void OnUpgradeFailed();
    void RebuildStats();
    void RebuildWeaponMods(const ItemGear* gear);
    engine::Routine AnimateObject(engine::Ref<engine::Transform> object);

    engine::Ref<engine::GameObject> m_contentStats;
    engine::Ref<engine::Text> m_textItemName;
    engine::Ref<engine::Text> m_textItemDescription;
    engine::Ref<engine::Text> m_textItemLevel;
    engine::Ref<engine::GameObject> m_contentLevel;
    engine::Ref<UI_ItemDisplay> m_itemDisplay;
    engine::Ref<UI_ItemQuantityDisplay> m_itemQuantityDisplay;
    engine::Ref<engine::RectTransform> m_statParent;
    engine::Ref<engine::GameObject> m_statTemplate;
    engine::Ref<engine::GameObject> m_weaponModContent;
    engine::Ref<engine::RectTransform> m_weaponModParent;
    engine::Ref<engine::GameObject> m_weaponModDisplayTemplate;
    engine::Ref<engine::GameObject> m_buttonEquip;
    engine::Ref<engine::GameObject> m_buttonUnequip;
    engine::Ref<Button_Upgrade> m_buttonUpgrade;
    engine::Ref<engine::GameObject> m_buttons;
    std::vector<engine::Ref<engine::GameObject>> m_spacers;
    engine::AnimationCurve m_animationCurve;

    ItemData m_itemData;
    engine::Ref<ItemGear> m_itemGear;
    engine::Ref<UI_ItemDisplay> m_display;
    std::vector<engine::Ref<UI_StatText>> m_statItems;
    std::vector<engine::Ref<UI_WeaponModDisplay>> m_weaponModDisplays;
    engine::RoutineHandle m_animationSequence;
};
