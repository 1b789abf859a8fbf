#pragma once
// The friendly characters' offers on the in-level stack: the healer's skill
// point and the salesman's gear, each for gems or a rewarded ad, and the
// trigger the characters' scene events call to open them (or the wizard's).
// Closing an offer gives the touch input and the joystick back.
#include "economy/ItemData.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "economy/PlayerInventory.h"
#include "ui/Popup.h"

class Skill;
class UI_ItemDisplay;
class UI_SkillDisplay;

// What every offer does when it closes: input on, the joystick reset (the hero stops) and shown.
void GiveRunInputBack();

class OpenMenuScreen : public engine::MonoBehaviour {
    ENGINE_TYPE(OpenMenuScreen, engine::MonoBehaviour)
public:
    enum class Screen { Medic = 0, Salesman = 1, WeaponMod = 2 };

    Screen m_screen = Screen::Medic;

    void Activate();

    static void Reflect(engine::TypeBuilder<OpenMenuScreen>& t);
};

class Popup_Medic : public Popup {
    ENGINE_TYPE(Popup_Medic, Popup)
public:
    static constexpr float kGreetingPause = 0.5f;
    // Below this share of the stat maximum health the healing skill is offered.
    static constexpr float kLowHealthShare = 0.5f;

    engine::Ref<engine::Text> m_textGemPrice;
    engine::Ref<engine::Text> m_textHealthGain;
    engine::Ref<engine::Text> m_textDamageGain;
    engine::Ref<engine::GameObject> m_contentHealth;
    engine::Ref<engine::GameObject> m_contentDamage;
    engine::Ref<::UI_SkillDisplay> m_skillDisplay;
    engine::Ref<Skill> m_skillHealthTemplate;
    engine::Ref<Skill> m_skillDamageTemplate;
    // The skill offered this time.
    engine::Ref<Skill> m_skill;
    float m_gainValue = 0.f;

    void Open() override;
    void Setup();
    void AcceptGems();
    void AcceptVideo();
    void Decline();
    // Once per showing: a second success (a late ad answer) grants nothing.
    void OnItemReceived();
    void Close() override;

    static void Reflect(engine::TypeBuilder<Popup_Medic>& t);

private:
    engine::Routine Greeting();
    bool m_received = false;
};

class Popup_Salesman : public Popup {
    ENGINE_TYPE(Popup_Salesman, Popup)
public:
    static constexpr float kGreetingPause = 0.5f;
    static constexpr int kOfferQuantity = 2;

    engine::Ref<engine::Text> m_textItemName;
    engine::Ref<::UI_ItemDisplay> m_itemDisplay;
    engine::Ref<engine::Text> m_textGemPrice;
    ItemData m_itemData;
    PlayerInventory::EVENT m_eventType = PlayerInventory::EVENT::receive_from_hardcurrency;

    void Open() override;
    void Setup();
    void AcceptGems();
    void AcceptVideo();
    void Decline();
    // Once per showing: a second success (a late ad answer) grants nothing.
    void OnItemReceived();
    void Close() override;

    static void Reflect(engine::TypeBuilder<Popup_Salesman>& t);

private:
    engine::Routine Greeting();
    bool m_received = false;
};
