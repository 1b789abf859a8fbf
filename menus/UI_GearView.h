#pragma once
// The hero view's loadout: six gear slots with a stats line, the grid of
// unequipped gear under it, and the animated equip and unequip moves. The
// loadout changes when a move is asked for; the moving tiles only show it.
#include <array>
#include <vector>

#include "economy/Item.h"
#include "economy/ItemData.h"
#include "engine/Graphic.h"
#include "engine/Layout.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "menus/UI_ItemDisplay.h"
#include "ui/UI_Notification.h"


class UI_GearSlot : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_GearSlot, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_GearSlot>& t);
    void Start() override;
    void OnEnable() override;
    void SetCanPress(bool canPress) { m_canPress = canPress; }
    bool CanPress() const { return m_canPress; }
    void SetHighlightVisible(bool visible);
    bool HighlightVisible() const;
    void OnPress();

    ItemGear::GearType GearType() const { return m_gearType; }
    int GearIndex() const { return m_gearIndex; }
    UI_ItemDisplay* ItemDisplay() const { return m_itemDisplay.get(); }

private:
    ItemGear::GearType m_gearType = ItemGear::GearType::Weapon;
    int32_t m_gearIndex = 0;
    engine::Ref<engine::GameObject> m_iconWeapon;
    engine::Ref<engine::GameObject> m_iconArmor;
    engine::Ref<engine::GameObject> m_iconAccessory;
    engine::Ref<UI_ItemDisplay> m_itemDisplay;
    engine::Ref<engine::GameObject> m_highlighter;
    bool m_canPress = true;
};

class UI_InventoryDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_InventoryDisplay, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_InventoryDisplay>& t);
    // One tile per unequipped gear item, ordered weapons, armour, accessories.
    void UpdateInventory();
    UI_ItemDisplay* InstantiateItem(const ItemData& data);
    void SetVisible(bool visible);
    bool Visible() const;
    void SetDisplaysPressable(bool pressable);

    engine::Transform* InventoryParent() const;
    // Live tiles in creation order.
    std::vector<UI_ItemDisplay*> Displays() const;

private:
    std::vector<engine::Ref<engine::GameObject>> m_contents;
    engine::Ref<engine::GameObject> m_displayTemplate;
    engine::Ref<engine::RectTransform> m_inventoryParent;
    std::vector<engine::Ref<UI_ItemDisplay>> m_itemDisplays;
};

class UI_GearView : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_GearView, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_GearView>& t);

    engine::Ref<UI_GearSlot> WeaponSlot;
    engine::Ref<UI_GearSlot> ArmorSlot;
    std::vector<engine::Ref<UI_GearSlot>> AccessorySlots;

    void Start() override;
    void OnDisable() override;
    void UpdateGearSlots();
    void OnClose();
    void EquipItem(UI_ItemDisplay* display);
    void OnAccessoryEquipStarted(ItemGear* gear, UI_ItemDisplay* display);
    void OnGearSlotSelected(int index);
    void UnequipItem(UI_ItemDisplay* display, int index);

    bool EquipInProgress() const { return bool(m_pendingDisplay); }
    bool Moving() const { return m_move.active; }
    UI_InventoryDisplay* InventoryDisplay() const { return m_inventoryDisplay.get(); }
    engine::Text* TextStats() const { return m_textStats.get(); }

private:
    struct Move {
        bool active = false;
        engine::Ref<engine::Transform> t1, t2;
        engine::Vector3 p1{0.f}, p2{0.f};
        // A moving tile leaves its layout group, which would hold it in place, until the move ends.
        std::vector<engine::Ref<engine::LayoutElement>> freed;
    };
    static bool OverlayAnimating();
    static void CloseOverlayTop();
    void StartMove(float delay, engine::Transform* t1, engine::Transform* t2);
    engine::Routine MoveSequence(float delay);
    // Puts the moved tiles back, clears a waiting accessory, rebuilds both views and
    // makes slots and grid pressable again; safe to call when no move runs.
    void EndMove();
    void SetPressable(bool pressable);
    void SetAccessoryHighlights(bool shown);

    engine::Ref<engine::Transform> m_unequipDestination;
    engine::Ref<engine::Transform> m_readyToEquipDestination;
    engine::Ref<UI_InventoryDisplay> m_inventoryDisplay;
    engine::Ref<engine::Transform> m_tempDisplayParent;
    engine::Ref<engine::Text> m_textStats;
    engine::Ref<ItemGear> m_pendingGear;
    engine::Ref<UI_ItemDisplay> m_pendingDisplay;
    engine::RoutineHandle m_moveSequence;
    Move m_move;
};

// The hero page's gear button: the new mark while gear is unviewed, else the upgrade mark.
class Button_Gear : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_Gear, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_Gear>& t);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdateState();

private:
    engine::Ref<engine::GameObject> m_notificationIndicatorNew;
    engine::Ref<UI_Notification> m_notificationIndicatorUpgrade;
    engine::ScopedSubscription<> m_inventoryUpdated;
};
