#pragma once
// A holder in a menu page that shows a hero's menu model.
#include "engine/Event.h"
#include "engine/Reflection.h"

class PlayerCharacterMaster;
class PlayerCharacterMenu;

class PlayerMenu : public engine::MonoBehaviour {
    ENGINE_TYPE(PlayerMenu, engine::MonoBehaviour)
public:
    enum class TYPE { Current = 0, HeroSelection = 1 };

    // The model shown, or null; owned: destroyed when replaced.
    engine::Ref<PlayerCharacterMenu> CharacterController;

    void InitializeCurrentCharacter();
    void InitializeCharacter(PlayerCharacterMaster* hero, TYPE type);
    void InitializeWeapon();

    void OnEnable() override;
    void OnDisable() override;

    TYPE Type() const { return m_type; }
    PlayerCharacterMaster* Character() const;

    static void Reflect(engine::TypeBuilder<PlayerMenu>& t);

private:
    void OnCharacterChanged();
    engine::Ref<PlayerCharacterMaster> m_character;
    TYPE m_type = TYPE::Current;
    engine::ScopedSubscription<> m_gearChanged, m_characterChanged;
};
