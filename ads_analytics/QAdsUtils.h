#pragma once
// Density conversion for ad sizes: the dp-to-pixel factor of the running
// device, computed on first use and kept.
namespace QMX {

class QAdsUtils {
public:
    // iOS: dpi / 160 rounded to a whole number; Android: rounded to one decimal
    // (ties to even); every other platform: 1.
    static float DpToPxScaleFactor();
    static float ConvertDpToPixels(float dp) { return dp * DpToPxScaleFactor(); }
    static float ConvertPixelsToDp(float px) { return px / DpToPxScaleFactor(); }
    static void PreCalculateDpToPxScaleFactor() { DpToPxScaleFactor(); }

    // Forgets the kept factor (tests change the device).
    static void ResetForTests();

private:
    static float dpToPxScaleFactor;  // NaN until computed
};

}  // namespace QMX
