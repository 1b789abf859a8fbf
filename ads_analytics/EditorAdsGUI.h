#pragma once
// The editor ad providers' full-screen outcome panel: a box titled "Editor Ads"
// and one button per outcome (failed, skipped, completed), drawn on the
// engine's immediate-mode pass. Pressing a button raises AdResult.
#include "ads_analytics/AdTypes.h"
#include "engine/Event.h"
#include "engine/ImmediateGUI.h"
#include "engine/Math.h"

namespace QMX {

class EditorAdsGUI : public engine::GUIBehaviour {
public:
    static constexpr int MARGIN = 10;

    engine::Event<QMX::AdResult> AdResult;

    // Button sizes and places on a W x H screen, in whole pixels.
    static int ButtonWidth(int screenWidth) { return screenWidth / 2; }
    static int ButtonHeight(int screenHeight) { return screenHeight / 12; }
    // index 0, 1, 2: Failed, Skipped, Completed.
    static engine::Rect ButtonRect(int index, int screenWidth, int screenHeight);

    void OnGUI() override;
};

}  // namespace QMX
