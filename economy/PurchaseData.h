#pragma once
// Price currencies.
class Item;

class PurchaseData {
public:
    enum class CURRENCY { RewardedVideo = 1, Gem = 10, Coin = 11, PerkToken = 12, Key = 13, Energy = 14, None = 100 };
    class CurrencyCodes {
    public:
        static Item* GetCurrencyItem(CURRENCY currency);
    };
};
