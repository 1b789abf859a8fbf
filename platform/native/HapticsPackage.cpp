/*
 * Records haptic requests in one process-wide State instead of driving a device; the support flag
 * decides whether Play stores a pattern or may count a vibration.
 */
#include "platform/native/HapticsPackage.h"

#include "engine/Player.h"

namespace platform {

namespace {
struct State {
    std::vector<HapticType> patterns;
    int vibrations = 0;
    bool supportsPatterns = true;
};
State& S() {
    static State s;
    return s;
}
const bool g_reset = (engine::EngineReset::Register("HapticsPackage", [] { HapticsPackage::Reset(); }), true);
}  // namespace

void HapticsPackage::Play(HapticType type, bool allowFallback) {
    (void)g_reset;
    // Without pattern support and without the fallback the request leaves no trace.
    if (S().supportsPatterns) S().patterns.push_back(type);
    else if (allowFallback) ++S().vibrations;
}

void HapticsPackage::Vibrate() { ++S().vibrations; }
const std::vector<HapticType>& HapticsPackage::playedPatterns() { return S().patterns; }
int HapticsPackage::vibrationCount() { return S().vibrations; }
void HapticsPackage::SetSupportsPatterns(bool supported) { S().supportsPatterns = supported; }
// Pattern support goes back to true along with the emptied recordings.
void HapticsPackage::Reset() { S() = State(); }

}  // namespace platform
