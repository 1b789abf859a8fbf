/*
 * Builds lower-case language, country and region texts and supplies the device's own through a
 * provider chosen by platform. GetCountryCode asks Provider for one shared instance, which is
 * created on demand and kept until the reset hook drops it. A std::exception from the platform
 * call ends here as a logged error and an empty result.
 */
#include "framework/CountryCode.h"

#include <exception>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "platform/native/DeviceLocale.h"

namespace QMXEXT {
namespace {
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}  // namespace

CountryCode::CountryCode(const std::string& language, const std::string& country, const std::string& region)
    : Language(Lower(language)), Country(Lower(country)), Region(Lower(region)) {}

CountryCode::CountryCode(const std::string& countryCode) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The index runs one past the last character so that the end of the text closes the final
    // part: "es-MX" is cut at 2 and at 5 into "es" and "mx". Empty text still gives one empty
    // part, so only four or more parts reach the last branch.
    for (size_t i = 0; i <= countryCode.size(); ++i) {
        if (i == countryCode.size() || countryCode[i] == '-' || countryCode[i] == '_') {
            parts.push_back(Lower(countryCode.substr(start, i - start)));
            start = i + 1;
        }
    }
    if (parts.size() == 3) {
        Language = parts[0], Country = parts[1], Region = parts[2];
    } else if (parts.size() == 2) {
        Language = parts[0], Country = parts[1];
    } else if (parts.size() == 1) {
        Language = parts[0];
    } else {
        Language = "en", Country = "us";
    }
}

std::optional<CountryCode> AndroidCountryCodeProvider::ReadCountryCodeFromLocale() {
    std::optional<platform::LocaleInfo> locale = platform::DeviceLocale::GetDefault();
    if (!locale) return std::nullopt;
    return CountryCode(locale->language, locale->country, "");
}

ICountryCodeProvider& QNativeCountryCode::Provider() {
    // The static local registers the hook once, however often the provider is recreated after a
    // reset.
    static const bool registered = [] {
        engine::EngineReset::Register("QNativeCountryCode", [] { countryCodeProvider.reset(); });
        return true;
    }();
    (void)registered;
    if (!countryCodeProvider) {
        if (engine::Application::platform() == engine::RuntimePlatform::Android)
            countryCodeProvider = std::make_unique<AndroidCountryCodeProvider>();
        else
            countryCodeProvider = std::make_unique<DefaultCountryCodeProvider>();
    }
    return *countryCodeProvider;
}

std::optional<CountryCode> QNativeCountryCode::GetCountryCode() {
    try {
        return Provider().GetCountryCode();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("QNativeCountryCode: the device locale could not be read: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace QMXEXT
