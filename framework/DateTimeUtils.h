#pragma once
// Unix-time conversion. A time is a UTC point with microsecond resolution.
#include <chrono>
#include <cstdint>

namespace QMX {

class DateTimeUtils {
public:
    using DateTime = std::chrono::sys_time<std::chrono::microseconds>;

    static constexpr DateTime epoch{};  // 1970-01-01 00:00:00 UTC

    // The epoch plus the seconds, kept within the years 1 to 9999.
    static DateTime FromTimestamp(int64_t seconds);
    static int64_t ToTimestamp(DateTime time);
    // Whole seconds from the epoch, truncated toward zero.
    static int64_t TotalSeconds(DateTime time);
};

}  // namespace QMX
