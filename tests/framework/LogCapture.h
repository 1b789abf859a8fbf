#pragma once
// Collects the engine log's lines during a test, with the framework log state reset.
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "framework/ConfigsModel.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"
#include "framework/QLogConfig.h"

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
        // An empty registry: no log configuration until a test loads one.
        QConfigs::ResetForTests(std::make_unique<ConfigsModel>());
        m_token = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& message, const std::string&, engine::LogType type) {
                lines.push_back({type, message});
            });
    }
    ~LogCapture() {
        engine::Debug::logMessageReceived().Unsubscribe(m_token);
        QLog::ResetForTests();
        QConfigs::ResetForTests();
        engine::Application::SetDebugBuild(m_debugBuild);
        engine::Debug::SetPrintEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Registers a log configuration; the test sets its fields.
    QLogConfig& LoadConfig() {
        auto config = std::make_unique<QLogConfig>();
        QConfigs::AddConfig(config.get());
        m_configs.push_back(std::move(config));
        return *m_configs.back();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.text);
        return out;
    }

    std::vector<LoggedLine> lines;

private:
    std::vector<std::unique_ptr<QLogConfig>> m_configs;
    engine::EventToken m_token = 0;
    bool m_debugBuild = engine::Application::isDebugBuild();
};

}  // namespace QMX::test
