// The shipped main menu: its pages, its pager and its tab bar.
#include "MainMenuFixture.h"

#include "menus/LoadingScreen.h"
#include "menus/UI_MainMenu_Page_Hero.h"
#include "menus/UI_MainMenu_Page_Perks.h"
#include "menus/UI_MainMenu_Page_Store.h"
#include "menus/UI_MainMenu_Page_Village.h"

namespace {

using namespace engine;
using menutest::MainMenuFixture;

TEST_F(MainMenuFixture, OpensOnTheAdventurePageWithItsPlayButton) {
    const auto& list = pages->PageList();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_TRUE(dynamic_cast<UI_MainMenu_Page_Store*>(list[0].get()));
    EXPECT_TRUE(dynamic_cast<UI_MainMenu_Page_Hero*>(list[1].get()));
    EXPECT_EQ(list[2].get(), adventure);
    EXPECT_TRUE(dynamic_cast<UI_MainMenu_Page_Perks*>(list[3].get()));
    EXPECT_TRUE(dynamic_cast<UI_MainMenu_Page_Village*>(list[4].get()));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i]->Index, i);
    EXPECT_EQ(Active(), adventure);
    EXPECT_EQ(UI_MainMenu_Page_Adventure::Instance(), adventure);
    Settle();
    EXPECT_NEAR(PagerPosition(), 0.5f, 1e-3f);
    EXPECT_NEAR(adventure->transform()->position().x, 0.f, 1e-2f);
    EXPECT_TRUE(UITestDriver::FindElement("Button_Play"));
    EXPECT_TRUE(UITestDriver::FindElement("Button_SelectWorld"));
    EXPECT_EQ(tabs->Tabs().size(), 5u);
    for (const std::string& e : errors) ADD_FAILURE() << e;
}

TEST_F(MainMenuFixture, PlayWithoutAValidStartUpStartsTheRunWithoutPaying) {
    Settle();
    ASSERT_TRUE(UITestDriver::Tap("Button_Play"));
    EXPECT_EQ(GameManager::GameMode(), GameManager::GAMEMODE::Default);
    EXPECT_TRUE(LoadingScreen::Instance());
}

}  // namespace
