#pragma once
// The game's local notifications: started at boot (which removes what the
// previous run scheduled) and the daily-reward reminder one day after a claim.
#include <string>

#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"

class Notifications : public SingletonBehaviour<Notifications> {
    ENGINE_TYPE(Notifications, engine::MonoBehaviour)

public:
    static void Reflect(engine::TypeBuilder<Notifications>& b);

    // Stores the consent, starts the local service and clears every notification.
    static void Init();
    static void ClearAllNotifications();
    // Nothing before Init.
    static void ScheduleNotification(const std::string& title, const std::string& text, int seconds);
    // One day ahead; before Init it waits, checking each frame, for Init and consent.
    static void ScheduleDailyRewardNotification();
    static void PromptConsent(bool native);

    static bool Initialized() { return m_initialized; }

private:
    static engine::Routine WaitAndSchedule(std::string title, std::string text);
    static bool Consent();

    static inline bool m_initialized = false;
    static const bool registered;
};
