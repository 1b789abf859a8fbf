// Cost of loading the design sheets: the whole first-lookup load (file reads
// included), and the parsing alone from text already in memory.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "foundation/CSVParser.h"
#include "foundation/MetaData.h"

namespace {

// Times loading the design sheets in two ways, so that file reading can be told from parsing. The
// first benchmark clears MetaData and initializes it again on every pass. The second reads each
// sheet's text into memory before its loop and then times only the parsers. Shape ties a sheet to
// the CSVParser function that the second benchmark calls for it, so an entry in kSheets needs both
// the sheet's name and its shape.
enum class Shape { Multi, Single, Array };

const std::pair<const char*, Shape> kSheets[] = {
    {"Worlds", Shape::Multi},          {"PredefinedGearRewards", Shape::Multi}, {"MetaRewards", Shape::Multi},
    {"Items", Shape::Multi},           {"ItemUpgrades", Shape::Multi},          {"Skills", Shape::Multi},
    {"WeaponMods", Shape::Multi},      {"LootBoxes", Shape::Multi},             {"CurrencyPurchases", Shape::Multi},
    {"Enemies", Shape::Multi},         {"Heroes", Shape::Multi},                {"DailyLoginRewards", Shape::Multi},
    {"VillageNPC", Shape::Multi},      {"GauntletLevels", Shape::Multi},        {"ResourceValues", Shape::Single},
    {"Statics", Shape::Single},        {"PlayerLevel", Shape::Single},          {"Perks", Shape::Single},
    {"Tips", Shape::Array},            {"WeaponModNPC", Shape::Array},
};

void BM_MetaDataInitialize(benchmark::State& state) {
    engine::Debug::SetPrintEnabled(false);
    for (auto _ : state) {
        // Without the reset, later passes would start from tables that are already filled; its own
        // cost is part of the measured time.
        MetaData::ResetForTests();
        MetaData::Initialize();
        benchmark::DoNotOptimize(MetaData::ItemData.Rows.size());
    }
    // Checked after the loop, while the last pass's rows are still there; the reset below would
    // empty them.
    if (MetaData::ItemData.Rows.empty()) state.SkipWithError("sheets not found under the resources folder");
    MetaData::ResetForTests();
}
BENCHMARK(BM_MetaDataInitialize)->Unit(benchmark::kMicrosecond);

void BM_ParseAllSheetsFromText(benchmark::State& state) {
    std::vector<std::pair<std::string, Shape>> texts;
    for (const auto& [name, shape] : kSheets) {
        // Reading happens outside the timed loop. One sheet that can't be loaded ends the
        // benchmark, since a partial set would give a time that can't be compared.
        auto text = engine::Resources::LoadText(MetaData::SheetPath(name));
        if (!text) {
            state.SkipWithError("sheets not found under the resources folder");
            return;
        }
        // The text is moved, not copied, and paired with its shape, so the loop needs neither the
        // sheet's name nor another lookup.
        texts.emplace_back(std::move(*text), shape);
    }
    for (auto _ : state) {
        for (const auto& [text, shape] : texts) {
            switch (shape) {
                case Shape::Multi:
                    benchmark::DoNotOptimize(CSVParser::ParseMultiValuesAsDictionary(text));
                    break;
                case Shape::Single:
                    benchmark::DoNotOptimize(CSVParser::ParseAsDictionary(text));
                    break;
                case Shape::Array:
                    benchmark::DoNotOptimize(CSVParser::ParseAsArray(text));
                    break;
            }
        }
    }
}
BENCHMARK(BM_ParseAllSheetsFromText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
