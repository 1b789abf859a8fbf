#pragma once
// Authored lookup tables from item tiers, currencies, loot boxes and skill
// types to their sprites, colours and templates. Lives for the process.
// Sprites are resource names under "Sprites/".
#include <optional>
#include <string>
#include <vector>

#include "economy/PurchaseData.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"
#include "hero/Skill.h"

class ObjectMappings : public SingletonBehaviour<ObjectMappings> {
    ENGINE_TYPE(ObjectMappings, engine::MonoBehaviour)
public:
    struct ItemTierMapping {
        ENGINE_RECORD(ObjectMappingsItemTier)
    public:
        int MinCount = 0;
        std::string Sprite;
        engine::Color Color{1, 1, 1, 1};
        static void Reflect(engine::TypeBuilder<ItemTierMapping>& t);
    };
    struct CurrencyMapping {
        ENGINE_RECORD(ObjectMappingsCurrency)
    public:
        PurchaseData::CURRENCY Currency = PurchaseData::CURRENCY::None;
        std::string Sprite;
        static void Reflect(engine::TypeBuilder<CurrencyMapping>& t);
    };
    struct LootBoxMapping {
        ENGINE_RECORD(ObjectMappingsLootBox)
    public:
        std::string ID;
        engine::Ref<engine::GameObject> LootBoxTemplate;
        static void Reflect(engine::TypeBuilder<LootBoxMapping>& t);
    };
    struct SkillMapping {
        ENGINE_RECORD(ObjectMappingsSkill)
    public:
        Skill::TYPE SkillType = Skill::TYPE::IngameSkill;
        std::string BGImage;
        static void Reflect(engine::TypeBuilder<SkillMapping>& t);
    };

    // Each answers the entry, or null when none qualifies (no instance: null).
    // The highest tier whose MinCount is at most level.
    static const ItemTierMapping* GetItemTierMapping(int level);
    static const CurrencyMapping* GetCurrencyMapping(PurchaseData::CURRENCY currency);
    static const LootBoxMapping* GetLootBoxMapping(const std::string& id);
    static const SkillMapping* GetSkillMapping(Skill::TYPE skillType);
    // The resource path "Sprites/" + name when such a file exists.
    static std::optional<std::string> GetSpriteFromResources(const std::string& name);

    void Awake() override;

    std::vector<ItemTierMapping> m_itemTierMapping;
    std::vector<CurrencyMapping> m_currencyMappings;
    std::vector<LootBoxMapping> m_lootBoxMappings;
    std::vector<SkillMapping> m_skillMappings;

    static void Reflect(engine::TypeBuilder<ObjectMappings>& t);
};
