/*
 * Implements the button, toggle, slider and input field on top of a shared interactable test.
 * Clicks on a button or toggle pass that test first, while values set from code do not. Setters
 * store the new state and refresh the linked graphic, fill or text before they raise the change
 * event, so listeners find the control already up to date.
 */
#include "engine/Selectable.h"

#include <cmath>

#include "engine/Canvas.h"
#include "engine/Log.h"

namespace engine {

ENGINE_REGISTER(Selectable);
ENGINE_REGISTER(Button);
ENGINE_REGISTER(Toggle);
ENGINE_REGISTER(Slider);
ENGINE_REGISTER(InputField);

void Selectable::Reflect(TypeBuilder<Selectable>& t) { t.field("m_interactable", &Selectable::m_interactable); }

bool Selectable::IsInteractable() const {
    return m_interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

// ---------------------------------------------------------------- button

void Button::Reflect(TypeBuilder<Button>& t) { t.field("m_onClick", &Button::m_onClick).op("Press", &Button::Press); }

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    m_onClick.Invoke();
}

// ---------------------------------------------------------------- toggle

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.field("m_isOn", &Toggle::m_isOn).field("m_graphic", &Toggle::m_graphic).op("set_isOn", &Toggle::set_isOn);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = m_graphic.get()) g->set_enabled(m_isOn);
}

// Refreshes the graphic even when the state is unchanged, and raises no event.
void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    UpdateGraphic();
}

void Toggle::set_isOn(bool on) {
    // Setting the present state again raises nothing, which also ends a loop of listeners that set
    // each other's toggles.
    if (on == m_isOn) return;
    SetIsOnWithoutNotify(on);
    m_onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    set_isOn(!m_isOn);
}

// ---------------------------------------------------------------- slider

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.field("m_minValue", &Slider::m_minValue)
        .field("m_maxValue", &Slider::m_maxValue)
        .field("m_wholeNumbers", &Slider::m_wholeNumbers)
        .field("m_value", &Slider::m_value)
        .field("m_fillRect", &Slider::m_fillRect)
        .field("m_direction", &Slider::m_direction)
        .op("set_value", &Slider::set_value);
}

// Brings the loaded value into range and draws the fill without telling listeners.
void Slider::Awake() { Set(m_value, false); }

void Slider::Set(float v, bool notify) {
    // Clamping cannot repair a NaN, so a value that is not finite is refused and the old one
    // stays.
    if (!std::isfinite(v)) {
        Debug::LogError("Slider: value is not a number");
        return;
    }
    // The ends may be given in either order.
    const float lo = std::min(m_minValue, m_maxValue), hi = std::max(m_minValue, m_maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (m_wholeNumbers) v = std::round(v);
    const bool changed = v != m_value;
    m_value = v;
    // Runs even when the value is the same, because a new range moves the fill: 5 is half of 0..10
    // but a quarter of 0..20.
    UpdateVisuals();
    if (changed && notify) m_onValueChanged.Invoke(v);
}

void Slider::set_value(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::set_minValue(float v) {
    m_minValue = v;
    // Re-applies the value to the new range: with a value of 2, raising the minimum to 5 moves the
    // value to 5 and raises the event.
    Set(m_value, true);
}
void Slider::set_maxValue(float v) {
    m_maxValue = v;
    Set(m_value, true);
}
void Slider::set_wholeNumbers(bool w) {
    m_wholeNumbers = w;
    Set(m_value, true);
}

float Slider::normalizedValue() const {
    // A range without length would divide by zero, so it counts as empty.
    if (Mathf::Approximately(m_minValue, m_maxValue)) return 0.f;
    return Mathf::InverseLerp(m_minValue, m_maxValue, m_value);
}

// On a range of -10..10, 0.25 gives -5; n beyond 0..1 is clamped first.
void Slider::set_normalizedValue(float n) { set_value(Mathf::LerpUnclamped(m_minValue, m_maxValue, Mathf::Clamp01(n))); }

void Slider::set_fillRect(RectTransform* r) {
    m_fillRect = r;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    RectTransform* f = m_fillRect.get();
    if (!f) return;
    const float n = normalizedValue();
    // Starts from the full parent rectangle and pulls in one side. At n = 0.25, RightToLeft sets
    // the left anchor to 0.75, leaving the right quarter filled.
    Vector2 amin{0, 0}, amax{1, 1};
    switch (m_direction) {
        case SliderDirection::LeftToRight: amax.x = n; break;
        case SliderDirection::RightToLeft: amin.x = 1 - n; break;
        case SliderDirection::BottomToTop: amax.y = n; break;
        case SliderDirection::TopToBottom: amin.y = 1 - n; break;
    }
    f->set_anchorMin(amin);
    f->set_anchorMax(amax);
}

// ---------------------------------------------------------------- input field

void InputField::Reflect(TypeBuilder<InputField>& t) {
    t.field("m_text", &InputField::m_text)
        .field("m_contentType", &InputField::m_contentType)
        .field("m_characterLimit", &InputField::m_characterLimit)
        .field("m_textComponent", &InputField::m_textComponent);
}

std::string InputField::Validate(const std::string& t) const {
    std::string out;
    if (m_contentType == InputContentType::IntegerNumber) {
        for (char c : t) {
            // A minus is kept only as the first character kept, so "a-1-2" becomes "-12".
            if (c >= '0' && c <= '9') out += c;
            else if (c == '-' && out.empty()) out += c;
        }
    } else {
        out = t;
    }
    // The limit applies after filtering and counts the minus: with a limit of 3, "-1234" becomes
    // "-12". Zero means no limit.
    if (m_characterLimit > 0 && static_cast<int>(out.size()) > m_characterLimit) out.resize(m_characterLimit);
    return out;
}

void InputField::set_text(const std::string& t) {
    std::string v = Validate(t);
    // Compares the filtered text, so typing a letter into an integer field raises no event.
    if (v == m_text) return;
    m_text = v;
    if (Text* tc = m_textComponent.get()) tc->set_text(m_text);
    m_onValueChanged.Invoke(m_text);
}

// Raised whether or not the text changed during the edit.
void InputField::EndEdit() { m_onEndEdit.Invoke(m_text); }

}  // namespace engine
