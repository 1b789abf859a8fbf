#pragma once
// Price currencies of the design sheets and their two-letter codes.
#include <string>
#include <string_view>

class Item;

class PurchaseData {
public:
    enum class CURRENCY { RewardedVideo = 1, Gem = 10, Coin = 11, PerkToken = 12, Key = 13, Energy = 14, None = 100 };

    class CurrencyCodes {
    public:
        // "RV", "HC", "CO", "PE", "KE"; anything else is None, with an error line.
        static CURRENCY GetCurrencyFromCode(std::string_view code);
        // The currency's item; none for RewardedVideo, none with an error line for None.
        static Item* GetCurrencyItem(CURRENCY currency);
    };

    static const char* ToString(CURRENCY currency);

    // Defined in economy/LootBoxData.h.
    class LootBoxData;
    class CurrencyPurchaseData;
};
