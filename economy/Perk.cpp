/*
 * Keeps each perk's level in the save store and lets a library pick, upgrade and check its perks.
 * Level reads the store on every call, so an upgrade shows at the next read without a cached copy
 * to refresh.
 */
#include "economy/Perk.h"

#include "economy/Attributes.h"
#include "foundation/RandomUtils.h"
#include "foundation/SaveGeneric.h"

namespace {
// Perks that share a Name share a level, and renaming a perk makes it read a different key.
std::string LevelKey(const std::string& name) { return Save::Keys::PerkLevel + name; }
}  // namespace

int Perk::Level() const { return Save::Generic::Get<int>(LevelKey(Name), 0); }

void Perk::Upgrade() { Save::Generic::Set<int>(LevelKey(Name), Level() + 1); }

Perk* PerkLibrary::GetRandomPerk() const {
    std::vector<Perk*> candidates;
    for (const auto& perk : Perks)
        if (perk && perk->Level() <= Perk::MaxLevel - 1) candidates.push_back(perk.get());
    if (candidates.empty()) return nullptr;
    // The upper bound must be exclusive, as an index equal to the size would run past the end.
    return candidates[RandomUtils::Range(0, static_cast<int>(candidates.size()))];
}

void PerkLibrary::UpgradePerk(Perk* perk) {
    if (!perk) return;
    perk->Upgrade();
    // Follows the upgrade so that attributes are set up again with the new level already stored.
    Attributes::Initialize();
}

// Null entries are skipped, so an empty library counts as maxed out.
bool PerkLibrary::AllPerksMaxedOut() const {
    for (const auto& perk : Perks)
        if (perk && perk->Level() < Perk::MaxLevel) return false;
    return true;
}

void Perk::Reflect(engine::TypeBuilder<Perk>& t) {
    t.field("Name", &Perk::Name)
        .field("Sprite", &Perk::Sprite)
        .field("Type", &Perk::Type)
        .field("AdditionPerLevel", &Perk::AdditionPerLevel);
}

void PerkLibrary::Reflect(engine::TypeBuilder<PerkLibrary>& t) { t.field("Perks", &PerkLibrary::Perks); }

ENGINE_REGISTER(Perk);
ENGINE_REGISTER(PerkLibrary);
