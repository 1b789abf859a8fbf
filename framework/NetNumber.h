#pragma once
// Number reading in the invariant culture with every number style allowed:
// white space, leading or trailing sign, parentheses for negative values,
// the currency sign (U+00A4), thousands separators, decimal point and exponent.
#include <cstdint>
#include <optional>
#include <string_view>

namespace QMX::NetNumber {

// Whole numbers only (no decimal point, no exponent); none on any
// malformed text or a value outside the 64-bit range.
std::optional<int64_t> ParseInt64(std::string_view text);
// None on malformed text or a value beyond the range of a double.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace QMX::NetNumber
