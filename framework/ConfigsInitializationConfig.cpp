/*
 * Builds the resource path of the auto-init switch from the shared configs folder and exposes the
 * switch to reflection as "autoInit".
 */
#include "framework/ConfigsInitializationConfig.h"

#include "framework/QConfigs.h"

namespace QMX {

std::string ConfigsInitializationConfig::ResourcePath() { return std::string(QConfigs::CONFIGS_FOLDER) + "/" + NAME; }

void ConfigsInitializationConfig::Reflect(engine::TypeBuilder<ConfigsInitializationConfig>& b) {
    b.field("autoInit", &ConfigsInitializationConfig::autoInit);
}
ENGINE_REGISTER(ConfigsInitializationConfig);

}  // namespace QMX
