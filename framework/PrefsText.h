#pragma once
// Texts of preference values in the invariant culture, and their strict reading.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace QMX::PrefsText {

// Optional white space around an optional sign and decimal digits; none
// when anything else is there or the value is out of range.
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<uint32_t> ParseUInt32(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
// "True" or "False" in any case, with optional white space around.
std::optional<bool> ParseBool(std::string_view text);

std::string FloatText(float value);
inline const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace QMX::PrefsText
