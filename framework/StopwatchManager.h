/*
 * Keeps named time measurements in static members, so all callers share one set and reach a
 * measurement by its label. Two lists exist side by side: one of stopwatches with their own
 * running state, one of plain 64-bit results. Results can be read as whole milliseconds or as
 * float seconds, and the private print helpers take the unit as a flag.
 */
#pragma once
// Named wall-clock measurements for development, written to the framework log.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/QLogPrefix.h"

namespace QMX {

class StopwatchManager {
public:
    // A double, so dividing a whole count of milliseconds by it keeps the fraction: 1500 gives
    // 1.5.
    static constexpr double MILLISECONDS_IN_SECOND = 1000.0;
    using Clock = std::function<std::chrono::nanoseconds()>;

    static void Init();
    static void StartStopwatch(const std::string& label);
    static void StopStopwatch(const std::string& label);
    static void StopStopwatchFromStartTime(const std::string& label);
    static void PrintStopWatchInSeconds(const std::string& label);
    static int64_t GetStopwatchResultInMilliseconds(const std::string& label);
    // From 16384 seconds on, neighbouring float values lie about 2 ms apart; the millisecond
    // getter returns an integer instead.
    static float GetStopwatchResultInSeconds(const std::string& label);
    static void PrintResultsInSeconds();
    static void PrintResultsInMilliseconds();
    static void PrintFormattedResultsInSeconds();
    static void PrintFormattedResultsInMilliseconds();

    static const QLogPrefix& LogPrefix();
    // Clears every measurement; a test may also give its own clock (none: the steady clock).
    static void ResetForTests(Clock clock = nullptr);

private:
    class Stopwatch {
    public:
        void Start();
        void Stop();
        bool IsRunning() const { return m_running; }
        int64_t ElapsedMilliseconds() const;

    private:
        std::chrono::nanoseconds m_elapsed{0};
        std::chrono::nanoseconds m_startedAt{0};
        // Needed beside m_startedAt, whose default of zero is also a reading that a test's clock
        // may return.
        bool m_running = false;
    };

    static std::string GetLabels(bool inSeconds);
    static void PrintResults(bool inSeconds);
    static void PrintFormattedResults(bool inSeconds);
    static bool LogIfEmpty(bool inSeconds);
    static std::string ValueText(int64_t milliseconds, bool inSeconds);
    static float ToSeconds(int64_t milliseconds);
    static Stopwatch* FindStopwatch(const std::string& label);
    static const int64_t* FindFromStart(const std::string& label);
    static std::chrono::nanoseconds Now();

    // A pointer to an entry of this vector or the next becomes invalid when that vector grows, so
    // do not keep one across an insertion.
    static std::vector<std::pair<std::string, Stopwatch>> stopwatches;
    static std::vector<std::pair<std::string, int64_t>> stopwatchesFromStart;
    static Stopwatch gameStartTime;
    static Clock clock;
};

}  // namespace QMX
