#pragma once
// Relays the application's pause, focus and screen-orientation changes as events.
#include "engine/Application.h"
#include "engine/Event.h"
#include "framework/QSingleton.h"

namespace QMX {

class PauseManager : public QSingleton<PauseManager> {
public:
    engine::Event<bool> OnAppPause;                // paused
    engine::Event<bool> OnApplicationFocusChange;  // has focus
    engine::Event<engine::ScreenOrientation> OnScreenOrientationChange;

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    bool CurrentFocus() const { return currentFocus; }

private:
    bool currentFocus = false;
    engine::ScreenOrientation lastScreenOrientation = engine::ScreenOrientation::Portrait;
};

}  // namespace QMX
