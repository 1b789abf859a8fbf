/*
 * Answers lookups from authored tables held by the one live instance, and checks the authored
 * asset's tables for mistakes. The four table getters share one backward search and give null
 * without an instance or a match. The tier lookup relies on ascending order, which the content
 * check at the end of the file verifies.
 */
#include "foundation/ObjectMappings.h"

#include "engine/ContentCheck.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"

namespace {
// The last matching entry wins, as the tables are walked from their end.
template <class T, class P>
const T* FindLast(const std::vector<T>& entries, P matches) {
    // Walking backwards lets a later duplicate override an earlier one, and lets the tier lookup
    // stop at its first match.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (matches(*it)) return &*it;
    return nullptr;
}
}  // namespace

void ObjectMappings::Awake() { AwakePersistent(); }

// The pointer leads into the instance's own vector, so it must not be kept across changes to that
// table or beyond the instance's life.
const ObjectMappings::ItemTierMapping* ObjectMappings::GetItemTierMapping(int level) {
    ObjectMappings* self = Instance();
    if (!self) return nullptr;
    // With MinCount values 1, 5 and 10, level 7 fails on 10 and stops at 5; level 0 matches
    // nothing and gives null.
    return FindLast(self->m_itemTierMapping, [level](const ItemTierMapping& e) { return e.MinCount <= level; });
}

const ObjectMappings::CurrencyMapping* ObjectMappings::GetCurrencyMapping(PurchaseData::CURRENCY currency) {
    ObjectMappings* self = Instance();
    if (!self) return nullptr;
    return FindLast(self->m_currencyMappings, [currency](const CurrencyMapping& e) { return e.Currency == currency; });
}

const ObjectMappings::LootBoxMapping* ObjectMappings::GetLootBoxMapping(const std::string& id) {
    ObjectMappings* self = Instance();
    if (!self) return nullptr;
    // Ids are compared exactly, including case.
    return FindLast(self->m_lootBoxMappings, [&id](const LootBoxMapping& e) { return e.ID == id; });
}

const ObjectMappings::SkillMapping* ObjectMappings::GetSkillMapping(Skill::TYPE skillType) {
    ObjectMappings* self = Instance();
    if (!self) return nullptr;
    return FindLast(self->m_skillMappings, [skillType](const SkillMapping& e) { return e.SkillType == skillType; });
}

std::optional<std::string> ObjectMappings::GetSpriteFromResources(const std::string& name) {
    // An empty name would otherwise leave the bare folder prefix as the path to look up.
    if (name.empty()) return std::nullopt;
    const std::string path = "Sprites/" + name;
    if (!engine::Resources::ResolveFile(path)) return std::nullopt;
    return path;
}

void ObjectMappings::ItemTierMapping::Reflect(engine::TypeBuilder<ItemTierMapping>& t) {
    t.field("MinCount", &ItemTierMapping::MinCount).field("Sprite", &ItemTierMapping::Sprite).field("Color", &ItemTierMapping::Color);
}
void ObjectMappings::CurrencyMapping::Reflect(engine::TypeBuilder<CurrencyMapping>& t) {
    t.field("Currency", &CurrencyMapping::Currency).field("Sprite", &CurrencyMapping::Sprite);
}
void ObjectMappings::LootBoxMapping::Reflect(engine::TypeBuilder<LootBoxMapping>& t) {
    t.field("ID", &LootBoxMapping::ID).field("LootBoxTemplate", &LootBoxMapping::LootBoxTemplate);
}
void ObjectMappings::SkillMapping::Reflect(engine::TypeBuilder<SkillMapping>& t) {
    t.field("SkillType", &SkillMapping::SkillType).field("BGImage", &SkillMapping::BGImage);
}
// A table added to the class needs its own line here as well as a Reflect and a registration for
// its entry type.
void ObjectMappings::Reflect(engine::TypeBuilder<ObjectMappings>& t) {
    t.field("m_itemTierMapping", &ObjectMappings::m_itemTierMapping)
        .field("m_currencyMappings", &ObjectMappings::m_currencyMappings)
        .field("m_lootBoxMappings", &ObjectMappings::m_lootBoxMappings)
        .field("m_skillMappings", &ObjectMappings::m_skillMappings);
}

ENGINE_REGISTER(ObjectMappings::ItemTierMapping);
ENGINE_REGISTER(ObjectMappings::CurrencyMapping);
ENGINE_REGISTER(ObjectMappings::LootBoxMapping);
ENGINE_REGISTER(ObjectMappings::SkillMapping);
ENGINE_REGISTER(ObjectMappings);

namespace {
// Every loot-box mapping names a LootBoxes row and has its template.
const bool kChecked = (engine::ContentCheck::Add("ObjectMappings",
    [](std::vector<std::string>& errors) {
        const std::string path = "Templates/Managers/ObjectMappings";
        // The asset is loaded directly instead of through Instance(), so the check does not need a
        // live manager.
        const auto* mappings = engine::Resources::Load<ObjectMappings>(path);
        if (!mappings) {
            errors.push_back(path + ": no ObjectMappings");
            return;
        }
        // The sheet rows must be loaded before the loop below looks up ids in them.
        MetaData::Initialize();
        for (const auto& box : mappings->m_lootBoxMappings) {
            if (!MetaData::LootBoxData.Rows.contains(box.ID))
                errors.push_back(path + ": loot box \"" + box.ID + "\" has no row in the LootBoxes sheet");
            // This test is independent of the one above, so a single box can report both errors.
            if (!box.LootBoxTemplate.get()) errors.push_back(path + ": loot box \"" + box.ID + "\" has no template");
        }
        // Starts at 1 because each entry is compared with the one before it; equal neighbours
        // pass. For 1, 5, 3 the last entry is reported: at level 6 the backward search would stop
        // at 3 and never reach the higher tier 5.
        for (size_t i = 1; i < mappings->m_itemTierMapping.size(); ++i)
            if (mappings->m_itemTierMapping[i].MinCount < mappings->m_itemTierMapping[i - 1].MinCount)
                errors.push_back(path + ": m_itemTierMapping is not in ascending MinCount");
    }), true);
}  // namespace
