#pragma once
// The friendly characters' offers on the in-level stack: the healer's skill
// point and the salesman's gear, each for gems or a rewarded ad, and the
// trigger the characters' scene events call to open them (or the wizard's).
// Closing an offer gives the touch input and the joystick back.
#include "ads_analytics/AdManager.h"
#include "economy/ItemData.h"
#include "economy/PurchasingManager.h"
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

// What the healer's and the salesman's offers share: a greeting when opened, payment with gems
// or a rewarded ad, the grant once per showing, then the top popup closed.
class Popup_CharacterOffer : public Popup {
    ENGINE_TYPE(Popup_CharacterOffer, Popup)
public:
    static constexpr float kGreetingPause = 0.5f;

    engine::Ref<engine::Text> m_textGemPrice;

    void Open() override;
    virtual void Setup() = 0;
    void AcceptGems();
    void AcceptVideo();
    void Decline();
    // Once per showing: a second success (a late ad answer) grants nothing.
    void OnItemReceived();
    void Close() override;

    static void Reflect(engine::TypeBuilder<Popup_CharacterOffer>& t);

protected:
    virtual int GemPrice() const = 0;
    virtual PurchasingManager::MOVEMENT_REASON_NAME PaymentReason() const = 0;
    virtual AdManager::Placement AdPlacement() const = 0;
    // The character's voice after the jingle.
    virtual void Greet() = 0;
    // Before the payment is asked for.
    virtual void OnPaymentChosen(bool rewardedAd) { (void)rewardedAd; }
    virtual void Grant() = 0;

private:
    engine::Routine Greeting();
    bool m_received = false;
};

class Popup_Medic : public Popup_CharacterOffer {
    ENGINE_TYPE(Popup_Medic, Popup_CharacterOffer)
public:
    // Below this share of the stat maximum health the healing skill is offered.
    static constexpr float kLowHealthShare = 0.5f;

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

    void Setup() override;

    static void Reflect(engine::TypeBuilder<Popup_Medic>& t);

protected:
    int GemPrice() const override;
    PurchasingManager::MOVEMENT_REASON_NAME PaymentReason() const override;
    AdManager::Placement AdPlacement() const override { return AdManager::Placement::fairy; }
    void Greet() override;
    void Grant() override;
};

class Popup_Salesman : public Popup_CharacterOffer {
    ENGINE_TYPE(Popup_Salesman, Popup_CharacterOffer)
public:
    static constexpr int kOfferQuantity = 2;

    engine::Ref<engine::Text> m_textItemName;
    engine::Ref<::UI_ItemDisplay> m_itemDisplay;
    ItemData m_itemData;
    PlayerInventory::EVENT m_eventType = PlayerInventory::EVENT::receive_from_hardcurrency;

    void Setup() override;

    static void Reflect(engine::TypeBuilder<Popup_Salesman>& t);

protected:
    int GemPrice() const override;
    PurchasingManager::MOVEMENT_REASON_NAME PaymentReason() const override;
    AdManager::Placement AdPlacement() const override { return AdManager::Placement::salesman; }
    void Greet() override;
    void OnPaymentChosen(bool rewardedAd) override;
    void Grant() override;
};
