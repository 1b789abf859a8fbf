#pragma once
// The screen's safe area (pixels, origin bottom left), cached and recalculated
// when the orientation changes; fitting components follow it through
// OnSafeAreaChange. A change of the safe area without a rotation is not noticed.
#include "engine/Application.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "framework/QSingleton.h"

namespace QMX {

class SafeAreaManager : public QSingleton<SafeAreaManager> {
public:
    static engine::Event<> OnSafeAreaChange;

    // Recalculates first while nothing is cached.
    engine::Rect SafeArea();
    // The screen's current safe area, uncached.
    static engine::Rect GetSafeArea() { return engine::Screen::safeArea(); }

    void Awake() override;
    void Update() override;

private:
    void Recalculate();

    engine::Rect cachedSafeArea{};
    engine::ScreenOrientation lastScreenOrientation = engine::ScreenOrientation::Portrait;
};

}  // namespace QMX
