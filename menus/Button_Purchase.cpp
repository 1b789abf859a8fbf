/*
 * Fills price labels with an icon and text, and adds a click action for the purchase button.
 * Button_Purchase joins its listener on the first Initialize, reuses the price display for the
 * look and removes the listener in OnDestroy.
 */
#include "menus/Button_Purchase.h"

#include "engine/Selectable.h"
#include "foundation/ObjectMappings.h"
#include "ui/UIAnimations.h"

using namespace engine;

void UI_PriceDisplay::Reflect(TypeBuilder<UI_PriceDisplay>& t) {
    t.field("m_textValue", &UI_PriceDisplay::m_textValue).field("m_icon", &UI_PriceDisplay::m_icon);
}
ENGINE_REGISTER(UI_PriceDisplay);

void UI_PriceDisplay::Initialize(PurchaseData::CURRENCY currency, const std::string& text) {
    if (Image* icon = m_icon.get()) {
        icon->gameObject()->SetActive(true);
        const ObjectMappings::CurrencyMapping* mapping = ObjectMappings::GetCurrencyMapping(currency);
        // A currency without a mapping passes an empty sprite name.
        uianim::SetSprite(icon, mapping ? mapping->Sprite : std::string());
    }
    SetText(currency == PurchaseData::CURRENCY::RewardedVideo ? std::string("Free") : text);
}

void UI_PriceDisplay::Initialize(Sprite* sprite, const std::string& text) {
    if (Image* icon = m_icon.get()) {
        icon->gameObject()->SetActive(sprite != nullptr);
        icon->set_sprite(sprite);
    }
    SetText(text);
}

void UI_PriceDisplay::SetText(const std::string& text) {
    if (Text* t = m_textValue.get()) t->set_text(text);
}

void Button_Purchase::Reflect(TypeBuilder<Button_Purchase>&) {}
ENGINE_REGISTER(Button_Purchase);

void Button_Purchase::Initialize(PurchaseData::CURRENCY currency, const std::string& text) {
    // An already found button means the listener is joined. If no Button was found, the next call
    // looks again.
    if (!m_button) {
        m_button = GetComponent<Button>();
        // The listener holds a Ref and checks it on each click instead of capturing a raw this.
        Ref<Button_Purchase> self(this);
        if (Button* b = m_button.get())
            m_clickToken = b->onClick().AddListener([self] {
                if (Button_Purchase* p = self.get()) p->OnPress();
            });
    }
    // The qualified name selects the base version; unqualified, this would call itself.
    UI_PriceDisplay::Initialize(currency, text);
}

void Button_Purchase::OnPress() {
    if (m_onPressAction) m_onPressAction();
}

void Button_Purchase::OnDestroy() {
    if (Button* b = m_button.get()) b->onClick().RemoveListener(m_clickToken);
}
