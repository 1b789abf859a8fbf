#pragma once
// The consent dialog's texts in 14 languages. Links are rich-text link tags
// whose id is the address, around a colour tag "#{0}" ({0}: the view's link
// colour) around an underline tag.
#include <string>
#include <vector>

#include "engine/Application.h"

namespace QMXEXT {

class GDPRConfig;

class GDPRTranslationsProvider {
public:
    struct GDPRTranslation {
        std::string lang;
        engine::SystemLanguage langType = engine::SystemLanguage::Unknown;
        std::string header, policy, footer, toggle, button;
    };

    // The publisher's pages, read from the settings file "Settings/GDPRLinks".
    static const std::string& AD_PARTNERS_LINK();
    static const std::string& PRIVACY_POLICY_LINK();
    static const std::string& TERMS_OF_USE_LINK();

    static const std::vector<GDPRTranslation>& Translations();
    // English.
    static const GDPRTranslation& DefaultTranslation() { return Translations().front(); }
    // By the system language unless a language is forced; then by the device's
    // language-country code ("es-mx"), then its language; English otherwise.
    static const GDPRTranslation& GetTranslation(const GDPRConfig* config, const std::string& forceLang);
};

}  // namespace QMXEXT
