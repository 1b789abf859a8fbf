/*
 * Checks the numbers that pop up over a damaged actor and the labels that stand over dropped
 * items. In the first fixture a test raises the enemy's events by hand, and the bar bound to that
 * enemy turns them into indicators taken in turn from a ring of twenty. In the second, OnItemFound
 * makes pickups and binds each to a label from a pool that grows on demand. Texts and colours can
 * be read straight after an event, while movement, clips and the release of labels need
 * Player::Step.
 */
#include "IngameHudFixture.h"
#include "economy/CollectibleItem.h"
#include "economy/Item.h"
#include "economy/Items.h"
#include "foundation/FXManager.h"
#include "ui/IngameProjection.h"
#include "ui/UI_DamageIndicator.h"
#include "ui/UI_HealthBar.h"
#include "ui/UI_ItemDisplayIngame.h"
#include "ui/UI_ItemDisplayIngameManager.h"

using namespace engine;
using hudtest::HudFixture;

namespace {

// Binds one enemy to a health bar. Its 5000 health outlasts the hits of the colour table, about
// 2,337 together, because a lethal hit would release the bar and end the link to the numbers.
class DamageNumberTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        enemy = Actor("Enemy", ::Team::Enemy, {0.f, 0.f, 5.f}, 5000.f);
        bars->OnDestroyableBecameActive(enemy);
        bar = bars->GetHealthBar(enemy);
        ASSERT_TRUE(bar);
        // The index arithmetic below relies on exactly this ring size.
        ASSERT_EQ(numbers->Indicators().size(), 20u);
    }
    // Health is lowered before the event, so listeners see what is left after the hit.
    void Damage(const AttackData& a) {
        enemy->Health -= a.Damage;
        enemy->DamageReceived.Invoke(a);
    }
    UI_DamageIndicator* At(int i) const { return numbers->Indicators()[static_cast<size_t>(i)].get(); }
    // An indicator stays in the ring for good; only its visual is switched on and off.
    static bool Shown(const UI_DamageIndicator* i) { return i->Visual()->activeSelf(); }
    int ShownCount() const {
        int n = 0;
        for (int i = 0; i < 20; ++i) n += Shown(At(i));
        return n;
    }
    Destroyable* enemy = nullptr;
    UI_HealthBar* bar = nullptr;
};

// The table shows which rule wins. Poison keeps its own colour for every hit type listed, and Dark
// turns a critical hit black. Frost and Neutral have no colour of their own: white on a default
// hit, red on a critical one. Amounts are rounded and grouped, so 42.4 gives -42 and 1234.6 gives
// -1,235, while a headshot shows a word in place of its amount.
TEST_F(DamageNumberTest, TextAndColourByHitTypeAndElement) {
    using HT = HitType;
    using DE = DamageElement;
    const Color poison = UI_DamageIndicator::kPoison, red = UI_DamageIndicator::kRed;
    struct Case {
        HT type;
        DE element;
        float damage;
        const char* text;
        Color color;
    } cases[] = {
        {HT::Default, DE::Neutral, 42.4f, "-42", Color::white()},
        {HT::Default, DE::Frost, 10.f, "-10", Color::white()},
        {HT::Default, DE::Fire, 10.f, "-10", red},
        {HT::Default, DE::Poison, 10.f, "-10", poison},
        {HT::Critical, DE::Poison, 10.f, "-10", poison},
        {HT::Critical, DE::Dark, 10.f, "-10", Color::black()},
        {HT::Critical, DE::Frost, 10.f, "-10", red},
        {HT::Critical, DE::Neutral, 1234.6f, "-1,235", red},
        {HT::Headshot, DE::Neutral, 500.f, "HEADSHOT!", red},
        {HT::Headshot, DE::Poison, 500.f, "HEADSHOT!", poison},
    };
    // Pins the constant itself, since the table compares against it and would accept any value it
    // had.
    EXPECT_EQ(poison, Color(7.f / 255.f, 148.f / 255.f, 7.f / 255.f, 1.f));
    // The ring hands out index 1 first, so the n-th hit lands on n modulo 20 and the twentieth on
    // index 0.
    int numberIndex = 1;
    for (const Case& c : cases) {
        const AttackData a = Hit(c.damage, c.type, c.element);
        EXPECT_EQ(UI_DamageIndicator::GetDamageText(a), c.text) << c.text;
        EXPECT_EQ(UI_DamageIndicator::GetDamageColor(a), c.color) << c.text << " " << static_cast<int>(c.element);
        // The same reaches the shown number through the bar.
        Damage(a);
        const Text* t = At(numberIndex)->TextDamage();
        EXPECT_EQ(t->text(), c.text);
        EXPECT_EQ(t->color(), c.color);
        numberIndex = (numberIndex + 1) % 20;
    }
}

TEST_F(DamageNumberTest, SystemKillShowsNothing) {
    // The amount equals the enemy's whole health, so even a killing hit of this type must leave
    // all indicators hidden.
    Damage(Hit(5000.f, HitType::SystemKill));
    EXPECT_EQ(ShownCount(), 0);
}

// Hits 1 to 20 take indexes 1 to 19 and then 0, so hit 21 comes back to index 1 while that
// number's clip is still running. The reused number has to change its text and also start its clip
// again, or the new hit would vanish early.
TEST_F(DamageNumberTest, TwentyFirstHitRecyclesTheOldestNumberAndRestartsIt) {
    for (int i = 1; i <= 20; ++i) Damage(Hit(static_cast<float>(i)));
    EXPECT_EQ(ShownCount(), 20);
    UI_DamageIndicator* first = At(1);  // the first one handed out
    EXPECT_EQ(first->TextDamage()->text(), "-1");
    EXPECT_EQ(At(0)->TextDamage()->text(), "-20");
    // The clip has to be past zero first; otherwise a restart could not be told from a clip that
    // never moved.
    for (int i = 0; i < 10; ++i) Player::Step();
    Animation* anim = first->Visual()->GetComponent<Animation>();
    const float before = anim->GetState(anim->clip()->name())->time();
    ASSERT_GT(before, 0.f);
    Damage(Hit(21.f));
    EXPECT_EQ(first->TextDamage()->text(), "-21");
    EXPECT_LT(anim->GetState(anim->clip()->name())->time(), before);
    EXPECT_TRUE(anim->isPlaying());
    // Each number hides when its clip ends.
    for (int i = 0; i < 200 && ShownCount() > 0; ++i) Player::Step();
    // Also fails when the loop above used up its 200 frames with a number still showing.
    EXPECT_EQ(ShownCount(), 0);
}

// A hit number keeps the bar as its source and sits at the bar's position plus a stored offset.
// The upward part of that offset is fixed, while the sideways part is only known to lie within
// kSpread, so the expected place is worked out from Offset().
TEST_F(DamageNumberTest, HitNumberRidesWithTheBarUntilTheActorDies) {
    Damage(Hit(10.f));
    UI_DamageIndicator* n = At(1);
    EXPECT_EQ(n->Source(), bar);
    EXPECT_NEAR(n->Offset().y, UI_DamageIndicator::kRise, 1e-6f);
    EXPECT_LE(std::abs(n->Offset().x), UI_DamageIndicator::kSpread);
    enemy->transform()->set_position({2.f, 0.f, 6.f});
    // The number catches up during a frame, so the bar's position is read after the step and not
    // before it.
    Player::Step();
    const Vector3 expected = bar->transform()->position() + n->Offset();
    EXPECT_NEAR(n->transform()->position().x, expected.x, 1e-3f);
    EXPECT_NEAR(n->transform()->position().y, expected.y, 1e-3f);
    // Once the actor is dead the number stays where it is.
    enemy->Alive = false;
    // Taken after the death and before the move, so exact equality below means the number did not
    // move at all.
    const Vector3 stays = n->transform()->position();
    enemy->transform()->set_position({-4.f, 0.f, 9.f});
    Player::Step();
    EXPECT_EQ(n->transform()->position(), stays);
}

TEST_F(DamageNumberTest, HealAndDodgeShowAtTheReceiverBarAndFollowNothing) {
    // The indicator that shows the heal last followed this living enemy.
    for (int i = 0; i < 20; ++i) Damage(Hit(1.f));
    enemy->Healed.Invoke(12.5f);
    UI_DamageIndicator* heal = At(1);
    // A half is rounded up here: 12.5 shows as 13, where rounding to even would give 12.
    EXPECT_EQ(heal->TextDamage()->text(), "+13");
    EXPECT_EQ(heal->TextDamage()->color(), UI_DamageIndicator::kGreen);
    // The earlier hit left the bar as this indicator's source; unless that is cleared, the heal
    // would ride along like a damage number.
    EXPECT_EQ(heal->Source(), nullptr);
    const Vector3 barAt = bar->transform()->localPosition();
    Vector3 d = heal->transform()->localPosition() - barAt;
    EXPECT_NEAR(d.y, UI_DamageIndicator::kRise, 1e-4f);
    EXPECT_LE(std::abs(d.x), UI_DamageIndicator::kSpread + 1e-4f);

    enemy->Dodged.Invoke();
    UI_DamageIndicator* dodge = At(2);
    EXPECT_EQ(dodge->TextDamage()->text(), "DODGED");
    EXPECT_EQ(dodge->TextDamage()->color(), UI_DamageIndicator::kYellow);
    // Unlike hits and heals, a dodge stands straight above the bar with no sideways spread.
    d = dodge->transform()->localPosition() - barAt;
    EXPECT_NEAR(d.x, 0.f, 1e-4f);
    EXPECT_NEAR(d.y, UI_DamageIndicator::kRise, 1e-4f);
    // The enemy moves on; both labels stay at the bar's old place.
    const Vector3 healAt = heal->transform()->localPosition();
    enemy->transform()->set_position({3.f, 0.f, 8.f});
    Player::Step();
    EXPECT_EQ(heal->transform()->localPosition(), healAt);
}

// Provides the item templates, an inactive pickup for FXManager to use as its template, and the
// label manager, whose pool starts with three hidden labels.
class DropLabelTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        engine::World::Instantiate(Resources::Load<GameObject>("Templates/Items"));
        pickup = GameObject::Create("CollectibleItemTemplate");
        pickup->AddComponent<CollectibleItem>();
        pickup->SetActive(false);
        fx = GameObject::Create("FX")->AddComponent<FXManager>();
        fx->m_collectibleItemTemplate = pickup;
        labels = UI_ItemDisplayIngameManager::Instance();
        ASSERT_TRUE(labels);
        ASSERT_EQ(labels->Pool().size(), 3u);
        for (const auto& l : labels->Pool()) EXPECT_FALSE(l->Content()->activeSelf());
    }
    // A label counts as bound while it has a pickup, so idle ones in the pool are left out.
    std::vector<UI_ItemDisplayIngame*> Bound() const {
        std::vector<UI_ItemDisplayIngame*> out;
        for (const auto& l : labels->Pool())
            if (l->CollectibleItem()) out.push_back(l.get());
        return out;
    }
    GameObject* pickup = nullptr;
    FXManager* fx = nullptr;
    UI_ItemDisplayIngameManager* labels = nullptr;
};

// Twelve coins make twelve pickups and so grow the pool from 3 to 12, while a gear drop with an
// amount of 3 makes just one. In between, one coin is removed to free a label, which the gear then
// takes over, so the pool stays at 12.
TEST_F(DropLabelTest, CoinsDropOnePickupAndLabelPerUnitGearOne) {
    GenericItems* generic = Items::Generic();
    ASSERT_TRUE(generic && generic->Coin);
    UI_ItemDisplayIngameManager::OnItemFound(ItemData(generic->Coin.get(), 12), {1.f, 0.f, 4.f});
    std::vector<UI_ItemDisplayIngame*> bound = Bound();
    ASSERT_EQ(bound.size(), 12u);
    EXPECT_EQ(labels->Pool().size(), 12u);  // grown from three
    for (UI_ItemDisplayIngame* l : bound) {
        EXPECT_TRUE(l->Content()->activeSelf());
        EXPECT_EQ(l->NameText()->text(), generic->Coin->Name());
        EXPECT_FALSE(l->NewBadge()->activeSelf());
        // The drop gives coins a value of 1, in contrast to the 0.25 found on gear at the end.
        EXPECT_EQ(l->CollectibleItem()->m_collectAnimTime, 1.f);
    }

    // Each label stands over its own pickup on the run canvas.
    Player::Step();
    for (UI_ItemDisplayIngame* l : bound) {
        // The projection returns an optional, so it is asserted before its coordinates are read.
        const auto over = ingameui::WorldToLocal(l->CollectibleItem()->transform()->position(), ui->EmptyParent());
        ASSERT_TRUE(over);
        EXPECT_NEAR(l->transform()->localPosition().x, over->x, 1e-2f);
        EXPECT_NEAR(l->transform()->localPosition().y, over->y, 1e-2f);
    }

    // One picked up: its label frees itself and serves the next drop.
    UI_ItemDisplayIngame* first = bound.front();
    engine::World::Destroy(first->CollectibleItem()->gameObject());
    // Two frames are allowed for the pickup to go and for its label to notice.
    Player::Step();
    Player::Step();
    EXPECT_FALSE(first->Active());
    EXPECT_FALSE(first->Content()->activeSelf());
    EXPECT_EQ(Bound().size(), 11u);

    const std::vector<ItemGear*> allGear = Items::AllGearOrEmpty();
    ASSERT_FALSE(allGear.empty());
    ItemGear* gear = allGear.front();
    UI_ItemDisplayIngameManager::OnItemFound(ItemData(gear, 3), {0.f, 0.f, 3.f});
    EXPECT_EQ(Bound().size(), 12u);
    EXPECT_EQ(labels->Pool().size(), 12u);
    // With eleven of the twelve labels still bound to coins, this is the only one the gear could
    // get without growing the pool.
    EXPECT_EQ(first->CollectibleItem() != nullptr, true);
    EXPECT_EQ(first->NameText()->text(), gear->Name());
    // Compared with the item's own state, so the check holds whether or not this piece is new.
    EXPECT_EQ(first->NewBadge()->activeSelf(), gear->IsNew());
    EXPECT_EQ(first->CollectibleItem()->m_collectAnimTime, 0.25f);  // gear keeps its own flight time
}

}  // namespace
