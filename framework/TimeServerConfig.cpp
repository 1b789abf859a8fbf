/*
 * Supplies the time client with its address, token and tunable numbers, and registers the start-up
 * step that creates the client. The numbers are exposed through reflection, whereas the tokens
 * come from the backend settings. The choice between production and development affects the token
 * only; the address is the same for both.
 */
#include "framework/TimeServerConfig.h"

#include "engine/Application.h"
#include "engine/Resources.h"
#include "framework/QTimeServer.h"
#include "platform/backend/BackendClient.h"
#include "services/Server.h"

namespace QMX {

namespace {
const services::ServiceSettings& Settings() {
    // Loaded on the first call and kept for the life of the process, so later changes to the
    // settings are not seen here.
    static const services::ServiceSettings s = services::ServiceSettings::Load(engine::Resources::Root() + "/Backend");
    return s;
}
}  // namespace

void TimeServerConfig::Reflect(engine::TypeBuilder<TimeServerConfig>& b) {
    // The names are written by hand beside the members, so renaming a member does not change the
    // name it is registered under.
    b.field("shortRetryDelayInSeconds", &TimeServerConfig::shortRetryDelayInSeconds)
        .field("mediumRetryDelayInSeconds", &TimeServerConfig::mediumRetryDelayInSeconds)
        .field("longRetryDelayInSeconds", &TimeServerConfig::longRetryDelayInSeconds)
        .field("connectionTimeoutInSeconds", &TimeServerConfig::connectionTimeoutInSeconds)
        .field("forceProdEnvironment", &TimeServerConfig::forceProdEnvironment)
        .field("detectDifferenceMinSeconds", &TimeServerConfig::detectDifferenceMinSeconds)
        .field("maxResponseTime", &TimeServerConfig::maxResponseTime)
        .field("checkTimeOnWIFIInMinutes", &TimeServerConfig::checkTimeOnWIFIInMinutes)
        .field("checkTimeOnCarrierInMinutes", &TimeServerConfig::checkTimeOnCarrierInMinutes)
        .field("disableFocusCheckInEditor", &TimeServerConfig::disableFocusCheckInEditor);
}

void TimeServerConfig::RegisterManualInitializers() {
    // Registering only stores the lambda; QTimeServer::Init runs when the initializer is invoked.
    AddManualInitializer("TimeServer", [] { QTimeServer::Init(); });
}

// The flag can only switch production on: a build that is not a debug build uses it whatever the
// flag says.
bool TimeServerConfig::UseProduction() const { return !engine::Application::isDebugBuild() || forceProdEnvironment; }

// Both environments are served by the local services here.
std::string TimeServerConfig::ServerUrl() const { return platform::backend::BackendClient::ServiceUrl() + "/time"; }

std::string TimeServerConfig::AuthorizationToken() const {
    return UseProduction() ? Settings().timeProductionToken : Settings().timeDevelopmentToken;
}

ENGINE_REGISTER(TimeServerConfig);

}  // namespace QMX
