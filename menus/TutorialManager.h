#pragma once
// The tutorial level; its instance exists while the tutorial runs.
#include "foundation/SingletonBehaviour.h"

class TutorialManager : public SingletonBehaviour<TutorialManager> {};
