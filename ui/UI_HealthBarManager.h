#pragma once
// The in-level health bars of the actors near the hero.
#include "foundation/SingletonBehaviour.h"

class Destroyable;

class UI_HealthBarManager : public SingletonBehaviour<UI_HealthBarManager> {
public:
    void OnDestroyableBecameActive(Destroyable* destroyable);
    void OnDestroyableBecameInactive(Destroyable* destroyable);
};
