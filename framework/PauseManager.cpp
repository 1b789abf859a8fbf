/*
 * Dispatches focus and orientation events when the stored value changes, and pause events at each
 * callback. Awake records the orientation so that the first Update does not report it as a change.
 */
#include "framework/PauseManager.h"

#include "framework/ActionExtensionMethods.h"

namespace QMX {

void PauseManager::Awake() { lastScreenOrientation = engine::Screen::orientation(); }

void PauseManager::Update() {
    const engine::ScreenOrientation now = engine::Screen::orientation();
    if (now == lastScreenOrientation) return;
    lastScreenOrientation = now;
    ActionExtensionMethods::Dispatch(OnScreenOrientationChange, now);
}

void PauseManager::OnApplicationPause(bool paused) {
    ActionExtensionMethods::Dispatch(OnAppPause, paused);
    // A pause also counts as lost focus; a matching focus callback afterwards is dropped as a
    // repeat.
    OnApplicationFocus(!paused);
}

void PauseManager::OnApplicationFocus(bool focused) {
    if (focused == currentFocus) return;
    // Set before the dispatch so that listeners reading CurrentFocus get the new value.
    currentFocus = focused;
    ActionExtensionMethods::Dispatch(OnApplicationFocusChange, focused);
}

}  // namespace QMX
