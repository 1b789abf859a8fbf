#pragma once
// Interactive controls: button, toggle, slider and input field. A control is
// interactable when its own flag is set and every canvas group above it
// allows interaction.
//
// Registered fields:
//   Selectable: m_interactable
//   Button:     m_onClick (authored calls; run-time listeners via onClick().AddListener)
//   Toggle:     m_isOn, m_graphic (shown while on)
//   Slider:     m_minValue, m_maxValue, m_wholeNumbers, m_value, m_fillRect,
//               m_direction (0 left to right, 1 right to left, 2 bottom to top, 3 top to bottom)
//   InputField: m_text, m_contentType (0 standard, 1 integer number), m_characterLimit (0: none),
//               m_textComponent
#include <string>

#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/PersistentEvent.h"

namespace engine {

class Selectable : public MonoBehaviour {
    ENGINE_TYPE(Selectable, MonoBehaviour)
public:
    static void Reflect(TypeBuilder<Selectable>& t);
    bool interactable() const { return m_interactable; }
    void set_interactable(bool i) { m_interactable = i; }
    // Own flag, canvas groups, and active and enabled.
    bool IsInteractable() const;

private:
    bool m_interactable = true;
};

class Button : public Selectable, public IPointerClickHandler {
    ENGINE_TYPE(Button, Selectable)
public:
    static void Reflect(TypeBuilder<Button>& t);
    PersistentEvent& onClick() { return m_onClick; }
    void OnPointerClick(PointerEventData& e) override;
    // A click from code, under the same conditions as a tap.
    void Press();

private:
    PersistentEvent m_onClick;
};

class Toggle : public Selectable, public IPointerClickHandler {
    ENGINE_TYPE(Toggle, Selectable)
public:
    static void Reflect(TypeBuilder<Toggle>& t);
    bool isOn() const { return m_isOn; }
    void set_isOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Event<bool>& onValueChanged() { return m_onValueChanged; }
    Graphic* graphic() const { return m_graphic.get(); }
    void set_graphic(Graphic* g) { m_graphic = g; }
    void OnPointerClick(PointerEventData& e) override;
    void Awake() override { UpdateGraphic(); }

private:
    void UpdateGraphic();
    bool m_isOn = true;
    Ref<Graphic> m_graphic;
    Event<bool> m_onValueChanged;
};

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable {
    ENGINE_TYPE(Slider, Selectable)
public:
    static void Reflect(TypeBuilder<Slider>& t);
    float minValue() const { return m_minValue; }
    void set_minValue(float v);
    float maxValue() const { return m_maxValue; }
    void set_maxValue(float v);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void set_wholeNumbers(bool w);
    float value() const { return m_value; }
    // Clamped to min..max (rounded with whole numbers); raises onValueChanged when it changes.
    void set_value(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void set_normalizedValue(float n);
    Event<float>& onValueChanged() { return m_onValueChanged; }
    RectTransform* fillRect() const { return m_fillRect.get(); }
    void set_fillRect(RectTransform* r);
    void Awake() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    float m_minValue = 0, m_maxValue = 1;
    bool m_wholeNumbers = false;
    float m_value = 0;
    Ref<RectTransform> m_fillRect;
    SliderDirection m_direction = SliderDirection::LeftToRight;
    Event<float> m_onValueChanged;
};

enum class InputContentType { Standard = 0, IntegerNumber = 1 };

class InputField : public Selectable {
    ENGINE_TYPE(InputField, Selectable)
public:
    static void Reflect(TypeBuilder<InputField>& t);
    const std::string& text() const { return m_text; }
    // Keeps what the content type allows (integer: an optional leading minus and digits).
    void set_text(const std::string& t);
    InputContentType contentType() const { return m_contentType; }
    void set_contentType(InputContentType c) { m_contentType = c; }
    int characterLimit() const { return m_characterLimit; }
    void set_characterLimit(int l) { m_characterLimit = l < 0 ? 0 : l; }
    // The edit ends (the keyboard closes): raises onEndEdit with the text.
    void EndEdit();
    Event<const std::string&>& onValueChanged() { return m_onValueChanged; }
    Event<const std::string&>& onEndEdit() { return m_onEndEdit; }
    std::string Validate(const std::string& t) const;

private:
    std::string m_text;
    InputContentType m_contentType = InputContentType::Standard;
    int m_characterLimit = 0;
    Ref<Text> m_textComponent;
    Event<const std::string&> m_onValueChanged, m_onEndEdit;
};

}  // namespace engine
