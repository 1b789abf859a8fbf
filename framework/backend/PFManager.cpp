#include "framework/backend/PFManager.h"

#include "engine/Player.h"
#include "foundation/Placeholder.h"

namespace PlayFab {

void PFManager::SendPlayStreamEvent(const engine::Json&, const std::string&) {
    placeholder::NotBuilt("PFManager::SendPlayStreamEvent");
}

namespace {
const bool kReset = (engine::EngineReset::Register("PFManager", [] {
    PFManager::Initialized = false;
    PFManager::PlayFabID.clear();
}), true);
}

}  // namespace PlayFab
