/*
 * Loads the design sheets into static tables and answers lookups on them. Three lists pair a sheet
 * name with its table, and Initialize walks them, reading the text, parsing it and assigning the
 * result in place. The Get functions call Initialize first, check the key with HasKey, then fetch
 * and parse the cell; a missing value ends as -1 or empty text. The named accessors at the end are
 * thin wrappers over these lookups. The tables and the loaded flag are shared without any locking.
 */
#include "foundation/MetaData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Log.h"
#include "engine/Resources.h"

// The tables start empty and are later assigned in place, so the addresses held by the sheet lists
// below, and references passed to a lookup before the load, stay good.
MultiValueTable MetaData::WorldData;
MultiValueTable MetaData::PredefinedGearRewardData;
MultiValueTable MetaData::MetaRewardData;
MultiValueTable MetaData::ItemData;
MultiValueTable MetaData::ItemUpgradeData;
MultiValueTable MetaData::SkillData;
MultiValueTable MetaData::WeaponModData;
MultiValueTable MetaData::LootBoxData;
MultiValueTable MetaData::CurrencyPurchasesData;
MultiValueTable MetaData::DestroyableData;
MultiValueTable MetaData::HeroData;
MultiValueTable MetaData::DailyRewardData;
MultiValueTable MetaData::VillageNPC;
MultiValueTable MetaData::GauntletData;
SingleValueTable MetaData::ResourceData;
SingleValueTable MetaData::MiscData;
SingleValueTable MetaData::PlayerLevelData;
SingleValueTable MetaData::PerkData;
std::vector<std::string> MetaData::LoadingTips;
std::vector<std::string> MetaData::WizardWeaponModLines;
bool MetaData::m_initialized = false;

namespace {

struct MultiSheet {
    const char* name;
    MultiValueTable* table;
};
struct SingleSheet {
    const char* name;
    SingleValueTable* table;
};
struct ArraySheet {
    const char* name;
    std::vector<std::string>* table;
};

// Loading and resetting both run from these lists. A new table needs its entry here, or it stays
// empty after Initialize and is not cleared by ResetForTests.
const MultiSheet kMultiSheets[] = {
    {"Worlds", &MetaData::WorldData},
    {"PredefinedGearRewards", &MetaData::PredefinedGearRewardData},
    {"MetaRewards", &MetaData::MetaRewardData},
    {"Items", &MetaData::ItemData},
    {"ItemUpgrades", &MetaData::ItemUpgradeData},
    {"Skills", &MetaData::SkillData},
    {"WeaponMods", &MetaData::WeaponModData},
    {"LootBoxes", &MetaData::LootBoxData},
    {"CurrencyPurchases", &MetaData::CurrencyPurchasesData},
    {"Enemies", &MetaData::DestroyableData},
    {"Heroes", &MetaData::HeroData},
    {"DailyLoginRewards", &MetaData::DailyRewardData},
    {"VillageNPC", &MetaData::VillageNPC},
    {"GauntletLevels", &MetaData::GauntletData},
};
const SingleSheet kSingleSheets[] = {
    {"ResourceValues", &MetaData::ResourceData},
    {"Statics", &MetaData::MiscData},
    {"PlayerLevel", &MetaData::PlayerLevelData},
    {"Perks", &MetaData::PerkData},
};
const ArraySheet kArraySheets[] = {
    {"Tips", &MetaData::LoadingTips},
    {"WeaponModNPC", &MetaData::WizardWeaponModLines},
};

// The text of a sheet, without a UTF-8 byte-order mark; empty when missing.
std::string LoadSheet(const char* name) {
    // A missing sheet is logged and yields empty text, so the load carries on with the remaining
    // sheets.
    std::string path = MetaData::SheetPath(name);
    auto text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Debug::LogError("MetaData: sheet \"" + std::string(name) + "\" not found at " + path);
        return {};
    }
    // The mark is three bytes long. Left in place it would become part of the sheet's first cell,
    // and a lookup by that cell's name would miss.
    if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    return std::move(*text);
}

// The sheet's file as found under the resources folder, for messages.
std::string SheetFile(const char* name) {
    // When no file is found, the resource path with ".csv" added stands in, so that a message
    // still tells where the sheet belongs.
    const std::string path = MetaData::SheetPath(name);
    return engine::Resources::ResolveFile(path).value_or(path + ".csv");
}

std::string Quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.append(1, '"').append(s).append(1, '"');
    return out;
}

// Builds the common form of a lookup error: sheet label, then for example row "3", column "HP": no
// such column.
void LogLookupError(const MultiValueTable& table, std::string_view row, std::string_view column,
                    std::string_view problem) {
    engine::Debug::LogError("MetaData: " + CSVParser::SheetLabel(table.Sheet, table.File) + ", row " + Quoted(row) +
                            ", column " + Quoted(column) + ": " + std::string(problem));
}

// The cell of a present row. Null when the row leaves the cell out; a column
// the header does not have is a data error, reported here.
const std::string* FindCell(const SheetMap<std::string>& cells, std::string_view row, std::string_view column,
                            const MultiValueTable& table, bool& columnMissing) {
    // Cleared up front so that the caller's flag is set on one path alone, the unknown column. The
    // pointer returned leads into the table itself and is valid until the table is reassigned or
    // cleared.
    columnMissing = false;
    if (auto it = cells.find(column); it != cells.end()) return &it->second;
    if (!table.HasColumn(column)) {
        columnMissing = true;
        LogLookupError(table, row, column, "no such column");
    }
    return nullptr;
}

// The cell for a number lookup, or null for any missing value.
const std::string* NumberCell(std::string_view row, std::string_view column, const MultiValueTable& table) {
    // The load must come before HasKey, which looks at the table as it stands and does not load
    // anything. Once HasKey has agreed, the find below cannot fail, so its result is dereferenced
    // unchecked.
    MetaData::Initialize();
    if (!MetaData::HasKey(row, table)) return nullptr;
    bool columnMissing = false;
    return FindCell(table.Rows.find(row)->second, row, column, table, columnMissing);
}

// The parsed numbers of a single-value key; empty (and logged) when none.
template <class T, class Parse>
std::vector<T> KeyNumbers(std::string_view key, const SingleValueTable& table, Parse parse) {
    // The parse function turns the key's cells into numbers of type T. An absent key gets HasKey's
    // plain log line, while a key that is there but yields no number is logged as an error.
    MetaData::Initialize();
    if (!MetaData::HasKey(key, table)) return {};
    std::vector<T> numbers = parse(table.Rows.find(key)->second);
    if (numbers.empty())
        engine::Debug::LogError("MetaData: " + CSVParser::SheetLabel(table.Sheet, table.File) + ", row " +
                                Quoted(key) + ", column \"#1\": the key holds no number");
    return numbers;
}

int SingleInt(const SingleValueTable& table, std::string_view key) { return MetaData::GetInt(key, table); }

}  // namespace

std::string MetaData::SheetPath(std::string_view sheetName) {
    return "MetaData/Arvelle-MetaData-" + std::string(sheetName);
}

void MetaData::Initialize() {
    // The flag is set whatever the outcome, so a sheet that failed to load is not tried again
    // until ResetForTests clears it.
    if (m_initialized) return;
    // Set first: a lookup made while the sheets load must not start another load.
    m_initialized = true;
    for (const auto& s : kMultiSheets)
        *s.table = CSVParser::ParseMultiValuesAsDictionary(LoadSheet(s.name), s.name, SheetFile(s.name));
    for (const auto& s : kSingleSheets)
        *s.table = CSVParser::ParseAsDictionary(LoadSheet(s.name), s.name, SheetFile(s.name));
    for (const auto& s : kArraySheets) *s.table = CSVParser::ParseAsArray(LoadSheet(s.name));
}

void MetaData::ResetForTests() {
    for (const auto& s : kMultiSheets) *s.table = MultiValueTable{};
    for (const auto& s : kSingleSheets) *s.table = SingleValueTable{};
    for (const auto& s : kArraySheets) s.table->clear();
    // Forgetting the told gaps lets RequireRow report them again after a fresh load.
    s_reported.clear();
    m_initialized = false;
}

// Absence is logged as a plain message, not an error, so CheckSheets would not collect it. Call
// Initialize beforehand when using this directly.
bool MetaData::HasKey(std::string_view key, const MultiValueTable& table) {
    if (table.Rows.contains(key)) return true;
    engine::Debug::Log("MetaData does not contain key: " + std::string(key) + " in Dictionary: " + table.Sheet);
    return false;
}

bool MetaData::RequireRow(std::string_view row, const MultiValueTable& table, std::string_view user,
                          std::initializer_list<std::string_view> columns) {
    // Searches the rows itself instead of calling HasKey, which would log on each call.
    Initialize();
    // Each gap is told once, however many objects read it.
    auto tell = [&](const std::string& what) {
        // The whole message, user included, serves as the key for telling a gap once. Two users
        // lacking the same column therefore get a line each.
        const std::string message = "MetaData: " + CSVParser::SheetLabel(table.Sheet, table.File) + ", row " +
                                    Quoted(row) + what + ", which " + std::string(user) + " needs";
        if (s_reported.insert(message).second) engine::Debug::LogError(message);
    };
    auto found = table.Rows.find(row);
    if (found == table.Rows.end()) {
        tell(": no such row");
        return false;
    }
    bool complete = true;
    // The loop goes on after a gap so that one call tells them all. Empty column names are
    // skipped, and a cell that is present but blank counts as there.
    for (std::string_view column : columns)
        if (!column.empty() && !found->second.contains(column)) {
            tell(", column " + Quoted(column) + ": the row is cut short before this column");
            complete = false;
        }
    return complete;
}

bool MetaData::HasKey(std::string_view key, const SingleValueTable& table) {
    if (table.Rows.contains(key)) return true;
    engine::Debug::Log("MetaData does not contain key: " + std::string(key) + " in Dictionary: " + table.Sheet);
    return false;
}

std::string MetaData::GetString(std::string_view row, std::string_view column, const MultiValueTable& table) {
    Initialize();
    // Trimming comes before HasKey and FindCell so that both the search and any error message use
    // the cleaned names.
    row = CSVParser::Trim(row);
    column = CSVParser::Trim(column);
    if (!HasKey(row, table)) return {};
    bool columnMissing = false;
    const std::string* cell = FindCell(table.Rows.find(row)->second, row, column, table, columnMissing);
    if (!cell) return {};
    std::string out;
    out.reserve(cell->size());
    for (size_t i = 0; i < cell->size(); ++i) {
        // The text "Hit/nRun" comes out as "Hit", a line break and "Run"; the extra step of i
        // skips the "n". The length test keeps a slash at the very end as an ordinary character.
        if ((*cell)[i] == '/' && i + 1 < cell->size() && (*cell)[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += (*cell)[i];
        }
    }
    return out;
}

// A stored -1 and a missing cell give the same answer, so callers cannot tell them apart.
int MetaData::GetInt(std::string_view row, std::string_view column, const MultiValueTable& table) {
    const std::string* cell = NumberCell(row, column, table);
    return cell ? CSVParser::ParseInt(*cell) : -1;
}

float MetaData::GetFloat(std::string_view row, std::string_view column, const MultiValueTable& table) {
    const std::string* cell = NumberCell(row, column, table);
    return cell ? CSVParser::ParseFloat(*cell) : -1.0f;
}

int MetaData::GetInt(std::string_view key, const SingleValueTable& table) {
    auto numbers = KeyNumbers<int>(key, table, CSVParser::ParseIntArray);
    return numbers.empty() ? -1 : numbers.front();
}

float MetaData::GetFloat(std::string_view key, const SingleValueTable& table) {
    auto numbers = KeyNumbers<float>(key, table, CSVParser::ParseFloatArray);
    return numbers.empty() ? -1.0f : numbers.front();
}

// With the numbers 10, 20, 30, index 1 gives 20, index 5 gives 30 and index -4 gives 10.
int MetaData::GetInt(std::string_view key, int index, const SingleValueTable& table) {
    auto numbers = KeyNumbers<int>(key, table, CSVParser::ParseIntArray);
    if (numbers.empty()) return -1;
    // Negative indices are raised to 0 before the cast, since as size_t they would turn huge and
    // pick the last number. The empty case has to return earlier, because size() - 1 would wrap
    // around.
    size_t i = std::min(static_cast<size_t>(std::max(index, 0)), numbers.size() - 1);
    return numbers[i];
}

float MetaData::SingleCoinValueInGems() { return GetFloat("SingleCoinValueInGems", ResourceData); }
float MetaData::SingleGearValueInGems() { return GetFloat("SingleGearValueInGems", ResourceData); }
int MetaData::PermaLevelGemReward() { return SingleInt(PlayerLevelData, "PermaLevelGemReward"); }
int MetaData::PermaLevelCoinReward() { return SingleInt(PlayerLevelData, "PermaLevelCoinReward"); }
int MetaData::PermaLevelCap() { return SingleInt(PlayerLevelData, "PermaLevelCap"); }
int MetaData::EnergyRefillGemPrice() { return SingleInt(MiscData, "EnergyRefillGemPrice"); }
int MetaData::CoinsPerHourPerVillager() { return SingleInt(MiscData, "CoinsPerHourPerVillager"); }
int MetaData::ReviveGemPrice() { return SingleInt(MiscData, "ReviveGemPrice"); }
int MetaData::FairyItemGemPrice() { return SingleInt(MiscData, "FairyItemGemPrice"); }
int MetaData::SalesmanItemGemPrice() { return SingleInt(MiscData, "SalesmanItemGemPrice"); }

// Rows of this sheet are keyed by the level as decimal text, so level 3 reads row "3". A level
// without a row gives -1, which is not a price.
int MetaData::ItemUpgradePrice(int itemLevel) {
    return GetInt(std::to_string(itemLevel), "CoinsRequiredForUpgrade", ItemUpgradeData);
}

int MetaData::ItemUpgradeCountRequirement(int itemLevel) {
    return GetInt(std::to_string(itemLevel), "CopiesRequiredForUpgrade", ItemUpgradeData);
}

// The count of perks is the index: with none gained yet, the first listed price applies.
int MetaData::PerkPrice(int perksGained) { return GetInt("PerkUpgradePrice", perksGained, PerkData); }

// Rounding per entry makes the split matter: at 0.4 gems a coin, two entries of 1 coin cost 1 + 1
// = 2, while one entry of 2 coins costs 0.8 rounded up, 1.
int MetaData::GetGemValueForItems(std::span<const GemValueEntry> items) {
    // Each product is rounded up in float, as the values are floats; the sum
    // is kept wide and clamped so that huge quantities cannot overflow.
    auto gems = [](int quantity, float valueInGems) {
        return static_cast<double>(std::ceil(static_cast<float>(quantity) * valueInGems));
    };
    double total = 0;
    for (const auto& e : items) {
        if (e.Kind == GemValueKind::Coin)
            total += gems(e.Quantity, SingleCoinValueInGems());
        else if (e.Kind == GemValueKind::Gear)
            total += gems(e.Quantity, SingleGearValueInGems());
    }
    // Converting a double outside the int range is undefined, so the clamp must precede the cast.
    // A double holds both limits exactly, which a float could not do for INT32_MAX.
    return static_cast<int>(std::clamp(total, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}
