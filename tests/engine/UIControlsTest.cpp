/*
 * Sets up a slider, a toggle and an image on a test canvas and checks how their setters limit
 * values, update the visuals they drive and raise change events. The events are gathered in a
 * vector and compared as a whole at the end, so an extra notification fails the test just as a
 * missing one does.
 */
#include <limits>
#include <vector>

#include "UITestSupport.h"
#include "engine/UITestDriver.h"

using namespace engine;
using uitest::UIFixture;

class UIControlsTest : public UIFixture {};

TEST_F(UIControlsTest, SliderClampsRoundsAndDrivesItsFill) {
    GameObject* canvas = MakeCanvas();
    RectTransform* bar = MakeRect(canvas, "Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20});
    RectTransform* fill = MakeRect(bar->gameObject(), "Fill", {0, 0}, {1, 1}, {0, 0});
    auto* slider = bar->gameObject()->AddComponent<Slider>();
    slider->set_fillRect(fill);
    std::vector<float> seen;
    slider->onValueChanged().Subscribe([&](float v) { seen.push_back(v); });

    slider->set_maxValue(13);
    slider->set_value(6.5f);
    // The bar is 200 wide and the value is half of the maximum, 6.5 of 13, so the fill takes 100.
    EXPECT_NEAR(fill->rect().width, 100, 1e-3f);
    slider->set_value(6.5f);  // unchanged: no event
    slider->set_value(40);    // clamped
    EXPECT_FLOAT_EQ(slider->value(), 13);
    slider->set_maxValue(10);  // the value follows the new maximum
    EXPECT_FLOAT_EQ(slider->value(), 10);
    slider->set_wholeNumbers(true);
    slider->set_value(2.4f);
    EXPECT_FLOAT_EQ(slider->value(), 2);
    // Changes the value without an event, so 5 must not turn up in the list below. The normalized
    // value is 5 of 10.
    slider->SetValueWithoutNotify(5);
    EXPECT_NEAR(slider->normalizedValue(), 0.5f, 1e-6f);
    // NaN needs a refusal of its own, because comparisons with it are false and an ordinary clamp
    // could let it through.
    slider->set_value(std::numeric_limits<float>::quiet_NaN());  // refused with an error
    EXPECT_FLOAT_EQ(slider->value(), 5);
    // Four events: the first set, the clamp to 13, the lowered maximum and the rounding to 2.
    // Raising the maximum and switching to whole numbers left the value as it was and add none.
    const std::vector<float> want = {6.5f, 13, 10, 2};
    EXPECT_EQ(seen, want);
}

TEST_F(UIControlsTest, ToggleFlipsOnTapUnlessNotInteractable) {
    MakeEventSystem();
    GameObject* canvas = MakeCanvas();
    RectTransform* r = MakeRect(canvas, "Music", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    // The tap is found by a raycast against graphics, so the control needs one.
    r->gameObject()->AddComponent<Image>();
    Image* check = MakeRect(r->gameObject(), "Check", {0, 0}, {1, 1}, {0, 0})->gameObject()->AddComponent<Image>();
    // The check mark covers the whole control, so it is taken out of raycasts and the tap lands on
    // the image of Music itself.
    check->set_raycastTarget(false);
    auto* toggle = r->gameObject()->AddComponent<Toggle>();
    toggle->set_graphic(check);
    std::vector<bool> seen;
    toggle->onValueChanged().Subscribe([&](bool on) { seen.push_back(on); });

    UITestDriver::Tap("Canvas/Music");
    // The toggle starts on, so the first tap turns it off and hides its check mark.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    toggle->set_interactable(false);
    UITestDriver::Tap("Canvas/Music");
    EXPECT_FALSE(toggle->isOn());
    toggle->set_interactable(true);
    UITestDriver::Tap("Canvas/Music");
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    // Three taps but two events: the one made while the toggle was not interactable left no trace.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(UIControlsTest, ImageSpriteByNameAndFillAmount) {
    GameObject* canvas = MakeCanvas();
    auto* image = MakeRect(canvas, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {64, 64})->gameObject()->AddComponent<Image>();
    Sprite* coin = Sprite::Create("Coin", {64, 64});
    EXPECT_TRUE(image->SetSpriteByName("Coin"));
    EXPECT_EQ(image->sprite(), coin);
    // A failed lookup clears the sprite that was set before instead of keeping it.
    EXPECT_FALSE(image->SetSpriteByName("NoSuchSprite"));  // an error, and no sprite
    EXPECT_EQ(image->sprite(), nullptr);
    // The fill amount is limited to the range 0 to 1 from both sides.
    image->set_fillAmount(1.7f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    image->set_fillAmount(-2);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
}
