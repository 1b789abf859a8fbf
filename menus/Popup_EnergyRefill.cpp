#include "menus/Popup_EnergyRefill.h"

ENGINE_REGISTER(Popup_EnergyRefill);
