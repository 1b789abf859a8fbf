#pragma once
// Helpers of the economy's design-sheet cells.
#include <string_view>
#include <vector>

#include "economy/ItemData.h"

class Utilities {
public:
    // Appends the records of a currency list ("CO:100 HC:5"), in text order.
    // A piece that is not code:whole-number is skipped with an error line.
    static void ParseCurrencies(std::string_view data, std::vector<ItemData>& list);
};
