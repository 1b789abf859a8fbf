/*
 * Declares the library that follows the equipped weapon through PlayerGear::GearChanged and offers
 * its supported mods, in full or as random draws.
 */
#pragma once
// Every weapon mod, the mods the equipped weapon supports, and random draws.
#include <string>
#include <vector>

#include "economy/WeaponMod.h"
#include "engine/Event.h"
#include "foundation/SingletonBehaviour.h"

class WeaponModLibrary : public SingletonBehaviour<WeaponModLibrary> {
    ENGINE_TYPE(WeaponModLibrary, engine::MonoBehaviour)
public:
    std::vector<engine::Ref<WeaponMod>> WeaponMods;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetupAvailableWeaponMods();
    WeaponMod* GetWeaponModByID(const std::string& id) const;
    // None when no mod is available.
    WeaponMod* GetRandomWeaponMod() const;
    // Each list entry is drawn at most once; asking for 3 when 2 are available returns 2.
    std::vector<WeaponMod*> GetRandomWeaponMods(int count) const;
    // Refers to the live list, which a gear change clears and refills, so don't hold iterators
    // across one.
    const std::vector<engine::Ref<WeaponMod>>& AvailableWeaponMods() const { return m_availableWeaponMods; }

    static void Reflect(engine::TypeBuilder<WeaponModLibrary>& t);

private:
    std::vector<WeaponMod*> RandomOrder() const;
    std::vector<engine::Ref<WeaponMod>> m_availableWeaponMods;
    engine::ScopedSubscription<> m_gearChanged;
};
