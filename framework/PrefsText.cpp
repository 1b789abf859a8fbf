/*
 * Reads numbers and booleans from text, giving an empty optional instead of a partial result or a
 * clamped value. The three integer readers share one template, which trims, splits off the sign
 * and checks the digits before converting. Float reading and writing are handed to the shared
 * number helpers, with a range check added on reading.
 */
#include "framework/PrefsText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "framework/NetNumber.h"
#include "framework/NumberText.h"

namespace QMX::PrefsText {

namespace {
std::string_view Trim(std::string_view t) {
    // Besides the space, this covers the codes 9 to 13, from tab to carriage return, whatever the
    // locale.
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    return t;
}

template <class Int>
std::optional<Int> ParseWhole(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A second sign or a space after the sign fails here, so "+-5" and "- 5" give none.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    if constexpr (std::is_unsigned_v<Int>) {
        // "-0" is zero; any other negative value is out of range.
        if (negative) return text.find_first_not_of('0') == std::string_view::npos ? std::optional<Int>(0) : std::nullopt;
    }
    // from_chars takes no leading plus, so only a minus is put back. Converting it together with
    // the digits lets the lowest value through: "-2147483648" fits int32_t, while "2147483648" is
    // out of range.
    const std::string signedText = (negative ? "-" : "") + std::string(text);
    Int value{};
    const auto [end, ec] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    if (ec != std::errc() || end != signedText.data() + signedText.size()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<int64_t> ParseInt64(std::string_view text) { return ParseWhole<int64_t>(text); }
std::optional<int32_t> ParseInt32(std::string_view text) { return ParseWhole<int32_t>(text); }
std::optional<uint32_t> ParseUInt32(std::string_view text) { return ParseWhole<uint32_t>(text); }

std::optional<float> ParseFloat(std::string_view text) {
    const std::optional<double> d = NetNumber::ParseDouble(text);
    if (!d) return std::nullopt;
    // Casting a finite double beyond the float range is undefined, so 1e39 gives none. Infinities
    // and NaN skip this test.
    if (std::isfinite(*d) && std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*d);
}

std::optional<bool> ParseBool(std::string_view text) {
    text = Trim(text);
    // Only a is lowered, so b must already be lower case. The unsigned char cast keeps tolower
    // defined for negative char values.
    const auto equalsIgnoreCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
        return true;
    };
    if (equalsIgnoreCase(text, "true")) return true;
    if (equalsIgnoreCase(text, "false")) return false;
    return std::nullopt;
}

std::string FloatText(float value) { return NumberText::RoundTrip(value); }

}  // namespace QMX::PrefsText
