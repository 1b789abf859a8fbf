// The overlay's small notice popups.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "menus/Popup_ConnectionFailed.h"
#include "menus/Popup_ExitGame.h"
#include "support/EngineTest.h"

namespace {

class NoticePopupsTest : public testsupport::EngineTest {
protected:
    // Subscribing in the constructor catches messages logged as early as SetUp.
    NoticePopupsTest() {
        logs = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
    }
    // The listener captures this, so it has to be removed before the fixture goes away.
    ~NoticePopupsTest() override { engine::Debug::logMessageReceived().Unsubscribe(logs); }
    std::vector<std::string> lines;
    engine::EventToken logs = 0;
};

// The editors come first because they need the quit request still unset; Android, where confirming
// really asks to quit, comes last.
TEST_F(NoticePopupsTest, ExitConfirmationInTheEditorOnlyLogs) {
    for (auto platform : {engine::RuntimePlatform::OSXEditor, engine::RuntimePlatform::WindowsEditor}) {
        engine::Application::SetPlatform(platform);
        auto* popup = engine::GameObject::Create("Exit")->AddComponent<Popup_ExitGame>();
        popup->Confirm();
        EXPECT_FALSE(engine::Application::quitRequested());
        // The message shows that Confirm ran to its editor branch, which the missing quit request
        // alone would not prove.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Quitting... not really though!"), lines.end());
    }
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::GameObject::Create("Exit")->AddComponent<Popup_ExitGame>()->Confirm();
    EXPECT_TRUE(engine::Application::quitRequested());
}

// The outdated-version popup's button opens the store page of the running platform, from the settings.
TEST_F(NoticePopupsTest, LegacyVersionOpensTheStorePageOfThePlatform) {
    const auto text = engine::Resources::LoadText("Settings/StoreLinks");
    ASSERT_TRUE(text);
    const nlohmann::json links = nlohmann::json::parse(*text);
    // Android and iPhone have store keys of their own; a Linux player and an editor stand for the
    // platforms that fall back to the website.
    const std::pair<engine::RuntimePlatform, const char*> cases[] = {
        {engine::RuntimePlatform::Android, "ANDROID_STORE_LINK"},
        {engine::RuntimePlatform::IPhonePlayer, "IOS_STORE_LINK"},
        {engine::RuntimePlatform::LinuxPlayer, "WEBSITE_LINK"},
        {engine::RuntimePlatform::OSXEditor, "WEBSITE_LINK"}};
    // One popup serves all four cases, so the platform must be read at each press and not
    // remembered from creation.
    auto* popup = engine::GameObject::Create("Legacy")->AddComponent<Popup_LegacyVersion>();
    for (const auto& [platform, key] : cases) {
        SCOPED_TRACE(key);
        engine::Application::SetPlatform(platform);
        popup->OnPress();
        ASSERT_FALSE(engine::Application::openedURLs().empty());
        // The list of opened addresses grows with each press, so the latest entry belongs to this
        // case. A key missing from the settings throws at the lookup.
        EXPECT_EQ(engine::Application::openedURLs().back(), links.at(key).get<std::string>());
    }
    // Four presses leave four entries, so no press opened more than one page.
    EXPECT_EQ(engine::Application::openedURLs().size(), 4u);
    // The three addresses differ, so each platform really got its own.
    EXPECT_NE(links.at("ANDROID_STORE_LINK"), links.at("IOS_STORE_LINK"));
    EXPECT_NE(links.at("IOS_STORE_LINK"), links.at("WEBSITE_LINK"));
}

}  // namespace
