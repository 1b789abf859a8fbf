#pragma once
// The daily login calendar's popup on the overlay.
#include "ui/Popup.h"

class Popup_DailyLoginReward : public Popup {
    ENGINE_TYPE(Popup_DailyLoginReward, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_DailyLoginReward>&) {}
    // Claims today's reward; called by today's day tile.
    void ClaimReward();
};
