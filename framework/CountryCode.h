#pragma once
// The device's language and country for framework features (the consent
// dialog). Texts are stored in lower case.
#include <memory>
#include <optional>
#include <string>

namespace QMXEXT {

class CountryCode {
public:
    CountryCode(const std::string& language, const std::string& country, const std::string& region);
    // "es-MX", "zh_Hant_TW": split at every "-" and "_"; three parts give language,
    // country and region, two language and country, one the language only; any
    // other count gives "en", "us" and no region.
    explicit CountryCode(const std::string& countryCode);

    std::string Language, Country, Region;

    // "es-mx".
    std::string GetCountryCode() const { return Language + "-" + Country; }
};

class ICountryCodeProvider {
public:
    virtual ~ICountryCodeProvider() = default;
    virtual std::optional<CountryCode> GetCountryCode() = 0;
};

// Platforms without a locale bridge.
class DefaultCountryCodeProvider : public ICountryCodeProvider {
public:
    std::optional<CountryCode> GetCountryCode() override { return CountryCode("en", "US", ""); }
};

// The device's default locale through the native bridge.
class AndroidCountryCodeProvider : public ICountryCodeProvider {
public:
    // Throws what the bridge throws.
    std::optional<CountryCode> GetCountryCode() override { return ReadCountryCodeFromLocale(); }

private:
    static std::optional<CountryCode> ReadCountryCodeFromLocale();
};

class QNativeCountryCode {
public:
    // A new object on each call; none when the device has no locale or the
    // platform call fails (the failure is logged).
    static std::optional<CountryCode> GetCountryCode();

private:
    // The provider of the platform the application runs on, chosen at first use.
    static ICountryCodeProvider& Provider();
    static inline std::unique_ptr<ICountryCodeProvider> countryCodeProvider;
};

}  // namespace QMXEXT
