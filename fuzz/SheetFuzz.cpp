// The design-sheet reader on any text: every shape, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Log.h"
#include "foundation/CSVParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Debug::SetPrintEnabled(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The same text goes through three readers: rows of named columns here, then keyed rows, then
    // a plain array.
    const MultiValueTable rows = CSVParser::ParseMultiValuesAsDictionary(text, "Fuzz", "fuzz.csv");
    for (const auto& [key, cells] : rows.Rows)
        for (const auto& [column, cell] : cells) {
            // Each cell is tried as both number types whatever it holds, so words reach the number
            // parsers too.
            CSVParser::ParseInt(cell);
            CSVParser::ParseFloat(cell);
        }
    const SingleValueTable keys = CSVParser::ParseAsDictionary(text, "Fuzz", "fuzz.csv");
    for (const auto& [key, cells] : keys.Rows) {
        // Here a row's whole cell list is converted at once.
        CSVParser::ParseIntArray(cells);
        CSVParser::ParseFloatArray(cells);
    }
    CSVParser::ParseAsArray(text);
    return 0;
}
