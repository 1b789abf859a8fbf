#pragma once
// The back key (Escape on a keyboard) as one static event that screens join.
// With no listener and no interface sequence running it offers to leave the game.
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class AndroidBackButton : public SingletonBehaviour<AndroidBackButton> {
    ENGINE_TYPE(AndroidBackButton, engine::MonoBehaviour)
public:
    // Listeners get the back-key component as sender, in the order they joined.
    static inline engine::Event<AndroidBackButton*> BackButtonPressed;
    // While false every press is ignored; not reset by scene loads.
    static inline bool m_backButtonAllowed = true;

    static void SetAllowed(bool allowed) { m_backButtonAllowed = allowed; }
    // Drops every listener at once.
    static void ResetCallback();

    // Raises the event if anything has joined.
    void OnBackButtonPressed();

    void Awake() override;
    void Update() override;
};
