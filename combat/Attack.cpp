/*
 * Sets up an attack's damage and damage source from the design data of the character that owns it.
 * Start calls SetUp, which finds the Character among the parents and reads its row by ID, using
 * the column names held in the reflected fields. The Perform overloads and StopAttackSequence do
 * nothing here; derived attacks override them.
 */
#include "combat/Attack.h"

#include "combat/Character.h"
#include "foundation/MetaData.h"

void Attack::Reflect(engine::TypeBuilder<Attack>& t) {
    t.field("m_dataKeyDamage", &Attack::m_dataKeyDamage)
        .field("m_dataKeyDamageType", &Attack::m_dataKeyDamageType)
        .field("m_overrideDestroyableDamageType", &Attack::m_overrideDestroyableDamageType)
        .field("m_damageSourceTypeOverride", &Attack::m_damageSourceTypeOverride);
}
ENGINE_REGISTER(Attack);

void Attack::Perform(Team) {}
void Attack::Perform(Destroyable*, const engine::Vector3&) {}
void Attack::Perform(engine::Transform*) {}
void Attack::StopAttackSequence() {}

void Attack::Start() { SetUp(); }

void Attack::SetUp() {
    Character = GetComponentInParent<::Character>(true);
    // A player's attack, or one with no damage column named, keeps its current Damage and
    // DamageSourceType.
    if (!Character || Character->IsPlayer || m_dataKeyDamage.empty()) return;
    MetaData::RequireRow(Character->ID, MetaData::DestroyableData, "the attack of " + Character->gameObject()->name(),
                         {m_dataKeyDamage, m_dataKeyDamageType});
    Damage = static_cast<float>(MetaData::GetInt(Character->ID, m_dataKeyDamage, MetaData::DestroyableData));
    DamageSourceType = ParseSourceType(MetaData::GetString(Character->ID, m_dataKeyDamageType, MetaData::DestroyableData));
    // Comes last so that the override replaces the type read from the sheet.
    if (m_overrideDestroyableDamageType) DamageSourceType = m_damageSourceTypeOverride;
}

::DamageSourceType Attack::ParseSourceType(const std::string& text) {
    if (text == "Melee") return ::DamageSourceType::Melee;
    if (text == "Environmental") return ::DamageSourceType::Environmental;
    // Any other text, empty included, counts as Ranged.
    return ::DamageSourceType::Ranged;
}
