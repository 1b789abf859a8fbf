/*
 * Looks up the state components, switches between them and forwards the engine's updates to the
 * current one. Initialize has to run before SetState, since until then the lookups yield null. A
 * switch ends the old state before the new one starts.
 */
#include "combat/CharacterStateController.h"

#include <string>

#include "combat/CharacterState.h"
#include "engine/Log.h"

ENGINE_REGISTER(CharacterStateController);

void CharacterStateController::Initialize() {
    StateIdle = GetComponentInChildren<CharacterState_Idle>(true);
    StateWalk = GetComponentInChildren<CharacterState_Walk>(true);
    StateAttack = GetComponentInChildren<CharacterState_Attack>(true);
    StateDie = GetComponentInChildren<CharacterState_Die>(true);
    StateSummon = GetComponentInChildren<CharacterState_Summon>(true);
    StateAppear = GetComponentInChildren<CharacterState_Appear>(true);
}

void CharacterStateController::SetState(STATE state, bool forceSet) {
    // Appear selects the idle state when the character has none.
    if (state == STATE::Appear && !StateAppear) state = STATE::Idle;
    // Choosing the current state again does nothing unless forced; forcing it runs its end and
    // start hooks once more.
    if (!forceSet && CurrentState.get() == GetState(state)) return;
    if (CharacterState* current = CurrentState.get()) current->OnStateEnd();
    if (state == STATE::None) return;
    // Assigned before the start hook runs, so the new state already sees itself as current. A kind
    // the character lacks leaves no current state, and the updates then do nothing.
    CurrentState = GetState(state);
    if (CharacterState* next = CurrentState.get()) next->OnStateStart();
}

CharacterState* CharacterStateController::GetState(STATE state) const {
    switch (state) {
        case STATE::Idle: return StateIdle.get();
        case STATE::Move: return StateWalk.get();
        case STATE::Attack: return StateAttack.get();
        case STATE::Die: return StateDie.get();
        case STATE::Summon: return StateSummon.get();
        case STATE::Appear: return StateAppear.get();
        case STATE::None: return nullptr;
    }
    // Every named value returns above, so only a number outside the enum gets here.
    engine::Debug::LogError("Couldn't find state for state " + std::to_string(static_cast<int>(state)));
    return nullptr;
}

CharacterStateController::STATE CharacterStateController::GetStateEnum(const CharacterState* state) const {
    if (state) {
        // None is left out because it has no component to match.
        for (STATE s : {STATE::Idle, STATE::Move, STATE::Attack, STATE::Die, STATE::Summon, STATE::Appear})
            if (GetState(s) == state) return s;
    }
    engine::Debug::LogError("Couldn't find state for state " + (state && state->gameObject() ? state->gameObject()->name() : std::string("none")));
    // Idle is also the answer for a null or unknown state, so callers cannot tell that case from a
    // real idle state except by the log.
    return STATE::Idle;
}

void CharacterStateController::Update() {
    // The pointer is taken once, so a state set during this call gets its first update on the next
    // frame.
    if (CharacterState* s = CurrentState.get()) s->OnStateUpdate();
}

void CharacterStateController::FixedUpdate() {
    if (CharacterState* s = CurrentState.get()) s->OnStateFixedUpdate();
}
