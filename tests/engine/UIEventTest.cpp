/*
 * Sends injected touches, mouse clicks and drags through the event system and checks which object
 * reacts. The fixture builds one canvas with a full-screen panel and a centred button that counts
 * its clicks; the tests then change groups, covers, masks or scroll views around it. Screen points
 * assume a 1080 by 1920 screen, with (540, 960) at the centre of the button. Drag tests rely on
 * the first step starting the drag, so content moves by the finger's travel less that step.
 */
#include <string>
#include <vector>

#include "UITestSupport.h"
#include "engine/ScrollRect.h"
#include "engine/UITestDriver.h"

using namespace engine;
using uitest::UIFixture;

class UIEventTest : public UIFixture {
protected:
    // The panel is stretched over the canvas and has no graphic, so it takes no raycast hits
    // itself. The button receives the address of the counter, which stays valid as long as the
    // fixture does.
    void SetUp() override {
        UIFixture::SetUp();
        MakeEventSystem();
        canvas = MakeCanvas();
        panel = MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {0, 0})->gameObject();
        play = MakeButton(panel, "Play", {300, 120}, {0, 0}, &clicks);
    }

public:
    // These are public because the set-up lambdas in the condition table reach them through a
    // reference to the base fixture, which protected access does not allow from a derived test
    // class.
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    Button* play = nullptr;
    int clicks = 0;
};

TEST_F(UIEventTest, TapOnNamedButtonInvokesOnClickOnce) {
    ASSERT_TRUE(UITestDriver::Tap("Canvas/Panel/Play"));
    EXPECT_EQ(clicks, 1);
    // Extra frames after the tap would bring out a click that is repeated or delivered late.
    Player::RunFrames(3);
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(UITestDriver::Tap("Play"));  // by name alone
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(UITestDriver::Tap("Canvas/Panel/Missing"));
}

TEST_F(UIEventTest, MouseClickWorksLikeATouch) {
    // The mouse is injected directly at a screen point, so the layout has to be up to date before
    // the frames run.
    Canvas::ForceUpdateCanvases();
    Input::InjectMouse(0, true, {540, 960});
    Input::InjectMouse(0, false, {540, 960});
    // Press and release are both queued before a frame runs, and the button must still see a
    // complete click.
    Player::RunFrames(2);
    EXPECT_FALSE(Input::mouseFromTouch());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIEventTest, ConditionsThatStopOrPassATap) {
    // A named change to the scene and the number of clicks that one tap should then give. The name
    // is printed on failure, since all rows share one assertion.
    struct Case {
        const char* what;
        std::function<void(UIEventTest&)> setup;
        int wantClicks;
    };
    const std::vector<Case> cases = {
        {"group interactable off", [](UIEventTest& t) {
             t.panel->AddComponent<CanvasGroup>()->set_interactable(false);
         }, 0},
        {"group under a group that ignores its parents", [](UIEventTest& t) {
             t.panel->AddComponent<CanvasGroup>()->set_interactable(false);
             // The button's own group cuts it off from the panel's, so the switched-off panel no
             // longer counts.
             t.play->gameObject()->AddComponent<CanvasGroup>()->set_ignoreParentGroups(true);
         }, 1},
        {"disabled group", [](UIEventTest& t) {
             auto* g = t.panel->AddComponent<CanvasGroup>();
             g->set_interactable(false);
             // A disabled group has no effect, even though its flag is still off.
             g->set_enabled(false);
         }, 1},
        {"button not interactable", [](UIEventTest& t) { t.play->set_interactable(false); }, 0},
        {"group blocks raycasts off", [](UIEventTest& t) {
             t.panel->AddComponent<CanvasGroup>()->set_blocksRaycasts(false);
         }, 0},
        {"covered by an image on top", [](UIEventTest& t) {
             // Created after the panel under the same canvas, so it lies above it and takes the
             // tap.
             MakeRect(t.canvas, "Cover", {0, 0}, {1, 1}, {0, 0})->gameObject()->AddComponent<Image>();
         }, 0},
        {"cover that does not block raycasts", [](UIEventTest& t) {
             GameObject* cover = MakeRect(t.canvas, "Cover", {0, 0}, {1, 1}, {0, 0})->gameObject();
             cover->AddComponent<Image>();
             // The image still covers the button, but its group lets the raycast through.
             cover->AddComponent<CanvasGroup>()->set_blocksRaycasts(false);
         }, 1},
        {"cover that is no raycast target", [](UIEventTest& t) {
             MakeRect(t.canvas, "Cover", {0, 0}, {1, 1}, {0, 0})->gameObject()->AddComponent<Image>()->set_raycastTarget(false);
         }, 1},
        {"input module off", [](UIEventTest&) { EventSystem::current()->set_enabled(false); }, 0},
        {"outside a rect mask", [](UIEventTest& t) {
             RectTransform* pr = t.panel->GetComponent<RectTransform>();
             pr->set_anchorMin({0, 0});
             pr->set_anchorMax({0.4f, 1});  // 432 wide
             // The panel's centre is at 216, so the button's moves to 616 and its left edge to
             // 466. The whole button is then beyond the mask's edge at 432.
             t.play->GetComponent<RectTransform>()->set_anchoredPosition({400, 0});  // centre past its right edge
             t.panel->AddComponent<RectMask2D>();
         }, 0},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh engine and a newly built interface, so groups and covers do not
        // pile up. The counter belongs to the test and not to the engine, so it is set back
        // separately.
        EngineReset::ResetAll();
        clicks = 0;
        UIEventTest::SetUp();
        c.setup(*this);
        // The returned value is left unchecked, because in several rows the button cannot be
        // reached. Only the click count decides.
        UITestDriver::Tap("Canvas/Panel/Play");
        EXPECT_EQ(clicks, c.wantClicks) << c.what;
    }
}

TEST_F(UIEventTest, ReleaseOutsideThePressedButtonDoesNotClick) {
    Vector2 center;
    ASSERT_TRUE(UITestDriver::ScreenPointOf(play->gameObject(), center));
    UITestDriver::Press(center);
    // The button is 120 high, so its edge is 60 from the centre and a release 400 away is well
    // outside.
    UITestDriver::Release(center + Vector2(0, 400));
    EXPECT_EQ(clicks, 0);
    // A press whose release moves less than the drag threshold still clicks.
    UITestDriver::Press(center);
    UITestDriver::MoveTo(center + Vector2(5, 0));
    UITestDriver::Release(center + Vector2(5, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIEventTest, PointerOverInterfaceAndRaycastOrder) {
    // Made after Play in the same panel, so it is the later sibling and has to come first in the
    // hits. Both are centred, so one point meets both.
    GameObject* top = MakeButton(panel, "Top", {100, 100}, {0, 0}, nullptr)->gameObject();
    Canvas::ForceUpdateCanvases();
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll({540, 960}, hits);
    ASSERT_EQ(hits.size(), 2u);  // Top, then Play: the panel has no graphic
    EXPECT_EQ(hits[0].gameObject.get(), top);
    EXPECT_EQ(hits[1].gameObject.get(), play->gameObject());
    // This point is outside both buttons. The vector still holds the two earlier hits, so the call
    // must empty it and not append to it.
    EventSystem::RaycastAll({10, 10}, hits);
    EXPECT_TRUE(hits.empty());

    // A second canvas with a higher sorting order lies above.
    GameObject* overlay = MakeCanvas("Overlay");
    overlay->GetComponent<Canvas>()->set_sortingOrder(5);
    GameObject* shade = MakeRect(overlay, "Shade", {0, 0}, {1, 1}, {0, 0})->gameObject();
    shade->AddComponent<Image>();
    Canvas::ForceUpdateCanvases();
    EventSystem::RaycastAll({540, 960}, hits);
    EXPECT_EQ(hits.front().gameObject.get(), shade);

    // The pointer is pressed and deliberately not released, so it is still over the interface when
    // asked.
    Input::InjectPointerDown({540, 960});
    Player::Step();
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    // The injected press has pointer id 0. No pointer with id 3 exists, so the answer for it is
    // false.
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(0));
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(3));
}

namespace {
// Records the pointer events it receives.
class Recorder : public MonoBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // One word per event in order of arrival, so a single comparison checks both order and count.
    std::vector<std::string> log;
    std::vector<Vector2> deltas;
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    // Keeps the delta of each drag event as well, so that the size of single steps can be checked
    // and not only their number.
    void OnDrag(PointerEventData& e) override {
        log.push_back("drag");
        deltas.push_back(e.delta);
    }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};
}  // namespace

TEST_F(UIEventTest, DragDeliversBeginDragEndInOrder) {
    GameObject* area = MakeRect(canvas, "Area", {0, 0}, {1, 1}, {0, 0})->gameObject();
    area->AddComponent<Image>();
    // Placed on the object with the image, as that is the one the raycast finds.
    auto* rec = area->AddComponent<Recorder>();
    UITestDriver::Drag({100, 100}, {100, 400}, 3);  // steps of 100 pixels
    // The object that took the press also handles the drag, so the click stays eligible.
    const std::vector<std::string> want = {"down", "begin", "drag", "drag", "drag", "up", "click", "end"};
    EXPECT_EQ(rec->log, want);
    ASSERT_EQ(rec->deltas.size(), 3u);
    // The first step both begins the drag and delivers a drag event of its own, so three steps of
    // 100 give three deltas of 100.
    EXPECT_FLOAT_EQ(rec->deltas[0].y, 100);
    EXPECT_FLOAT_EQ(rec->deltas[2].y, 100);
}

TEST_F(UIEventTest, DragStartingOnAButtonGoesToTheScrollViewAndCancelsTheClick) {
    // The button lies on a list that can be dragged vertically.
    auto* list = panel->AddComponent<ScrollRect>();
    list->set_horizontal(false);
    // The content is exactly as large as the view and so has no scroll range. Without a limit on
    // the movement, the finger's travel can be read straight from the position.
    list->set_movementType(MovementType::Unrestricted);
    RectTransform* rows = MakeRect(panel, "Rows", {0, 0}, {1, 1}, {0, 0});
    list->set_content(rows);
    // The button moves with the rows from now on. Passing false keeps its local placement, so it
    // stays centred.
    play->transform()->SetParent(rows->transform(), false);
    Vector2 c;
    ASSERT_TRUE(UITestDriver::ScreenPointOf(play->gameObject(), c));
    UITestDriver::Drag(c, c + Vector2(0, 200), 4);
    // The press landed on the button, but another object, the scroll view on the panel, took the
    // drag. That makes the click ineligible.
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(rows->anchoredPosition().y, 150, 1e-3f);  // 200 less the first 50-pixel step
    EXPECT_NEAR(rows->anchoredPosition().x, 0, 1e-3f);
}

namespace {
// A list inside a pager that hands drags along the axis it cannot scroll to the pager.
class NestedScroll : public ScrollRect {
public:
    // May be null; drags that would be handed on are then dropped.
    ScrollRect* parentView = nullptr;
    // Decided when a drag begins and kept until it ends, so one gesture goes to one view
    // throughout.
    bool route = false;
    // Both views are prepared here, because the direction of the drag is not known yet and either
    // one may end up with it.
    void OnInitializePotentialDrag(PointerEventData& e) override {
        if (parentView) parentView->OnInitializePotentialDrag(e);
        ScrollRect::OnInitializePotentialDrag(e);
    }
    void OnBeginDrag(PointerEventData& e) override {
        const float ax = std::fabs(e.delta.x), ay = std::fabs(e.delta.y);
        // Hands the drag on if its larger component lies along an axis this view cannot scroll.
        // With horizontal off, a delta of (-90, 10) goes to the parent, and (3, 160) stays. An
        // exact diagonal stays as well, since both comparisons are strict.
        route = (!horizontal() && ax > ay) || (!vertical() && ax < ay);
        if (route) {
            if (parentView) parentView->OnBeginDrag(e);
        } else {
            ScrollRect::OnBeginDrag(e);
        }
    }
    void OnDrag(PointerEventData& e) override {
        // Uses the stored decision and does not look at the delta again, so a finger that changes
        // direction midway does not switch views.
        if (route) {
            if (parentView) parentView->OnDrag(e);
        } else {
            ScrollRect::OnDrag(e);
        }
    }
    void OnEndDrag(PointerEventData& e) override {
        if (route) {
            if (parentView) parentView->OnEndDrag(e);
        } else {
            ScrollRect::OnEndDrag(e);
        }
        // Reset only after the end was delivered, so the view that saw the beginning also sees the
        // end.
        route = false;
    }
};
}  // namespace

TEST_F(UIEventTest, NestedScrollViewPassesDragsOnItsDominantAxis) {
    // Pager: a full-screen horizontal view over three pages.
    GameObject* pagerObj = MakeRect(canvas, "Pager", {0, 0}, {1, 1}, {0, 0})->gameObject();
    pagerObj->AddComponent<Image>();
    auto* pager = pagerObj->AddComponent<ScrollRect>();
    pager->set_vertical(false);
    // Three pages of 1080 make 3240, which leaves 2160 to scroll. That is the divisor in the
    // checks below.
    pager->set_content(MakeRect(pagerObj, "Pages", {0, 0}, {0, 1}, {3240, 0}, {0, 0}, {0, 0.5f}));
    // A vertical list covering the first page, its content twice its height.
    GameObject* listObj = MakeRect(pager->content()->gameObject(), "List", {0, 0}, {0, 1}, {1080, 0}, {0, 0}, {0, 0.5f})
                              ->gameObject();
    listObj->AddComponent<Image>();
    auto* list = listObj->AddComponent<NestedScroll>();
    list->set_horizontal(false);
    list->parentView = pager;
    // Anchored to the top and 3840 high in a view of 1920, so 1920 remain to scroll. A vertical
    // position of 1 is the top.
    list->set_content(MakeRect(listObj, "Rows", {0, 1}, {1, 1}, {0, 3840}, {0, 0}, {0.5f, 1}));
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(pager->horizontalNormalizedPosition(), 0, 1e-4f);
    EXPECT_NEAR(list->verticalNormalizedPosition(), 1, 1e-4f);

    // Mostly horizontal, to the left: the pager moves by the finger's travel, the list does not.
    // The view follows from where the drag began: the first 90-pixel step starts it.
    UITestDriver::Drag({900, 900}, {360, 960}, 6);
    // Six steps of 90 cover 540. The first one only starts the drag, so 450 of 2160 remain, about
    // 0.208.
    EXPECT_NEAR(pager->horizontalNormalizedPosition(), (540.f - 90.f) / 2160.f, 1e-3f);
    EXPECT_NEAR(list->verticalNormalizedPosition(), 1, 1e-4f);
    // The pager was handed the beginning, so it must have been handed the end too, or it would
    // still count as dragged.
    EXPECT_FALSE(pager->dragging());

    // Mostly vertical, upwards: the list scrolls, the pager stays.
    pager->set_horizontalNormalizedPosition(0);
    Canvas::ForceUpdateCanvases();
    UITestDriver::Drag({500, 400}, {520, 1360}, 6);
    EXPECT_NEAR(pager->horizontalNormalizedPosition(), 0, 1e-3f);
    // Six steps of 160 upwards less the first give 800 of 1920, about 0.417. Moving the rows up
    // goes away from the top, so this is taken off 1.
    EXPECT_NEAR(list->verticalNormalizedPosition(), 1 - (960.f - 160.f) / 1920.f, 1e-3f);

    // Clamped at the ends: dragging right on the first page keeps it at 0.
    UITestDriver::Drag({200, 900}, {900, 900}, 5);
    EXPECT_NEAR(pager->horizontalNormalizedPosition(), 0, 1e-3f);
}

TEST_F(UIEventTest, DisabledScrollViewIsNotDragged) {
    GameObject* viewObj = MakeRect(canvas, "View", {0, 0}, {1, 1}, {0, 0})->gameObject();
    viewObj->AddComponent<Image>();
    auto* view = viewObj->AddComponent<ScrollRect>();
    view->set_vertical(false);
    // The content is twice the view's width, which leaves 1080 to scroll, so the drag would move
    // it if the view were enabled.
    view->set_content(MakeRect(viewObj, "Content", {0, 0}, {0, 1}, {2160, 0}, {0, 0}, {0, 0.5f}));
    view->set_enabled(false);
    UITestDriver::Drag({900, 900}, {300, 900}, 4);
    EXPECT_NEAR(view->horizontalNormalizedPosition(), 0, 1e-4f);
    view->set_enabled(true);
    view->set_horizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(view->horizontalNormalizedPosition(), 0.5f, 1e-4f);
    // Half of the 1080 hidden pixels moves the content 540 to the left. This shows that the view
    // does scroll, and that it stayed at 0 above because it was disabled.
    EXPECT_NEAR(view->content()->anchoredPosition().x, -540, 1e-2f);
}
