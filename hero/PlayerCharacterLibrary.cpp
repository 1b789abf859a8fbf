/*
 * Translates between the stored hero ID and the roster entry. No pointer to the selected hero is
 * kept: each GetCurrentCharacter call reads the ID from the save and searches the roster again.
 */
#include "hero/PlayerCharacterLibrary.h"

#include "economy/Attributes.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "foundation/Log.h"
#include "foundation/SaveGeneric.h"
#include "hero/PlayerCharacterMaster.h"

namespace {
// Runs during static initialization; the comma expression makes the constant true whatever
// Register returns. The event is static, so its subscribers would otherwise survive an engine
// reset.
const bool kReset = (engine::EngineReset::Register("PlayerCharacterLibrary",
                                                   [] { PlayerCharacterLibrary::CharacterChanged.Clear(); }),
                     true);
}  // namespace

void PlayerCharacterLibrary::Awake() { AwakePersistent(); }

std::string PlayerCharacterLibrary::CurrentCharacterID() {
    return Save::Generic::Get<std::string>(CurrentCharacterKey, DefaultCharacterID);
}

PlayerCharacterMaster* PlayerCharacterLibrary::GetCharacterMaster(const std::string& id) {
    // Empty roster slots are skipped. Without a library instance the search ends in the same log
    // line and null.
    if (PlayerCharacterLibrary* self = Instance())
        for (const auto& entry : self->Characters)
            if (PlayerCharacterMaster* c = entry.get(); c && c->ID == id) return c;
    Log::Print(Log::SOURCE::PlayerLogic, "Couldn't find character with ID: " + id);
    return nullptr;
}

PlayerCharacterMaster* PlayerCharacterLibrary::GetCurrentCharacter() {
    if (PlayerCharacterMaster* c = GetCharacterMaster(CurrentCharacterID())) return c;
    PlayerCharacterLibrary* self = Instance();
    if (!self || self->Characters.empty()) return nullptr;
    // The first slot may itself be empty, so null is possible even with a non-empty roster.
    return self->Characters.front().get();
}

void PlayerCharacterLibrary::SetCurrentCharacter(PlayerCharacterMaster* character) {
    if (!character) {
        engine::Debug::LogError("PlayerCharacterLibrary: no hero to select");
        return;
    }
    // The ID is stored before the stats are recomputed, and listeners are called last so that they
    // find both up to date.
    Save::Generic::Set<std::string>(CurrentCharacterKey, character->ID);
    Attributes::Initialize();
    CharacterChanged.Invoke();
}

void PlayerCharacterLibrary::Reflect(engine::TypeBuilder<PlayerCharacterLibrary>& t) {
    t.field("Characters", &PlayerCharacterLibrary::Characters);
}

ENGINE_REGISTER(PlayerCharacterLibrary);
