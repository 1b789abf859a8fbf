// The overlay's small notice popups.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "menus/Popup_ExitGame.h"
#include "support/EngineTest.h"

namespace {

class NoticePopupsTest : public testsupport::EngineTest {
protected:
    NoticePopupsTest() {
        logs = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
    }
    ~NoticePopupsTest() override { engine::Debug::logMessageReceived().Unsubscribe(logs); }
    std::vector<std::string> lines;
    engine::EventToken logs = 0;
};

TEST_F(NoticePopupsTest, ExitConfirmationInTheEditorOnlyLogs) {
    for (auto platform : {engine::RuntimePlatform::OSXEditor, engine::RuntimePlatform::WindowsEditor}) {
        engine::Application::SetPlatform(platform);
        auto* popup = engine::GameObject::Create("Exit")->AddComponent<Popup_ExitGame>();
        popup->Confirm();
        EXPECT_FALSE(engine::Application::quitRequested());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Quitting... not really though!"), lines.end());
    }
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::GameObject::Create("Exit")->AddComponent<Popup_ExitGame>()->Confirm();
    EXPECT_TRUE(engine::Application::quitRequested());
}

}  // namespace
