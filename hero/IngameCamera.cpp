#include "hero/IngameCamera.h"

#include "foundation/Placeholder.h"

void IngameCamera::Initialize() { placeholder::NotBuilt("IngameCamera::Initialize"); }
void IngameCamera::SetMode(GameManager::SCENEMODE) { placeholder::NotBuilt("IngameCamera::SetMode"); }
void IngameCamera::Shake(float, float) { placeholder::NotBuilt("IngameCamera::Shake"); }
