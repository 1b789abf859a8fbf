/*
 * Listens to the engine log from construction to destruction and stores type and text in order of
 * arrival. The log configuration is static, so it is set back to defaults and "not loaded" at both
 * ends, which keeps one test's settings from reaching the next.
 */
#pragma once
// Collects the engine log's lines during a test, with the framework log state reset.
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "framework/QLog.h"

namespace QMX::test {

struct LoggedLine {
    engine::LogType type;
    std::string text;
    bool operator==(const LoggedLine&) const = default;
};

class LogCapture {
public:
    LogCapture() {
        engine::Debug::SetPrintEnabled(false);
        QLog::ResetForTests();
        QLogConfig::GetConfig() = QLogConfig();
        QLogConfig::SetLoaded(false);
        // The handler holds this object's address, so the object must stay in place until it
        // unsubscribes; hence no copying.
        m_token = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& message, const std::string&, engine::LogType type) {
                lines.push_back({type, message});
            });
    }
    ~LogCapture() {
        engine::Debug::logMessageReceived().Unsubscribe(m_token);
        QLog::ResetForTests();
        QLogConfig::GetConfig() = QLogConfig();
        QLogConfig::SetLoaded(false);
        engine::Application::SetDebugBuild(m_debugBuild);
        engine::Debug::SetPrintEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Loads a log configuration with these settings.
    QLogConfig& LoadConfig() {
        // The reference is to the shared configuration, so changes made through it take effect
        // directly.
        QLogConfig::SetLoaded(true);
        return QLogConfig::GetConfig();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.text);
        return out;
    }

    std::vector<LoggedLine> lines;

private:
    engine::EventToken m_token = 0;
    // Read before the constructor body runs, so a test may change the flag freely.
    bool m_debugBuild = engine::Application::isDebugBuild();
};

}  // namespace QMX::test
