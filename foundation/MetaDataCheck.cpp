// The design sheets as part of the content check.
#include "engine/ContentCheck.h"
#include "engine/Log.h"
#include "foundation/MetaData.h"

std::vector<std::string> MetaData::CheckSheets() {
    std::vector<std::string> errors;
    const engine::EventToken token = engine::Debug::logMessageReceived().Subscribe(
        [&errors](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(message);
        });
    ResetForTests();
    Initialize();
    engine::Debug::logMessageReceived().Unsubscribe(token);
    return errors;
}

namespace {
const bool kRegistered = (engine::ContentCheck::Add("MetaData",
                                                    [](std::vector<std::string>& errors) {
                                                        for (auto& e : MetaData::CheckSheets()) errors.push_back(e);
                                                    }),
                          true);
}
