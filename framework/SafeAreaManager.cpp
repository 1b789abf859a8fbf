/*
 * Caches the screen's safe area and tells listeners when it is recalculated, which happens in
 * Awake, on an orientation change, or on a read while the cache is empty.
 */
#include "framework/SafeAreaManager.h"

#include "engine/Canvas.h"

namespace QMX {

engine::Event<> SafeAreaManager::OnSafeAreaChange;

namespace {
const bool g_reset = [] {
    engine::EngineReset::Register("SafeAreaManager", [] { SafeAreaManager::OnSafeAreaChange.Clear(); });
    return true;
}();
}  // namespace

engine::Rect SafeAreaManager::SafeArea() {
    if (cachedSafeArea == engine::Rect{}) Recalculate();
    return cachedSafeArea;
}

void SafeAreaManager::Awake() {
    lastScreenOrientation = engine::Screen::orientation();
    Recalculate();
}

void SafeAreaManager::Update() {
    if (engine::Screen::orientation() == lastScreenOrientation) return;
    lastScreenOrientation = engine::Screen::orientation();
    Recalculate();
}

void SafeAreaManager::Recalculate() {
    cachedSafeArea = GetSafeArea();
    // Listeners read SafeArea() back during this call, so the cache is filled first; the canvases
    // update last to include the listeners' changes.
    OnSafeAreaChange.Invoke();
    engine::Canvas::ForceUpdateCanvases();
}

}  // namespace QMX
