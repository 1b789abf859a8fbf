#pragma once
// The item catalog's start-up read (declared beside the title data).
#include "framework/backend/PFTitleData.h"
