#include "framework/backend/PFPlayerData.h"

#include "foundation/Placeholder.h"

void PFPlayerData::UpdateUserData(const std::map<std::string, std::string>&) {
    placeholder::NotBuilt("PFPlayerData::UpdateUserData");
}
