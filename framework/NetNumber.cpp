/*
 * Reads integers and doubles from text in two stages. Split checks the whole text and sorts it
 * into sign, integer digits, fraction and exponent; the two parsers then build the value from
 * those digits and check its range. Currency marks and thousands separators are gone by then, and
 * the sign is applied last.
 */
#include "framework/NetNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace QMX::NetNumber {

namespace {

// The two UTF-8 bytes of U+00A4, so a match advances the index by two.
constexpr std::string_view CURRENCY = "\xC2\xA4";

struct Parts {
    bool negative = false;
    std::string integer;
    std::string fraction;
    std::string exponent;  // with its sign, empty when none
};

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Succeeds when the whole text is consumed and holds at least one digit. On failure parts may be
// half filled, so callers must not use it.
bool Split(std::string_view s, bool allowFloat, Parts& parts) {
    size_t i = 0;
    bool sign = false, parens = false, currency = false;
    const auto at = [&](size_t k) { return k < s.size() ? s[k] : '\0'; };
    // Leading white space, sign or parenthesis, currency sign, in any order.
    while (i < s.size()) {
        const char c = s[i];
        // White space is skipped before the sign but not after it: " -5" passes, while "- 5" stops
        // here and fails for lack of digits.
        if (IsSpace(c) && !sign) {
            ++i;
        } else if ((c == '+' || c == '-') && !sign) {
            sign = true, parts.negative = c == '-', ++i;
        } else if (c == '(' && !sign) {
            // A parenthesis takes the place of the sign, so "(5)" is -5 and "(-5)" is rejected.
            sign = parens = true, parts.negative = true, ++i;
        } else if (!currency && s.substr(i, CURRENCY.size()) == CURRENCY) {
            currency = true, i += CURRENCY.size();
        } else {
            break;
        }
    }
    bool digits = false, point = false;
    while (i < s.size()) {
        const char c = s[i];
        if (IsDigit(c)) {
            (point ? parts.fraction : parts.integer).push_back(c);
            digits = true, ++i;
        } else if (c == '.' && allowFloat && !point) {
            point = true, ++i;
        } else if (c == ',' && digits && !point) {
            // Group sizes are not checked: "1,2" reads as 12.
            ++i;
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (allowFloat && (at(i) == 'e' || at(i) == 'E')) {
        size_t k = i + 1;
        std::string exponent;
        if (at(k) == '+' || at(k) == '-') exponent.push_back(s[k++]);
        // An e without digits after it is not consumed, so i stays on it and the final check
        // rejects "5e".
        if (IsDigit(at(k))) {
            while (IsDigit(at(k))) exponent.push_back(s[k++]);
            parts.exponent = exponent;
            i = k;
        }
    }
    // Trailing white space, sign, closing parenthesis, currency sign.
    while (i < s.size()) {
        const char c = s[i];
        if (IsSpace(c)) {
            ++i;
        } else if ((c == '+' || c == '-') && !sign) {
            sign = true, parts.negative = c == '-', ++i;
        } else if (c == ')' && parens) {
            parens = false, ++i;
        } else if (!currency && s.substr(i, CURRENCY.size()) == CURRENCY) {
            currency = true, i += CURRENCY.size();
        } else {
            break;
        }
    }
    return i == s.size() && !parens;
}

// Position of the first significant digit relative to the point (1 for 1.5, -2 for 0.005).
int64_t DecimalMagnitude(const Parts& parts) {
    int64_t exponent = 0;
    const bool negative = !parts.exponent.empty() && parts.exponent[0] == '-';
    for (char c : parts.exponent) {
        // The cap keeps a very long exponent from overflowing while leaving it far beyond the
        // range of a double.
        if (IsDigit(c)) exponent = std::min<int64_t>(exponent * 10 + (c - '0'), int64_t{1} << 40);
    }
    if (negative) exponent = -exponent;
    const size_t firstInteger = parts.integer.find_first_not_of('0');
    if (firstInteger != std::string::npos) return static_cast<int64_t>(parts.integer.size() - firstInteger) + exponent;
    const size_t firstFraction = parts.fraction.find_first_not_of('0');
    if (firstFraction == std::string::npos) return 0;
    return exponent - static_cast<int64_t>(firstFraction);
}

}  // namespace

std::optional<int64_t> ParseInt64(std::string_view text) {
    Parts parts;
    if (!Split(text, false, parts)) return std::nullopt;
    // The negative side reaches one further: -9223372036854775808 is accepted, the same digits
    // without a sign are not.
    const uint64_t limit = parts.negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t value = 0;
    for (char c : parts.integer) {
        const uint64_t d = static_cast<uint64_t>(c - '0');
        // Tests whether value * 10 + d would pass the limit without computing it, since the
        // product could wrap around.
        if (value > (limit - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    if (!parts.negative) return static_cast<int64_t>(value);
    // 2^63 has no positive int64_t to negate, so the minimum is returned directly.
    return value == (uint64_t{1} << 63) ? INT64_MIN : -static_cast<int64_t>(value);
}

std::optional<double> ParseDouble(std::string_view text) {
    Parts parts;
    if (!Split(text, true, parts)) return std::nullopt;
    std::string plain = (parts.integer.empty() ? "0" : parts.integer);
    if (!parts.fraction.empty()) plain += "." + parts.fraction;
    if (!parts.exponent.empty()) plain += "e" + parts.exponent;
    double value = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large does not parse.
        if (DecimalMagnitude(parts) > 0) return std::nullopt;
        value = 0;
    } else if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) {
        return std::nullopt;
    }
    return parts.negative ? -value : value;
}

}  // namespace QMX::NetNumber
