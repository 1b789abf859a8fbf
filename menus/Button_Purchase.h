#pragma once
// The store's price widgets: a button showing a price and running an action,
// and the same look without the click.
#include <functional>
#include <string>

#include "economy/PurchaseData.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"

namespace engine {
class Button;
}

class UI_PriceDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_PriceDisplay, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_PriceDisplay>& t);
    // The currency's icon; "Free" for a rewarded video, else text.
    void Initialize(PurchaseData::CURRENCY currency, const std::string& text);
    // The icon is shown exactly when a sprite is given.
    void Initialize(engine::Sprite* sprite, const std::string& text);
    void SetText(const std::string& text);
    const engine::Text* TextValue() const { return m_textValue.get(); }
    const engine::Image* Icon() const { return m_icon.get(); }

protected:
    engine::Ref<engine::Text> m_textValue;
    engine::Ref<engine::Image> m_icon;
};

class Button_Purchase : public UI_PriceDisplay {
    ENGINE_TYPE(Button_Purchase, UI_PriceDisplay)
public:
    static void Reflect(engine::TypeBuilder<Button_Purchase>& t);
    // As the price display; the button's click runs OnPress (joined once, however often this is called).
    void Initialize(PurchaseData::CURRENCY currency, const std::string& text);
    void SetOnPressCallback(std::function<void()> action) { m_onPressAction = std::move(action); }
    void OnPress();
    void OnDestroy() override;

private:
    std::function<void()> m_onPressAction;
    engine::Ref<engine::Button> m_button;
    uint64_t m_clickToken = 0;
};
