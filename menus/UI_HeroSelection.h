/*
 * Splits the carousel into parts that each hold a small share of the state. UI_HeroSelection owns
 * the active index, the scroll target and the input flags, and pushes every change of hero to the
 * model displays, the reel and the button. Those parts do not talk to each other; the button's
 * clicks return to the carousel by way of the hero page. The scroll view relay reports drags,
 * which hold back the easing until the finger lifts.
 */
#pragma once
// The hero page's carousel: every hero's menu model side by side, a reel of
// hero tiles under it, the active hero's texts and preset skill, and one
// button that selects, buys or refuses the active hero. Built once when it
// starts; ownership marks and the button follow every change of the active hero.
#include <vector>

#include "engine/Animation.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/ScrollRect.h"
#include "hero/PlayerCharacterMaster.h"
#include "hero/PlayerMenu.h"
#include "hero/SwipeDirection.h"
#include "menus/UI_ItemDisplay.h"
#include "ui/UI_SkillDisplay.h"


// One hero's model in the carousel. SetPlacement chooses a target pose and Update eases
// m_scaleParent towards it every frame.
class UI_HeroCharacterDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_HeroCharacterDisplay, engine::MonoBehaviour)
public:
    // Side relative to the active hero, decided by comparing indices and not by screen position.
    enum class PLACEMENT { Left = 0, Middle = 1, Right = 2 };

    static void Reflect(engine::TypeBuilder<UI_HeroCharacterDisplay>& t);
    engine::Ref<PlayerCharacterMaster> Character;
    // Position in the carousel's display list, counted from 0.
    int32_t Index = 0;

    void Initialize(PlayerCharacterMaster* hero, int index);
    void SetPlacement(PLACEMENT placement);
    void Update() override;
    float TargetScale() const { return m_targetScale; }

private:
    // The transform that is scaled and turned; without it Update does nothing.
    engine::Ref<engine::Transform> m_scaleParent;
    engine::Ref<PlayerMenu> m_playerMenu;
    // Euler angles, by default turning the side models 30 degrees about the y axis in opposite
    // directions. Update converts the chosen one to a quaternion before blending.
    engine::Vector3 m_rotationLeft{0.f, 30.f, 0.f};
    engine::Vector3 m_rotationMiddle{0.f};
    engine::Vector3 m_rotationRight{0.f, -30.f, 0.f};
    float m_scaleLeft = 0.7f;
    float m_scaleMiddle = 1.f;
    float m_scaleRight = 0.7f;
    // Starts at the middle pose's default values, until the first SetPlacement.
    float m_targetScale = 1.f;
    engine::Vector3 m_targetRot{0.f};
};

// The row of hero tiles. It is filled once from the heroes that received a model, then refreshed
// through SetActiveDisplay.
class UI_CharacterReel : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_CharacterReel, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_CharacterReel>& t);
    void Initialize(const std::vector<PlayerCharacterMaster*>& characters);
    void InstantiateDisplay(PlayerCharacterMaster* hero);
    void SetActiveDisplay(const PlayerCharacterMaster* hero);
    const std::vector<engine::Ref<UI_ItemDisplay>>& Displays() const { return m_displays; }

private:
    engine::Ref<engine::GameObject> m_itemDisplayTemplate;
    engine::Ref<engine::RectTransform> m_parent;
    // Tiles in hero order. A hero without a usable tile has no entry, so positions here need not
    // equal UI_HeroCharacterDisplay::Index.
    std::vector<engine::Ref<UI_ItemDisplay>> m_displays;
};

// One button with several faces. SetCharacter derives the state from ownership and unlock method,
// and OnClick only reads that state, so it must be set again whenever ownership changes.
class Button_CharacterSelect : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_CharacterSelect, engine::MonoBehaviour)
public:
    enum class STATE { Select = 0, PurchaseHC = 1, Locked = 2, Timer = 3 };

    static void Reflect(engine::TypeBuilder<Button_CharacterSelect>& t);
    void SetCharacter(PlayerCharacterMaster* hero);
    void SetState(STATE state);
    void OnClick();
    STATE State() const { return m_state; }

private:
    engine::Ref<engine::GameObject> m_contentSelect;
    engine::Ref<engine::GameObject> m_contentPurchaseHC;
    engine::Ref<engine::GameObject> m_contentLocked;
    engine::Ref<engine::Text> m_textPrice;
    engine::Ref<engine::Text> m_textTimer;
    STATE m_state = STATE::Select;
    engine::Ref<PlayerCharacterMaster> m_character;
};

class UI_HeroSelection : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_HeroSelection, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_HeroSelection>& t);

    // Set before Start, it makes the carousel come up shown with the current hero active. Swipes
    // and releases are ignored while it is false.
    bool Opened = false;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void Open();
    void Close();
    void SetActiveCharacter(PlayerCharacterMaster* hero);
    void SelectCharacter();
    void Purchase();
    void OnSwipe(SwipeDirection direction);
    void OnUp();
    // Between these two calls LateUpdate leaves the scroll position to the finger.
    void OnBeginDrag() { m_down = true; }
    void OnEndDrag() { m_down = false; }

    // Null until SetActiveCharacter has found a model for a hero.
    PlayerCharacterMaster* ActiveCharacter() const;
    int CurrentIndex() const { return m_currentIndex; }
    const std::vector<engine::Ref<UI_HeroCharacterDisplay>>& HeroDisplays() const { return m_heroDisplays; }
    UI_CharacterReel* CharacterReel() const { return m_characterReel.get(); }
    Button_CharacterSelect* SelectButton() const { return m_buttonSelectCharacter.get(); }
    // The normalized scroll position being eased towards, not the one on screen.
    float TargetPosition() const { return m_targetPos; }

private:
    void OnPurchaseSuccess();
    void SetView(bool shown);

    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::GameObject> m_heroDisplayTemplate;
    engine::Ref<engine::Transform> m_heroDisplayParent;
    engine::Ref<engine::Text> m_textHeroName;
    engine::Ref<engine::Text> m_textHeroDescription;
    engine::Ref<engine::GameObject> m_skillContent;
    engine::Ref<UI_SkillDisplay> m_skillDisplay;
    engine::Ref<engine::Text> m_textSkillName;
    engine::Ref<engine::Text> m_textSkillDescription;
    // Filled once in Start; the element at position i has Index i, which OnSwipe relies on when it
    // indexes the list.
    std::vector<engine::Ref<UI_HeroCharacterDisplay>> m_heroDisplays;
    engine::Ref<UI_HeroCharacterDisplay> m_activeHeroDisplay;
    engine::Ref<UI_CharacterReel> m_characterReel;
    engine::Ref<Button_CharacterSelect> m_buttonSelectCharacter;
    engine::Ref<engine::ScrollRect> m_scrollRect;
    // True lets the next release pick the model nearest the centre. SetActiveCharacter clears it
    // and OnUp sets it again at its end.
    bool m_selectClosestOnInputUp = true;
    bool m_down = false;
    // From 0 for the first hero to 1 for the last.
    float m_targetPos = 0.f;
    int32_t m_currentIndex = 0;
    // Easing rate per second for the scroll view; higher values settle faster.
    float m_damping = 8.f;
    // Held only while the component is enabled; OnDisable resets both.
    engine::ScopedSubscription<SwipeDirection> m_swipe;
    engine::ScopedSubscription<> m_up;
};

// Relays the carousel scroll view's drags to the carousel above it.
class UI_HeroSelection_ScrollView : public engine::MonoBehaviour,
                                    public engine::IBeginDragHandler,
                                    public engine::IEndDragHandler {
    ENGINE_TYPE(UI_HeroSelection_ScrollView, engine::MonoBehaviour)
public:
    void Awake() override;
    void OnBeginDrag(engine::PointerEventData&) override;
    void OnEndDrag(engine::PointerEventData&) override;

private:
    engine::Ref<UI_HeroSelection> m_heroSelection;
};

// Opens the carousel through the hero page.
class Button_OpenHeroSelection : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_OpenHeroSelection, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_OpenHeroSelection>& t);
    void OnClick();
};
