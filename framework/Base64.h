#pragma once
// Base64 with the standard alphabet and padding.
#include <optional>
#include <string>
#include <string_view>

namespace QMX::Base64 {

std::string Encode(std::string_view bytes);
// None unless the text is well-formed: a multiple of 4 characters of the
// alphabet, with at most two "=" at the end.
std::optional<std::string> Decode(std::string_view text);

}  // namespace QMX::Base64
