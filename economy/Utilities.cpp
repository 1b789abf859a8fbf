/*
 * Turns a whitespace-separated currency list into item records. ParseCurrencies cuts out one piece
 * at a time, splits it at the first colon and appends a record for each readable number, keeping
 * what the list already held.
 */
#include "economy/Utilities.h"

#include <cctype>
#include <charconv>
#include <string>

#include "engine/Log.h"

namespace {
// Returns a narrower view of the same characters, without copying; text of whitespace alone
// becomes empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}
}  // namespace

void Utilities::ParseCurrencies(std::string_view data, std::vector<ItemData>& list) {
    size_t i = 0;
    while (i < data.size()) {
        while (i < data.size() && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
        size_t end = i;
        while (end < data.size() && !std::isspace(static_cast<unsigned char>(data[end]))) ++end;
        if (end == i) break;
        const std::string_view piece = data.substr(i, end - i);
        // Moved on before the piece is checked, so the continue below cannot read the same piece
        // again.
        i = end;

        const size_t colon = piece.find(':');
        const std::string_view code = Trim(piece.substr(0, colon));
        const std::string_view number = colon == std::string_view::npos ? std::string_view() : Trim(piece.substr(colon + 1));
        int quantity = 0;
        const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), quantity);
        // The whole text must be a number that fits an int: "CO:12x" stops at the x and is
        // skipped. A space after the colon splits "CO: 100" into two pieces, and both are skipped.
        if (number.empty() || ec != std::errc() || ptr != number.data() + number.size()) {
            engine::Debug::LogError("Couldn't read the currency entry: " + std::string(piece));
            continue;
        }
        list.emplace_back(PurchaseData::CurrencyCodes::GetCurrencyFromCode(code), quantity);
    }
}
