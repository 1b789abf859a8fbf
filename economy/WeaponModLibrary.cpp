/*
 * Keeps the list of mods the equipped weapon supports and draws from it at random. Start builds
 * the list, and a subscription held while the component is enabled rebuilds it on each gear
 * change. Both random getters take the front of one shuffled order, while the ID lookup searches
 * the full WeaponMods list.
 */
#include "economy/WeaponModLibrary.h"

#include <algorithm>
#include <limits>

#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "engine/Log.h"
#include "foundation/RandomUtils.h"

void WeaponModLibrary::Awake() {
    // Placed under the item registry it is kept with it; at the root it keeps itself.
    if (transform()->parent()) AwakeSingleton();
    else AwakePersistent();
}

void WeaponModLibrary::Start() { SetupAvailableWeaponMods(); }

void WeaponModLibrary::OnEnable() {
    m_gearChanged = engine::ScopedSubscription<>(PlayerGear::GearChanged, [this] { SetupAvailableWeaponMods(); });
}

// The subscription's callback captures this, so it must end before the object goes away.
void WeaponModLibrary::OnDisable() { m_gearChanged.Reset(); }

void WeaponModLibrary::SetupAvailableWeaponMods() {
    // Without an equipped weapon the list stays empty, and the draws then return nothing.
    m_availableWeaponMods.clear();
    if (ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get())
        for (const auto& mod : weapon->m_supportedWeaponMods) m_availableWeaponMods.emplace_back(mod.get());
}

// Also finds mods the current weapon does not support; if two share an ID, the first is returned.
WeaponMod* WeaponModLibrary::GetWeaponModByID(const std::string& id) const {
    for (const auto& mod : WeaponMods)
        if (mod && mod->ID() == id) return mod.get();
    engine::Debug::LogError("Couldn't find WeaponMod with ID: " + id);
    return nullptr;
}

// Shuffles by giving each mod a random key and sorting on it. One number is used per available
// mod, even when only one mod is wanted, and equal keys keep list order.
std::vector<WeaponMod*> WeaponModLibrary::RandomOrder() const {
    // Keys come from the game's one seedable source, so a seeded run repeats.
    std::vector<std::pair<int, WeaponMod*>> keyed;
    for (const auto& mod : m_availableWeaponMods)
        if (mod) keyed.emplace_back(RandomUtils::Range(0, std::numeric_limits<int>::max()), mod.get());
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<WeaponMod*> order;
    for (auto& [k, mod] : keyed) order.push_back(mod);
    return order;
}

WeaponMod* WeaponModLibrary::GetRandomWeaponMod() const {
    const auto order = RandomOrder();
    return order.empty() ? nullptr : order.front();
}

std::vector<WeaponMod*> WeaponModLibrary::GetRandomWeaponMods(int count) const {
    auto order = RandomOrder();
    // A negative count would turn into a huge size_t below and return every mod; 0 returns none.
    if (count < 0) count = 0;
    if (order.size() > static_cast<size_t>(count)) order.resize(static_cast<size_t>(count));
    return order;
}

void WeaponModLibrary::Reflect(engine::TypeBuilder<WeaponModLibrary>& t) {
    t.field("WeaponMods", &WeaponModLibrary::WeaponMods);
}

ENGINE_REGISTER(WeaponModLibrary);
