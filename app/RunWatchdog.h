#pragma once
// Stops a headless run that has stopped moving: no room entered, no arena
// started or ended, no enemy spawned or killed, no level-up and no popup opened
// or closed for a span of simulated (unscaled) time, so a paused game counts too.
// The runner owns one per run and feeds it once a frame.
#include <cstdint>
#include <string>

namespace arvelle {

struct RunSummary;

class RunWatchdog {
public:
    // Long enough for the slowest boss fight between two kills.
    static constexpr double kDefaultSpanSeconds = 180.0;

    // A span of 0 or less never stops a run.
    explicit RunWatchdog(double spanSeconds);

    // Looks at the run once; false once the span has passed without progress.
    bool Check(const RunSummary& run);
    // One screen of the run's state: scene mode, hero, target, open popups, current room.
    std::string Report(const RunSummary& run) const;

private:
    // What counts as progress, folded into a few numbers.
    struct Mark {
        int rooms = -1, arenasCleared = -1, levelUps = -1, enemies = -1;
        uint64_t arena = 0, popups = 0;
        bool operator==(const Mark&) const = default;
    };
    static Mark Take(const RunSummary& run);

    double m_span;
    Mark m_mark;
    double m_since = 0.0;
};

}  // namespace arvelle
