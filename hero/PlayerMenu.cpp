/*
 * Shows one hero's menu model under this holder and replaces it when the hero changes.
 * InitializeCharacter does the building; the other entry points either feed it a hero or refresh
 * the model that stands. In Current mode the holder follows gear and character events while
 * enabled, whereas in HeroSelection mode it keeps the hero it was given.
 */
#include "hero/PlayerMenu.h"

#include "economy/PlayerGear.h"
#include "engine/Log.h"
#include "hero/PlayerCharacterLibrary.h"
#include "hero/PlayerCharacterMaster.h"
#include "hero/PlayerCharacterMenu.h"

PlayerCharacterMaster* PlayerMenu::Character() const { return m_character.get(); }

void PlayerMenu::InitializeCurrentCharacter() {
    InitializeCharacter(PlayerCharacterLibrary::GetCurrentCharacter(), TYPE::Current);
}

void PlayerMenu::InitializeCharacter(PlayerCharacterMaster* hero, TYPE type) {
    m_type = type;
    m_character = hero;
    // The old model goes first and the reference is cleared, so a null hero or a failure further
    // down leaves the holder empty instead of showing the wrong hero.
    if (PlayerCharacterMenu* old = CharacterController.get()) engine::World::Destroy(old->gameObject());
    CharacterController = nullptr;
    if (!hero) return;
    const engine::GameObject* menuTemplate = hero->CharacterMenuTemplate.get();
    if (!menuTemplate) {
        engine::Debug::LogError("PlayerMenu: no menu model for the hero " + hero->ID);
        return;
    }
    engine::GameObject* model = engine::World::Instantiate(menuTemplate, transform(), false);
    PlayerCharacterMenu* controller = model ? model->GetComponent<PlayerCharacterMenu>() : nullptr;
    if (!controller) {
        engine::Debug::LogError("PlayerMenu: the menu model of " + hero->ID + " has no PlayerCharacterMenu");
        if (model) engine::World::Destroy(model);
        return;
    }
    CharacterController = controller;
    if (type == TYPE::HeroSelection) controller->InitializeHeroSelection();
    else controller->InitializeCurrent();
}

void PlayerMenu::InitializeWeapon() {
    // Runs the standing model's setup again rather than instantiating a new one.
    if (PlayerCharacterMenu* c = CharacterController.get()) c->InitializeCurrent();
}

void PlayerMenu::OnCharacterChanged() {
    // A holder switched to hero selection while enabled keeps showing its hero.
    if (m_type == TYPE::Current && CharacterController.get()) InitializeCharacter(PlayerCharacterLibrary::GetCurrentCharacter(), TYPE::Current);
}

void PlayerMenu::OnEnable() {
    if (m_type == TYPE::HeroSelection) {
        // Rebuilds from the remembered hero and returns before subscribing, so gear and character
        // events do not reach a holder enabled in this mode.
        InitializeCharacter(m_character.get(), TYPE::HeroSelection);
        return;
    }
    m_gearChanged = engine::ScopedSubscription<>(PlayerGear::GearChanged, [this] {
        // The mode is tested when the event fires, because InitializeCharacter may have changed it
        // since the subscription.
        if (m_type == TYPE::Current) InitializeWeapon();
    });
    m_characterChanged =
        engine::ScopedSubscription<>(PlayerCharacterLibrary::CharacterChanged, [this] { OnCharacterChanged(); });
    // Catches up with a change made while disabled. It does nothing until a first model exists.
    OnCharacterChanged();
}

void PlayerMenu::OnDisable() {
    m_gearChanged.Reset();
    m_characterChanged.Reset();
}

void PlayerMenu::Reflect(engine::TypeBuilder<PlayerMenu>& t) {
    t.field("m_character", &PlayerMenu::m_character).field("m_type", &PlayerMenu::m_type);
}

ENGINE_REGISTER(PlayerMenu);
