#pragma once
// The settings popup of the overlay, its two-state toggles bound to stored
// settings, and the button that opens it.
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "ui/Popup.h"

class Popup_Settings : public Popup {
    ENGINE_TYPE(Popup_Settings, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_Settings>& t);
    // Base open; the id text shows the backend player id, or "- User ID -".
    void Open() override;

private:
    engine::Ref<engine::Text> m_textPlayFabID;
};

// Shows one of two contents.
class ToggleButton : public engine::MonoBehaviour {
    ENGINE_TYPE(ToggleButton, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<ToggleButton>& t);
    bool Enabled = false;
    void SetEnabled(bool enabled);
    void Toggle();

private:
    engine::Ref<engine::GameObject> m_contentEnabled;
    engine::Ref<engine::GameObject> m_contentDisabled;
};

// A ToggleButton kept in step with one stored setting.
class PersistentToggle : public engine::MonoBehaviour {
    ENGINE_TYPE(PersistentToggle, engine::MonoBehaviour)
public:
    enum class Type { SFX = 0, Music = 1, Haptics = 2, PersonalAds = 200, Graphics = 300 };
    static constexpr const char* HapticsKey = "Haptics";
    static constexpr const char* PersonalAdsKey = "PersonalAds";

    static void Reflect(engine::TypeBuilder<PersistentToggle>& t);
    void Start() override;
    // Shows the setting's current value.
    void Setup();
    // Flips the setting, then shows it.
    void Toggle();

    Type m_type = Type::SFX;

private:
    bool SettingEnabled() const;
    engine::Ref<ToggleButton> m_toggle;
};

class Button_Settings : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_Settings, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_Settings>& t);
    void OnPress();
};
