#pragma once
// Switch for building the configuration registry from resources/QMXConfigs/.
#include <string>

#include "engine/Reflection.h"

namespace QMX {

class ConfigsInitializationConfig : public engine::ScriptableObject {
    ENGINE_TYPE(ConfigsInitializationConfig, engine::ScriptableObject)

public:
    static constexpr const char* NAME = "ConfigsInitializationConfig";
    // "QMXConfigs/ConfigsInitializationConfig"
    static std::string ResourcePath();

    static void Reflect(engine::TypeBuilder<ConfigsInitializationConfig>& b);

    bool autoInit = true;
};

}  // namespace QMX
