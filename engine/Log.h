#pragma once
// The engine's log sink: levels, and an event that other code can hook.
#include <string>
#include "engine/Event.h"

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Debug {
public:
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    static void LogException(const std::string& message);
    static void Write(LogType type, const std::string& message);

    // message, stack trace (empty here), type
    static Event<const std::string&, const std::string&, LogType>& logMessageReceived();

    // Lines below this level are not printed (still raised on the event).
    static void SetPrintLevel(LogType minimumShown);
    static void SetPrintEnabled(bool enabled);
};

}  // namespace engine
