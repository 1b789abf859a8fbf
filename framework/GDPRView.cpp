/*
 * Fills the consent dialog with the chosen translation, its font and its colours, and makes its
 * links and accept button work. Awake checks the required references, gives both rich texts a
 * Hyperlink, writes the texts through Refresh and only then connects the button. A tap on a link
 * goes to Hyperlink, which opens the id that the translation table put in the tag.
 */
#include "framework/GDPRView.h"

#include <cmath>
#include <cstdio>

#include "engine/Application.h"
#include "framework/GDPRConfig.h"
#include "framework/GDPRTranslationsProvider.h"
#include "framework/QConfigs.h"
#include "framework/QGenericGDPR.h"
#include "framework/QLog.h"

namespace QMXEXT {
namespace {
// The search resumes behind the inserted text, so a replacement containing the pattern is not
// replaced again. The pattern must not be empty, or the loop would never end.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// Clamps before scaling, so the result stays within 0 to 255: 0.5 gives 127.5, rounded to 128, and
// 1.7 gives 255.
int Channel(float v) {
    const float clamped = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
    return static_cast<int>(std::lround(clamped * 255.f));
}
}  // namespace

void TranslationFont::Reflect(engine::TypeBuilder<TranslationFont>& b) {
    b.field("key", &TranslationFont::key).field("font", &TranslationFont::font);
}
ENGINE_REGISTER(TranslationFont);

void GDPRView::ColorScheme::Reflect(engine::TypeBuilder<ColorScheme>& b) {
    b.field("name", &ColorScheme::name).field("color", &ColorScheme::color).field("objects", &ColorScheme::objects);
}
ENGINE_REGISTER(GDPRView::ColorScheme);

const QMX::QLogPrefix GDPRView::prefix{"GDPRView"};

void GDPRView::Reflect(engine::TypeBuilder<GDPRView>& b) {
    b.field("mainText", &GDPRView::mainText)
        .field("footerText", &GDPRView::footerText)
        .field("acceptPolicyButtonText", &GDPRView::acceptPolicyButtonText)
        .field("adsConsentToggleText", &GDPRView::adsConsentToggleText)
        .field("headerText", &GDPRView::headerText)
        .field("acceptPolicyButton", &GDPRView::acceptPolicyButton)
        .field("adsConsentToggle", &GDPRView::adsConsentToggle)
        .field("defaultFont", &GDPRView::defaultFont)
        .field("customFonts", &GDPRView::customFonts)
        .field("forceLanguage", &GDPRView::forceLanguage)
        .field("linkColor", &GDPRView::linkColor)
        .field("elements", &GDPRView::elements);
}
ENGINE_REGISTER(GDPRView);

bool GDPRView::ViewIsValid() const {
    return mainText.get() && footerText.get() && acceptPolicyButton.get() && adsConsentToggle.get();
}

// A missing toggle counts as no consent.
bool GDPRView::AdsConsentToggle() const {
    const engine::Toggle* toggle = adsConsentToggle.get();
    return toggle && toggle->isOn();
}

void GDPRView::Awake() {
    if (!ViewIsValid()) {
        QMX::QLog::LogError(prefix, "Required fields are missing in the dialog view.");
        return;
    }
    // An authored Hyperlink is kept, so a text does not get a second one.
    for (engine::Text* text : {mainText.get(), footerText.get()})
        if (!text->GetComponent<Hyperlink>()) text->gameObject()->AddComponent<Hyperlink>();
    Refresh(engine::Application::isDebugBuild() ? forceLanguage : std::string());
    acceptPolicyButton.get()->onClick().AddListener([] { QGenericGDPR::AcceptPolicy(); });
}

std::vector<engine::Text*> GDPRView::Texts() const {
    std::vector<engine::Text*> out;
    for (const auto* ref : {&headerText, &mainText, &footerText, &adsConsentToggleText, &acceptPolicyButtonText})
        if (engine::Text* t = ref->get()) out.push_back(t);
    return out;
}

// Can be called again for another language, since it starts from the table's text, where {0} is
// still in place. Without a GDPRConfig the texts are English and the fonts stay as authored.
void GDPRView::Refresh(const std::string& forceLang) {
    const GDPRTranslationsProvider::GDPRTranslation* translation = &GDPRTranslationsProvider::DefaultTranslation();
    if (QMX::QConfigs::HasConfig<GDPRConfig>()) {
        const GDPRConfig* config = QMX::QConfigs::GetConfig<GDPRConfig>();
        translation = &GDPRTranslationsProvider::GetTranslation(config, forceLang);
        ApplyTranslationFont(translation->lang, config);
    }
    char hex[8];
    // Six digits and the terminator fit because Channel never exceeds two hex digits; the default
    // link colour gives 0000FF.
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", Channel(linkColor.r), Channel(linkColor.g), Channel(linkColor.b));
    if (engine::Text* t = headerText.get()) t->set_text(translation->header);
    if (engine::Text* t = mainText.get()) t->set_text(ReplaceAll(translation->policy, "{0}", hex));
    if (engine::Text* t = footerText.get()) t->set_text(ReplaceAll(translation->footer, "{0}", hex));
    if (engine::Text* t = adsConsentToggleText.get()) t->set_text(translation->toggle);
    if (engine::Text* t = acceptPolicyButtonText.get()) t->set_text(translation->button);
    for (const ColorScheme& scheme : elements)
        for (const auto& graphic : scheme.objects)
            if (engine::Graphic* g = graphic.get()) g->set_color(scheme.color);
}

// The first entry with the language's exact key decides, even if its font is empty: then
// defaultFont applies and later entries for that key are ignored. An "es" entry does not serve
// "es-mx".
void GDPRView::ApplyTranslationFont(const std::string& lang, const GDPRConfig* config) {
    if (!config) return;
    std::string font = defaultFont;
    for (const TranslationFont& entry : customFonts) {
        if (entry.key != lang) continue;
        if (!entry.font.empty()) font = entry.font;
        break;
    }
    for (engine::Text* t : Texts()) t->set_font(font);
}

void Hyperlink::Reflect(engine::TypeBuilder<Hyperlink>& b) { b.field("hyperlink", &Hyperlink::hyperlink); }
ENGINE_REGISTER(Hyperlink);

void Hyperlink::Awake() { hyperlink = GetComponent<engine::Text>(); }

void Hyperlink::OnPointerClick(engine::PointerEventData& e) {
    const engine::Text* text = hyperlink.get();
    if (!text) return;
    // A negative index means the tap missed every link. The index counts links in text order, so
    // it is checked against the freshly parsed list before use.
    const int index = text->FindIntersectingLink(e.position, nullptr);
    if (index < 0) return;
    const engine::ParsedText parsed = text->Parse();
    if (index < static_cast<int>(parsed.links.size())) engine::Application::OpenURL(parsed.links[index].id);
}

}  // namespace QMXEXT
