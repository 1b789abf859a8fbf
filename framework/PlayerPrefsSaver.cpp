/*
 * Sends each typed value down one of two paths. Without a cipher it goes to the QPlayerPrefs call
 * of its type; with one it becomes text, is encrypted by StoreText and comes back through
 * StoredText. The two paths store different forms, so a key should be read with the same cipher
 * setting it was written with.
 */
#include "framework/PlayerPrefsSaver.h"

#include "framework/PrefsText.h"

namespace QMX {

// SetCustom comes here without a cipher too, so encryption may be null. When CanStore refuses, the
// stored value is left as it was.
void PlayerPrefsSaver::StoreText(const std::string& key, const std::string& text) {
    if (!SecurePPHelper::CanStore(encryption, key)) return;
    QPlayerPrefs::SetString(key, SecurePPHelper::EncryptString(text, encryption));
}

std::optional<std::string> PlayerPrefsSaver::StoredText(const std::string& key) const {
    return SecurePPHelper::DecryptString(QPlayerPrefs::GetString(key), encryption);
}

namespace {
// Parses the decrypted text; the default when the key is missing or nothing reads.
template <class T, class Parse>
T ReadEncrypted(const std::string& key, const std::optional<std::string>& text, const T& defaultValue, Parse parse) {
    // The callers decrypt before this call, so the text of a missing key is discarded here rather
    // than parsed.
    if (!QPlayerPrefs::HasKey(key) || !text) return defaultValue;
    return parse(*text).value_or(defaultValue);
}
}  // namespace

void PlayerPrefsSaver::SetBool(const std::string& key, bool value) {
    if (!encryption) QPlayerPrefs::SetBool(key, value);
    else StoreText(key, PrefsText::BoolText(value));
}
bool PlayerPrefsSaver::GetBool(const std::string& key, bool defaultValue) const {
    if (!encryption) return QPlayerPrefs::GetBool(key, defaultValue);
    return ReadEncrypted(key, StoredText(key), defaultValue, PrefsText::ParseBool);
}

void PlayerPrefsSaver::SetInt(const std::string& key, int value) {
    if (!encryption) QPlayerPrefs::SetInt(key, value);
    else StoreText(key, std::to_string(value));
}
int PlayerPrefsSaver::GetInt(const std::string& key, int defaultValue) const {
    if (!encryption) return QPlayerPrefs::GetInt(key, defaultValue);
    return ReadEncrypted(key, StoredText(key), defaultValue, PrefsText::ParseInt32);
}

void PlayerPrefsSaver::SetLong(const std::string& key, int64_t value) {
    if (!encryption) QPlayerPrefs::SetLong(key, value);
    else StoreText(key, std::to_string(value));
}
int64_t PlayerPrefsSaver::GetLong(const std::string& key, int64_t defaultValue) const {
    if (!encryption) return QPlayerPrefs::GetLong(key, defaultValue);
    return ReadEncrypted(key, StoredText(key), defaultValue, PrefsText::ParseInt64);
}

void PlayerPrefsSaver::SetFloat(const std::string& key, float value) {
    // The cipher path uses FloatText, not std::to_string, whose six fixed decimals would turn
    // 0.0000001 into zero.
    if (!encryption) QPlayerPrefs::SetFloat(key, value);
    else StoreText(key, PrefsText::FloatText(value));
}
float PlayerPrefsSaver::GetFloat(const std::string& key, float defaultValue) const {
    if (!encryption) return QPlayerPrefs::GetFloat(key, defaultValue);
    return ReadEncrypted(key, StoredText(key), defaultValue, PrefsText::ParseFloat);
}

void PlayerPrefsSaver::SetString(const std::string& key, const std::string& value) {
    if (!encryption) QPlayerPrefs::SetString(key, value);
    else StoreText(key, value);
}
std::string PlayerPrefsSaver::GetString(const std::string& key, const std::string& defaultValue) const {
    if (!encryption) return QPlayerPrefs::GetString(key, defaultValue);
    // Checked before StoredText, so a missing key gives the default without a decryption.
    if (!QPlayerPrefs::HasKey(key)) return defaultValue;
    // A text that decrypts to an empty string is returned as such; the default replaces a failed
    // decryption.
    return StoredText(key).value_or(defaultValue);
}

}  // namespace QMX
