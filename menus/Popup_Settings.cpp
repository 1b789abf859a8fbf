/*
 * Shows the player id and binds on/off switches to stored or live settings. ToggleButton only
 * displays a state, while PersistentToggle reads the setting, flips it at its owner and then
 * pushes the result back into the ToggleButton on the same object. The display is thus always
 * derived from the setting after a change.
 */
#include "menus/Popup_Settings.h"

#include "ads_analytics/AnalyticsMain.h"
#include "foundation/AudioManager.h"
#include "foundation/PerformanceManager.h"
#include "foundation/SaveGeneric.h"
#include "framework/backend/PFManager.h"
#include "ui/UI_Generic.h"

void Popup_Settings::Reflect(engine::TypeBuilder<Popup_Settings>& t) {
    t.field("m_textPlayFabID", &Popup_Settings::m_textPlayFabID);
}
ENGINE_REGISTER(Popup_Settings);

void Popup_Settings::Open() {
    Popup::Open();
    if (engine::Text* text = m_textPlayFabID.get())
        text->set_text(PlayFab::PFManager::PlayFabID.empty() ? std::string("- User ID -") : PlayFab::PFManager::PlayFabID);
}

void ToggleButton::Reflect(engine::TypeBuilder<ToggleButton>& t) {
    t.field("m_contentEnabled", &ToggleButton::m_contentEnabled)
        .field("m_contentDisabled", &ToggleButton::m_contentDisabled)
        .op("Toggle", &ToggleButton::Toggle);
}
ENGINE_REGISTER(ToggleButton);

void ToggleButton::SetEnabled(bool enabled) {
    Enabled = enabled;
    if (engine::GameObject* on = m_contentEnabled.get()) on->SetActive(enabled);
    // The two contents are driven as opposites, so with both assigned exactly one is active.
    if (engine::GameObject* off = m_contentDisabled.get()) off->SetActive(!enabled);
}

void ToggleButton::Toggle() { SetEnabled(!Enabled); }

void PersistentToggle::Reflect(engine::TypeBuilder<PersistentToggle>& t) {
    t.field("m_type", &PersistentToggle::m_type).op("Toggle", &PersistentToggle::Toggle);
}
ENGINE_REGISTER(PersistentToggle);

void PersistentToggle::Start() {
    m_toggle = GetComponent<ToggleButton>();
    Setup();
}

// Translates each setting into "on". Audio is stored as muted, hence the negation, and haptics and
// personal ads count as on until something is saved.
bool PersistentToggle::SettingEnabled() const {
    switch (m_type) {
        case Type::SFX: return !AudioManager::IsSFXMuted();
        case Type::Music: return !AudioManager::IsMusicMuted();
        case Type::Haptics: return Save::Generic::Get<bool>(HapticsKey, true);
        case Type::PersonalAds: return Save::Generic::Get<bool>(PersonalAdsKey, true);
        // Only level 1 counts as on; any other level shows as off, and toggling from it goes to 1.
        case Type::Graphics: return PerformanceManager::QualityLevel() == 1;
    }
    return false;
}

void PersistentToggle::Setup() {
    // Setup is public and may run before Start, so it looks up the toggle itself when needed.
    if (!m_toggle) m_toggle = GetComponent<ToggleButton>();
    if (ToggleButton* toggle = m_toggle.get()) toggle->SetEnabled(SettingEnabled());
}

void PersistentToggle::Toggle() {
    switch (m_type) {
        case Type::SFX: AudioManager::SetSFXMuted(!AudioManager::IsSFXMuted()); break;
        case Type::Music: AudioManager::SetMusicMuted(!AudioManager::IsMusicMuted()); break;
        // The default must match the one in SettingEnabled: with nothing saved the switch shows
        // on, and the first press stores false.
        case Type::Haptics: Save::Generic::Set(HapticsKey, !Save::Generic::Get<bool>(HapticsKey, true)); break;
        case Type::PersonalAds: {
            const bool enabled = !Save::Generic::Get<bool>(PersonalAdsKey, true);
            Save::Generic::Set(PersonalAdsKey, enabled);
            // Analytics is told the new value as well as the save, so the choice also reaches it
            // in the current session.
            Analytics::Main::SetPersonalAds(enabled);
            break;
        }
        case Type::Graphics:
            PerformanceManager::SetQualityLevel(PerformanceManager::QualityLevel() == 1 ? 0 : 1);
            break;
    }
    // Reads the setting back instead of assuming the flip, so the switch shows what was really
    // stored.
    Setup();
}

void Button_Settings::Reflect(engine::TypeBuilder<Button_Settings>& t) { t.op("OnPress", &Button_Settings::OnPress); }
ENGINE_REGISTER(Button_Settings);

void Button_Settings::OnPress() {
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->OpenSettings();
}
