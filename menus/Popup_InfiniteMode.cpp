#include "menus/Popup_InfiniteMode.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(Popup_InfiniteMode);

void Popup_InfiniteMode::Play(World*) { placeholder::NotBuilt("Popup_InfiniteMode::Play"); }
