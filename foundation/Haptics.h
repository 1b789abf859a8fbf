#pragma once
// The on/off switch for vibration feedback, read from the save store when it wakes.
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"
#include "platform/native/HapticsPackage.h"

class Haptics : public SingletonBehaviour<Haptics> {
    ENGINE_TYPE(Haptics, engine::MonoBehaviour)
public:
    bool m_hapticsEnabled = true;

    void Awake() override;
    // One pattern of the kind, never a plain vibration instead.
    void DoHaptic(platform::HapticType kind);
    void Dummy();
    static void Reflect(engine::TypeBuilder<Haptics>& t);
};
