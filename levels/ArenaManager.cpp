#include "levels/ArenaManager.h"

#include "foundation/Placeholder.h"

void ArenaManager::OnEnemyKilled(Enemy*) { placeholder::NotBuilt("ArenaManager::OnEnemyKilled"); }
void ArenaManager::OnArenaEnd() { placeholder::NotBuilt("ArenaManager::OnArenaEnd"); }
