#include "ui/AndroidBackButton.h"

#include "engine/Player.h"

void AndroidBackButton::ResetCallback() { BackButtonPressed.Clear(); }

namespace {
const bool kReset = (engine::EngineReset::Register("AndroidBackButton", [] { AndroidBackButton::BackButtonPressed.Clear(); }), true);
}
