// The run-resume record read from any stored text: a record or an error, and a
// record read writes out and reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/SaveLevelInProgress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Save::LevelInProgress::Data record;
    if (!engine::JsonUtility::FromJson(text, record)) return 0;
    // A non-finite number has no JSON form (it is written as null): only finite records must round-trip.
    const auto& p = record.PlayerPosition;
    for (float f : {record.PlayerHealth, record.PlayerMaxHealth, record.PlayerXP, p.x, p.y, p.z})
        if (!std::isfinite(f)) return 0;
    Save::LevelInProgress::Data again;
    if (!engine::JsonUtility::FromJson(engine::JsonUtility::ToJson(record), again) || !(again == record)) std::abort();
    return 0;
}
