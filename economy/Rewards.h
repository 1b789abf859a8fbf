#pragma once
// The reward kinds: an item, a random gear item, a heal and experience.
#include "economy/GameReward.h"
#include "economy/ItemData.h"

class RewardItem : public GameReward {
    ENGINE_TYPE(RewardItem, GameReward)
public:
    ItemData Item;

    void AddPendingReward(bool withSfx) override;
    // Coins are scaled by the level's multiplier and the coin-drop stat; the
    // authored pair itself never changes, so a reward granted twice pays twice the same.
    void GetReward() override;
    std::function<void()> PendingGrant() override;
    // The coins one grant of quantity pays.
    static int ScaledCoins(int quantity);
    static void Grant(const ItemData& authored);

    static void Reflect(engine::TypeBuilder<RewardItem>& t);
};

class RewardGear : public GameReward {
    ENGINE_TYPE(RewardGear, GameReward)
public:
    ItemData m_itemData;

    // Draws a new gear item at every queueing; without one nothing is queued.
    void AddPendingReward(bool withSfx) override;
    void GetReward() override;
    // The item drawn by this queueing.
    std::function<void()> PendingGrant() override;

    static void Reflect(engine::TypeBuilder<RewardGear>&) {}
};

class RewardHealth : public GameReward {
    ENGINE_TYPE(RewardHealth, GameReward)
public:
    // Percent of the hero's maximum health.
    float HealAmount = 0.f;

    void AddPendingReward(bool withSfx) override;
    void GetReward() override;
    std::function<void()> PendingGrant() override;
    static void Heal(float healAmount);

    static void Reflect(engine::TypeBuilder<RewardHealth>& t);
};

class RewardXP : public GameReward {
    ENGINE_TYPE(RewardXP, GameReward)
public:
    int Count = 0;

    // Its points travel as the manager's pending experience.
    void AddPendingReward(bool withSfx) override;

    static void Reflect(engine::TypeBuilder<RewardXP>& t);
};
