// The design sheets as part of the content check: every sheet loads without a
// data error, and every value a reader takes as a number means what it says.
#include <string>
#include <utility>

#include "engine/ContentCheck.h"
#include "engine/Log.h"
#include "foundation/MetaData.h"

std::vector<std::string> MetaData::CheckSheets() {
    std::vector<std::string> errors;
    const engine::EventToken token = engine::Debug::logMessageReceived().Subscribe(
        [&errors](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(message);
        });
    ResetForTests();
    Initialize();
    engine::Debug::logMessageReceived().Unsubscribe(token);
    return errors;
}

namespace {
// What a number of a sheet may be. Empty cells are left to the readers' own checks.
enum class Range { Positive, NonNegative, Chance };

struct ColumnRule {
    const MultiValueTable* table;
    const char* column;
    Range range;
    // Read as a whole number (GetInt): a cell beyond the int range does not parse.
    bool whole = true;
};

// Hit points and damage above 0; prices, counts, indices and multipliers not below.
const ColumnRule kColumnRules[] = {
    {&MetaData::DestroyableData, "HP", Range::Positive},
    {&MetaData::DestroyableData, "ThreatLevel", Range::NonNegative},
    {&MetaData::HeroData, "HP", Range::Positive},
    {&MetaData::HeroData, "PurchasePrice", Range::NonNegative},
    {&MetaData::ItemUpgradeData, "CopiesCumulative", Range::NonNegative},
    {&MetaData::ItemUpgradeData, "CoinsRequiredForUpgrade", Range::NonNegative},
    {&MetaData::ItemUpgradeData, "CopiesRequiredForUpgrade", Range::NonNegative},
    {&MetaData::SkillData, "MaxCount", Range::NonNegative},
    {&MetaData::CurrencyPurchasesData, "Price", Range::NonNegative},
    {&MetaData::LootBoxData, "Price", Range::NonNegative},
    {&MetaData::WorldData, "Index", Range::NonNegative},
    {&MetaData::WorldData, "EnemyHealthMultiplierBase", Range::Positive, false},
    {&MetaData::WorldData, "EnemyHealthMultiplierPerRoom", Range::NonNegative, false},
    {&MetaData::WorldData, "EnemyDamageMultiplierBase", Range::Positive, false},
    {&MetaData::WorldData, "EnemyDamageMultiplierPerRoom", Range::NonNegative, false},
    {&MetaData::WorldData, "ThreatCapBase", Range::NonNegative, false},
    {&MetaData::WorldData, "ThreatCapPerRoom", Range::NonNegative, false},
    {&MetaData::WorldData, "CoinRewardMultiplier", Range::NonNegative, false},
    {&MetaData::GauntletData, "Index", Range::NonNegative},
    {&MetaData::GauntletData, "DifficultyIndex", Range::NonNegative},
};

bool Within(float value, Range range) {
    switch (range) {
        case Range::Positive: return value > 0.f;
        case Range::NonNegative: return value >= 0.f;
        case Range::Chance: return value >= 0.f && value <= 1.f;
    }
    return false;
}

const char* Meaning(Range range) {
    switch (range) {
        case Range::Positive: return "a number above 0";
        case Range::NonNegative: return "a number not below 0";
        case Range::Chance: return "a chance from 0 to 1";
    }
    return "";
}

// Damage columns (named by attacks, "Attack..." other than the kind column), counts, prices and chances by name.
bool RuleByName(const MultiValueTable& table, const std::string& column, Range& range, bool& whole) {
    whole = true;
    if (column.find("Chance") != std::string::npos || column.find("Probability") != std::string::npos) {
        range = Range::Chance;
        whole = false;
        return true;
    }
    if (&table == &MetaData::DestroyableData && column.starts_with("Attack") && column != "AttackType") {
        range = Range::Positive;
        return true;
    }
    if (&table == &MetaData::LootBoxData && (column.find("Count") != std::string::npos || column.starts_with("Coins_"))) {
        range = Range::NonNegative;
        return true;
    }
    return false;
}

// A number that parses as its reader parses it and lies in its range.
bool Valid(const std::string& cell, Range range, bool whole) {
    float value = 0.f;
    int number = 0;
    if (whole) {
        if (!CSVParser::TryParseInt(cell, number)) return false;
        value = static_cast<float>(number);
    } else if (!CSVParser::TryParseFloat(cell, value)) {
        return false;
    }
    return Within(value, range);
}

void CheckCell(const MultiValueTable& table, const std::string& row, const std::string& column,
               const std::string& cell, Range range, bool whole, std::vector<std::string>& errors) {
    if (cell.empty() || Valid(cell, range, whole)) return;
    errors.push_back(CSVParser::SheetLabel(table.Sheet, table.File) + ", row \"" + row + "\", column \"" + column +
                     "\": \"" + cell + "\" is not " + (whole ? "a whole number, " : "") + Meaning(range));
}

void CheckColumns(std::vector<std::string>& errors) {
    for (const MultiValueTable* table :
         {&MetaData::WorldData, &MetaData::ItemUpgradeData, &MetaData::SkillData, &MetaData::LootBoxData,
          &MetaData::CurrencyPurchasesData, &MetaData::DestroyableData, &MetaData::HeroData, &MetaData::GauntletData})
        for (const auto& [row, cells] : table->Rows)
            for (const auto& [column, cell] : cells) {
                Range range{};
                bool whole = true;
                bool ruled = RuleByName(*table, column, range, whole);
                for (const ColumnRule& rule : kColumnRules)
                    if (rule.table == table && column == rule.column) {
                        range = rule.range;
                        whole = rule.whole;
                        ruled = true;
                    }
                if (ruled) CheckCell(*table, row, column, cell, range, whole, errors);
            }
}

// Every value of the single-value sheets is a price, a count, a time or a rate: a number, never negative.
// Rates of exchange are read as fractions; the rest as whole numbers.
void CheckKeys(std::vector<std::string>& errors) {
    const std::pair<const SingleValueTable*, bool> sheets[] = {
        {&MetaData::MiscData, true}, {&MetaData::ResourceData, false}, {&MetaData::PlayerLevelData, false},
        {&MetaData::PerkData, true}};
    for (const auto& [table, whole] : sheets)
        for (const auto& [key, cells] : table->Rows)
            for (size_t i = 0; i < cells.size(); ++i) {
                if (cells[i].empty() && i > 0) continue;
                if (!Valid(cells[i], Range::NonNegative, whole))
                    errors.push_back(CSVParser::SheetLabel(table->Sheet, table->File) + ", key \"" + key +
                                     "\", value " + std::to_string(i + 1) + ": \"" + cells[i] + "\" is not " +
                                     (whole ? "a whole number " : "a number ") + "from 0");
            }
}

const bool kRegistered = (engine::ContentCheck::Add("MetaData",
                                                    [](std::vector<std::string>& errors) {
                                                        for (auto& e : MetaData::CheckSheets()) errors.push_back(e);
                                                        CheckColumns(errors);
                                                        CheckKeys(errors);
                                                    }),
                          true);
}  // namespace
