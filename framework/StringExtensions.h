#pragma once
// Text helpers. A missing text is std::nullopt.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QMX {

class StringExtensions {
public:
    static bool IsNullOrEmpty(std::optional<std::string_view> text);
    static bool IsNotEmpty(std::optional<std::string_view> text);
    // "AdsManagerConfig" -> "ads_manager_config": every capital A-Z after the
    // first character (and not right after a line feed) gets a "_" before it,
    // then ASCII letters are lower-cased.
    static std::string CamelCaseToUnderscores(std::string_view text);
    // The parts between '.' characters, empty parts kept.
    static std::vector<std::string> SplitByDot(std::string_view key);
};

}  // namespace QMX
