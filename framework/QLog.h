#pragma once
// The framework's logger: "[" + prefix + "] " + message to the engine log.
// Warnings and errors are always written; informational lines only while a
// log configuration is loaded and, when it filters, only for prefixes that
// match its regular expression. Important lines pass in debug builds,
// always-lines pass everywhere.
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "framework/QLogConfig.h"
#include "framework/QLogPrefix.h"

namespace engine {
class Object;
}

namespace QMX {

class QLog {
public:
    static void Log(const QLogPrefix& prefixSource, std::string_view message, engine::LogType type = engine::LogType::Log,
                    const engine::Object* context = nullptr, bool isNotFiltered = false);
    static void LogError(const QLogPrefix& prefix, std::string_view message);
    static void LogWarning(const QLogPrefix& prefix, std::string_view message);
    static void LogImportant(const QLogPrefix& prefix, std::string_view message);
    static void LogAlways(const QLogPrefix& prefix, std::string_view message);

    // The loaded log configuration (looked up again on every call until one exists), or null.
    static const QLogConfig* Config();
    static bool CanLogOnProd();
    static std::string FormatMessage(std::string_view prefix, std::string_view message,
                                     engine::LogType type = engine::LogType::Log);

    // Forgets the cached configuration and filter.
    static void ResetForTests();
};

// Debug-build-only lines to the engine's info log.
class QLogs {
public:
    static void Log(std::string_view message);
    static void Log(std::string_view message, const engine::Object* context);
    // "{0}", "{1}" ... in the format are replaced by the arguments' texts.
    template <class... Args>
    static void LogFormatDebug(std::string_view format, const Args&... args) {
        if (!DebugBuild()) return;
        const std::string texts[] = {std::string(), ToText(args)...};
        Log(Format(format, texts + 1, sizeof...(Args)));
    }

    static std::string Format(std::string_view format, const std::string* args, size_t count);

private:
    static bool DebugBuild();
    static std::string ToText(std::string_view s) { return std::string(s); }
    static std::string ToText(const char* s) { return s ? s : ""; }
    static std::string ToText(const std::string& s) { return s; }
    template <class T>
    static std::string ToText(const T& v) {
        return std::to_string(v);
    }
};

}  // namespace QMX
