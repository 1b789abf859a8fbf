#pragma once
// A character's small state machine; its states are components under it.
#include "engine/Reflection.h"

class CharacterState;
class CharacterState_Idle;
class CharacterState_Walk;
class CharacterState_Attack;
class CharacterState_Die;
class CharacterState_Summon;
class CharacterState_Appear;

class CharacterStateController : public engine::MonoBehaviour {
    ENGINE_TYPE(CharacterStateController, engine::MonoBehaviour)
public:
    enum class STATE { Idle = 0, Move = 1, Attack = 2, Die = 3, Summon = 4, Appear = 5, None = 100 };

    engine::Ref<CharacterState> CurrentState;
    engine::Ref<CharacterState_Idle> StateIdle;
    engine::Ref<CharacterState_Walk> StateWalk;
    engine::Ref<CharacterState_Attack> StateAttack;
    engine::Ref<CharacterState_Die> StateDie;
    engine::Ref<CharacterState_Summon> StateSummon;
    engine::Ref<CharacterState_Appear> StateAppear;

    // Finds each state kind on the object and its children, inactive ones included.
    void Initialize();
    // None ends the current state and starts nothing: the ended state stays current and keeps its updates.
    void SetState(STATE state, bool forceSet = false);
    CharacterState* GetState(STATE state) const;
    STATE GetStateEnum(const CharacterState* state) const;

    void Update() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<CharacterStateController>&) {}
};
