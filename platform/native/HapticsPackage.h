#pragma once
// The device's haptics package. Headless it records every pattern and plain
// vibration it was asked for.
#include <vector>

namespace platform {

enum class HapticType { Success = 0, Failure = 1, LightImpact = 2 };

class HapticsPackage {
public:
    // Plays one pattern; a device without patterns vibrates plainly only when allowFallback is set.
    static void Play(HapticType type, bool allowFallback);
    // One plain vibration.
    static void Vibrate();

    // Recorder.
    static const std::vector<HapticType>& playedPatterns();
    static int vibrationCount();
    static void SetSupportsPatterns(bool supported);
    static void Reset();
};

}  // namespace platform
