/*
 * Polls Escape and sends an accepted press one of two ways: to the joined listeners or, with none,
 * to the overlay's offer to leave the game. Listeners and the allowed flag are static, so they
 * outlive the component.
 */
#include "ui/AndroidBackButton.h"

#include "engine/Input.h"
#include "engine/Player.h"
#include "ui/UISequence.h"
#include "ui/UI_Generic.h"

ENGINE_REGISTER(AndroidBackButton);

void AndroidBackButton::ResetCallback() { BackButtonPressed.Clear(); }

void AndroidBackButton::Awake() { AwakePersistent(); }

void AndroidBackButton::OnBackButtonPressed() {
    if (!BackButtonPressed.empty()) BackButtonPressed.Invoke(this);
}

void AndroidBackButton::Update() {
    // A second copy removes itself at the end of the frame; only the instance answers the key.
    if (Instance() != this) return;
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (!m_backButtonAllowed) return;
    if (!BackButtonPressed.empty()) {
        OnBackButtonPressed();
        return;
    }
    // Without an overlay or its sequence manager, or while a sequence is active, the press does
    // nothing.
    UI_Generic* overlay = UI_Generic::Instance();
    UISequenceManager* sequences = overlay ? overlay->SequenceManager() : nullptr;
    if (sequences && !sequences->Active()) overlay->OnExitGame();
}

namespace {
// The comma expression runs the registration during static initialization, then yields true.
const bool kReset = (engine::EngineReset::Register("AndroidBackButton",
                                                   [] {
                                                       AndroidBackButton::BackButtonPressed.Clear();
                                                       AndroidBackButton::m_backButtonAllowed = true;
                                                   }),
                     true);
}
