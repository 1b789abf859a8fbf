#pragma once
// One hero of the roster: its Heroes sheet row, how it is unlocked, the item
// that stands for owning it, its preset skills and its two models.
#include <string>
#include <vector>

#include "engine/Reflection.h"
#include "hero/Skill.h"

class Item;

class PlayerCharacterMaster : public engine::MonoBehaviour {
    ENGINE_TYPE(PlayerCharacterMaster, engine::MonoBehaviour)
public:
    enum class UNLOCK_METHOD { None = 0, HC = 10, Custom = 100 };

    UNLOCK_METHOD UnlockMethod = UNLOCK_METHOD::None;
    std::string ID;
    // The level model; the menu model carries a PlayerCharacterMenu at its root.
    engine::Ref<engine::GameObject> CharacterIngameTemplate;
    engine::Ref<engine::GameObject> CharacterMenuTemplate;
    std::vector<engine::Ref<Skill>> PresetSkills;
    engine::Ref<Item> CharacterItem;

    // Heroes sheet cells of the row ID: empty text or -1 when the row is missing.
    std::string Name() const;
    std::string Description() const;
    int HP() const;
    int PurchasePrice() const;

    static void Reflect(engine::TypeBuilder<PlayerCharacterMaster>& t);
};
