/*
 * Wraps the engine's preference store so that a successful change is followed by a save. Setters
 * and deletions pass their result through Saved, directly or by way of SetInt and SetString. Types
 * the store calls used here do not take are mapped onto others: bool onto int, 64-bit and unsigned
 * values onto text.
 */
#include "framework/QPlayerPrefs.h"

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "framework/PrefsText.h"

namespace QMX {

namespace {
// Skips the save when the change was not committed. The result reports the commit alone and says
// nothing about Save().
bool Saved(bool committed) {
    if (committed && !engine::Application::isEditor()) engine::PlayerPrefs::Save();
    return committed;
}
}  // namespace

// Goes through SetInt, which already saves, so no second save is needed.
bool QPlayerPrefs::SetBool(const std::string& key, bool value) { return SetInt(key, value ? 1 : 0); }
bool QPlayerPrefs::GetBool(const std::string& key, bool defaultValue) {
    return engine::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) > 0;
}

bool QPlayerPrefs::SetInt(const std::string& key, int value) { return Saved(engine::PlayerPrefs::SetInt(key, value)); }
int QPlayerPrefs::GetInt(const std::string& key, int defaultValue) { return engine::PlayerPrefs::GetInt(key, defaultValue); }

bool QPlayerPrefs::SetFloat(const std::string& key, float value) {
    return Saved(engine::PlayerPrefs::SetFloat(key, value));
}
float QPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return engine::PlayerPrefs::GetFloat(key, defaultValue);
}

bool QPlayerPrefs::SetString(const std::string& key, const std::string& value) {
    return Saved(engine::PlayerPrefs::SetString(key, value));
}
std::string QPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return engine::PlayerPrefs::GetString(key, defaultValue);
}

// Text keeps values such as 5000000000 that do not fit a 32-bit int.
bool QPlayerPrefs::SetLong(const std::string& key, int64_t value) { return SetString(key, std::to_string(value)); }
int64_t QPlayerPrefs::GetLong(const std::string& key, int64_t defaultValue) {
    if (!HasKey(key)) return defaultValue;
    return PrefsText::ParseInt64(GetString(key)).value_or(defaultValue);
}

bool QPlayerPrefs::SetUInt(const std::string& key, uint32_t value) { return SetString(key, std::to_string(value)); }
uint32_t QPlayerPrefs::GetUInt(const std::string& key, uint32_t defaultValue) {
    if (!HasKey(key)) return defaultValue;
    // Text that is present but cannot be parsed falls back to the default, just like a missing
    // key.
    return PrefsText::ParseUInt32(GetString(key)).value_or(defaultValue);
}

bool QPlayerPrefs::HasKey(const std::string& key) { return engine::PlayerPrefs::HasKey(key); }
bool QPlayerPrefs::DeleteKey(const std::string& key) { return Saved(engine::PlayerPrefs::DeleteKey(key)); }
bool QPlayerPrefs::DeleteAll() { return Saved(engine::PlayerPrefs::DeleteAll()); }

}  // namespace QMX
