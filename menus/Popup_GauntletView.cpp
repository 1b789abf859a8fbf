/*
 * Registers the gauntlet popup with the engine; its behaviour is Popup's.
 */
#include "menus/Popup_GauntletView.h"

ENGINE_REGISTER(Popup_GauntletView);
