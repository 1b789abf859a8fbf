#pragma once
// The one-time rate-the-game popup and the push-notification consent popup of the overlay.
#include "engine/Reflection.h"
#include "ui/Popup.h"

class Popup_RateGame : public Popup {
    ENGINE_TYPE(Popup_RateGame, Popup)
public:
    static constexpr const char* ShownBeforeKey = "RateGameShownBefore";
    static void Reflect(engine::TypeBuilder<Popup_RateGame>& t);
    static bool RateShownBefore();
    // Any answer: never ask again, close.
    void OnAnyPress();
};

class Popup_NotificationConsent : public Popup {
    ENGINE_TYPE(Popup_NotificationConsent, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_NotificationConsent>& t);
    void ConsentAccept();
    void ConsentDeny();
};
