/*
 * Builds the world cards once and steers a scroll view to the one chosen. Swipes, the release of
 * the finger and opening the carousel each set m_currentIndex and call SetActiveItem, which
 * updates the card states and turns the index into m_targetPos; LateUpdate then eases the view
 * towards it unless a drag is under way. m_scrollRectItems holds the cards in scroll order and
 * m_currentIndex refers to that list, while m_worldItems holds just those with a UI_WorldItem. A
 * tap on the selected card goes from the card to the carousel and on to the adventure page.
 */
#include "menus/UI_WorldSelection.h"

#include <algorithm>
#include <cmath>

#include "economy/Progress.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "hero/SwipeRecognition.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/UI_LevelList.h"
#include "menus/UI_MainMenu_Page_Adventure.h"
#include "menus/UI_MainMenu_Pages.h"
#include "menus/UI_MainMenu.h"
#include "ui/AndroidBackButton.h"
#include "ui/UIAnimations.h"

using namespace engine;

namespace {
using uianim::Show;
// World 3 named Forest gives "3. Forest".
std::string WorldTitle(const ::World* world) { return std::to_string(world->Index()) + ". " + world->Name(); }
}  // namespace

// ---------------------------------------------------------------- card

void UI_WorldItem::Reflect(TypeBuilder<UI_WorldItem>& t) {
    t.field("m_textName", &UI_WorldItem::m_textName)
        .field("m_contentSelected", &UI_WorldItem::m_contentSelected)
        .field("m_contentNotSelected", &UI_WorldItem::m_contentNotSelected)
        .field("m_contentLockedSelected", &UI_WorldItem::m_contentLockedSelected)
        .field("m_contentLockedNotSelected", &UI_WorldItem::m_contentLockedNotSelected)
        .field("m_backgroundImages", &UI_WorldItem::m_backgroundImages)
        .field("m_levelList", &UI_WorldItem::m_levelList)
        .op("OnClick", &UI_WorldItem::OnClick);
}
ENGINE_REGISTER(UI_WorldItem);

void UI_WorldItem::Initialize(::World* world) {
    World = world;
    if (!world) return;
    if (Text* t = m_textName.get()) t->set_text(WorldTitle(world));
    if (UI_LevelList* list = m_levelList.get()) list->InitializeWorld(world, false);
    for (const Ref<Image>& image : m_backgroundImages) uianim::SetSprite(image.get(), world->BackgroundVisual);
}

// The four contents exclude each other, so one state shows one of them. The name goes with the two
// selected states, locked or not.
void UI_WorldItem::SetState(State state) {
    m_state = state;
    Show(m_contentSelected, state == State::Selected);
    Show(m_contentNotSelected, state == State::NotSelected);
    Show(m_contentLockedSelected, state == State::LockedSelected);
    Show(m_contentLockedNotSelected, state == State::LockedNotSelected);
    if (Text* t = m_textName.get())
        t->gameObject()->SetActive(state == State::Selected || state == State::LockedSelected);
}

// A card that is not selected, or whose world is locked, ignores the tap because its state is not
// Selected.
void UI_WorldItem::OnClick() {
    if (m_state != State::Selected || !World) return;
    if (UI_WorldSelection* carousel = GetComponentInParent<UI_WorldSelection>(true)) carousel->OnSelectWorld(World.get());
}

// ---------------------------------------------------------------- carousel

void UI_WorldSelection::Reflect(TypeBuilder<UI_WorldSelection>& t) {
    t.field("m_content", &UI_WorldSelection::m_content)
        .field("m_worldItemTemplate", &UI_WorldSelection::m_worldItemTemplate)
        .field("m_worldItemComingSoonTemplate", &UI_WorldSelection::m_worldItemComingSoonTemplate)
        .field("m_worldParent", &UI_WorldSelection::m_worldParent)
        .field("m_damping", &UI_WorldSelection::m_damping)
        .op("Close", &UI_WorldSelection::Close)
        .op("OnBeginDrag", &UI_WorldSelection::OnBeginDrag)
        .op("OnEndDrag", &UI_WorldSelection::OnEndDrag);
}
ENGINE_REGISTER(UI_WorldSelection);

void UI_WorldSelection::Start() {
    Show(m_content, false);
    m_scrollRect = GetComponentInChildren<engine::ScrollRect>(true);
    Transform* parent = m_worldParent.get() ? m_worldParent.get() : transform();
    if (GameObject* tmpl = m_worldItemTemplate.get()) {
        for (const Ref<::World>& w : WorldManager::m_worlds) {
            ::World* world = w.get();
            // An empty entry gets no card, so a card's index can differ from its world's place in
            // the manager's list.
            if (!world) continue;
            GameObject* g = engine::World::Instantiate(tmpl, parent);
            g->transform()->set_localScale(Vector3(1.f));
            // Added before the component check: the object already sits in the scroll view and
            // needs its place in the index even without a UI_WorldItem.
            m_scrollRectItems.emplace_back(g);
            UI_WorldItem* item = g->GetComponent<UI_WorldItem>();
            if (!item) {
                Debug::LogError("UI_WorldSelection: the world card template has no UI_WorldItem");
                continue;
            }
            item->Initialize(world);
            m_worldItems.emplace_back(item);
        }
    } else {
        Debug::LogError("UI_WorldSelection: no world card template");
    }
    // Comes last and is left out of m_worldItems. It still counts as a card for swiping, snapping
    // and the scroll target.
    if (GameObject* soon = m_worldItemComingSoonTemplate.get()) {
        GameObject* g = engine::World::Instantiate(soon, parent);
        g->transform()->set_localScale(Vector3(1.f));
        m_scrollRectItems.emplace_back(g);
    }
}

void UI_WorldSelection::OnEnable() {
    Ref<UI_WorldSelection> self(this);
    m_swipe = ScopedSubscription<SwipeDirection>(SwipeRecognition::OnSwipe, [self](SwipeDirection d) {
        if (UI_WorldSelection* s = self.get()) s->OnSwipe(d);
    });
    m_up = ScopedSubscription<>(SwipeRecognition::OnUp, [self] {
        if (UI_WorldSelection* s = self.get()) s->OnUp();
    });
}

void UI_WorldSelection::OnDisable() {
    m_swipe.Reset();
    m_up.Reset();
}

// Menu swiping is off while the carousel is open, so that a flick is left to the cards. The back
// key is subscribed here and released in Close, so it closes the carousel just while that is open.
void UI_WorldSelection::Open() {
    Opened = true;
    UI_MainMenu_Pages::SetMenuSwipingEnabled(false);
    Show(m_content, true);
    Ref<UI_WorldSelection> self(this);
    m_backKey = ScopedSubscription<AndroidBackButton*>(AndroidBackButton::BackButtonPressed, [self](AndroidBackButton*) {
        if (UI_WorldSelection* s = self.get()) s->Close();
    });
    // Opening again during the wait would otherwise leave two centring routines running.
    StopRoutine(m_centre);
    m_centre = StartRoutine(CentreCurrentWorld());
}

// Looks for the current world's card after a short wait; Close stops the routine, so closing
// within that time leaves the index alone. If no card matches, the former index is used again.
Routine UI_WorldSelection::CentreCurrentWorld() {
    co_await WaitForSeconds(0.1f);
    const ::World* current = WorldManager::World();
    for (size_t i = 0; i < m_scrollRectItems.size(); ++i) {
        const GameObject* g = m_scrollRectItems[i].get();
        const UI_WorldItem* item = g ? g->GetComponent<UI_WorldItem>() : nullptr;
        if (item && item->World.get() == current) {
            m_currentIndex = static_cast<int>(i);
            break;
        }
    }
    SetActiveItem(m_currentIndex);
}

void UI_WorldSelection::Close() {
    Opened = false;
    UI_MainMenu_Pages::SetMenuSwipingEnabled(true);
    m_backKey.Reset();
    StopRoutine(m_centre);
    Show(m_content, false);
}

void UI_WorldSelection::OnSelectWorld(::World* world) {
    // The page takes the world and is asked to close the selection; a carousel without such a page
    // closes itself.
    if (UI_MainMenu_Page_Adventure* page = GetComponentInParent<UI_MainMenu_Page_Adventure>(true)) {
        page->InitializeWorld(world);
        page->CloseWorldSelection();
    } else {
        Close();
    }
}

// The scroll target comes from m_currentIndex and not from the card, so callers set the index
// first. With null the card states stay as they are.
void UI_WorldSelection::SetActiveItem(GameObject* card) {
    if (card) {
        // Resets the world cards before marking the chosen one; in the other order the reset would
        // wipe out the selection.
        for (const Ref<UI_WorldItem>& r : m_worldItems)
            if (UI_WorldItem* item = r.get())
                item->SetState(Progress::IsWorldUnlocked(item->World.get()) ? UI_WorldItem::State::NotSelected
                                                                              : UI_WorldItem::State::LockedNotSelected);
        if (UI_WorldItem* item = card->GetComponent<UI_WorldItem>())
            item->SetState(Progress::IsWorldUnlocked(item->World.get()) ? UI_WorldItem::State::Selected
                                                                          : UI_WorldItem::State::LockedSelected);
    }
    // Positions run from 0 for the first card to 1 for the last: with five cards, index 2 gives 2
    // / 4 = 0.5. A single card, or none, gives 0 and avoids dividing by zero.
    const int last = static_cast<int>(m_scrollRectItems.size()) - 1;
    m_targetPos = last > 0 ? static_cast<float>(m_currentIndex) / static_cast<float>(last) : 0.f;
}

void UI_WorldSelection::SetActiveItem(int index) {
    // An index outside the list selects nothing and leaves the card states unchanged.
    if (index < 0 || index >= static_cast<int>(m_scrollRectItems.size())) {
        SetActiveItem(static_cast<GameObject*>(nullptr));
        return;
    }
    SetActiveItem(m_scrollRectItems[index].get());
}

void UI_WorldSelection::OnSwipe(SwipeDirection direction) {
    // With no cards the upper bound below would be -1, and std::clamp must not be given a bound
    // below the lower one.
    if (m_scrollRectItems.empty()) return;
    int index = m_currentIndex;
    if (direction == SwipeDirection::Right) ++index;
    else if (direction == SwipeDirection::Left) --index;
    else return;
    // Stops at both ends without wrapping: with five cards, a step right from index 4 stays at 4.
    m_currentIndex = std::clamp(index, 0, static_cast<int>(m_scrollRectItems.size()) - 1);
    SetActiveItem(m_currentIndex);
}

// Snaps to the card whose world x is closest to 0, which serves as the centre. With cards at -300,
// 40 and 380 the second one wins; on a tie the earlier card stays, because a later one must be
// strictly closer.
void UI_WorldSelection::OnUp() {
    int nearest = -1;
    float best = 0.f;
    for (size_t i = 0; i < m_scrollRectItems.size(); ++i) {
        const GameObject* g = m_scrollRectItems[i].get();
        if (!g) continue;
        const float d = std::abs(g->transform()->position().x);
        // The test for a negative index accepts the first card found whatever its distance, so
        // best needs no special start value.
        if (nearest < 0 || d < best) {
            nearest = static_cast<int>(i);
            best = d;
        }
    }
    if (nearest < 0) return;
    m_currentIndex = nearest;
    SetActiveItem(nearest);
}

// m_down keeps LateUpdate from pulling the view against the finger. Selection and index stay as
// they were until a swipe or release changes them.
void UI_WorldSelection::OnBeginDrag() {
    m_down = true;
    SetActiveItem(static_cast<GameObject*>(nullptr));
}

void UI_WorldSelection::OnEndDrag() { m_down = false; }

void UI_WorldSelection::LateUpdate() {
    engine::ScrollRect* view = m_scrollRect.get();
    if (m_down || !view || !view->isActiveAndEnabled()) return;
    // Covers a share of the remaining way each frame, fast at first and then slower: at damping 10
    // and a frame of 0.02 s it is a fifth, so from 0 towards 0.5 the view moves to 0.1.
    view->set_horizontalNormalizedPosition(Mathf::Lerp(view->horizontalNormalizedPosition(), m_targetPos, Time::deltaTime() * m_damping));
}

// ---------------------------------------------------------------- drag relay

void UI_WorldSelection_ScrollView::Reflect(TypeBuilder<UI_WorldSelection_ScrollView>& t) {
    t.field("m_worldSelection", &UI_WorldSelection_ScrollView::m_worldSelection);
}
ENGINE_REGISTER(UI_WorldSelection_ScrollView);

void UI_WorldSelection_ScrollView::OnBeginDrag(PointerEventData&) {
    UI_WorldSelection* carousel = m_worldSelection.get();
    // Without an assigned carousel, the one among the parents is looked up at each drag event.
    if (!carousel) carousel = GetComponentInParent<UI_WorldSelection>(true);
    if (carousel) carousel->OnBeginDrag();
}

void UI_WorldSelection_ScrollView::OnEndDrag(PointerEventData&) {
    UI_WorldSelection* carousel = m_worldSelection.get();
    if (!carousel) carousel = GetComponentInParent<UI_WorldSelection>(true);
    if (carousel) carousel->OnEndDrag();
}
