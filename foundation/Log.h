/*
 * Both Print overloads forward to DoLog, whose empty body drops the message, and SourceEnabled
 * answers false whatever the source. The message string is still built by the caller before the
 * call.
 */
#pragma once
// The game's log facade. Every source is switched off, so nothing is written.
#include <string>

class Log {
public:
    enum class SOURCE {
        None = 0, Analytics = 1, PlayFab = 2, Purchases = 3, Progress = 4, LevelCreation = 5,
        PlayerLogic = 6, ABTesting = 7, Rewards = 8, Tutorials = 9, Notifications = 10
    };
    enum class LOGTYPE { None = 0, Warning = 1, Error = 2 };

    static void Print(SOURCE source, const std::string& message, LOGTYPE type = LOGTYPE::None) {
        DoLog(source, message, type);
    }
    // Without a source the message goes under SOURCE::None.
    static void Print(const std::string& message, LOGTYPE type = LOGTYPE::None) {
        DoLog(SOURCE::None, message, type);
    }
    static void DoLog(SOURCE, const std::string&, LOGTYPE) {}
    static bool SourceEnabled(SOURCE) { return false; }
};
