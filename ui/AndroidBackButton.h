#pragma once
// The back key as one static event that screens join.
#include "engine/Event.h"
#include "foundation/SingletonBehaviour.h"

class AndroidBackButton : public SingletonBehaviour<AndroidBackButton> {
public:
    // Listeners get the back-key component as sender.
    static inline engine::Event<AndroidBackButton*> BackButtonPressed;
    // Drops every listener at once.
    static void ResetCallback();
};
