/*
 * Answers the default locale by taking the override, or else the environment, and letting Parse
 * split it. The mutex guards the override and the failure flag, so they can be set from another
 * thread than the one asking.
 */
#include "platform/native/DeviceLocale.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "engine/Player.h"

namespace platform {
namespace {
struct State {
    std::mutex mutex;
    std::optional<std::string> overrideLocale;
    bool failing = false;
};
State& S() {
    static State s;
    return s;
}
const bool g_reset = [] {
    engine::EngineReset::Register("DeviceLocale", [] { DeviceLocale::Reset(); });
    return true;
}();

std::string EnvironmentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // A variable set to an empty text is skipped like an unset one.
        if (v && *v) return v;
    }
    return {};
}
}  // namespace

std::optional<LocaleInfo> DeviceLocale::Parse(const std::string& locale) {
    std::string s = locale.substr(0, locale.find_first_of(".@"));
    if (s.empty() || s == "C" || s == "POSIX") return std::nullopt;
    LocaleInfo info;
    const size_t first = s.find_first_of("_-");
    info.language = s.substr(0, first);
    // "zh_Hant_TW" gives language "zh" and country "TW"; "de" has no separator and leaves the
    // country empty.
    if (first != std::string::npos) info.country = s.substr(s.find_last_of("_-") + 1);
    // "_US" has no language and counts as no locale.
    if (info.language.empty()) return std::nullopt;
    return info;
}

std::optional<LocaleInfo> DeviceLocale::GetDefault() {
    std::string locale;
    {
        std::lock_guard lock(S().mutex);
        if (S().failing) throw std::runtime_error("java.util.Locale: getDefault failed");
        locale = S().overrideLocale ? *S().overrideLocale : EnvironmentLocale();
    }
    return Parse(locale);
}

void DeviceLocale::SetOverride(std::string locale) {
    std::lock_guard lock(S().mutex);
    if (locale.empty()) S().overrideLocale.reset();
    else S().overrideLocale = std::move(locale);
}

void DeviceLocale::SetFailure(bool failing) {
    std::lock_guard lock(S().mutex);
    S().failing = failing;
}

void DeviceLocale::Reset() {
    // The fields are cleared one by one because the mutex in State cannot be assigned.
    std::lock_guard lock(S().mutex);
    S().overrideLocale.reset();
    S().failing = false;
}

}  // namespace platform
