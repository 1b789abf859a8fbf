#pragma once
// The hero in a run.
#include "foundation/SingletonBehaviour.h"

class PlayerIngame : public SingletonBehaviour<PlayerIngame> {};
