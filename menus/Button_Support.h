#pragma once
// Buttons that open web pages: the customer-support page with the player's
// identifiers, and a fixed address set in the editor.
#include <string>

#include "engine/GameObject.h"
#include "engine/Reflection.h"

class Button_Support : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_Support, engine::MonoBehaviour)
public:
    // The settings file holding the support page's base address ("SUPPORT_BASE_URL").
    static constexpr const char* SettingsPath = "Settings/Support";

    static void Reflect(engine::TypeBuilder<Button_Support>& t);
    void Initialize();
    // Builds the address anew, logs it and opens it.
    void OpenURL();
    const std::string& Url() const { return m_url; }

    // The base address from the settings file; empty (logged) when the file lacks it.
    static std::string BaseUrl();
    // Every byte outside the unreserved set as %XX.
    static std::string Encode(const std::string& value);

private:
    std::string m_url;
};

class Button_OpenURL : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_OpenURL, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_OpenURL>& t);
    void OnPress();

private:
    std::string m_url;
};
