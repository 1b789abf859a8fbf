#pragma once
// Small notice popups of the overlay: the connection issue that closes itself
// when the connection returns, and the notice that a rewarded ad failed.
#include "ui/Popup.h"

// Closes the top popup of the overlay's stack, when there is an overlay.
void CloseOverlayTopPopup();

class Popup_ConnectionIssue : public Popup {
    ENGINE_TYPE(Popup_ConnectionIssue, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_ConnectionIssue>& t);
    void Update() override;
    // Base close, then the game runs again.
    void Close() override;
    void Retry();
};

class Popup_AdFailed : public Popup {
    ENGINE_TYPE(Popup_AdFailed, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_AdFailed>& t);
    void Confirm();
};
