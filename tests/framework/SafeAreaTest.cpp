// Fitting interface rectangles to a notched portrait screen's safe area.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "framework/SafeArea.h"
#include "framework/SafeAreaManager.h"
#include "framework/ScreenSize.h"
#include "framework/UI_SafeArea.h"
#include "support/EngineTest.h"

namespace {

using namespace engine;

// Starts every test on the same portrait screen with a root canvas. Resolution, safe area and
// orientation are global, so all of them are written again in each set-up.
class SafeAreaTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::ResetForTests();
        Screen::SetResolution(1125, 2436, 458);
        // The values are x, y, width and height, with y counted from the bottom. The area ends at
        // 102 + 2202 = 2304, which leaves 2436 - 2304 = 132 at the top.
        Screen::SetSafeArea({0, 102, 1125, 2202});  // insets: top 132, bottom 102
        Screen::SetOrientation(ScreenOrientation::Portrait);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        // A test may end in landscape, and the next one must not inherit that.
        Screen::SetOrientation(ScreenOrientation::Portrait);
        EngineTest::TearDown();
    }
    // An inactive child of the canvas, so components can be set before they wake.
    GameObject* Child(const char* name) {
        GameObject* g = GameObject::Create(name);
        g->SetActive(false);
        g->AddComponent<RectTransform>();
        g->transform()->SetParent(canvas->transform(), false);
        return g;
    }
    GameObject* canvas = nullptr;
};

TEST_F(SafeAreaTest, GameComponentSetsAnchorsWithSeventyPercentOfTheLowerLeftInsets) {
    GameObject* g = Child("Safe");
    g->AddComponent<UI_SafeArea>();
    g->SetActive(true);
    RectTransform* r = g->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(r->anchorMin().x, 0.f);
    // The bottom inset counts for 70 percent, 71.4 of 2436 or about 0.029, while the top one
    // counts in full: 2304 / 2436 is about 0.946.
    EXPECT_FLOAT_EQ(r->anchorMin().y, 0.7f * 102.f / 2436.f);
    EXPECT_FLOAT_EQ(r->anchorMax().x, 1.f);
    EXPECT_FLOAT_EQ(r->anchorMax().y, 2304.f / 2436.f);

    Screen::SetSafeArea({44, 0, 1037, 2436});  // read again every frame
    Player::Step();
    // Both sides now have an inset of 44, as 1125 - 44 - 1037 = 44. The left anchor takes 30.8 of
    // it, and the right one sits at the full edge, 44 + 1037 = 1081.
    EXPECT_FLOAT_EQ(r->anchorMin().x, 0.7f * 44.f / 1125.f);
    EXPECT_FLOAT_EQ(r->anchorMax().x, 1081.f / 1125.f);
}

TEST_F(SafeAreaTest, LayoutGroupPaddingAddsTheInsetsToItsBasePadding) {
    GameObject* g = Child("List");
    auto* layout = g->AddComponent<VerticalLayoutGroup>();
    layout->set_padding(RectOffset{10, 10, 10, 10});
    g->AddComponent<QMX::SafeAreaLayoutGroup>();
    g->SetActive(true);
    // The insets count in full here: 10 + 132 = 142 and 10 + 102 = 112. The sides have no inset
    // and keep their 10.
    EXPECT_EQ(layout->padding().top, 142);
    EXPECT_EQ(layout->padding().bottom, 112);
    EXPECT_EQ(layout->padding().left, 10);
    EXPECT_EQ(layout->padding().right, 10);
    EXPECT_TRUE(layout->enabled());

    GameObject* bare = Child("NoLayout");
    bare->AddComponent<QMX::SafeAreaLayoutGroup>();
    bare->SetActive(true);  // without a layout group: nothing, and no error
    // Turning the screen and running a frame takes the bare component through a change too, not
    // just through waking up.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Player::Step();
    EXPECT_TRUE(errors.empty());
}

TEST_F(SafeAreaTest, ScaleRectShrinksByTheInsetsAndMovesByThePivot) {
    GameObject* g = Child("Panel");
    RectTransform* r = g->GetComponent<RectTransform>();
    r->set_sizeDelta({800, 1600});
    r->set_anchoredPosition({0, 0});
    auto* fit = g->AddComponent<QMX::SafeAreaScaleRectTransform>();
    // Set while the object is inactive, so the flags are in place when the component wakes. With
    // both sides off, the width has to stay at 800.
    fit->modifyLeft = fit->modifyRight = false;
    g->SetActive(true);
    // The height loses both insets, 132 + 102 = 234. The top loses 30 more than the bottom, so a
    // centred pivot moves down by half of that, 15.
    EXPECT_FLOAT_EQ(r->sizeDelta().y, 1600.f - 234.f);
    EXPECT_FLOAT_EQ(r->sizeDelta().x, 800.f);
    EXPECT_FLOAT_EQ(r->anchoredPosition().y, -15.f);
}

TEST_F(SafeAreaTest, RotationRaisesTheChangeOnceOnTheNextFrame) {
    // Asking for the manager while the screen is still portrait makes the later turn a change it
    // can see.
    QMX::SafeAreaManager* manager = QMX::SafeAreaManager::Instance();
    ASSERT_NE(manager, nullptr);
    int changes = 0;
    QMX::SafeAreaManager::OnSafeAreaChange.Subscribe([&] { ++changes; });
    GameObject* g = Child("List");
    auto* layout = g->AddComponent<VerticalLayoutGroup>();
    g->AddComponent<QMX::SafeAreaLayoutGroup>();
    g->SetActive(true);
    ASSERT_EQ(layout->padding().top, 132);

    Screen::SetResolution(2436, 1125, 458);
    // In landscape the insets move to the sides: 132 on the left and 2436 - 132 - 2202 = 102 on
    // the right.
    Screen::SetSafeArea({132, 0, 2202, 1125});
    Player::Step();
    EXPECT_EQ(changes, 0);  // no rotation: not noticed
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Player::Step();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(layout->padding().top, 0);
    EXPECT_EQ(layout->padding().left, 132);
    EXPECT_EQ(layout->padding().right, 102);
    Player::Step();
    EXPECT_EQ(changes, 1);
}

TEST(ScreenSizeTest, AspectRatioIsAtLeastOneInBothOrientations) {
    Screen::SetResolution(1080, 1920, 440);
    // The longer side is divided by the shorter, so both orientations give 1920 / 1080, about
    // 1.78.
    EXPECT_FLOAT_EQ(QMX::ScreenSize::AspectRatio(), 1920.f / 1080.f);
    Screen::SetResolution(1920, 1080, 440);
    EXPECT_FLOAT_EQ(QMX::ScreenSize::AspectRatio(), 1920.f / 1080.f);
    EXPECT_FLOAT_EQ(QMX::ScreenSize::Width(), 1920.f);
    // A plain TEST has no fixture to clean up after it, so the global screen state is reset here.
    Application::ResetForTests();
}

}  // namespace
