#pragma once
// A loot box (one LootBoxes row) with its rolled prize, and a currency pack
// (one CurrencyPurchases row). Each box record is rolled once, when built.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "economy/ItemData.h"

class ItemGear;

class PurchaseData::LootBoxData {
public:
    struct PrizeData {
        enum class TIER { Low = 0, Medium = 1, High = 2 };
        struct GearData {
            engine::Ref<ItemGear> GearItem;
            int Count = 0;
            TIER PrizeTier = TIER::Low;
        };
        std::vector<GearData> Gear;
        int Coins = 0;
        TIER CoinPrizeTier = TIER::Low;
        int PerkTokens = 0;
        TIER PerkTokenPrizeTier = TIER::Low;
        int Keys = 0;
        TIER KeysPrizeTier = TIER::Low;
        int Energy = 0;
        TIER EnergyPrizeTier = TIER::Low;
    };
    using TIER = PrizeData::TIER;

    PrizeData Prize;
    std::string ID;
    std::string Name, ShortDescription, LongDescription;
    CURRENCY PurchaseCurrency = CURRENCY::None;
    int Price = -1;
    std::string ItemID;
    int IndividualGearCount = -1;
    int GearCount_Low = -1, GearCount_Med = -1, GearCount_High = -1;
    int Coins_Low = -1, Coins_Med = -1, Coins_High = -1;
    int PerkTokenCount_Low = -1, PerkTokenCount_Med = -1, PerkTokenCount_High = -1;
    int EnergyCount_Low = -1, EnergyCount_Med = -1, EnergyCount_High = -1;
    float m_defaultMedChance = 0.25f;
    float m_defaultHighChance = 0.03f;

    LootBoxData() = default;
    // Reads the row and rolls the prize.
    explicit LootBoxData(const std::string& id);

    void PopulatePrize();
    void AddGearItems();
    // One draw r in [0, 1]: high when r <= highChance, else medium when r <= medChance, else low.
    static int GetCountByChance(float medChance, float highChance, int prizeLow, int prizeMed, int prizeHigh);
    static TIER GetPrizeTier(int count, int prizeLow, int prizeMed, int prizeHigh);

    // The prize as item records: gear lines in order, then coins, perk tokens, energy.
    std::vector<ItemData> PrizeList() const;
    // Adds the prize to the inventory once; later calls do nothing.
    void GrantLoot();
    void ReportAnalyticsEvent(const std::vector<ItemData>& itemData);
    bool Granted() const { return m_granted; }
    // What the player owned of item before the grant (the current count while not granted).
    int OwnedBeforeGrant(const Item* item) const;

    // Draws handed to GetCountByChance before the random source is asked; lets a test fix the roll.
    static void QueueDrawsForTests(std::vector<float> draws);

private:
    // One draw at the default chances; tier = the tier of the count drawn.
    int DrawCount(int low, int med, int high, TIER& tier) const;

    bool m_granted = false;
    std::vector<std::pair<engine::Ref<Item>, int>> m_ownedBeforeGrant;
    static inline std::deque<float> s_queuedDraws;
};

class PurchaseData::CurrencyPurchaseData {
public:
    std::string ID;
    std::string StoreID;
    std::string Name;
    int Price = -1;
    CURRENCY PurchaseCurrency = CURRENCY::None;
    std::vector<ItemData> CurrencyPrizes;

    CurrencyPurchaseData() = default;
    explicit CurrencyPurchaseData(const std::string& id);
    // Reads the currencies again and adds them to the inventory.
    void GrantPurchase();
};

using LootBoxData = PurchaseData::LootBoxData;
using CurrencyPurchaseData = PurchaseData::CurrencyPurchaseData;
