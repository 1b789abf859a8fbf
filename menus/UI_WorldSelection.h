#pragma once
// The carousel of all worlds on the adventure page: one card per playable
// world and a closing coming-soon card. A flick moves one card, a slow drag
// snaps to the card nearest the centre; only the centred card of an unlocked
// world can be chosen. Built once when it starts; opening and closing only
// show and hide it.
#include <vector>

#include "engine/Event.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "engine/ScrollRect.h"
#include "hero/SwipeDirection.h"

class World;
class AndroidBackButton;
class UI_LevelList;

// One world's card.
class UI_WorldItem : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_WorldItem, engine::MonoBehaviour)
public:
    enum class State { Selected = 0, NotSelected = 1, LockedSelected = 2, LockedNotSelected = 3 };

    static void Reflect(engine::TypeBuilder<UI_WorldItem>& t);

    engine::Ref<::World> World;

    void Initialize(::World* world);
    void SetState(State state);
    State CurrentState() const { return m_state; }
    // Bound to the card's button: acts only on the centred card of an unlocked world.
    void OnClick();
    UI_LevelList* LevelList() const { return m_levelList.get(); }

private:
    engine::Ref<engine::Text> m_textName;
    engine::Ref<engine::GameObject> m_contentSelected, m_contentNotSelected, m_contentLockedSelected,
        m_contentLockedNotSelected;
    std::vector<engine::Ref<engine::Image>> m_backgroundImages;
    State m_state = State::NotSelected;
    engine::Ref<UI_LevelList> m_levelList;
};

class UI_WorldSelection : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_WorldSelection, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_WorldSelection>& t);

    bool Opened = false;

    void Open();
    void Close();
    void OnSelectWorld(::World* world);
    // Makes the card active (null: only the target is recomputed).
    void SetActiveItem(engine::GameObject* card);
    void SetActiveItem(int index);
    void OnBeginDrag();
    void OnEndDrag();

    int CurrentIndex() const { return m_currentIndex; }
    float TargetPosition() const { return m_targetPos; }
    const std::vector<engine::Ref<UI_WorldItem>>& WorldItems() const { return m_worldItems; }
    const std::vector<engine::Ref<engine::GameObject>>& Cards() const { return m_scrollRectItems; }
    engine::ScrollRect* ScrollView() const { return m_scrollRect.get(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnSwipe(SwipeDirection direction);
    void OnUp();
    engine::Routine CentreCurrentWorld();

    engine::Ref<engine::GameObject> m_content;
    engine::Ref<engine::GameObject> m_worldItemTemplate, m_worldItemComingSoonTemplate;
    engine::Ref<engine::Transform> m_worldParent;
    float m_damping = 10.f;
    engine::Ref<engine::ScrollRect> m_scrollRect;
    std::vector<engine::Ref<UI_WorldItem>> m_worldItems;
    std::vector<engine::Ref<engine::GameObject>> m_scrollRectItems;
    bool m_down = false;
    float m_targetPos = 0.f;
    int m_currentIndex = 0;
    engine::ScopedSubscription<SwipeDirection> m_swipe;
    engine::ScopedSubscription<> m_up;
    engine::ScopedSubscription<AndroidBackButton*> m_backKey;
    engine::RoutineHandle m_centre;
};

// Relays the carousel scroll view's drag start and end to the carousel.
class UI_WorldSelection_ScrollView : public engine::MonoBehaviour,
                                     public engine::IBeginDragHandler,
                                     public engine::IEndDragHandler {
    ENGINE_TYPE(UI_WorldSelection_ScrollView, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_WorldSelection_ScrollView>& t);
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    engine::Ref<UI_WorldSelection> m_worldSelection;
};
