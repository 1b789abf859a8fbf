/*
 * Shows one randomly chosen start area for the current world and hides the areas of the other
 * definitions. Without a current world only the first definition is handled.
 */
#include "levels/GameStartAreas.h"

#include "foundation/RandomUtils.h"
#include "levels/WorldManager.h"

namespace {
void ShowOneOf(const std::vector<engine::Ref<engine::GameObject>>& areas) {
    // Hiding all areas first leaves at most one of the list visible, whatever state they were
    // saved in.
    for (const auto& area : areas)
        if (area) area->SetActive(false);
    if (areas.empty()) return;
    const auto& chosen = areas[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(areas.size())))];
    if (chosen) chosen->SetActive(true);
}
}  // namespace

void GameStartAreas::Initialize() {
    ::World* world = WorldManager::World();
    if (!world) {
        if (!m_definitions.empty()) ShowOneOf(m_definitions.front().StartAreas);
        return;
    }
    for (const Setup& setup : m_definitions) {
        if (setup.World == world->ID) {
            ShowOneOf(setup.StartAreas);
        } else {
            for (const auto& area : setup.StartAreas)
                if (area) area->SetActive(false);
        }
    }
}

ENGINE_REGISTER(GameStartAreas::Setup);
ENGINE_REGISTER(GameStartAreas);
