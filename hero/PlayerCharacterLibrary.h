#pragma once
// The hero roster and the selected hero. Lives for the process.
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"
#include "foundation/SaveRecords.h"

class PlayerCharacterMaster;

class PlayerCharacterLibrary : public SingletonBehaviour<PlayerCharacterLibrary> {
    ENGINE_TYPE(PlayerCharacterLibrary, engine::MonoBehaviour)
public:
    static constexpr const char* CurrentCharacterKey = Save::Keys::CurrentCharacter;
    static constexpr const char* DefaultCharacterID = "Hero_Character_01";

    // The roster in authored order; the first entry is the fallback hero.
    std::vector<engine::Ref<PlayerCharacterMaster>> Characters;

    static inline engine::Event<> CharacterChanged;

    // The stored selection, default "Hero_Character_01".
    static std::string CurrentCharacterID();
    // The first roster entry with this exact ID, or null (logged).
    static PlayerCharacterMaster* GetCharacterMaster(const std::string& id);
    // The selected hero, else the first roster entry; null without a roster.
    static PlayerCharacterMaster* GetCurrentCharacter();
    // Stores the hero's ID, recomputes the stats and raises CharacterChanged.
    static void SetCurrentCharacter(PlayerCharacterMaster* character);

    void Awake() override;

    static void Reflect(engine::TypeBuilder<PlayerCharacterLibrary>& t);
};
