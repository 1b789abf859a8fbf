/*
 * Measures time under text labels in two lists: stopwatches that are started and stopped, and
 * single readings of the time since the game start. Both rest on Now(), and lookups by label try
 * the stopwatches first, then the readings. Times are kept in nanoseconds inside a stopwatch and
 * leave it as whole milliseconds, from which the seconds are derived. The print methods write to
 * the log and change no measurement.
 */
#include "framework/StopwatchManager.h"

#include "framework/NumberText.h"
#include "framework/QLog.h"

namespace QMX {

// Vectors keep the order of creation, which the printed results follow. Adding an entry can move
// the others, so pointers from the Find methods must not be held across it.
std::vector<std::pair<std::string, StopwatchManager::Stopwatch>> StopwatchManager::stopwatches;
std::vector<std::pair<std::string, int64_t>> StopwatchManager::stopwatchesFromStart;
StopwatchManager::Stopwatch StopwatchManager::gameStartTime;
StopwatchManager::Clock StopwatchManager::clock;

namespace {
constexpr const char* ALREADY_EXISTS = "Stopwatch with following label already exists: ";
}

const QLogPrefix& StopwatchManager::LogPrefix() {
    static const QLogPrefix prefix("Utils_StopwatchManager");
    return prefix;
}

// The steady clock does not jump when the system time is changed; a clock set through
// ResetForTests takes its place.
std::chrono::nanoseconds StopwatchManager::Now() {
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// Keeps m_elapsed, so starting after a stop resumes the count. On a running stopwatch it does
// nothing, which lets callers use it as "make sure it runs".
void StopwatchManager::Stopwatch::Start() {
    if (m_running) return;
    m_startedAt = Now();
    m_running = true;
}

void StopwatchManager::Stopwatch::Stop() {
    if (!m_running) return;
    // Adds only the latest run: 300 ms from before plus a run of 200 ms gives 500 ms.
    m_elapsed += Now() - m_startedAt;
    m_running = false;
}

int64_t StopwatchManager::Stopwatch::ElapsedMilliseconds() const {
    // Includes the unfinished run without stopping it. The cast below drops fractions, so 1999.9
    // ms reads as 1999.
    const auto total = m_running ? m_elapsed + (Now() - m_startedAt) : m_elapsed;
    return std::chrono::duration_cast<std::chrono::milliseconds>(total).count();
}

StopwatchManager::Stopwatch* StopwatchManager::FindStopwatch(const std::string& label) {
    for (auto& [name, watch] : stopwatches)
        if (name == label) return &watch;
    return nullptr;
}

const int64_t* StopwatchManager::FindFromStart(const std::string& label) {
    for (const auto& [name, ms] : stopwatchesFromStart)
        if (name == label) return &ms;
    return nullptr;
}

float StopwatchManager::ToSeconds(int64_t milliseconds) {
    // Divides as double first, since a float holds whole numbers exactly only up to 16,777,216,
    // under five hours of milliseconds.
    return static_cast<float>(static_cast<double>(milliseconds) / MILLISECONDS_IN_SECOND);
}

std::string StopwatchManager::ValueText(int64_t milliseconds, bool inSeconds) {
    return inSeconds ? NumberText::RoundTrip(ToSeconds(milliseconds)) : std::to_string(milliseconds);
}

void StopwatchManager::Init() { gameStartTime.Start(); }

void StopwatchManager::StartStopwatch(const std::string& label) {
    // A stopped stopwatch keeps its entry, so its label cannot be started again; the old
    // measurement stays as it is.
    if (FindStopwatch(label)) {
        QLog::LogWarning(LogPrefix(), ALREADY_EXISTS + label);
        return;
    }
    stopwatches.emplace_back(label, Stopwatch());
    stopwatches.back().second.Start();
}

void StopwatchManager::StopStopwatch(const std::string& label) {
    Stopwatch* watch = FindStopwatch(label);
    if (!watch) {
        QLog::LogWarning(LogPrefix(), "No stopwatch found with label " + label);
        return;
    }
    // Stopping twice is harmless: the second call changes nothing and prints the same time again.
    watch->Stop();
    PrintStopWatchInSeconds(label);
}

void StopwatchManager::StopStopwatchFromStartTime(const std::string& label) {
    // Only the readings are checked, so a stopwatch may carry the same label. Lookups then return
    // the stopwatch, and the line printed below shows its time too.
    if (FindFromStart(label)) {
        QLog::LogWarning(LogPrefix(), ALREADY_EXISTS + label);
        return;
    }
    // Does nothing when Init has already run; otherwise the game start counts from here and this
    // first reading is about 0.
    gameStartTime.Start();
    stopwatchesFromStart.emplace_back(label, gameStartTime.ElapsedMilliseconds());
    PrintStopWatchInSeconds(label);
}

void StopwatchManager::PrintStopWatchInSeconds(const std::string& label) {
    // Stays 0 for an unknown label, which is printed without a warning.
    float seconds = 0;
    if (const Stopwatch* watch = FindStopwatch(label)) seconds = ToSeconds(watch->ElapsedMilliseconds());
    else if (const int64_t* ms = FindFromStart(label)) seconds = ToSeconds(*ms);
    QLog::Log(LogPrefix(), "Time measurement for " + label + " is " + NumberText::RoundTrip(seconds));
}

int64_t StopwatchManager::GetStopwatchResultInMilliseconds(const std::string& label) {
    if (const Stopwatch* watch = FindStopwatch(label)) return watch->ElapsedMilliseconds();
    if (const int64_t* ms = FindFromStart(label)) return *ms;
    QLog::LogError(LogPrefix(), "Stopwatch with " + label + " not found");
    // The error in the log is what tells an unknown label from a real measurement of 0.
    return 0;
}

float StopwatchManager::GetStopwatchResultInSeconds(const std::string& label) {
    return ToSeconds(GetStopwatchResultInMilliseconds(label));
}

// True means there is nothing to print and the notice has been logged, so the caller returns.
bool StopwatchManager::LogIfEmpty(bool inSeconds) {
    if (!stopwatches.empty() || !stopwatchesFromStart.empty()) return false;
    QLog::Log(LogPrefix(), inSeconds ? "Time measurement\nStopwatch Empty" : " Time measurement\nStopwatch Empty");
    return true;
}

void StopwatchManager::PrintResults(bool inSeconds) {
    if (LogIfEmpty(inSeconds)) return;
    std::string text = inSeconds ? "Time measurement in seconds\n" : "Time measurement in milliseconds\n";
    for (const auto& [label, watch] : stopwatches) {
        // A stopwatch still running at 1500 ms gives "label: 1500 running"; the readings below are
        // fixed values and never carry that mark.
        text += label + ": " + ValueText(watch.ElapsedMilliseconds(), inSeconds);
        if (watch.IsRunning()) text += " running";
        text += "\n";
    }
    for (const auto& [label, ms] : stopwatchesFromStart) text += label + ": " + ValueText(ms, inSeconds) + "\n";
    QLog::Log(LogPrefix(), " " + text);
}

// Builds the heading and the row of labels. Its order, stopwatches before readings, must match the
// values added by PrintFormattedResults, or the tab-separated columns no longer line up.
std::string StopwatchManager::GetLabels(bool inSeconds) {
    std::string text = std::string("Time measurement formatted") + " " + (inSeconds ? "in seconds" : "in milliseconds") + "\n";
    for (const auto& entry : stopwatches) text += entry.first + "\t";
    for (const auto& entry : stopwatchesFromStart) text += entry.first + "\t";
    return text + "\n";
}

void StopwatchManager::PrintFormattedResults(bool inSeconds) {
    if (LogIfEmpty(inSeconds)) return;
    std::string text = GetLabels(inSeconds);
    for (const auto& entry : stopwatches) text += ValueText(entry.second.ElapsedMilliseconds(), inSeconds) + "\t";
    for (const auto& entry : stopwatchesFromStart) text += ValueText(entry.second, inSeconds) + "\t";
    QLog::Log(LogPrefix(), " " + text);
}

void StopwatchManager::PrintResultsInSeconds() { PrintResults(true); }
void StopwatchManager::PrintResultsInMilliseconds() { PrintResults(false); }
void StopwatchManager::PrintFormattedResultsInSeconds() { PrintFormattedResults(true); }
void StopwatchManager::PrintFormattedResultsInMilliseconds() { PrintFormattedResults(false); }

// An empty testClock brings the steady clock back. The game start is left stopped at zero, so it
// counts again only from the next Init or reading.
void StopwatchManager::ResetForTests(Clock testClock) {
    stopwatches.clear();
    stopwatchesFromStart.clear();
    gameStartTime = Stopwatch();
    clock = std::move(testClock);
}

}  // namespace QMX
