// The overlay's settings, rate, news and support: the shipped overlay template with its popups.
#include <gtest/gtest.h>

#include "ads_analytics/QANAnalyticsService.h"
#include "ads_analytics/QAds.h"
#include "engine/Application.h"
#include "engine/Player.h"
#include "engine/Selectable.h"
#include "foundation/AudioManager.h"
#include "foundation/PerformanceManager.h"
#include "foundation/SaveGeneric.h"
#include "framework/backend/PFManager.h"
#include "framework/backend/PFNews.h"
#include "menus/Button_Support.h"
#include "menus/Popup_News.h"
#include "menus/Popup_RateGame.h"
#include "menus/Popup_Settings.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

namespace {

using namespace engine;

// Each test gets a new overlay from the shipped template and reaches its controls by their path in
// it, so renaming an object in the template breaks these lookups. Buttons are pressed as a player
// would press them, and results are read from the settings, the popup stack or the recorded URLs.
class SettingsPopupsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Save::Generic::ResetForTests();
        Application::ResetForTests();
        overlay = engine::World::Instantiate(Resources::Load<GameObject>(UI_Generic::TemplatePath));
        ASSERT_NE(UI_Generic::Instance(), nullptr);
        Player::Step();
    }
    void TearDown() override {
        // The backend id and the news are static and outlive the overlay. Left set, they would
        // replace the placeholder id or add unread news in the next test.
        PlayFab::PFManager::PlayFabID.clear();
        PlayFab::PFNews::News.clear();
        Save::Generic::ResetForTests();
        EngineTest::TearDown();
    }
    Transform* Find(const std::string& path) const { return overlay->transform()->Find(path); }
    Transform* SettingsContent() const { return Find("Canvas/Popups/Popup_Settings/Content"); }
    PopupManager* Stack() const { return UI_Generic::Instance()->PopupManager(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Player::Step();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the save resets in
    // both run while the temporary folder exists.
    testsupport::TempDataDir data;
    GameObject* overlay = nullptr;
};

TEST_F(SettingsPopupsTest, EveryToggleShowsAndFlipsItsSetting) {
    struct Case {
        const char* toggle;
        // Reads the setting from its owner, not from the toggle, so a toggle that only changes its
        // own look fails. For graphics only level 1 counts as enabled.
        std::function<bool()> setting;  // the toggle's "enabled" reading
    };
    const std::vector<Case> cases = {
        {"Toggle_SFX", [] { return !AudioManager::IsSFXMuted(); }},
        {"Toggle_Music", [] { return !AudioManager::IsMusicMuted(); }},
        {"Toggle_Haptics", [] { return Save::Generic::Get<bool>("Haptics", true); }},
        {"Toggle_PersonalAds", [] { return Save::Generic::Get<bool>("PersonalAds", true); }},
        {"Toggle_Graphics", [] { return PerformanceManager::QualityLevel() == 1; }},
    };
    UI_Generic::Instance()->OpenSettings();
    Frames(60);
    for (const Case& c : cases) {
        Transform* t = SettingsContent()->Find(c.toggle);
        ASSERT_NE(t, nullptr) << c.toggle;
        auto* toggle = t->GetComponent<ToggleButton>();
        // The starting value is read, not assumed, so the same steps work for a setting that
        // begins on or off. The first press must flip it and the second must bring it back.
        const bool before = c.setting();
        EXPECT_EQ(toggle->Enabled, before) << c.toggle;
        EXPECT_EQ(t->Find("On")->gameObject()->activeSelf(), before) << c.toggle;
        EXPECT_EQ(t->Find("Off")->gameObject()->activeSelf(), !before) << c.toggle;
        t->GetComponent<Button>()->Press();
        EXPECT_EQ(c.setting(), !before) << c.toggle;
        EXPECT_EQ(toggle->Enabled, !before) << c.toggle;
        EXPECT_EQ(t->Find("On")->gameObject()->activeSelf(), !before) << c.toggle;
        t->GetComponent<Button>()->Press();
        EXPECT_EQ(c.setting(), before) << c.toggle;
    }
}

// Level 2 reads as off because only level 1 counts as on. The first press therefore turns the
// toggle on at 1, the second turns it off at 0, and level 2 does not come back.
TEST_F(SettingsPopupsTest, GraphicsToggleFromLevelTwoGoesToOneThenZero) {
    PerformanceManager::SetQualityLevel(2);
    UI_Generic::Instance()->OpenSettings();
    Frames(2);
    Transform* t = SettingsContent()->Find("Toggle_Graphics");
    EXPECT_FALSE(t->GetComponent<ToggleButton>()->Enabled);
    t->GetComponent<Button>()->Press();
    EXPECT_EQ(PerformanceManager::QualityLevel(), 1);
    EXPECT_TRUE(t->GetComponent<ToggleButton>()->Enabled);
    t->GetComponent<Button>()->Press();
    EXPECT_EQ(PerformanceManager::QualityLevel(), 0);
    EXPECT_FALSE(t->GetComponent<ToggleButton>()->Enabled);
}

TEST_F(SettingsPopupsTest, PersonalAdsToggleHandsTheChoiceToTheAdsLayer) {
    std::vector<bool> handed;
    // Records each value in the order it is handed over, so a missing, doubled or swapped call
    // shows up in the comparison.
    const EventToken token = QMX::QAds::OnCollectSensitiveDataSet.Subscribe([&](bool v) { handed.push_back(v); });
    UI_Generic::Instance()->OpenSettings();
    Frames(2);
    Button* b = SettingsContent()->Find("Toggle_PersonalAds")->GetComponent<Button>();
    b->Press();
    b->Press();
    // The event is static and the handler holds a reference to the local vector, so it has to be
    // removed before the test returns.
    QMX::QAds::OnCollectSensitiveDataSet.Unsubscribe(token);
    // The setting is on by default after the save reset, so the first press hands over false and
    // the second true.
    EXPECT_EQ(handed, (std::vector<bool>{false, true}));
}

TEST_F(SettingsPopupsTest, SettingsShowTheBackendIdOrAPlaceholder) {
    auto* popup = overlay->GetComponentInChildren<Popup_Settings>(true);
    Text* id = SettingsContent()->Find("UserID")->GetComponent<Text>();
    UI_Generic::Instance()->OpenSettings();
    Frames(2);
    // No backend id is set yet, so the placeholder stands in its place.
    EXPECT_EQ(id->text(), "- User ID -");
    Stack()->CloseTopPopup();
    Frames(60);
    // Set only after the popup has closed, so the new text must come from reading the id again on
    // the next opening.
    PlayFab::PFManager::PlayFabID = "7A3F00D1";
    popup->Open();
    // No frame runs after Open(), so the text has to be filled in within that call.
    EXPECT_EQ(id->text(), "7A3F00D1");
}

TEST_F(SettingsPopupsTest, SupportLinkEncodesEveryValue) {
    // The values hold a space, an ampersand and an equals sign. Unencoded, "&x=1" would be read as
    // a parameter of its own; encoded, it stays part of appversion as "%26x%3D1".
    Application::SetVersion("1.4 beta&x=1");
    // The second value is the one the link carries as hardwarekey.
    SystemInfo::SetDevice("device-1", "Galaxy S9 & Tab", "Android 13");
    PlayFab::PFManager::PlayFabID = "ABC 1";
    auto* support = overlay->GetComponentInChildren<Button_Support>(true);
    ASSERT_NE(support, nullptr);
    UI_Generic::Instance()->OpenSettings();
    Frames(60);
    support->GetComponent<Button>()->Press();
    // The second press must build the same address again, with nothing left over from the first.
    support->GetComponent<Button>()->Press();
    // The userid value is two ids joined by a plain comma, the analytics id and then the backend
    // id. Each is encoded on its own.
    const std::string expected = "https://support.arvelle.example/?gdpr=0&tag=arvelle&appversion=1.4%20beta%26x%3D1"
                                 "&hardwarekey=Galaxy%20S9%20%26%20Tab&userid=" +
                                 Button_Support::Encode(QMX::QAnalyticsQAN::UserId()) + ",ABC%201";
    EXPECT_EQ(support->Url(), expected);
    EXPECT_EQ(Application::openedURLs(), (std::vector<std::string>{expected, expected}));
}

TEST_F(SettingsPopupsTest, SupportLinkWithoutBackendIdEndsWithTheComma) {
    auto* support = overlay->GetComponentInChildren<Button_Support>(true);
    // Called directly with the settings still closed, since Url() is read only after OpenURL() has
    // run. The backend id is empty here, so nothing follows the comma.
    support->OpenURL();
    const std::string& url = support->Url();
    EXPECT_EQ(url.substr(url.size() - 1), ",");
}

TEST_F(SettingsPopupsTest, RatePopupOpensUntilAnsweredOnce) {
    auto* rate = overlay->GetComponentInChildren<Popup_RateGame>(true);
    UI_Generic::Instance()->OpenRatePopup();
    Frames(60);
    ASSERT_EQ(Stack()->TopPopup(), rate);
    // "Later" counts as an answer too: it closes the popup and marks it as shown.
    Find("Canvas/Popups/Popup_RateGame/Content/Button_Later")->GetComponent<Button>()->Press();
    Frames(60);
    EXPECT_TRUE(Popup_RateGame::RateShownBefore());
    EXPECT_TRUE(Stack()->Popups().empty());
    UI_Generic::Instance()->OpenRatePopup();
    // Waits as long as for the first opening, so a popup that came up late would still be seen on
    // the stack.
    Frames(60);
    EXPECT_TRUE(Stack()->Popups().empty());
}

TEST_F(SettingsPopupsTest, NewsOpenedTwiceListsEachItemOnceAndMarksThemRead) {
    // In each entry the body comes first and the title last, as the checks on "Body" and "Topic"
    // below rely on.
    PlayFab::PFNews::News = {{"Body 1", "n1", "2026-01-01", "First"}, {"Body 2", "n2", "2026-01-02", "Second"}};
    ASSERT_TRUE(PlayFab::PFNews::UnreadNewsAvailable());
    Transform* list = Find("Canvas/Popups/Popup_News/Content/List");
    // Both rounds use the same popup and list, so entries of the first opening must not remain
    // beside those of the second.
    for (int i = 0; i < 2; ++i) {
        UI_Generic::Instance()->OnOpenNews();
        Frames(60);
        Stack()->CloseTopPopup();
        Frames(60);
    }
    // Appending on each opening would give 4. The check is fatal because the loop below fetches
    // both children by index.
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_FALSE(PlayFab::PFNews::UnreadNewsAvailable());
    // Each entry shows its own item, in the order fetched.
    const char* titles[] = {"First", "Second"};
    const char* bodies[] = {"Body 1", "Body 2"};
    for (int i = 0; i < 2; ++i) {
        Transform* entry = list->GetChild(i);
        EXPECT_EQ(entry->Find("Topic")->GetComponent<Text>()->text(), titles[i]);
        EXPECT_EQ(entry->Find("Body")->GetComponent<Text>()->text(), bodies[i]);
    }
}

}  // namespace
