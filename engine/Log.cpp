/*
 * Sends log messages to stderr and to the subscribers of one shared event. The shorthand calls all
 * go through Write, which applies the print switch and level to stderr only, then raises the event
 * regardless.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

namespace {
bool g_print = true;
int g_printLevel = static_cast<int>(LogType::Log);
const char* Label(LogType t) {
    switch (t) {
        case LogType::Error: return "error";
        case LogType::Assert: return "assert";
        case LogType::Warning: return "warning";
        case LogType::Exception: return "exception";
        default: return "log";
    }
}
}  // namespace

Event<const std::string&, const std::string&, LogType>& Debug::logMessageReceived() {
    // Built on the first call, so code that hooks in during static initialisation still finds a
    // live event.
    static Event<const std::string&, const std::string&, LogType> e;
    return e;
}

void Debug::Write(LogType type, const std::string& message) {
    // Exception has the highest number, so it is ranked as 0: at level Warning (2), Log (3) is
    // dropped while exceptions still print.
    int severity = type == LogType::Exception ? 0 : static_cast<int>(type);
    if (g_print && severity <= g_printLevel) std::fprintf(stderr, "[%s] %s\n", Label(type), message.c_str());
    logMessageReceived().Invoke(message, std::string(), type);
}

void Debug::Log(const std::string& m) { Write(LogType::Log, m); }
void Debug::LogWarning(const std::string& m) { Write(LogType::Warning, m); }
void Debug::LogError(const std::string& m) { Write(LogType::Error, m); }
void Debug::LogException(const std::string& m) { Write(LogType::Exception, m); }
void Debug::SetPrintLevel(LogType t) { g_printLevel = static_cast<int>(t); }
void Debug::SetPrintEnabled(bool e) { g_print = e; }

}  // namespace engine
