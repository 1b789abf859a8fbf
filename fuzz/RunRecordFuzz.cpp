// The run-resume record read from any stored text: a record or an error, and a
// record read writes out and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/SaveLevelInProgress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::ordered_json text = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (text.is_discarded()) return 0;
    Save::LevelInProgress::Data record;
    try {
        record = text.get<Save::LevelInProgress::Data>();
    } catch (const std::exception&) {
        return 0;
    }
    const nlohmann::ordered_json written = record;
    const auto again = written.get<Save::LevelInProgress::Data>();
    // NaN health never equals itself; every other field must survive.
    if (record.PlayerHealth == record.PlayerHealth && record.PlayerMaxHealth == record.PlayerMaxHealth &&
        record.PlayerXP == record.PlayerXP && record.PlayerPosition == record.PlayerPosition && !(again == record))
        std::abort();
    return 0;
}
