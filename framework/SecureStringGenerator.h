#pragma once
// Random texts of letters and digits from the operating system's secure random source.
#include <string>
#include <string_view>

namespace QMX {

class SecureStringGenerator {
public:
    static constexpr std::string_view VALID_CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

    // `length` characters (none for 0 or less); empty when the secure source fails.
    static std::string RandomString(int length);
};

}  // namespace QMX
