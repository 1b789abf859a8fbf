#pragma once
// A list of texts kept under one preference key, joined by one separator
// character. Elements must not contain the separator: such an element reads
// back as several.
#include <optional>
#include <string>
#include <vector>

#include "framework/CustomPP.h"

namespace QMX {

class BlowFish;

class StringArrayPP {
public:
    StringArrayPP(std::string key, char separator);

    // The stored elements; none when nothing or the empty text is stored.
    std::optional<std::vector<std::string>> Value() const;
    // None clears the list.
    void set_Value(const std::optional<std::vector<std::string>>& value);

    void Add(const std::string& element);
    bool HasElement(const std::string& element) const;
    void AddUnique(const std::string& element);
    // Stores the empty text; the key stays.
    void Clear();

    const std::string& Key() const { return pref.Key(); }

private:
    StringPP pref;
    char separator;
};

// Each element is encrypted on its own, so the stored text is the cipher
// texts joined by the separator.
class SecureStringArrayPP {
public:
    // The cipher must outlive this object.
    SecureStringArrayPP(std::string key, char separator, const BlowFish* encryption);

    // None also when a stored element cannot be decrypted.
    std::optional<std::vector<std::string>> Value() const;
    void set_Value(const std::optional<std::vector<std::string>>& value);

    void Add(const std::string& element);
    bool HasElement(const std::string& element) const;
    void AddUnique(const std::string& element);
    void Clear();

private:
    std::string Encrypt(const std::string& element) const;

    StringArrayPP pref;
    const BlowFish* encryption;
};

}  // namespace QMX
