/*
 * Writes prefixed lines to the engine log and decides which informational ones get through. The
 * QLog shortcuts all lead to one Log method, which applies the configuration and prefix filter,
 * formats the line and picks the engine call by type. The configuration pointer and the compiled
 * filter are cached in file-level state until ResetForTests clears them. QLogs is a separate,
 * simpler path that has no prefix or filter and writes in debug builds only.
 */
#include "framework/QLog.h"

#include <memory>
#include <regex>

#include "engine/Application.h"

namespace QMX {

namespace {

const QLogConfig* g_config = nullptr;

// Keeps the compiled expression with the settings it was built from, so that it is recompiled only
// when they change.
struct FilterCache {
    std::string pattern;
    bool ignoreCase = false;
    // Needed because an empty pattern equals the default one and would otherwise never be
    // compiled.
    bool built = false;
    std::unique_ptr<std::regex> regex;  // none when the pattern does not compile
};
FilterCache g_filter;

bool MatchesFilter(const QLogConfig& config, const std::string& prefix) {
    if (!g_filter.built || g_filter.pattern != config.regexFilter || g_filter.ignoreCase != config.ignoreCaseInRegex) {
        g_filter.pattern = config.regexFilter;
        g_filter.ignoreCase = config.ignoreCaseInRegex;
        // Set before compiling, so a pattern that fails is not retried and its warning is not
        // repeated for every line.
        g_filter.built = true;
        g_filter.regex.reset();
        try {
            auto flags = std::regex::ECMAScript;
            if (config.ignoreCaseInRegex) flags |= std::regex::icase;
            g_filter.regex = std::make_unique<std::regex>(config.regexFilter, flags);
        } catch (const std::regex_error&) {
            // Goes straight to the engine, so reporting a bad filter does not pass through the
            // filter again.
            engine::Debug::LogWarning("[QLog] The log filter is not a valid regular expression: " + config.regexFilter);
        }
    }
    // A filter that does not compile lets no informational line through.
    return g_filter.regex && std::regex_search(prefix, *g_filter.regex);
}

}  // namespace

void QLog::Log(const QLogPrefix& prefixSource, std::string_view message, engine::LogType type,
               const engine::Object* /*context*/, bool isNotFiltered) {
    // Warnings, errors and lines marked as not filtered skip this block, so they need no
    // configuration.
    if (type == engine::LogType::Log && !isNotFiltered) {
        const bool prodAllowed = !engine::Application::isDebugBuild() && CanLogOnProd();
        const QLogConfig* config = Config();
        if (!prodAllowed && !config) return;
        // The filter looks at the full prefix with its ancestors, not at the message.
        if (config && config->isFilteringLogs && !MatchesFilter(*config, prefixSource.Prefix())) return;
    }
    const std::string line = FormatMessage(prefixSource.Prefix(), message, type);
    switch (type) {
        case engine::LogType::Warning: engine::Debug::LogWarning(line); break;
        case engine::LogType::Error: engine::Debug::LogError(line); break;
        default: engine::Debug::Log(line); break;
    }
}

void QLog::LogError(const QLogPrefix& prefix, std::string_view message) {
    Log(prefix, message, engine::LogType::Error, nullptr, false);
}

void QLog::LogWarning(const QLogPrefix& prefix, std::string_view message) {
    Log(prefix, message, engine::LogType::Warning, nullptr, false);
}

void QLog::LogImportant(const QLogPrefix& prefix, std::string_view message) {
    // Outside debug builds the flag is false, and the line must pass the same checks as an
    // ordinary one.
    Log(prefix, message, engine::LogType::Log, nullptr, engine::Application::isDebugBuild());
}

void QLog::LogAlways(const QLogPrefix& prefix, std::string_view message) {
    Log(prefix, message, engine::LogType::Log, nullptr, true);
}

const QLogConfig* QLog::Config() {
    // Only a found configuration is cached. After that, its fields are still read live through the
    // pointer, but HasConfig is not asked again until a reset.
    if (!g_config && QLogConfig::HasConfig()) g_config = &QLogConfig::GetConfig();
    return g_config;
}

bool QLog::CanLogOnProd() {
    if (engine::Application::isDebugBuild()) return false;
    const QLogConfig* config = Config();
    return config && config->canLogOnProd;
}

std::string QLog::FormatMessage(std::string_view prefix, std::string_view message, engine::LogType) {
    std::string line;
    // The 3 extra characters are the opening bracket, the closing bracket and the space.
    line.reserve(prefix.size() + message.size() + 3);
    line.append("[").append(prefix).append("] ").append(message);
    return line;
}

void QLog::ResetForTests() {
    g_config = nullptr;
    g_filter = FilterCache();
}

// --- QLogs -------------------------------------------------------------------

bool QLogs::DebugBuild() { return engine::Application::isDebugBuild(); }

void QLogs::Log(std::string_view message) {
    if (DebugBuild()) engine::Debug::Log(std::string(message));
}

void QLogs::Log(std::string_view message, const engine::Object* /*context*/) { Log(message); }

// With the single argument "3", the format "{0} of {{n}}" gives "3 of {n}": the placeholder is
// replaced and doubled braces become single ones.
std::string QLogs::Format(std::string_view format, const std::string* args, size_t count) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == '{') {
            const size_t close = format.find('}', i);
            size_t index = 0;
            // An empty "{}" or a brace that is never closed is not a placeholder and is copied as
            // it stands.
            bool number = close != std::string_view::npos && close > i + 1;
            for (size_t k = i + 1; number && k < close; ++k) {
                if (format[k] < '0' || format[k] > '9') number = false;
                else index = index * 10 + static_cast<size_t>(format[k] - '0');
            }
            // An index without an argument, such as "{5}" when one is given, also stays in the
            // text.
            if (number && index < count) {
                out += args[index];
                // The loop's own increment then steps past the closing brace.
                i = close;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace QMX
