#include "framework/backend/PFManager.h"

#include "foundation/Placeholder.h"

void PFManager::SendPlayStreamEvent(const engine::Json&, const std::string&) {
    placeholder::NotBuilt("PFManager::SendPlayStreamEvent");
}
