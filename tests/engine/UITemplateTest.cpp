/*
 * Tests two ways of putting up an interface: a screen read from a JSON tree and controls drawn by
 * immediate calls in OnGUI. The first test reads the tree inside a BuildScope, activates it, steps
 * the player once, then checks sizes, field values and a tap that must reach a method named in the
 * JSON. The second steps once so that the controls are drawn, then presses them by label and by
 * rectangle. The expected sizes rest on the 1080 x 1920 screen set by the fixture.
 */
#include "UITestSupport.h"
#include "engine/ImmediateGUI.h"
#include "engine/Layout.h"
#include "engine/ScrollRect.h"
#include "engine/Scene.h"
#include "engine/Serialization.h"
#include "engine/UITestDriver.h"

using namespace engine;
using uitest::UIFixture;

namespace {
// Receives the click authored in the JSON. The Play button finds it through the strings
// "ClickTarget" and "Hit", so renaming the class or the op means editing the JSON too; the
// compiler checks neither.
class ClickTarget : public MonoBehaviour {
    ENGINE_TYPE(ClickTarget, MonoBehaviour)
public:
    int hits = 0;
    void Hit() { ++hits; }
    static void Reflect(TypeBuilder<ClickTarget>& t) { t.op("Hit", &ClickTarget::Hit); }
};
ENGINE_REGISTER(ClickTarget);
}  // namespace

class UITemplateTest : public UIFixture {};

// A screen written as a JSON tree: every interface type and field name loads strictly.
TEST_F(UITemplateTest, ScreenLoadsFromJsonAndItsAuthoredClickRuns) {
    // Id 2 is given to the root's ClickTarget and used again as the ref in Play's m_onClick, so
    // the two must change together. The tree brings its own EventSystem; the test creates no
    // other.
    const Json screen = Json::parse(R"({
      "name": "Menu", "id": 1,
      "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "fields": {"m_renderMode": 0, "m_sortingOrder": 2, "m_planeDistance": 50}},
        {"type": "CanvasScaler", "fields": {"m_uiScaleMode": 1, "m_referenceResolution": [540, 960],
                                            "m_screenMatchMode": 0, "m_matchWidthOrHeight": 0.5}},
        {"type": "ClickTarget", "id": 2},
        {"type": "EventSystem", "fields": {"m_pixelDragThreshold": 12}}
      ],
      "children": [
        {"name": "Panel", "components": [
          {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]}},
          {"type": "CanvasGroup", "fields": {"m_alpha": 0.5, "m_interactable": true, "m_blocksRaycasts": true,
                                             "m_ignoreParentGroups": false}},
          {"type": "VerticalLayoutGroup", "fields": {"m_padding": {"left": 4, "right": 4, "top": 10, "bottom": 0},
                                                     "m_spacing": 6, "m_childForceExpandHeight": false}},
          {"type": "RectMask2D"}
        ], "children": [
          {"name": "Play", "components": [
            {"type": "RectTransform", "fields": {"m_pivot": [0.5, 0.5], "m_anchoredPosition": [0, 0]}},
            {"type": "LayoutElement", "fields": {"m_preferredHeight": 120}},
            {"type": "Image", "fields": {"m_color": [1, 0.5, 0, 1], "m_raycastTarget": true, "m_type": 3,
                                         "m_fillMethod": 0, "m_fillAmount": 0.25, "m_fillOrigin": 0,
                                         "m_fillClockwise": true}},
            {"type": "Button", "fields": {"m_interactable": true,
                                          "m_onClick": [{"target": {"ref": 2}, "component": "ClickTarget", "method": "Hit"}]}}
          ]},
          {"name": "Label", "components": [
            {"type": "RectTransform"},
            {"type": "LayoutElement", "fields": {"m_preferredHeight": 40}},
            {"type": "Text", "fields": {"m_text": "<b>Go</b>", "m_fontSize": 24, "m_richText": true, "m_font": "Main",
                                        "m_enableWordWrapping": false, "m_raycastTarget": false}}
          ]},
          {"name": "Sound", "components": [
            {"type": "RectTransform"},
            {"type": "Toggle", "fields": {"m_isOn": false}},
            {"type": "Slider", "fields": {"m_minValue": 0, "m_maxValue": 10, "m_wholeNumbers": true, "m_value": 3.6,
                                          "m_direction": 0}},
            {"type": "InputField", "fields": {"m_text": "12", "m_contentType": 1, "m_characterLimit": 4}}
          ]},
          {"name": "List", "components": [
            {"type": "RectTransform"},
            {"type": "ScrollRect", "fields": {"m_horizontal": false, "m_vertical": true, "m_movementType": 2}},
            {"type": "ContentSizeFitter", "fields": {"m_horizontalFit": 0, "m_verticalFit": 2}}
          ]}
        ]}
      ]
    })");
    LoadContext ctx;
    ctx.strict = true;
    GameObject* root = nullptr;
    {
        // Reading and fixups both finish inside this scope, and the tree is activated only after
        // it has closed.
        BuildScope building;
        root = Serializer::ReadTree(screen, nullptr, SceneManager::GetActiveScene(), ctx);
        ctx.RunFixups();
    }
    // ADD_FAILURE does not end the test, so each collected load error is reported before the fatal
    // check on root.
    for (const auto& e : ctx.errors) ADD_FAILURE() << e;
    ASSERT_TRUE(root);
    World::Activate(root);
    // No ForceUpdateCanvases follows, so this single step has to bring the layout up to date for
    // the size checks below.
    Player::Step();

    auto* canvas = root->GetComponent<Canvas>();
    EXPECT_NEAR(canvas->scaleFactor(), 2.f, 1e-4f);  // 1080 x 1920 over 540 x 960
    EXPECT_EQ(canvas->sortingOrder(), 2);
    auto* play = root->transform()->Find("Panel/Play")->gameObject();
    EXPECT_NEAR(play->GetComponent<RectTransform>()->rect().height, 120, 1e-3f);
    // The canvas is 1080 / 2 = 540 units wide, the stretched panel takes all of it, and the
    // group's left and right padding of 4 each leaves 532.
    EXPECT_NEAR(play->GetComponent<RectTransform>()->rect().width, 540 - 8, 1e-3f);
    EXPECT_FLOAT_EQ(play->GetComponent<Image>()->fillAmount(), 0.25f);
    auto* sound = root->transform()->Find("Panel/Sound")->gameObject();
    // The authored 3.6 becomes 4 because m_wholeNumbers is set.
    EXPECT_FLOAT_EQ(sound->GetComponent<Slider>()->value(), 4);
    EXPECT_FALSE(sound->GetComponent<Toggle>()->isOn());
    // The x is dropped and the leading minus kept. The limit of 4 must apply to what remains:
    // cutting the raw text to four characters first would give -7x8 and end as -78.
    sound->GetComponent<InputField>()->set_text("-7x89");
    EXPECT_EQ(sound->GetComponent<InputField>()->text(), "-789");

    // Tap's path begins with the root's own name, while the Find paths above start below the root.
    ASSERT_TRUE(UITestDriver::Tap("Menu/Panel/Play"));
    EXPECT_EQ(root->GetComponent<ClickTarget>()->hits, 1);
    // Instantiating the screen clones its rectangles and wiring.
    GameObject* copy = World::Instantiate(root);
    ASSERT_TRUE(copy);
    // No step runs between cloning and this check, so the height of 40 must already hold on the
    // copy.
    EXPECT_NEAR(copy->transform()->Find("Panel/Label")->gameObject()->GetComponent<RectTransform>()->rect().height, 40, 1e-3f);
}

namespace {
// The editor's ad test panel layout, drawn from the screen size.
class AdPanel : public GUIBehaviour {
public:
    int pressed = -1;
    void OnGUI() override {
        const int W = Screen::width(), H = Screen::height();
        GUI::Box(Rect{10, 10, float(W - 20), float(H - 20)}, "Editor Ads");
        const char* labels[] = {"Result: Failed", "Result: Skipped", "Result: Completed"};
        for (int i = 0; i < 3; ++i) {
            // Integer division throughout: at 1080 x 1920 the buttons are 540 x 160 at x = 280,
            // with y = 790, 970 and 1150, which leaves gaps of 20.
            Rect r{float(W / 2 - W / 4 + 10), float(H / 2 - H / 12 - 10 + i * (H / 12 + 20)), float(W / 2), float(H / 12)};
            if (GUI::Button(r, labels[i])) pressed = i;
        }
    }
};
}  // namespace

TEST_F(UITemplateTest, ImmediateButtonsReportOneClickPerRelease) {
    auto* panel = GameObject::Create("EditorAds")->AddComponent<AdPanel>();
    Player::Step();
    // One box and three buttons in drawing order: the box is entry 0, so button i is entry i + 1.
    ASSERT_EQ(GUI::drawnControls().size(), 4u);
    EXPECT_EQ(GUI::drawnControls()[2].rect.y, 1920 / 2 - 1920 / 12 - 10 + 1920 / 12 + 20);
    ASSERT_TRUE(UITestDriver::TapGUIButton("Result: Skipped"));
    EXPECT_EQ(panel->pressed, 1);
    panel->pressed = -1;
    // Pressed on one button, released on another: nothing.
    const Rect a = GUI::drawnControls()[1].rect, b = GUI::drawnControls()[3].rect;
    UITestDriver::Press(GUI::ToScreenPoint(a));
    UITestDriver::Release(GUI::ToScreenPoint(b));
    EXPECT_EQ(panel->pressed, -1);
    EXPECT_FALSE(UITestDriver::TapGUIButton("Result: Unknown"));
}
