/*
 * Snaps a spawn marker onto the ground at its position.
 */
#include "ui/SpawnIndicator.h"

#include "levels/WorldManager.h"

ENGINE_REGISTER(SpawnIndicator);

void SpawnIndicator::AlignToGround() { transform()->set_position(WorldManager::ToGround(transform()->position())); }
