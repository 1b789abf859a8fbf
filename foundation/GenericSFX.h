#pragma once
// The scene's table of named sound requests.
#include <vector>

#include "engine/Reflection.h"
#include "foundation/AudioClipData.h"
#include "foundation/SingletonBehaviour.h"

class GenericSFX : public SingletonBehaviour<GenericSFX> {
    ENGINE_TYPE(GenericSFX, engine::MonoBehaviour)
public:
    AudioClipData ButtonDown;
    AudioClipData ButtonPlay;
    AudioClipData Error;
    AudioClipData Purchase;
    AudioClipData VocalMaleHiThere;
    AudioClipData VocalFemaleGreetings;
    AudioClipData ShortJingle;
    AudioClipData DailyRewardClaim;
    AudioClipData BattleArenaStart;
    AudioClipData BattleArenaLoop;
    AudioClipData BattleArenaVictory;
    std::vector<AudioClipData> CoinDrops;
    AudioClipData ShuffleLoop;
    AudioClipData SkillSelect;
    AudioClipData PlayerGetHit;
    AudioClipData PlayerDeath;
    AudioClipData EnemyDeath;
    AudioClipData SplashWelcome;
    AudioClipData WeaponModShuffle;
    AudioClipData QuestStart;
    AudioClipData QuestLoop;
    AudioClipData QuestBossDefeat;
    AudioClipData QuestButtonLocked;
    AudioClipData QuestButtonSelect;
    AudioClipData QuestEndLoop;
    AudioClipData QuestCompleted;
    AudioClipData ItemAppear;
    AudioClipData ItemReceived;
    AudioClipData ItemChestOpened;
    std::vector<AudioClipData> ItemMerge;
    AudioClipData ItemUpgrade;
    AudioClipData PerkReceived;
    AudioClipData Revive;
    AudioClipData LevelUp;
    AudioClipData VillagerRescued;
    AudioClipData LootBoxSequenceOpen;
    AudioClipData LootBoxAmbience;
    AudioClipData LootBoxOpen;
    AudioClipData LootBoxPrizeLow;
    AudioClipData LootBoxPrizeMedium;
    AudioClipData LootBoxPrizeHigh;
    AudioClipData ItemQuantitySliderNudge;

    static void Reflect(engine::TypeBuilder<GenericSFX>& t);
};
