/*
 * Owns the single registry behind the facade, creating it on demand and dropping it on engine
 * reset.
 */
#include "framework/QConfigs.h"

#include "engine/Player.h"

namespace QMX {

namespace {
std::unique_ptr<IConfigsModel> g_model;

[[maybe_unused]] const bool g_resetRegistered = [] {
    engine::EngineReset::Register("QConfigs", [] { QConfigs::ResetForTests(); });
    return true;
}();
}  // namespace

IConfigsModel& QConfigs::ConfigsModel() {
    if (!g_model) {
        g_model = std::make_unique<QMX::ConfigsModel>();
        g_model->InitConfigsMap();
    }
    return *g_model;
}

// A null model makes the next ConfigsModel call build and fill a new registry.
void QConfigs::ResetForTests(std::unique_ptr<IConfigsModel> model) { g_model = std::move(model); }

}  // namespace QMX
