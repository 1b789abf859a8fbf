// The menu village: villagers from the rescued count, the camera following the
// pager, taps on villagers, the speech bubble over the last tapped one.
#include <gtest/gtest.h>

#include "economy/Progress.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "MainMenuFixture.h"
#include "menus/MainMenu_VillageManager.h"
#include "menus/Popup_GauntletView.h"
#include "menus/UI_MainMenu_Page_Village.h"
#include "menus/UI_VillagerSpeechBubble.h"
#include "menus/Villager.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"
#include "ui/PopupManager.h"

namespace {

using namespace engine;

// Checks the menu village in two settings. VillageTest instantiates the village and its page from
// their templates under a bare canvas and sets the pager position by hand; MenuVillage runs inside
// the whole main menu, where the pager, the tabs and the popup stack drive the same objects. In
// both, the rescued count is stored before the village is built. Timed behaviour is followed by
// stepping frames until enough game time has gone by.
class VillageTest : public testsupport::EngineTest {
protected:
    // Saved values and metadata are static and would carry over from one test to the next, so both
    // are reset before the metadata is initialised. The fixed resolution makes the screen
    // positions used by the bubble test repeatable.
    void SetUp() override {
        EngineTest::SetUp();
        Save::Generic::ResetForTests();
        MetaData::ResetForTests();
        MetaData::Initialize();
        Screen::SetResolution(1080, 1920, 440);
    }
    void TearDown() override {
        MetaData::ResetForTests();
        Save::Generic::ResetForTests();
        EngineTest::TearDown();
    }
    // The shipped village and village page, with the given rescued count.
    void Build(int saved) {
        // Stored first, so that the count is in place whenever the village or the page reads it.
        Save::Generic::Set<int>("VillagersSaved", saved);
        village = engine::World::Instantiate(Resources::Load<GameObject>("Templates/MainMenu/Village"))
                      ->GetComponent<MainMenu_VillageManager>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        page = engine::World::Instantiate(Resources::Load<GameObject>("Templates/UI/MainMenu/Page_Village"), canvas->transform(), false)
                   ->GetComponent<UI_MainMenu_Page_Village>();
        auto* rt = page->GetComponent<RectTransform>();
        // Anchors at 0 and 1 with no extra size stretch the page to the size of its canvas.
        rt->set_anchorMin(Vector2(0.f));
        rt->set_anchorMax(Vector2(1.f));
        rt->set_sizeDelta(Vector2(0.f));
        // One frame lets the new objects come up before a test reads them.
        Player::Step();
    }
    // The name must be that of an object under the page which carries a Text, since neither lookup
    // is checked.
    Text* PageText(const char* name) const { return page->transform()->Find(name)->GetComponent<Text>(); }
    // Tests look at the parent because it is the parent that is moved and switched on or off, not
    // the camera object itself.
    GameObject* CameraParent() const { return village->Camera->transform()->parent()->gameObject(); }
    // Steps whole frames until the engine's clock has advanced by at least s, so it can overshoot
    // by part of a frame. The clock must be running, or the loop would not end.
    static void Seconds(float s) {
        const double end = Time::timeAsDouble() + s;
        while (Time::timeAsDouble() < end) Player::Step();
    }

    // As a member it exists before SetUp and until after TearDown, so the resets in both run while
    // the directory is there.
    testsupport::TempDataDir data;
    MainMenu_VillageManager* village = nullptr;
    UI_MainMenu_Page_Village* page = nullptr;
};

TEST_F(VillageTest, VillagersAreCappedButThePageReportsEveryRescue) {
    struct Case {
        int saved, shown;
    };
    // The last case passes the cap: 20 rescued villagers give 15 figures, while the page still
    // says 20.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{15, 15}, Case{20, 15}}) {
        Build(c.saved);
        EXPECT_EQ(village->VillagerCount(), c.shown) << c.saved;
        EXPECT_EQ(PageText("VillagerCount")->text(), std::to_string(c.saved));
        // Income counts every rescued villager, not just the figures shown: for 20 saved it is 20
        // times the rate, not 15 times.
        EXPECT_EQ(PageText("IncomePerHour")->text(),
                  std::to_string(c.saved * MetaData::CoinsPerHourPerVillager()) + "/h");
        for (const Ref<Villager>& v : village->Villagers()) {
            const Vector3 p = v->transform()->position();
            const Vector3 centre = village->transform()->Find("Center")->position();
            // Height is left out, so this is the distance along the ground: at most 6 units from
            // the centre, plus a little for rounding.
            EXPECT_LE(Vec3::Distance(Vector3(p.x, 0, p.z), Vector3(centre.x, 0, centre.z)), 6.f + 1e-3f);
            const float scale = v->transform()->localScale().x;
            EXPECT_TRUE(scale >= 0.9f - 1e-4f && scale <= 1.1f + 1e-4f) << scale;
        }
        // Each round removes its village and its canvas, and the page goes with the canvas as its
        // child. The step then lets the removal take effect before the next Build.
        engine::World::Destroy(village->gameObject());
        engine::World::Destroy(page->transform()->parent()->gameObject());
        Player::Step();
    }
    // With a rate of 0 every case would read "0/h" and the income check above would prove nothing.
    EXPECT_GT(MetaData::CoinsPerHourPerVillager(), 0);
}

TEST_F(VillageTest, TheCameraFollowsThePagerAndIsOnOnlyPastItsMiddle) {
    Build(2);
    // Taken before the pager position is first set; the checks below treat it as the place for
    // position 1.
    const Vector3 start = CameraParent()->transform()->position();
    // The switch lies between 0.51 and 0.52, so the exact middle and a little beyond it still
    // count as off.
    for (const auto& [pos, on] : std::vector<std::pair<float, bool>>{{0.f, false}, {0.51f, false}, {0.52f, true}, {1.f, true}}) {
        village->SetNormalizedPosition(pos);
        Player::Step();
        EXPECT_EQ(CameraParent()->activeSelf(), on) << pos;
        const Vector3 p = CameraParent()->transform()->position();
        // The camera travels 10 units along x over the whole pager: at 0.52 it stands 0.48 * 10 =
        // 4.8 units below the start, at 1 exactly on it.
        EXPECT_NEAR(p.x, start.x - (1.f - pos) * 10.f, 1e-4f) << pos;
        EXPECT_NEAR(p.y, start.y, 1e-4f);
        EXPECT_NEAR(p.z, start.z, 1e-4f);
    }
}

TEST_F(VillageTest, TheBubbleSitsOverTheVillagerOnScreenRaisedByItsOffset) {
    Build(1);
    // The camera is off in the left half of the pager, so the last page is chosen before anything
    // is projected.
    village->SetNormalizedPosition(1.f);
    Player::Step();
    const Transform* cam = village->Camera->transform();
    // A point straight ahead of the village camera is at the screen's centre: the parent's centre.
    const Vector3 ahead = cam->position() + cam->forward() * 10.f;
    const Vector3 local = page->BubblePosition(ahead);
    EXPECT_NEAR(local.x, 0.f, 1e-2f);
    // The point itself projects to 0, so the 120 is purely the bubble's upward offset.
    EXPECT_NEAR(local.y, 120.f, 1e-2f);
    EXPECT_EQ(local.z, 0.f);
    // A point to the camera's right lands right of the centre.
    EXPECT_GT(page->BubblePosition(ahead + cam->right() * 2.f).x, 1.f);

    Villager* v = village->Villagers().front().get();
    v->OnTap();
    Player::Step();
    ASSERT_NE(page->SpeechBubble(), nullptr);
    // The expected place is worked out after the step, from where the villager stands by then.
    EXPECT_EQ(page->SpeechBubble()->transform()->localPosition(), page->BubblePosition(v->transform()->position()));
}

TEST_F(VillageTest, TappingASecondVillagerRestartsTheBubbleOverIt) {
    Build(2);
    village->SetNormalizedPosition(1.f);
    Player::Step();
    Villager* first = village->Villagers()[0].get();
    Villager* second = village->Villagers()[1].get();
    first->OnTap();
    // Kept from the first tap, to show later that the second tap reuses this bubble.
    UI_VillagerSpeechBubble* bubble = page->SpeechBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(bubble->Line().empty());
    Seconds(2.f);
    second->OnTap();
    EXPECT_EQ(page->SpeechBubble(), bubble) << "one bubble per visit";
    EXPECT_EQ(page->ActiveVillager(), second);
    EXPECT_FALSE(bubble->Line().empty());
    // This is the telling moment: without a restart the bubble would be 4 s old, longer than the
    // 3.2 s by which it has gone at the end of this test.
    Seconds(2.f);
    EXPECT_TRUE(bubble->Showing()) << "4 s after the first tap, 2 s after the second";
    // Brings the time since the second tap to 3.2 s, so the bubble's life ends somewhere between 2
    // and 3.2 s.
    Seconds(1.2f);
    EXPECT_FALSE(bubble->Showing());
}

TEST_F(VillageTest, ATappedVillagerTurnsToTheCameraThenIdlesAgain) {
    Build(1);
    village->SetNormalizedPosition(1.f);
    Player::Step();
    Villager* v = village->Villagers().front().get();
    v->OnTap();
    EXPECT_TRUE(v->Greeting());
    // It stops where it stands (the destination is snapped onto the mesh).
    const Vector3 d = v->Agent()->destination(), p = v->transform()->position();
    EXPECT_LT(Vec3::Distance(Vector3(d.x, 0, d.z), Vector3(p.x, 0, p.z)), 1e-3f);
    // Leaves time for the turn, yet ends while the villager is still greeting.
    Seconds(0.6f);
    Vector3 toCamera = village->Camera->transform()->position() - v->transform()->position();
    // The villager turns about the vertical axis only, so the camera's height must not count in
    // the comparison.
    toCamera.y = 0.f;
    const Vector3 facing = v->transform()->forward();
    // A dot product of 0.999 between unit vectors allows an error of about 2.5 degrees.
    EXPECT_GT(glm::dot(glm::normalize(Vector3(facing.x, 0, facing.z)), glm::normalize(toCamera)), 0.999f);
    // About 2.2 s after the tap in all, by which time the greeting is over.
    Seconds(1.6f);
    EXPECT_FALSE(v->Greeting());
}

// ---- the village in the shipped menu ----

class MenuVillage : public menutest::MainMenuFixture {
protected:
    // Runs before the menu is built. Twenty is above the cap, so the number of figures and the
    // number on the page must differ.
    void BeforeMenu() override { Save::Generic::Set<int>("VillagersSaved", 20); }
    UI_MainMenu_Page_Village* VillagePage() const { return menu->PageVillage.get(); }
};

TEST_F(MenuVillage, TheVillageFollowsThePagerAndShowsOnlyOnItsRightHalf) {
    MainMenu_VillageManager* village = MainMenu_VillageManager::Instance();
    ASSERT_TRUE(village);
    EXPECT_EQ(village->VillagerCount(), MainMenu_VillageManager::MaxVillagers);
    EXPECT_EQ(VillagePage()->transform()->Find("VillagerCount")->GetComponent<Text>()->text(), "20");
    Transform* parent = village->Camera->transform()->parent();
    // Where the template puts the camera parent: the start, at the pager's last page.
    const float startX = Resources::Load<GameObject>("Templates/MainMenu/Village")->transform()->Find("CameraParent")->position().x;
    Settle();
    // The adventure page, the middle of the pager: the camera is off, half its travel away.
    EXPECT_NEAR(PagerPosition(), 0.5f, 1e-3f);
    // 0.5 is below the switching point, which lies just past the middle.
    EXPECT_FALSE(parent->gameObject()->activeSelf());
    // Half the travel remains: (1 - 0.5) * 10 = 5 units.
    EXPECT_NEAR(parent->position().x, startX - 5.f, 1e-2f);
    // The village page, the pager's last: the camera is on, at its start.
    pages->SetActivePage(4);
    Settle();
    EXPECT_NEAR(PagerPosition(), 1.f, 1e-3f);
    EXPECT_TRUE(parent->gameObject()->activeSelf());
    // The pager may rest up to 1e-3 off its page, and 10 units of travel turn that into 1e-2 here.
    EXPECT_NEAR(parent->position().x, startX, 1e-2f);
    // Back to the first page: 10 units lower on x, off.
    pages->SetActivePage(0);
    Settle();
    EXPECT_NEAR(parent->position().x, startX - 10.f, 1e-2f);
    EXPECT_FALSE(parent->gameObject()->activeSelf());
}

TEST_F(MenuVillage, TheGauntletViewOpensOnTheMenusStackAndItsBackTabClosesIt) {
    pages->SetActivePage(4);
    Settle();
    PopupManager* stack = menu->PopupManager.get();
    Popup_GauntletView* view = menu->Popup_GauntletView.get();
    ASSERT_TRUE(view);
    // A failed ASSERT inside a lambda leaves only the lambda, so the test goes on with the steps
    // after it.
    const auto open = [&] {
        ASSERT_TRUE(UITestDriver::Tap("Button_Gauntlet"));
        Settle(60);
        ASSERT_EQ(stack->Popups().size(), 1u);
        EXPECT_EQ(stack->Popups().back().get(), view);
        EXPECT_TRUE(view->IsOpen());
        // While the view is open the village tab serves as its back button, which is why tapping
        // that tab closes it.
        EXPECT_EQ(TabOf(4)->State(), UI_MainMenu_TabButton::STATE::BackButton);
        EXPECT_TRUE(UI_MainMenu_TabButtons::HasBackButtonAction());
    };
    // The tab's state is left to the callers, because it depends on how the view was closed:
    // active when the village page stays, inactive when another page takes over.
    const auto closed = [&] {
        Settle(60);
        EXPECT_TRUE(stack->Popups().empty());
        EXPECT_FALSE(view->IsOpen());
        EXPECT_FALSE(UI_MainMenu_TabButtons::HasBackButtonAction());
    };
    // By its tab, which the view leaves uncovered.
    open();
    ASSERT_TRUE(UITestDriver::Tap("Tab_Village"));
    closed();
    EXPECT_EQ(TabOf(4)->State(), UI_MainMenu_TabButton::STATE::Active);
    // By the back key.
    open();
    UITestDriver::PressKey(KeyCode::Escape);
    closed();
    // By another tab: the pager closes the view and no stale back action is left behind.
    open();
    ASSERT_TRUE(UITestDriver::Tap("Tab_Hero"));
    closed();
    EXPECT_EQ(ActiveIndex(), 1);
    EXPECT_EQ(TabOf(4)->State(), UI_MainMenu_TabButton::STATE::Inactive);
}

}  // namespace
