#include "ads_analytics/QAdsUtils.h"

#include <cmath>
#include <limits>

#include "engine/Application.h"
#include "engine/Player.h"

namespace QMX {

float QAdsUtils::dpToPxScaleFactor = std::numeric_limits<float>::quiet_NaN();

namespace {
[[maybe_unused]] const bool g_resetRegistered = [] {
    engine::EngineReset::Register("QAdsUtils", [] { QAdsUtils::ResetForTests(); });
    return true;
}();
}  // namespace

float QAdsUtils::DpToPxScaleFactor() {
    if (!std::isnan(dpToPxScaleFactor)) return dpToPxScaleFactor;
    const double quotient = static_cast<double>(engine::Screen::dpi()) / 160.0;
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::IPhonePlayer:
            dpToPxScaleFactor = static_cast<float>(std::nearbyint(quotient));
            break;
        case engine::RuntimePlatform::Android:
            // nearbyint rounds halves to even under the default rounding mode.
            dpToPxScaleFactor = static_cast<float>(std::nearbyint(quotient * 10.0) / 10.0);
            break;
        default:
            dpToPxScaleFactor = 1.f;
            break;
    }
    // A screen that reports no density would make every dp size infinite.
    if (!(dpToPxScaleFactor > 0.f)) dpToPxScaleFactor = 1.f;
    return dpToPxScaleFactor;
}

void QAdsUtils::ResetForTests() { dpToPxScaleFactor = std::numeric_limits<float>::quiet_NaN(); }

}  // namespace QMX
