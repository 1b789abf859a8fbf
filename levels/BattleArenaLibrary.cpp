/*
 * Gathers the battle-arena layouts below this object, inactive ones included, and hands one out
 * per request, either the debug layout or a random draw.
 */
#include "levels/BattleArenaLibrary.h"

#include "foundation/RandomUtils.h"
#include "levels/BattleArena.h"
#include "levels/LevelCreation.h"

void BattleArenaLibrary::Awake() {
    if (!AwakeSingleton()) return;
    Layouts.clear();
    for (BattleArenaLayout* layout : GetComponentsInChildren<BattleArenaLayout>(true)) Layouts.emplace_back(layout);
}

BattleArenaLayout* BattleArenaLibrary::GetRandomLayout() {
    BattleArenaLibrary* library = Instance();
    if (!library || library->Layouts.empty()) return nullptr;
    const auto& layouts = library->Layouts;
    if (LevelCreation_Debug::UsePredefinedBALayout) {
        for (const auto& layout : layouts)
            if (layout && layout->m_useForDebug) return layout.get();
    }
    const int count = static_cast<int>(layouts.size());
    // With three layouts and a previous index of 1, a draw of 1 is repeated until it gives 0 or 2.
    // A lone layout skips the redraw, which could otherwise never end.
    int index = RandomUtils::Range(0, count);
    while (count > 1 && index == m_previousBAIndex) index = RandomUtils::Range(0, count);
    m_previousBAIndex = index;
    return layouts[static_cast<size_t>(index)].get();
}

ENGINE_REGISTER(BattleArenaLibrary);
