#pragma once
// The consent dialog's view, on the root of the dialog template, and the link
// handler its rich texts get: a tap on a link opens the link's address.
#include <string>
#include <vector>

#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "framework/QLogPrefix.h"

namespace QMXEXT {

class GDPRConfig;

struct TranslationFont {
    ENGINE_RECORD(TranslationFont)

public:
    static void Reflect(engine::TypeBuilder<TranslationFont>& b);

    std::string key;  // a language key of the text table, such as "ja"
    std::string font;
};

class GDPRView : public engine::MonoBehaviour {
    ENGINE_TYPE(GDPRView, engine::MonoBehaviour)

public:
    struct ColorScheme {
        ENGINE_RECORD(ColorScheme)

    public:
        static void Reflect(engine::TypeBuilder<ColorScheme>& b);

        std::string name;
        engine::Color color = engine::Color::white();
        std::vector<engine::Ref<engine::Graphic>> objects;
    };

    static void Reflect(engine::TypeBuilder<GDPRView>& b);
    static const QMX::QLogPrefix prefix;

    void Awake() override;

    // Main text, footer, accept button and toggle are all set.
    bool ViewIsValid() const;
    // Personalised ads: the toggle's state.
    bool AdsConsentToggle() const;
    void Refresh(const std::string& forceLang);
    void ApplyTranslationFont(const std::string& lang, const GDPRConfig* config);

    engine::Ref<engine::Text> mainText, footerText, acceptPolicyButtonText, adsConsentToggleText, headerText;
    engine::Ref<engine::Button> acceptPolicyButton;
    engine::Ref<engine::Toggle> adsConsentToggle;
    std::string defaultFont;
    std::vector<TranslationFont> customFonts;
    // Used instead of the device's language in debug builds.
    std::string forceLanguage;
    engine::Color linkColor{0, 0, 1, 1};
    std::vector<ColorScheme> elements;

private:
    std::vector<engine::Text*> Texts() const;
};

class Hyperlink : public engine::MonoBehaviour, public engine::IPointerClickHandler {
    ENGINE_TYPE(Hyperlink, engine::MonoBehaviour)

public:
    static void Reflect(engine::TypeBuilder<Hyperlink>& b);

    void Awake() override;
    void OnPointerClick(engine::PointerEventData& e) override;

private:
    engine::Ref<engine::Text> hyperlink;
};

}  // namespace QMXEXT
