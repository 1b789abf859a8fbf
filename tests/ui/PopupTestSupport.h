#pragma once
// Builders for popup tests: a manager root, popups with content and clips, and
// the real templates and clips from resources/.
#include <memory>
#include <string>

#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "support/EngineTest.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"

namespace popuptest {

using namespace engine;

class PopupFixture : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::ResetForTests();
        Screen::SetResolution(1080, 1920, 440);
        eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    static AnimationClip* Clip(const std::string& name) { return Resources::Load<AnimationClip>("Animations/" + name); }

    static PopupManager* MakeManager(const std::string& name) {
        return GameObject::Create(name)->AddComponent<PopupManager>();
    }

    // A popup under the manager with a content child; clips may be null.
    template <class P = Popup>
    static P* MakePopup(Component* under, const std::string& name, AnimationClip* appear, AnimationClip* disappear) {
        GameObject* g = GameObject::Create(name);
        g->SetActive(false);
        g->transform()->SetParent(under->transform(), false);
        auto* popup = g->AddComponent<P>();
        GameObject* content = GameObject::Create("Content");
        content->transform()->SetParent(g->transform(), false);
        auto* anim = content->AddComponent<Animation>();
        anim->set_playAutomatically(false);
        popup->SetClips(anim, appear, disappear);
        g->SetActive(true);  // wakes: ready, content off
        return popup;
    }

    static bool Shown(const Popup* p) { return p->Content() && p->Content()->activeInHierarchy(); }

    // Frames until the manager stops acting (at most max).
    static int FramesUntilIdle(PopupManager* m, int max = 600) {
        int frames = 0;
        while (m->PopupActing() && frames < max) {
            Player::Step();
            ++frames;
        }
        return frames;
    }

    static void PressBack() {
        Input::InjectKeyPress(KeyCode::Escape);
        Player::Step();
        Player::Step();
    }

    EventSystem* eventSystem = nullptr;
};

}  // namespace popuptest
