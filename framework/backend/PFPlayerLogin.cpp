/*
 * Identifies the device to the backend and passes a successful answer to
 * PFManager::OnLoginCompleted, which starts the loads. Login fixes the title and device ids once;
 * SendLogin builds the request from them and is also where a retry re-enters.
 */
#include "framework/backend/PFPlayerLogin.h"

#include "engine/Application.h"
#include "framework/backend/PFManager.h"
#include "menus/UI_InitScene.h"
#include "platform/backend/BackendClient.h"
#include "services/Server.h"
#include "engine/Resources.h"

namespace PlayFab {

namespace {
using platform::backend::BackendClient;

// The game's title identifier: a setting (resources/Backend/Settings.json or ARVELLE_TITLE_ID).
std::string GameTitleId() { return services::ServiceSettings::Load(engine::Resources::Root() + "/Backend").titleId; }
}  // namespace

// A title id already set is kept. The device id must be stored before SendLogin, as LoginRequest
// reads it.
void PFPlayerLogin::Login() {
    if (BackendClient::TitleId().empty()) BackendClient::SetTitleId(GameTitleId());
    m_uuid = engine::SystemInfo::deviceUniqueIdentifier();
    SendLogin();
}

// The platform decides which field carries the device id; other platforms use customId and send no
// device model.
engine::Json PFPlayerLogin::LoginRequest() const {
    engine::Json request;
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
            request["deviceModel"] = engine::SystemInfo::deviceModel();
            request["androidDeviceId"] = m_uuid;
            break;
        case engine::RuntimePlatform::IPhonePlayer:
            request["iosDeviceId"] = m_uuid;
            request["deviceModel"] = engine::SystemInfo::deviceModel();
            break;
        default:
            request["customId"] = m_uuid;
    }
    request["createAccount"] = true;
    if (!BackendClient::TitleId().empty()) request["titleId"] = BackendClient::TitleId();
    return request;
}

// The callbacks hold a Ref instead of this and check it, so an answer that arrives after the
// component is gone is ignored.
void PFPlayerLogin::SendLogin() {
    engine::Ref<PFPlayerLogin> self(this);
    BackendClient::Call(
        "/login", LoginRequest(),
        [self](const engine::Json& result) {
            if (PFPlayerLogin* login = self.get()) login->OnLoginSuccess(result);
        },
        [self](const platform::backend::BackendError& error) {
            PFManager::OnPlayFabError(error);
            UI_InitScene::OnConnectionFailed([self] {
                if (PFPlayerLogin* login = self.get()) login->SendLogin();
            });
        });
}

void PFPlayerLogin::OnLoginSuccess(const engine::Json& result) {
    PFManager::OnLoginCompleted(result);
    // Set when the loads have been started, not finished; PFManager::Initialized tells the latter.
    Initialized = true;
}

ENGINE_REGISTER(PFPlayerLogin);

}  // namespace PlayFab
