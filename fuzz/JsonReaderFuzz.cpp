// The framework's JSON reader on any text, and its writer on whatever it read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "framework/QMXJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Debug::SetPrintEnabled(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const QMX::JsonValue value = QMX::QMXJson::Deserialize(text);
    const std::string written = QMX::QMXJson::Serialize(value);
    QMX::QMXJson::Deserialize(written);
    return 0;
}
