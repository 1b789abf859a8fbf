/*
 * Gives interface tests a fixture that resets the engine around each test, plus builders for the
 * objects they need. A test usually makes a canvas, hangs rectangles or buttons under it, then
 * runs a layout pass or player step itself, since no builder does.
 */
#pragma once
// Small builders for interface tests: a canvas, rectangles and buttons.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Selectable.h"

namespace uitest {

using namespace engine;

class UIFixture : public ::testing::Test {
protected:
    // The resolution is set after the resets, so a test that changed the screen does not affect
    // the next one.
    void SetUp() override {
        EngineReset::ResetAll();
        Application::ResetForTests();
        Screen::SetResolution(1080, 1920, 440);
    }
    void TearDown() override { EngineReset::ResetAll(); }

    static GameObject* MakeCanvas(const std::string& name = "Canvas", float scale = 1.f) {
        GameObject* g = GameObject::Create(name);
        g->AddComponent<RectTransform>();
        // The scale divides the screen into canvas units: 2 turns 1080 x 1920 pixels into 540 x
        // 960 units.
        g->AddComponent<Canvas>()->set_scaleFactor(scale);
        return g;
    }
    static GameObject* MakeEventSystem() {
        GameObject* g = GameObject::Create("EventSystem");
        g->AddComponent<EventSystem>();
        return g;
    }
    // A rectangle under parent: anchors, pivot, size delta, anchored position.
    static RectTransform* MakeRect(GameObject* parent, const std::string& name, Vector2 amin, Vector2 amax,
                                   Vector2 size, Vector2 pos = {0, 0}, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetParent(parent->transform(), false);
        auto* r = g->AddComponent<RectTransform>();
        r->set_anchorMin(amin);
        r->set_anchorMax(amax);
        r->set_pivot(pivot);
        // This is added to the span between the anchors, so it equals the size only when amin and
        // amax coincide; with anchors 0 to 1, {0, 0} fills the parent.
        r->set_sizeDelta(size);
        r->set_anchoredPosition(pos);
        return r;
    }
    // A centred button with an image, counting its clicks.
    static Button* MakeButton(GameObject* parent, const std::string& name, Vector2 size, Vector2 pos, int* clicks) {
        RectTransform* r = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
        r->gameObject()->AddComponent<Image>();
        auto* b = r->gameObject()->AddComponent<Button>();
        // The listener keeps the raw pointer, so the counter must outlive any click on the button.
        // Null adds no listener.
        if (clicks) b->onClick().AddListener([clicks] { ++*clicks; });
        return b;
    }
};

}  // namespace uitest
