#pragma once
// Currency counters of the menu's heads-up area and of several popups. A
// change of the amount counts up (or down) over 0.5 s, optionally framed by an
// appear and a disappear clip; a change during the count is followed. Tapped
// in the menu, a counter leads to where its currency comes from. The energy
// counter adds the backend's recharge countdown.
#include "engine/Animation.h"
#include "engine/Event.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class Item;

class UI_ResourceDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_ResourceDisplay, engine::MonoBehaviour)
public:
    static constexpr float kCountTime = 0.5f;
    static constexpr float kHoldTime = 0.5f;

    static void Reflect(engine::TypeBuilder<UI_ResourceDisplay>& t);

    void OnPress();
    int ShownCount() const { return m_previousCount; }
    bool Counting() const { return m_counting; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The count of the item in the inventory.
    int InventoryCount() const;
    void ShowCount(int count);
    // Compares the inventory with the shown count; starts the count when they differ.
    void CheckInventory();
    Item* ResourceItem() const { return m_resourceItem.get(); }

private:
    engine::Routine CountSequence();

    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipAppear, m_clipDisappear;
    engine::Ref<Item> m_resourceItem;
    engine::Ref<engine::Text> m_textCount;
    engine::Ref<engine::Image> m_icon;
    int m_previousCount = 0;
    int m_newQuantity = 0;
    bool m_counting = false;
    engine::RoutineHandle m_sequence;
    engine::ScopedSubscription<> m_inventoryUpdated;
};

class UI_EnergyDisplay : public UI_ResourceDisplay {
    ENGINE_TYPE(UI_EnergyDisplay, UI_ResourceDisplay)
public:
    static constexpr const char* EnergyCode = "EN";

    static void Reflect(engine::TypeBuilder<UI_EnergyDisplay>& t);

    bool Initialized() const { return m_initialized; }
    bool EnergyFull() const { return m_energyFull; }
    float SecondsLeft() const { return m_secondsLeft; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnInventoryRefreshed();
    void LocalCheck();
    void SetTimerText(const std::string& text);

    engine::Ref<engine::Text> m_textTimer;
    float m_secondsLeft = 0.f;
    bool m_initialized = false;
    bool m_reInitialize = true;
    int m_maxEnergy = 0;
    bool m_energyFull = false;
    engine::ScopedSubscription<> m_refreshed, m_localUpdated;
};
