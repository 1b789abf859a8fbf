/*
 * Opens web pages from buttons. The support button reads its base address from the settings and
 * appends app version, device model and user IDs as an encoded query; the plain button opens its
 * authored m_url.
 */
#include "menus/Button_Support.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "ads_analytics/QANAnalyticsService.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/backend/PFManager.h"

void Button_Support::Reflect(engine::TypeBuilder<Button_Support>& t) {
    t.op("Initialize", &Button_Support::Initialize).op("OpenURL", &Button_Support::OpenURL);
}
ENGINE_REGISTER(Button_Support);

std::string Button_Support::BaseUrl() {
    const std::optional<std::string> text = engine::Resources::LoadText(SettingsPath);
    if (text) {
        // The false argument turns off parse exceptions; malformed text gives a discarded value,
        // which fails is_object and ends in the error below.
        const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object() && j.contains("SUPPORT_BASE_URL") && j["SUPPORT_BASE_URL"].is_string())
            return j["SUPPORT_BASE_URL"].get<std::string>();
    }
    engine::Debug::LogError(std::string("Button_Support: ") + SettingsPath + " has no SUPPORT_BASE_URL");
    return {};
}

std::string Button_Support::Encode(const std::string& value) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Works byte by byte. The unsigned type keeps bytes above 127 from going negative, which
    // isalnum and the kHex index could not take.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits give the first digit and the low four the second: a space, 0x20,
            // becomes %20.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void Button_Support::Initialize() { m_url.clear(); }

void Button_Support::OpenURL() {
    // Only the values are encoded, so the separators stay literal, including the comma between the
    // two user IDs.
    m_url = BaseUrl() + "?gdpr=" + Encode("0") + "&tag=" + Encode("arvelle") +
            "&appversion=" + Encode(engine::Application::version()) +
            "&hardwarekey=" + Encode(engine::SystemInfo::deviceModel()) +
            "&userid=" + Encode(QMX::QAnalyticsQAN::UserId()) + "," + Encode(PlayFab::PFManager::PlayFabID);
    engine::Debug::Log("Opening URL: " + m_url);
    engine::Application::OpenURL(m_url);
}

void Button_OpenURL::Reflect(engine::TypeBuilder<Button_OpenURL>& t) {
    t.field("m_url", &Button_OpenURL::m_url).op("OnPress", &Button_OpenURL::OnPress);
}
ENGINE_REGISTER(Button_OpenURL);

void Button_OpenURL::OnPress() { engine::Application::OpenURL(m_url); }
