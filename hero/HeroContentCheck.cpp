// The hero roster as part of the content check: every hero object has its
// Heroes sheet row and its two models.
#include <set>

#include "economy/Item.h"
#include "engine/ContentCheck.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"
#include "hero/PlayerCharacterLibrary.h"
#include "hero/PlayerCharacterMaster.h"
#include "hero/PlayerCharacterMenu.h"

namespace {
constexpr const char* kHeroFolder = "Templates/Heroes";
constexpr const char* kLibrary = "Templates/Managers/PlayerCharacterLibrary";

// Appends an error for each broken rule, led by the hero's path, so one run can report several
// problems.
void CheckHero(const std::string& where, const PlayerCharacterMaster& hero, std::vector<std::string>& errors) {
    // An empty or unknown ID ends the check for this hero, so a missing row isn't followed by
    // further errors.
    if (hero.ID.empty() || !MetaData::HeroData.Rows.contains(hero.ID)) {
        errors.push_back(where + ": hero \"" + hero.ID + "\" has no row in the Heroes sheet");
        return;
    }
    if (!hero.CharacterIngameTemplate.get()) errors.push_back(where + ": CharacterIngameTemplate is not set");
    const engine::GameObject* menu = hero.CharacterMenuTemplate.get();
    if (!menu || !menu->GetComponent<PlayerCharacterMenu>())
        errors.push_back(where + ": CharacterMenuTemplate has no PlayerCharacterMenu");
    // The price matters only for heroes unlocked by HC, and a price of 0 fails.
    if (hero.UnlockMethod == PlayerCharacterMaster::UNLOCK_METHOD::HC && hero.PurchasePrice() <= 0)
        errors.push_back(where + ": a hero bought with gems needs a positive PurchasePrice");
    // A hero without an item passes; an item, once set, must be in the Items sheet.
    if (const Item* item = hero.CharacterItem.get(); item && !MetaData::ItemData.Rows.contains(item->ID()))
        errors.push_back(where + ": CharacterItem \"" + item->ID() + "\" has no row in the Items sheet");
}

// The check is added during static initialization: the comma expression calls Add and then yields
// true for the constant.
const bool kRegistered = (engine::ContentCheck::Add("Heroes",
    [](std::vector<std::string>& errors) {
        // Must come first, as CheckHero looks up rows in the sheet tables.
        MetaData::Initialize();
        for (const std::string& path : engine::Resources::ListFiles(kHeroFolder)) {
            // A file in the folder that doesn't load as a hero is passed over without an error.
            if (const auto* hero = engine::Resources::Load<PlayerCharacterMaster>(path)) CheckHero(path, *hero, errors);
        }
        const auto* library = engine::Resources::Load<PlayerCharacterLibrary>(kLibrary);
        if (!library || library->Characters.empty()) {
            errors.push_back(std::string(kLibrary) + ": the hero roster is empty");
            return;
        }
        // Insertion fails for an ID already seen, so a hero listed three times gives two errors.
        std::set<std::string> ids;
        for (const auto& entry : library->Characters) {
            const PlayerCharacterMaster* hero = entry.get();
            if (!hero) errors.push_back(std::string(kLibrary) + ": a roster entry is not a hero");
            else if (!ids.insert(hero->ID).second)
                errors.push_back(std::string(kLibrary) + ": hero \"" + hero->ID + "\" is listed twice");
        }
    }), true);
}  // namespace
