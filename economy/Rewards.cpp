/*
 * Implements what each reward shows when it is queued and what it pays when it is granted.
 * Queueing plays the effects at the reward's position, while PendingGrant returns a closure that
 * holds copies of the values it needs, so it can run after the reward object is gone. Items and
 * gear end in the loot bag and heals go to the hero. Experience has only its effect here, because
 * its points are summed by RewardManager.
 */
#include "economy/Rewards.h"

#include <cmath>

#include "economy/Attributes.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "engine/Log.h"
#include "foundation/AudioManager.h"
#include "foundation/FXManager.h"
#include "foundation/GenericSFX.h"
#include "hero/PlayerIngame.h"
#include "levels/Level.h"
#include "levels/WorldManager.h"
#include "ui/UI_ItemDisplayIngameManager.h"

void RewardItem::Reflect(engine::TypeBuilder<RewardItem>& t) { t.field("Item", &RewardItem::Item); }
void RewardHealth::Reflect(engine::TypeBuilder<RewardHealth>& t) { t.field("HealAmount", &RewardHealth::HealAmount); }
void RewardXP::Reflect(engine::TypeBuilder<RewardXP>& t) { t.field("Count", &RewardXP::Count); }
ENGINE_REGISTER(RewardItem);
ENGINE_REGISTER(RewardGear);
ENGINE_REGISTER(RewardHealth);
ENGINE_REGISTER(RewardXP);

namespace {

// Items are known by their ID: an authored reference may point into the registry's template.
bool SameItem(const Item* a, const Item* b) { return a && b && (a == b || a->ID() == b->ID()); }

// The member pointer picks which generic currency to compare with. Without generic items nothing
// matches, so coins are then shown as ordinary items and are not scaled.
bool IsGeneric(const Item* item, engine::Ref<ItemCurrency> GenericItems::*which) {
    GenericItems* generic = Items::Generic();
    return generic && SameItem(item, (generic->*which).get());
}

// The registry's own copy of an item, so the loot bag keeps one entry per item.
Item* Registered(Item* item) {
    // An item whose ID the registry does not know is used as it is rather than dropped.
    if (!item) return nullptr;
    Item* live = Items::GetItemWithID(item->ID(), true);
    return live ? live : item;
}

void PlayItemAppear() {
    AudioManager* audio = AudioManager::Instance();
    GenericSFX* sounds = GenericSFX::Instance();
    if (audio && sounds) audio->PlaySFX(sounds->ItemAppear, true);
}

FXManager* Effects() { return FXManager::Instance(); }

}  // namespace

void RewardItem::AddPendingReward(bool withSfx) {
    if (!Item.Valid()) {
        engine::Debug::LogError("RewardItem: " + gameObject()->name() + " has no item; it is not queued");
        return;
    }
    GameReward::AddPendingReward(withSfx);
    if (withSfx) PlayItemAppear();
    // The effects show the authored quantity; coin scaling waits until Grant, so the level and
    // coin boost of that moment count.
    const engine::Vector3 at = transform()->position();
    if (IsGeneric(Item.Item.get(), &GenericItems::Coin)) {
        if (FXManager* fx = Effects()) fx->SpawnCoins(at, Item.Quantity);
    } else if (IsGeneric(Item.Item.get(), &GenericItems::Gem)) {
        if (FXManager* fx = Effects()) fx->SpawnGems(at, Item.Quantity);
    } else {
        UI_ItemDisplayIngameManager::OnItemFound(Item, at);
    }
}

// Applies the boost first, then the level multiplier, and cuts the fraction only once at the end.
// With quantity 10, CoinDropBoost 25 and multiplier 1.5 this is 12.5, then 18.75, so 18 coins.
// Without a level the multiplier stays 1.
int RewardItem::ScaledCoins(int quantity) {
    float multiplier = 1.f;
    if (const ::Level* level = WorldManager::Level()) {
        multiplier = level->CoinRewardMultiplier();
        // A level without a sheet value reads -1.
        if (multiplier < 0.f) {
            engine::Debug::LogWarning("RewardItem: level " + level->ID() + " has no coin multiplier; 1 is used");
            multiplier = 1.f;
        }
    }
    const float boosted = (1.f + Attributes::CoinDropBoost / 100.f) * static_cast<float>(quantity);
    return static_cast<int>(std::trunc(multiplier * boosted));
}

void RewardItem::Grant(const ItemData& authored) {
    if (!authored.Valid()) return;
    ItemData granted(Registered(authored.Item.get()), authored.Quantity);
    // Scales from the authored quantity into a local pair, so a second grant does not scale an
    // already scaled amount.
    if (IsGeneric(granted.Item.get(), &GenericItems::Coin)) granted.Quantity = ScaledCoins(authored.Quantity);
    Loot::AddItem(granted);
}

void RewardItem::GetReward() { Grant(Item); }

std::function<void()> RewardItem::PendingGrant() {
    return [item = Item] { Grant(item); };
}

void RewardGear::AddPendingReward(bool withSfx) {
    // The draw comes before the base call because PendingGrant copies m_itemData; the other way
    // round, the queue could hold the previous draw.
    std::vector<ItemData> drawn = Items::GetRandomGear(1);
    m_itemData = drawn.empty() ? ItemData() : drawn.front();
    if (!m_itemData.Valid()) return;
    GameReward::AddPendingReward(withSfx);
    if (withSfx) PlayItemAppear();
    UI_ItemDisplayIngameManager::OnItemFound(m_itemData, transform()->position());
}

void RewardGear::GetReward() {
    if (m_itemData.Valid()) Loot::AddItem(m_itemData);
}

std::function<void()> RewardGear::PendingGrant() {
    // Copies the drawn item, so a later queueing that redraws m_itemData does not change what this
    // one pays.
    return [drawn = m_itemData] {
        if (drawn.Valid()) Loot::AddItem(drawn);
    };
}

void RewardHealth::AddPendingReward(bool withSfx) {
    GameReward::AddPendingReward(withSfx);
    if (FXManager* fx = Effects()) fx->SpawnHealth(transform()->position());
}

void RewardHealth::Heal(float healAmount) {
    // The percentage is taken of the maximum health at the time of the grant: 25 with a MaxHealth
    // of 200 heals 50. Without a hero the heal is dropped.
    if (PlayerIngame* hero = PlayerIngame::Instance()) hero->Heal(healAmount / 100.f * hero->MaxHealth);
}

void RewardHealth::GetReward() { Heal(HealAmount); }

std::function<void()> RewardHealth::PendingGrant() {
    return [amount = HealAmount] { Heal(amount); };
}

void RewardXP::AddPendingReward(bool withSfx) {
    GameReward::AddPendingReward(withSfx);
    if (FXManager* fx = Effects()) fx->SpawnXP(transform()->position());
}
