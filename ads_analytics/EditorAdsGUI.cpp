/*
 * Draws the panel and its three buttons anew on each pass from the current screen size, so no
 * layout is stored.
 */
#include "ads_analytics/EditorAdsGUI.h"

#include "engine/Application.h"

namespace QMX {

engine::Rect EditorAdsGUI::ButtonRect(int index, int w, int h) {
    // On a 1200 x 600 screen a button is 600 x 50 at x = 600 - 300 + 10 = 310, and the tops are at
    // 240, 310 and 380, leaving gaps of 20.
    const int x = w / 2 - w / 4 + MARGIN;
    const int y = h / 2 - ButtonHeight(h) - MARGIN + index * (ButtonHeight(h) + 2 * MARGIN);
    return engine::Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(ButtonWidth(w)),
                        static_cast<float>(ButtonHeight(h))};
}

void EditorAdsGUI::OnGUI() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    engine::GUI::Box(engine::Rect{static_cast<float>(MARGIN), static_cast<float>(MARGIN), static_cast<float>(w - 2 * MARGIN),
                                  static_cast<float>(h - 2 * MARGIN)},
                     "Editor Ads");
    // The enum is qualified because the member event AdResult hides its name here.
    const QMX::AdResult outcomes[] = {QMX::AdResult::Failed, QMX::AdResult::Skipped, QMX::AdResult::Completed};
    for (int i = 0; i < 3; ++i)
        if (engine::GUI::Button(ButtonRect(i, w, h), "Result: " + ToString(outcomes[i]))) AdResult.Invoke(outcomes[i]);
}

}  // namespace QMX
