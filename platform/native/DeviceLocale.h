#pragma once
// The device's default locale, as the phone's own locale class answers it.
// Headless it comes from the process environment (LC_ALL, then LC_MESSAGES,
// then LANG; the first one set wins), unless the runner's --locale overrides it.
// "en_US.UTF-8" gives language "en" and country "US"; "C", "POSIX" and an empty
// value mean no locale.
#include <optional>
#include <string>

namespace platform {

struct LocaleInfo {
    std::string language;
    std::string country;
};

class DeviceLocale {
public:
    // The default locale, or none. Throws std::runtime_error while a failure is injected.
    static std::optional<LocaleInfo> GetDefault();
    // Reads one locale text: the codeset (".UTF-8") and any "@modifier" are dropped,
    // then the first part before "_" or "-" is the language and the last one the country.
    static std::optional<LocaleInfo> Parse(const std::string& locale);

    // Overrides the environment (empty: back to the environment).
    static void SetOverride(std::string locale);
    // Makes GetDefault throw (tests of the bridge's failure path).
    static void SetFailure(bool failing);
    static void Reset();
};

}  // namespace platform
