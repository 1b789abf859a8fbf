#include "UITestSupport.h"
#include "engine/Layout.h"

using namespace engine;
using uitest::UIFixture;

namespace {
void ExpectVec(Vector2 got, Vector2 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
}
}  // namespace

class CanvasScalerTest : public UIFixture {};

TEST_F(CanvasScalerTest, ScaleFactorFollowsModeAndMatch) {
    struct Case {
        int w, h;
        ScreenMatchMode mode;
        float match;
        float want;
    };
    const Case cases[] = {
        {1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 0.f, 1.f},  // reference size
        {2160, 3840, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2.f},
        {1080, 2400, ScreenMatchMode::MatchWidthOrHeight, 0.f, 1.f},   // width wins
        {1080, 2400, ScreenMatchMode::MatchWidthOrHeight, 1.f, 1.25f},  // height wins
        {1080, 3840, ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.f)},  // log-space blend
        {540, 1920, ScreenMatchMode::Expand, 0.f, 0.5f},
        {540, 1920, ScreenMatchMode::Shrink, 0.f, 1.f},
    };
    for (const Case& c : cases) {
        EngineReset::ResetAll();
        Screen::SetResolution(c.w, c.h, 400);
        GameObject* canvas = MakeCanvas();
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->set_referenceResolution({1080, 1920});
        scaler->set_screenMatchMode(c.mode);
        scaler->set_matchWidthOrHeight(c.match);
        Canvas::ForceUpdateCanvases();
        auto* c0 = canvas->GetComponent<Canvas>();
        EXPECT_NEAR(c0->scaleFactor(), c.want, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        // The root rectangle is the screen in canvas units.
        Rect r = canvas->GetComponent<RectTransform>()->rect();
        EXPECT_NEAR(r.width, c.w / c.want, 1e-2f);
        EXPECT_NEAR(r.height, c.h / c.want, 1e-2f);
    }
}

class RectTransformTest : public UIFixture {};

TEST_F(RectTransformTest, AnchorsAndPivotPlaceRectanglesUnderAScaledCanvas) {
    Screen::SetResolution(2160, 3840, 400);
    GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({1080, 1920});
    Canvas::ForceUpdateCanvases();  // canvas: 1080 x 1920 units at scale 2

    // Top bar stretched over the width, 200 high, pinned to the top edge.
    RectTransform* bar = MakeRect(canvas, "Bar", {0, 1}, {1, 1}, {-40, 200}, {0, -20}, {0.5f, 1});
    // A 100 x 50 badge in the bar's bottom right corner, pivot at its own bottom right.
    RectTransform* badge = MakeRect(bar->gameObject(), "Badge", {1, 0}, {1, 0}, {100, 50}, {-10, 10}, {1, 0});
    Canvas::ForceUpdateCanvases();

    Rect br = bar->rect();
    EXPECT_NEAR(br.width, 1040, 1e-3f);
    EXPECT_NEAR(br.height, 200, 1e-3f);
    ExpectVec({br.x, br.y}, {-520, -200});
    // The bar's pivot sits 20 below the top edge, centred.
    ExpectVec({bar->transform()->localPosition().x, bar->transform()->localPosition().y}, {0, 960 - 20});

    // World (screen pixels for an overlay canvas): the badge's corners.
    auto corners = badge->GetWorldCorners();
    // Bar bottom right in canvas units: x = 520, y = 940 - 200 = 740; badge right edge at 510, bottom at 750.
    ExpectVec({corners[3].x, corners[3].y}, {(540 + 510) * 2.f, (960 + 750) * 2.f});
    ExpectVec({corners[1].x, corners[1].y}, {(540 + 410) * 2.f, (960 + 800) * 2.f});

    // Resizing the parent keeps the anchored offset: the badge follows the corner.
    bar->set_sizeDelta({-240, 200});
    corners = badge->GetWorldCorners();
    EXPECT_NEAR(corners[3].x, (540 + 410) * 2.f, 1e-2f);
}

TEST_F(RectTransformTest, DirectLocalPositionWritesBecomeTheAnchoredPosition) {
    GameObject* canvas = MakeCanvas();
    RectTransform* r = MakeRect(canvas, "Label", {0, 0}, {0, 0}, {10, 10}, {5, 5});
    Canvas::ForceUpdateCanvases();
    // Anchored to the bottom left (-540, -960) of the canvas.
    r->transform()->set_localPosition({-500, -900, 0});
    ExpectVec(r->anchoredPosition(), {40, 60});
    Canvas::ForceUpdateCanvases();  // the layout pass keeps it there
    EXPECT_NEAR(r->transform()->localPosition().x, -500, 1e-3f);
    EXPECT_NEAR(r->transform()->localPosition().y, -900, 1e-3f);
}

TEST_F(RectTransformTest, SafeAreaAnchorsAndSizeWithCurrentAnchors) {
    Screen::SetResolution(1125, 2436, 460);
    GameObject* canvas = MakeCanvas();
    Canvas::ForceUpdateCanvases();
    RectTransform* safe = MakeRect(canvas, "Safe", {0, 0}, {1, 1}, {0, 0});
    safe->set_anchorMin({0, 0.7f * 102 / 2436});
    safe->set_anchorMax({1, 2304.f / 2436});
    Rect r = safe->rect();
    EXPECT_NEAR(r.width, 1125, 1e-2f);
    EXPECT_NEAR(r.height, 2304 - 0.7f * 102, 1e-2f);
    safe->SetSizeWithCurrentAnchors(0, 1000);
    EXPECT_NEAR(safe->rect().width, 1000, 1e-2f);
    EXPECT_NEAR(safe->sizeDelta().x, -125, 1e-2f);
}

class LayoutGroupTest : public UIFixture {};

TEST_F(LayoutGroupTest, HorizontalGroupUsesPaddingSpacingAndPreferredWidths) {
    GameObject* canvas = MakeCanvas();
    RectTransform* bar = MakeRect(canvas, "Tabs", {0, 0}, {0, 0}, {1000, 120}, {0, 0}, {0, 0});
    auto* group = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->set_padding({10, 20, 5, 15});
    group->set_spacing(8);
    group->set_childForceExpandWidth(false);
    const float widths[] = {100, 220, 100};
    std::vector<RectTransform*> tabs;
    for (float w : widths) {
        RectTransform* t = MakeRect(bar->gameObject(), "Tab", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1});
        t->gameObject()->AddComponent<LayoutElement>()->set_preferredWidth(w);
        tabs.push_back(t);
    }
    RectTransform* ignored = MakeRect(bar->gameObject(), "Badge", {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 30});
    ignored->gameObject()->AddComponent<LayoutElement>()->set_ignoreLayout(true);
    Canvas::ForceUpdateCanvases();

    // Left edges (in the bar's space, origin bottom left): 10, 10+100+8, 118+220+8.
    const float lefts[] = {10, 118, 346};
    for (int i = 0; i < 3; ++i) {
        Rect r = tabs[i]->rect();
        EXPECT_NEAR(r.width, widths[i], 1e-3f) << i;
        EXPECT_NEAR(r.height, 100, 1e-3f) << i;  // 120 minus top and bottom padding (force expand height)
        Vector3 lp = tabs[i]->transform()->localPosition();
        EXPECT_NEAR(lp.x + r.x, lefts[i], 1e-3f) << i;
        EXPECT_NEAR(lp.y + r.y, 15, 1e-3f) << i;
    }
    EXPECT_NEAR(ignored->rect().width, 30, 1e-3f);
    EXPECT_NEAR(group->GetPreferredSize(0), 10 + 20 + 420 + 16, 1e-3f);

    // A width animation step: the next pass moves the later tabs.
    tabs[1]->GetComponent<LayoutElement>()->set_preferredWidth(100);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(tabs[2]->transform()->localPosition().x + tabs[2]->rect().x, 226, 1e-3f);
}

TEST_F(LayoutGroupTest, ForceExpandSharesSpareRoomAndFitterSizesContent) {
    GameObject* canvas = MakeCanvas();
    RectTransform* row = MakeRect(canvas, "Row", {0, 0}, {0, 0}, {300, 50}, {0, 0}, {0, 0});
    row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    RectTransform* a = MakeRect(row->gameObject(), "A", {0, 0}, {0, 0}, {1, 1});
    RectTransform* b = MakeRect(row->gameObject(), "B", {0, 0}, {0, 0}, {1, 1});
    b->gameObject()->AddComponent<LayoutElement>()->set_preferredWidth(100);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(a->rect().width, 100, 1e-3f);  // 0 + 100 of spare
    EXPECT_NEAR(b->rect().width, 200, 1e-3f);  // 100 + 100 of spare

    // Pages one screen wide in a content that fits them.
    RectTransform* content = MakeRect(canvas, "Content", {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f});
    content->gameObject()->AddComponent<HorizontalLayoutGroup>()->set_childForceExpandWidth(false);
    content->gameObject()->AddComponent<ContentSizeFitter>()->set_horizontalFit(FitMode::PreferredSize);
    for (int i = 0; i < 5; ++i)
        MakeRect(content->gameObject(), "Page", {0, 0}, {0, 0}, {1, 1})
            ->gameObject()->AddComponent<LayoutElement>()->set_preferredWidth(1080);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(content->rect().width, 5400, 1e-2f);
    EXPECT_NEAR(content->rect().height, 1920, 1e-2f);
}

TEST_F(CanvasScalerTest, NonPositiveAuthoredScaleFactorFallsBackToOne) {
    GameObject* canvasObj = MakeCanvas();
    auto* canvas = canvasObj->GetComponent<Canvas>();
    canvas->set_scaleFactor(0);  // refused
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"m_scaleFactor": -2})", canvas));
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
    EXPECT_NEAR(canvasObj->GetComponent<RectTransform>()->rect().width, 1080, 1e-3f);
}

// The pass runs only where something changed: after a change in one group the other group's
// rectangles are not visited, and every kind of change still reaches the group it affects.
TEST_F(LayoutGroupTest, PassVisitsOnlyWhatChangedAndEveryChangeReachesItsGroup) {
    GameObject* canvas = MakeCanvas();
    auto column = [&](const char* name, float x) {
        RectTransform* c = MakeRect(canvas, name, {0, 0}, {0, 0}, {200, 600}, {x, 0}, {0, 0});
        auto* g = c->gameObject()->AddComponent<VerticalLayoutGroup>();
        g->set_childForceExpandHeight(false);
        std::vector<RectTransform*> rows;
        for (int i = 0; i < 3; ++i) {
            RectTransform* r = MakeRect(c->gameObject(), "Row", {0, 0}, {0, 0}, {1, 1});
            r->gameObject()->AddComponent<LayoutElement>()->set_preferredHeight(50);
            rows.push_back(r);
        }
        return std::make_pair(c, rows);
    };
    auto [left, leftRows] = column("Left", 0);
    auto [right, rightRows] = column("Right", 300);
    Canvas::ForceUpdateCanvases();
    // A row's top edge below its column's top.
    auto top = [](RectTransform* r) { return r->transform()->localPosition().y + r->rect().y + r->rect().height - 600.f; };
    EXPECT_NEAR(top(leftRows[2]), -100, 1e-3f);
    Canvas::ForceUpdateCanvases();
    EXPECT_FALSE(canvas->GetComponent<RectTransform>()->layoutDirty());

    // One row of the left column grows: the left column and the canvas are marked, the right one is not.
    leftRows[0]->GetComponent<LayoutElement>()->set_preferredHeight(80);
    EXPECT_TRUE(left->layoutDirty());
    EXPECT_TRUE(canvas->GetComponent<RectTransform>()->layoutDirty());
    EXPECT_FALSE(right->layoutDirty());
    EXPECT_FALSE(rightRows[0]->layoutDirty());
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(top(leftRows[2]), -130, 1e-3f);
    EXPECT_NEAR(top(rightRows[2]), -100, 1e-3f);

    // A row moved by other code is put back by its group on the next pass.
    rightRows[1]->transform()->set_localPosition({40, 40, 0});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(rightRows[1]->transform()->localPosition().x, 100, 1e-3f);
    EXPECT_NEAR(top(rightRows[1]), -50, 1e-3f);
    // A row switched off, put first, or moved to the other column.
    rightRows[0]->gameObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(top(rightRows[1]), 0, 1e-3f);
    rightRows[2]->transform()->SetAsFirstSibling();
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(top(rightRows[2]), 0, 1e-3f);
    EXPECT_NEAR(top(rightRows[1]), -50, 1e-3f);
    leftRows[1]->transform()->SetParent(right->transform(), false);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(top(leftRows[2]), -80, 1e-3f);
    EXPECT_NEAR(top(leftRows[1]), -100, 1e-3f);
    // Padding written through the group; a row destroyed.
    right->GetComponent<VerticalLayoutGroup>()->padding().top = 10;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(top(rightRows[2]), -10, 1e-3f);
    World::DestroyImmediate(rightRows[2]->gameObject());
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(top(rightRows[1]), -10, 1e-3f);
}
