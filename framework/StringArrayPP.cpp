/*
 * Packs a list of texts into one preference string and splits it again on each read; no parsed
 * copy is kept in the object. The secure class puts encryption in front of the plain one: elements
 * are encrypted one by one before they are joined, and decrypted after the split. Its writes first
 * ask CanStore, while clearing does not.
 */
#include "framework/StringArrayPP.h"

#include <algorithm>

#include "framework/SecurePPHelper.h"

namespace QMX {

StringArrayPP::StringArrayPP(std::string key, char separator_) : pref(std::move(key), ""), separator(separator_) {}

std::optional<std::vector<std::string>> StringArrayPP::Value() const {
    const std::string text = pref.Value();
    if (text.empty()) return std::nullopt;
    std::vector<std::string> out;
    size_t start = 0;
    // Each separator ends an element, so empty ones survive: with ',' the text "a,,b" gives "a",
    // "" and "b". The rest after the last separator is added below, which also covers a text
    // without any.
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

void StringArrayPP::set_Value(const std::optional<std::vector<std::string>>& value) {
    if (!value) {
        Clear();
        return;
    }
    std::string joined;
    for (size_t i = 0; i < value->size(); ++i) {
        if (i) joined.push_back(separator);
        joined += (*value)[i];
    }
    // An empty list and a list of one empty element both join to the empty text, so both read back
    // as none.
    pref.set_Value(joined);
}

void StringArrayPP::Add(const std::string& element) {
    const std::string text = pref.Value();
    // The first element goes in without a separator; otherwise the list would read back with an
    // empty element in front.
    pref.set_Value(text.empty() ? element : text + separator + element);
}

bool StringArrayPP::HasElement(const std::string& element) const {
    const auto value = Value();
    return value && std::find(value->begin(), value->end(), element) != value->end();
}

void StringArrayPP::AddUnique(const std::string& element) {
    if (!HasElement(element)) Add(element);
}

void StringArrayPP::Clear() { pref.set_Value(""); }

// The separator must be a character that the encrypted text cannot contain, or the split would cut
// a cipher text in two.
SecureStringArrayPP::SecureStringArrayPP(std::string key, char separator, const BlowFish* encryption_)
    : pref(std::move(key), separator), encryption(encryption_) {}

std::string SecureStringArrayPP::Encrypt(const std::string& element) const {
    return SecurePPHelper::EncryptString(element, encryption);
}

std::optional<std::vector<std::string>> SecureStringArrayPP::Value() const {
    auto stored = pref.Value();
    if (!stored) return std::nullopt;
    for (std::string& element : *stored) {
        auto plain = SecurePPHelper::DecryptString(element, encryption);
        // One unreadable element discards the whole result, so callers do not get a partly
        // decrypted list.
        if (!plain) return std::nullopt;
        element = std::move(*plain);
    }
    return stored;
}

void SecureStringArrayPP::set_Value(const std::optional<std::vector<std::string>>& value) {
    if (!value) {
        pref.Clear();
        return;
    }
    // Checked before anything is written, so a refusal leaves the stored list as it was.
    if (!SecurePPHelper::CanStore(encryption, pref.Key())) return;
    std::vector<std::string> encrypted;
    encrypted.reserve(value->size());
    for (const std::string& element : *value) encrypted.push_back(Encrypt(element));
    pref.set_Value(encrypted);
}

void SecureStringArrayPP::Add(const std::string& element) {
    if (SecurePPHelper::CanStore(encryption, pref.Key())) pref.Add(Encrypt(element));
}
// Compares cipher texts without decrypting, so a match depends on equal elements being encrypted
// to equal texts. AddUnique relies on the same.
bool SecureStringArrayPP::HasElement(const std::string& element) const { return pref.HasElement(Encrypt(element)); }
void SecureStringArrayPP::AddUnique(const std::string& element) {
    if (SecurePPHelper::CanStore(encryption, pref.Key())) pref.AddUnique(Encrypt(element));
}
void SecureStringArrayPP::Clear() { pref.Clear(); }

}  // namespace QMX
