#include "framework/StringExtensions.h"

namespace QMX {

bool StringExtensions::IsNullOrEmpty(std::optional<std::string_view> text) { return !text || text->empty(); }

bool StringExtensions::IsNotEmpty(std::optional<std::string_view> text) { return !IsNullOrEmpty(text); }

std::string StringExtensions::CamelCaseToUnderscores(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool capital = c >= 'A' && c <= 'Z';
        // Same as the pattern "(?<=.)([A-Z])": '.' is any character but a line feed.
        if (capital && i > 0 && text[i - 1] != '\n') out.push_back('_');
        out.push_back(capital ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

std::vector<std::string> StringExtensions::SplitByDot(std::string_view key) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = key.find('.', start);
        parts.emplace_back(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

}  // namespace QMX
