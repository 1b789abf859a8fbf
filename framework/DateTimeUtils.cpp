/*
 * Converts between Unix seconds and microsecond time points.
 */
#include "framework/DateTimeUtils.h"

#include <algorithm>

namespace QMX {

namespace {
// 0001-01-01 00:00:00 and 9999-12-31 23:59:59 UTC.
constexpr int64_t MIN_SECONDS = -62135596800;
constexpr int64_t MAX_SECONDS = 253402300799;
}  // namespace

DateTimeUtils::DateTime DateTimeUtils::FromTimestamp(int64_t seconds) {
    // Clamping comes before the conversion to microseconds, which would overflow for extreme
    // inputs.
    return epoch + std::chrono::seconds(std::clamp(seconds, MIN_SECONDS, MAX_SECONDS));
}

int64_t DateTimeUtils::ToTimestamp(DateTime time) { return TotalSeconds(time); }

int64_t DateTimeUtils::TotalSeconds(DateTime time) {
    // Half a second before the epoch gives 0, not -1.
    return std::chrono::duration_cast<std::chrono::seconds>(time - epoch).count();
}

}  // namespace QMX
