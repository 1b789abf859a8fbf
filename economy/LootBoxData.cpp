/*
 * Builds loot boxes and currency packs from their sheet rows and pays them into the inventory. A
 * box rolls its prize while it is constructed, so the contents are settled before GrantLoot runs.
 * GrantLoot records what the player owned, closes the box and hands the prize list to
 * ReportAnalyticsEvent, which adds the items. A pack has no roll and reads its currencies from the
 * sheet again at each grant.
 */
#include "economy/LootBoxData.h"

#include <cmath>

#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "economy/Utilities.h"
#include "engine/Log.h"
#include "foundation/MetaData.h"
#include "foundation/RandomUtils.h"
#include "levels/Level.h"

namespace {
using Economy = Analytics::QAN::Manager::EconomyEvents;

int Cell(const std::string& id, const char* column) { return MetaData::GetInt(id, column, MetaData::LootBoxData); }
}  // namespace

PurchaseData::LootBoxData::LootBoxData(const std::string& id) : ID(id) {
    const MultiValueTable& t = MetaData::LootBoxData;
    Name = MetaData::GetString(id, "Name", t);
    ShortDescription = MetaData::GetString(id, "ShortDescription", t);
    LongDescription = MetaData::GetString(id, "LongDescription", t);
    PurchaseCurrency = CurrencyCodes::GetCurrencyFromCode(MetaData::GetString(id, "Currency", t));
    Price = Cell(id, "Price");
    ItemID = MetaData::GetString(id, "ItemID", t);
    IndividualGearCount = Cell(id, "IndividualGearCount");
    GearCount_Low = Cell(id, "GearCount_Low");
    GearCount_Med = Cell(id, "GearCount_Med");
    GearCount_High = Cell(id, "GearCount_High");
    Coins_Low = Cell(id, "Coins_Low");
    Coins_Med = Cell(id, "Coins_Med");
    Coins_High = Cell(id, "Coins_High");
    PerkTokenCount_Low = Cell(id, "PerkTokenCount_Low");
    PerkTokenCount_Med = Cell(id, "PerkTokenCount_Med");
    PerkTokenCount_High = Cell(id, "PerkTokenCount_High");
    EnergyCount_Low = Cell(id, "EnergyCount_Low");
    EnergyCount_Med = Cell(id, "EnergyCount_Med");
    EnergyCount_High = Cell(id, "EnergyCount_High");
    m_defaultMedChance = 0.25f;
    m_defaultHighChance = 0.03f;
    // Comes last because the roll uses the counts and chances set above.
    PopulatePrize();
}

// Replaces any draws still queued. The queue is static, so all boxes take from it, one draw for
// each GetCountByChance call.
void PurchaseData::LootBoxData::QueueDrawsForTests(std::vector<float> draws) {
    s_queuedDraws.assign(draws.begin(), draws.end());
}

int PurchaseData::LootBoxData::GetCountByChance(float medChance, float highChance, int prizeLow, int prizeMed,
                                                 int prizeHigh) {
    float r;
    if (!s_queuedDraws.empty()) {
        r = s_queuedDraws.front();
        s_queuedDraws.pop_front();
    } else {
        r = RandomUtils::Range(0.f, 1.f);
    }
    // The high band lies inside the medium one and must be tested first. With chances 0.25 and
    // 0.03, a draw of 0.02 gives high, 0.1 gives medium and 0.5 gives low, so medium really covers
    // about 22 percent.
    if (r <= highChance) return prizeHigh;
    if (r <= medChance) return prizeMed;
    return prizeLow;
}

// Works from the count, not from the draw behind it. With low 10 and medium 20, a count of 10 is
// Low, 11 to 20 is Medium and 21 is High. If low and medium are equal, a medium draw is reported
// as Low.
PurchaseData::LootBoxData::TIER PurchaseData::LootBoxData::GetPrizeTier(int count, int prizeLow, int prizeMed, int) {
    if (count <= prizeLow) return TIER::Low;
    if (count > prizeMed) return TIER::High;
    return TIER::Medium;
}

int PurchaseData::LootBoxData::DrawCount(int low, int med, int high, TIER& tier) const {
    const int count = GetCountByChance(m_defaultMedChance, m_defaultHighChance, low, med, high);
    tier = GetPrizeTier(count, low, med, high);
    return count;
}

void PurchaseData::LootBoxData::AddGearItems() {
    for (const ItemData& drawn : Items::GetRandomGear(IndividualGearCount)) {
        PrizeData::GearData line;
        // A drawn item that is null leaves the gear reference null, yet the line is kept and still
        // uses up a draw.
        line.GearItem = drawn.Item ? drawn.Item->GetComponent<ItemGear>() : nullptr;
        line.Count = DrawCount(GearCount_Low, GearCount_Med, GearCount_High, line.PrizeTier);
        Prize.Gear.push_back(line);
    }
}

// Draws happen in a fixed order: one per gear line, then coins, perk tokens and energy. Queued
// test draws have to follow the same order.
void PurchaseData::LootBoxData::PopulatePrize() {
    Prize = PrizeData{};
    AddGearItems();

    float m = 1.f;
    if (const Level* level = Progress::GetFurthestUnlockedLevel()) m = level->CoinRewardMultiplier();
    else engine::Debug::LogWarning("LootBoxData " + ID + ": no level reached; coins are not scaled");
    // Rolled on the sheet's unscaled amounts, so it must precede the scaling of the three Coins
    // fields below.
    const int n = GetCountByChance(m_defaultMedChance, m_defaultHighChance, Coins_Low, Coins_Med, Coins_High);
    // The cast drops the fraction first, then the integer division rounds down to a multiple of
    // ten. With m 1.5 and n 125, 187.5 becomes 187 and then 180.
    Prize.Coins = static_cast<int>(m * static_cast<float>(n)) / 10 * 10;
    // The scaled amounts replace the sheet's, so that GetPrizeTier compares like with like. At m
    // 1.5, a low of 100 and a medium of 125 become 150 and 187, and a prize of 180 counts as
    // Medium.
    Coins_Low = static_cast<int>(m * static_cast<float>(Coins_Low));
    Coins_Med = static_cast<int>(m * static_cast<float>(Coins_Med));
    Coins_High = static_cast<int>(m * static_cast<float>(Coins_High));
    Prize.CoinPrizeTier = GetPrizeTier(Prize.Coins, Coins_Low, Coins_Med, Coins_High);

    Prize.PerkTokens = DrawCount(PerkTokenCount_Low, PerkTokenCount_Med, PerkTokenCount_High, Prize.PerkTokenPrizeTier);
    Prize.Energy = DrawCount(EnergyCount_Low, EnergyCount_Med, EnergyCount_High, Prize.EnergyPrizeTier);
}

// Nothing is filtered out: lines with a count of zero or without gear are listed too.
std::vector<ItemData> PurchaseData::LootBoxData::PrizeList() const {
    std::vector<ItemData> list;
    for (const PrizeData::GearData& line : Prize.Gear) list.emplace_back(line.GearItem.get(), line.Count);
    list.emplace_back(CURRENCY::Coin, Prize.Coins);
    list.emplace_back(CURRENCY::PerkToken, Prize.PerkTokens);
    list.emplace_back(CURRENCY::Energy, Prize.Energy);
    return list;
}

// Once the box is granted, only items of its prize have a recorded count; any other item gives 0.
int PurchaseData::LootBoxData::OwnedBeforeGrant(const Item* item) const {
    if (!m_granted) return PlayerInventory::GetItemCount(item);
    for (const auto& [owned, count] : m_ownedBeforeGrant)
        if (owned.get() == item) return count;
    return 0;
}

void PurchaseData::LootBoxData::GrantLoot() {
    if (m_granted) return;
    const std::vector<ItemData> list = PrizeList();
    m_ownedBeforeGrant.clear();
    // Counts are read before anything is added. If the player owns 2 and the prize holds 3,
    // OwnedBeforeGrant still answers 2 afterwards. An item listed twice is recorded twice with the
    // same count, so finding the first match is enough.
    for (const ItemData& line : list)
        if (line.Item) m_ownedBeforeGrant.emplace_back(line.Item, PlayerInventory::GetItemCount(line.Item.get()));
    // Set before the items are added, so code that reacts to the inventory change already gets the
    // recorded counts, and a nested GrantLoot does nothing.
    m_granted = true;
    ReportAnalyticsEvent(list);
}

// Besides choosing the event type, this call is what puts the prize into the inventory.
void PurchaseData::LootBoxData::ReportAnalyticsEvent(const std::vector<ItemData>& itemData) {
    // A box paid with a video reports as an ad reward; every other price (gems, or any
    // currency the sheet may name) as a hard-currency purchase, so no box grants nothing.
    const Economy::EVENT type = PurchaseCurrency == CURRENCY::RewardedVideo ? Economy::EVENT::receive_from_ad
                                                                           : Economy::EVENT::receive_from_hardcurrency;
    PlayerInventory::AddItems(itemData, type, Economy::MOVEMENT_REASON_NAME::menu_lootbox);
}

PurchaseData::CurrencyPurchaseData::CurrencyPurchaseData(const std::string& id) : ID(id) {
    const MultiValueTable& t = MetaData::CurrencyPurchasesData;
    StoreID = MetaData::GetString(id, "StoreID", t);
    Name = MetaData::GetString(id, "Name", t);
    Price = MetaData::GetInt(id, "Price", t);
    PurchaseCurrency = CurrencyCodes::GetCurrencyFromCode(MetaData::GetString(id, "PurchaseCurrency", t));
    Utilities::ParseCurrencies(MetaData::GetString(id, "Currencies", t), CurrencyPrizes);
}

void PurchaseData::CurrencyPurchaseData::GrantPurchase() {
    // Emptied first so that the entries parsed by the constructor cannot be paid out along with
    // the fresh ones. Unlike a box, a pack keeps no granted flag, and each call pays again.
    CurrencyPrizes.clear();
    Utilities::ParseCurrencies(MetaData::GetString(ID, "Currencies", MetaData::CurrencyPurchasesData), CurrencyPrizes);
    PlayerInventory::AddItems(CurrencyPrizes, Economy::EVENT::receive_from_payment,
                              Economy::MOVEMENT_REASON_NAME::menu_currency_iap);
}
