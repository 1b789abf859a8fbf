#pragma once
// The capture mode of a scene.
class VideoRecordMode {
public:
    // False unless the capture mode is switched on.
    static inline bool Enabled = false;
};
