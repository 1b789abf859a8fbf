/*
 * Checks the health bars that follow single actors and the one bar shared by all bosses of a
 * fight. A test reports an actor as active, the manager binds it to a bar from a pool that grows
 * when none is free, and the test then raises the actor's events by hand and reads the bar. A bar
 * is released when its actor dies, reports itself inactive or is destroyed. Events take effect at
 * once, but distances, the boss sum and the loss of a destroyed actor are only picked up during a
 * frame.
 */
#include <cmath>

#include "IngameHudFixture.h"
#include "engine/TextFormat.h"
#include "ui/IngameProjection.h"
#include "ui/UI_BossHealthBar.h"
#include "ui/UI_DamageIndicator.h"
#include "ui/UI_HealthBar.h"

using namespace engine;
using hudtest::HudFixture;

namespace {

class HealthBarTest : public HudFixture {
protected:
    static bool Visible(const UI_HealthBar* bar) { return bar->Visual() && bar->Visual()->activeSelf(); }
    // Counts the numbers now showing, so a test can tell whether an event reached the bar and
    // produced one. Empty entries and entries without a visual count as hidden.
    int ShownNumbers() const {
        int n = 0;
        for (const auto& i : numbers->Indicators()) n += i && i->Visual() && i->Visual()->activeSelf();
        return n;
    }
};

// Follows one bar through its whole cycle: bound, damaged from 100 to 70, freed by itself after
// the actor is destroyed, and bound to another actor. The pool size of 1 at both ends shows that
// the bar was reused.
TEST_F(HealthBarTest, DamagedEnemyGetsABarThatLeavesWithItWithoutAStaleReference) {
    Destroyable* enemy = Actor("Slime", ::Team::Enemy, {0.f, 0.f, 5.f});
    bars->OnDestroyableBecameActive(enemy);
    UI_HealthBar* bar = bars->GetHealthBar(enemy);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bars->Pool().size(), 1u);  // the one made at start
    EXPECT_TRUE(Visible(bar));
    EXPECT_FALSE(bar->HealthText()->gameObject()->activeSelf());  // enemies show no text

    AttackData hit = Hit(30.f);
    enemy->Health -= hit.Damage;
    enemy->DamageReceived.Invoke(hit);
    EXPECT_EQ(bar->Slider()->maxValue(), 100.f);
    EXPECT_EQ(bar->Slider()->value(), 70.f);
    EXPECT_EQ(ShownNumbers(), 1);

    // The actor's object goes away without reporting itself inactive.
    engine::World::Destroy(enemy->gameObject());
    Player::Step();
    Player::Step();
    EXPECT_EQ(bar->Destroyable(), nullptr);
    EXPECT_FALSE(Visible(bar));
    EXPECT_FALSE(bars->IsRegistered(enemy));

    // The freed bar serves the next actor; nothing new is made.
    Destroyable* next = Actor("Wolf", ::Team::Enemy, {1.f, 0.f, 4.f});
    bars->OnDestroyableBecameActive(next);
    EXPECT_EQ(bars->GetHealthBar(next), bar);
    EXPECT_EQ(bars->Pool().size(), 1u);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Being registered and having a bar are separate states. An actor without bar parameters is
// registered but gets no bar, and a dead one loses its bar but stays registered. Only the inactive
// report ends a registration, and only then can the actor be bound again.
TEST_F(HealthBarTest, RegistrationRules) {
    Destroyable* a = Actor("A", ::Team::Enemy, {0.f, 0.f, 3.f});
    Destroyable* b = Actor("B", ::Team::Enemy, {0.f, 0.f, 4.f});
    Destroyable* bare = Actor("NoParams", ::Team::Enemy, {0.f, 0.f, 4.f}, 100.f, false);
    bars->OnDestroyableBecameActive(a);
    bars->OnDestroyableBecameActive(a);  // once only
    bars->OnDestroyableBecameActive(b);
    bars->OnDestroyableBecameActive(bare);
    // Four reports give two bars: the repeat for the first actor adds nothing, and the actor
    // without parameters takes none.
    EXPECT_EQ(bars->Pool().size(), 2u);  // the pool grows by one for the second actor
    EXPECT_TRUE(bars->IsRegistered(bare));
    EXPECT_EQ(bars->GetHealthBar(bare), nullptr);

    // Death releases the bar, but the actor stays registered: a later report does not rebind it.
    a->Died.Invoke(a);
    EXPECT_EQ(bars->GetHealthBar(a), nullptr);
    EXPECT_TRUE(bars->IsRegistered(a));
    bars->OnDestroyableBecameActive(a);
    EXPECT_EQ(bars->GetHealthBar(a), nullptr);
    // Once it reports itself inactive and active again (the hero's revive), it is bound again.
    bars->OnDestroyableBecameInactive(a);
    EXPECT_FALSE(bars->IsRegistered(a));
    bars->OnDestroyableBecameActive(a);
    EXPECT_NE(bars->GetHealthBar(a), nullptr);

    // Going out of range releases the bar.
    UI_HealthBar* barB = bars->GetHealthBar(b);
    bars->OnDestroyableBecameInactive(b);
    EXPECT_EQ(barB->Destroyable(), nullptr);
    bars->OnDestroyableBecameInactive(b);  // not registered: nothing
}

// Quest and Battle use a fixed height whatever the distance. Open lowers the bar as the actor gets
// further ahead, from -0.15 level with the hero to -0.45 ten units ahead. Each actor adds its own
// 2.0, so Battle puts the point 0.8 + 2 = 2.8 above the actor.
TEST_F(HealthBarTest, BarOffsetFollowsTheSceneMode) {
    using SM = GameManager::SCENEMODE;
    struct Case {
        SM mode;
        float ahead;
        float expectedOffset;  // above the actor, before its own 2.0
    } cases[] = {
        {SM::Quest, 0.f, 0.f},    {SM::Quest, 10.f, 0.f},   {SM::Battle, 0.f, 0.8f},
        {SM::Battle, 10.f, 0.8f}, {SM::Open, 0.f, -0.15f},  {SM::Open, 10.f, -0.45f},
        {SM::Open, -6.f, -0.15f},  // behind the hero counts as at its depth
    };
    for (const Case& c : cases) {
        GameManager::SetSceneMode(c.mode);
        Destroyable* d = Actor("Actor", ::Team::Enemy, {1.f, 0.f, c.ahead});
        bars->OnDestroyableBecameActive(d);
        UI_HealthBar* bar = bars->GetHealthBar(d);
        ASSERT_TRUE(bar);
        Player::Step();  // the forward distance is taken
        bar->UpdatePosition();
        // The expected place is projected from the raised world point into the bars' parent, so no
        // screen coordinates are written into the test.
        const auto expected =
            ingameui::WorldToLocal(d->transform()->position() + Vector3(0.f, c.expectedOffset + 2.f, 0.f), bars->Parent());
        ASSERT_TRUE(expected);
        const Vector3 at = bar->transform()->localPosition();
        EXPECT_NEAR(at.x, expected->x, 1e-2f) << static_cast<int>(c.mode) << " " << c.ahead;
        EXPECT_NEAR(at.y, expected->y, 1e-2f) << static_cast<int>(c.mode) << " " << c.ahead;
        EXPECT_EQ(at.z, 0.f);
        // Frees the bar and removes the actor, so the next case starts without leftovers.
        bars->OnDestroyableBecameInactive(d);
        engine::World::Destroy(d->gameObject());
        Player::Step();
    }
}

// The limit is 15 units ahead and is exclusive: 14 shows the bar, 15 hides it. Actors behind the
// hero have a negative distance and stay visible. An actor that cannot be targeted loses its bar
// even at 5 units. The same bar goes through all cases, so it must also come back after being
// hidden.
TEST_F(HealthBarTest, BarsFarAheadAreHiddenExceptAlwaysShownOnes) {
    GameManager::SetSceneMode(GameManager::SCENEMODE::Open);
    Destroyable* d = Actor("Ahead", ::Team::Enemy, {0.f, 0.f, 20.f});
    bars->OnDestroyableBecameActive(d);
    UI_HealthBar* bar = bars->GetHealthBar(d);
    ASSERT_TRUE(bar);
    struct Case {
        float z;
        bool targetable;
        bool shown;
    } cases[] = {{20.f, true, false}, {14.f, true, true}, {-10.f, true, true}, {5.f, false, false}, {15.f, true, false}};
    for (const Case& c : cases) {
        d->transform()->set_position({0.f, 0.f, c.z});
        d->Targetable = c.targetable;
        // The distance and the visibility that depends on it are refreshed by the frame.
        Player::Step();
        EXPECT_EQ(Visible(bar), c.shown) << c.z << " " << c.targetable;
        EXPECT_EQ(bar->DistToPlayer(), c.z);
    }

    // At 30 units this actor is twice as far as the limit for ordinary bars.
    Destroyable* always = Actor("Always", ::Team::Enemy, {0.f, 0.f, 30.f});
    always->HealthBarParams->ShowHealthBarAlways = true;
    bars->OnDestroyableBecameActive(always);
    UI_HealthBar* alwaysBar = bars->GetHealthBar(always);
    Player::Step();
    EXPECT_TRUE(Visible(alwaysBar));
    EXPECT_EQ(alwaysBar->DistToPlayer(), 0.f);  // not updated while bound
}

TEST_F(HealthBarTest, HealthIsShownRoundedUpWithSeparatorsAndAlliesShowText) {
    Destroyable* ally = Actor("Hero2", ::Team::Ally, {0.f, 0.f, 1.f}, 2000.f);
    // Set before the actor is bound, so the bar has to take its first value from the actor: 12.2
    // is rounded up to 13, on the slider as well as in the text.
    ally->Health = 12.2f;
    bars->OnDestroyableBecameActive(ally);
    UI_HealthBar* bar = bars->GetHealthBar(ally);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->HealthText()->gameObject()->activeSelf());
    EXPECT_EQ(bar->HealthText()->text(), "13");
    EXPECT_EQ(bar->Slider()->value(), 13.f);
    bar->SetHealth(1234.1f);
    EXPECT_EQ(bar->HealthText()->text(), NumberFormat::N(1235, 0));
    // The literal pins the separator itself, which comparing with the formatter alone would not
    // do.
    EXPECT_EQ(bar->HealthText()->text(), "1,235");
    // A raised maximum refills the bar's range.
    ally->SetHP(1500.f, 3000.f);
    // The change is reported by hand, and the bar then takes both the new maximum and the current
    // health.
    ally->OnMaxHealthChanged();
    EXPECT_EQ(bar->Slider()->maxValue(), 3000.f);
    EXPECT_EQ(bar->Slider()->value(), 1500.f);
}

// The first actor lives on after its bar has passed to the second. If any of its event
// subscriptions were left, a hit, heal or dodge would show a number, a new maximum would change
// the slider, and its death would take the bar from the second actor. So all five events are
// raised, and the second must still stand at 50 of 50.
TEST_F(HealthBarTest, ReboundBarIgnoresItsFirstActor) {
    Destroyable* first = Actor("First", ::Team::Enemy, {0.f, 0.f, 3.f});
    bars->OnDestroyableBecameActive(first);
    UI_HealthBar* bar = bars->GetHealthBar(first);
    bars->OnDestroyableBecameInactive(first);
    Destroyable* second = Actor("Second", ::Team::Enemy, {0.f, 0.f, 4.f}, 50.f);
    bars->OnDestroyableBecameActive(second);
    ASSERT_EQ(bars->GetHealthBar(second), bar);

    first->Health = 10.f;
    first->DamageReceived.Invoke(Hit(90.f));
    first->Healed.Invoke(5.f);
    first->Dodged.Invoke();
    first->MaxHealthChanged.Invoke();
    first->Died.Invoke(first);
    EXPECT_EQ(ShownNumbers(), 0);
    EXPECT_EQ(bar->Destroyable(), second);
    EXPECT_EQ(bar->Slider()->value(), 50.f);
    EXPECT_EQ(bar->Slider()->maxValue(), 50.f);
}

// The damage event alone releases the bar when health is at or below zero, here 100 - 105 = -5;
// Died is not raised in this test.
TEST_F(HealthBarTest, LethalHitReleasesTheBarAndTheHeroIsRebound) {
    Destroyable* enemy = Actor("Enemy", ::Team::Enemy, {0.f, 0.f, 3.f});
    bars->OnDestroyableBecameActive(enemy);
    UI_HealthBar* bar = bars->GetHealthBar(enemy);
    enemy->Health = -5.f;
    enemy->DamageReceived.Invoke(Hit(105.f));
    EXPECT_EQ(bar->Destroyable(), nullptr);
    EXPECT_FALSE(Visible(bar));
    EXPECT_EQ(ShownNumbers(), 1);  // the killing number still shows
}

// The bar shows the sum of the bosses' health, with each boss counted as at least zero. Two bosses
// of 500 give 1000, then 300 + 500 = 800. At -200 the first counts as 0, so 500 remains, where a
// plain sum would give 300.
TEST_F(HealthBarTest, BossBarSumsEveryBossOfTheFight) {
    UI_BossHealthBar* boss = ui->UI_BossHealthBar();
    ASSERT_TRUE(boss);
    Destroyable* a = Actor("MinibossA", ::Team::Enemy, {0.f, 0.f, 8.f}, 500.f);
    Destroyable* b = Actor("MinibossB", ::Team::Enemy, {2.f, 0.f, 8.f}, 500.f);
    ui->InitializeBoss(std::vector<Destroyable*>{a, b}, "Miniboss");
    EXPECT_TRUE(boss->Visual()->activeSelf());
    EXPECT_EQ(boss->TitleText()->text(), "Miniboss");
    EXPECT_EQ(boss->Slider()->maxValue(), 1000.f);
    EXPECT_EQ(boss->Slider()->value(), 1000.f);
    a->Health = 300.f;
    Player::Step();
    EXPECT_EQ(boss->Slider()->value(), 800.f);
    // An overkilled boss adds nothing rather than taking from the other.
    a->Health = -200.f;
    Player::Step();
    EXPECT_EQ(boss->Slider()->value(), 500.f);
    // A destroyed boss drops out of the sum. With the other one already counted as 0, the bar
    // reaches 0.
    engine::World::Destroy(b->gameObject());
    Player::Step();
    Player::Step();
    EXPECT_EQ(boss->Slider()->value(), 0.f);

    ui->OnBossKilled();
    EXPECT_TRUE(boss->Visual()->activeSelf());  // while its clip plays
    // The cap of 60 frames turns a bar that never hides into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 60 && boss->Visual()->activeSelf(); ++i) Player::Step();
    EXPECT_FALSE(boss->Visual()->activeSelf());
    // A new fight shows the bar again with the new title.
    Destroyable* c = Actor("Boss", ::Team::Enemy, {0.f, 0.f, 8.f}, 2000.f);
    // This call passes Ref handles instead of raw pointers and must set up the bar in the same
    // way.
    ui->InitializeBoss(std::vector<Ref<Destroyable>>{Ref<Destroyable>(c)}, "Boss");
    EXPECT_TRUE(boss->Visual()->activeSelf());
    // The new fight replaces the old maximum of 1000 and does not add to it.
    EXPECT_EQ(boss->Slider()->maxValue(), 2000.f);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
