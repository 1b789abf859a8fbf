/*
 * Plays haptic patterns while the saved setting, on by default, allows it. Awake reads that
 * setting, so later changes must be made to m_hapticsEnabled too.
 */
#include "foundation/Haptics.h"

#include "foundation/SaveGeneric.h"

void Haptics::Reflect(engine::TypeBuilder<Haptics>&) {}
ENGINE_REGISTER(Haptics);

void Haptics::Awake() {
    if (!AwakeSingleton()) return;
    m_hapticsEnabled = Save::Generic::Get(Save::Keys::Haptics, true);
}

void Haptics::DoHaptic(platform::HapticType kind) {
    if (m_hapticsEnabled) platform::HapticsPackage::Play(kind, false);
}

void Haptics::Dummy() { platform::HapticsPackage::Vibrate(); }
