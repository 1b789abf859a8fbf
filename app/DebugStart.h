#pragma once
// The runner's --debug: a debug run, whose scene (a room of a level) gets the
// debug starter once it has loaded, so it plays as a full run of that room.
#include <string>

namespace arvelle {
void StartDebugRun(const std::string& scene);
}  // namespace arvelle
