#pragma once
// The overlay's reveal of a newly unlocked world and level: the world, then the
// level with up to two skills the world brings, then the level's gear reward,
// granted once per unlock shown.
#include <vector>

#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Routine.h"
#include "foundation/AudioClipData.h"
#include "ui/Popup.h"

class Item;
class Level;
class Skill;
class World;

class Popup_WorldUnlocked : public Popup {
    ENGINE_TYPE(Popup_WorldUnlocked, Popup)
public:
    static constexpr int MaxNewSkills = 2;
    static void Reflect(engine::TypeBuilder<Popup_WorldUnlocked>& t);

    // The world is null when only a level was unlocked. A new unlock arms the reveal again.
    void Initialize(Level* unlockedLevel, World* unlockedWorld);
    void Open() override;
    void Close() override;

    engine::Routine ShowSequence();
    engine::Routine WorldRevealSequence(World* world);
    engine::Routine LevelRevealSequence(Level* level, World* world);
    void InstantiateSkill(Skill* skill);
    void InstantiateItem(Item* item);

    // The world's skills the previous world lacks, in the world's order, at most two.
    static std::vector<Skill*> NewSkills(const World* world);
    // The items of the level's row of the predefined gear rewards; unknown IDs are skipped.
    static std::vector<Item*> GearReward(const Level* level);

private:
    engine::Ref<engine::GameObject> m_worldRevealContent;
    engine::Ref<engine::Text> m_textWorldName;
    engine::Ref<engine::Image> m_worldIcon;
    engine::Ref<engine::AnimationClip> m_worldRevealAnimation;
    AudioClipData m_sfxWorldUnlocked;
    engine::Ref<engine::GameObject> m_levelRevealContent;
    engine::Ref<engine::Text> m_textLevelName;
    engine::Ref<engine::Image> m_levelIcon;
    engine::Ref<engine::AnimationClip> m_levelRevealAnimation;
    AudioClipData m_sfxQuestUnlocked;
    engine::Ref<engine::Transform> m_skillParent;
    engine::Ref<engine::GameObject> m_skillDisplayTemplate;
    engine::Ref<engine::Transform> m_itemParent;
    engine::Ref<engine::GameObject> m_itemDisplayTemplate;
    engine::Ref<engine::GameObject> m_buttonContinue;

    engine::Ref<World> m_unlockedWorld;
    engine::Ref<Level> m_unlockedLevel;
    bool m_initialized = false;
};
