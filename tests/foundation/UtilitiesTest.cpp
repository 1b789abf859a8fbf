/*
 * Checks the foundation helpers for random draws, shuffling, scene objects, component copies,
 * layer constants and logging against a live engine. The random tests turn on shared static state:
 * the engine's own generator and the m_random members of RandomUtils and MiscUtils, which a test
 * seeds, saves or overwrites before it draws. Expected values are therefore computed from a copy
 * of the state first, and the helper is called afterwards. Object tests go through
 * engine::Player::Step, because destruction only takes effect when a frame ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "FoundationTestTypes.h"
#include "engine/Layers.h"
#include "engine/Random.h"
#include "foundation/CopyComponent.h"
#include "foundation/Extensions.h"
#include "foundation/Layers.h"
#include "foundation/Log.h"
#include "foundation/MiscUtils.h"
#include "foundation/RandomUtils.h"
#include "support/EngineTest.h"

using foundationtest::SingletonProbe;

namespace {
class Utilities : public testsupport::EngineTest {};

// Every draw of RandomUtils in one sequence, as numbers.
std::vector<float> DrawAll() {
    // The order of the draws is part of the result: they share generators, so moving one changes
    // the numbers after it. The list holds 20 values: four single draws, six coordinates and ten
    // cards.
    std::vector<float> out;
    out.push_back(RandomUtils::Range(-5.f, 5.f));
    out.push_back(static_cast<float>(RandomUtils::Range(0, 1000)));
    out.push_back(RandomUtils::RandomGaussian(10.f, 2.f));
    out.push_back(RandomUtils::NextTriangular(0.f, 10.f, 3.f));
    const auto box = RandomUtils::GetPositionInBox({1, 2, 3}, {4, 4, 4});
    const auto disc = RandomUtils::GetPositionInCircle({0, 7, 0}, 2.f);
    out.insert(out.end(), {box.x, box.y, box.z, disc.x, disc.y, disc.z});
    std::vector<int> deck(10);
    std::iota(deck.begin(), deck.end(), 0);
    // Shuffle has a generator member of its own, MiscUtils::m_random, so the deck brings that one
    // into the comparison too.
    MiscUtils::Shuffle(deck);
    for (int v : deck) out.push_back(static_cast<float>(v));
    return out;
}
}  // namespace

TEST_F(Utilities, EveryDrawRepeatsUnderTheProgramSeed) {
    engine::RandomSeed::SetProgramSeed(1234);
    const auto first = DrawAll();
    // Seeding again has to rewind every generator DrawAll uses. The comparison is exact, without a
    // tolerance, so one draw that continued from old state would show up.
    engine::RandomSeed::SetProgramSeed(1234);
    EXPECT_EQ(DrawAll(), first);
    engine::RandomSeed::SetProgramSeed(99);
    EXPECT_NE(DrawAll(), first);
}

// Pins how a uniform draw uses two generators: one NextUInt of m_random becomes the seed of the
// engine generator, which then supplies the float. The test replays these steps by hand on a copy
// and expects the same number.
TEST_F(Utilities, UniformDrawsReseedTheEngineGeneratorFromTheirOwn) {
    engine::RandomSeed::SetProgramSeed(5);
    const engine::RandomGenerator saved = RandomUtils::m_random;
    engine::RandomGenerator copy = saved;
    engine::Random::InitState(static_cast<int>(copy.NextUInt()));
    const float expected = engine::Random::Range(0.f, 10.f);
    // The value after the draw stands for the engine's state. If Range drew twice or skipped the
    // reseeding, the result might pass but this follow-up would not match.
    const float engineNext = engine::Random::value();
    RandomUtils::m_random = saved;
    EXPECT_EQ(RandomUtils::Range(0.f, 10.f), expected);
    EXPECT_EQ(engine::Random::value(), engineNext);

    // The int draw reseeds the same way, then draws from m_random.
    RandomUtils::m_random = saved;
    copy = saved;
    engine::Random::InitState(static_cast<int>(copy.NextUInt()));
    // Read directly after InitState, since the int draw takes nothing from the engine generator
    // after reseeding it.
    const float engineAfterInt = engine::Random::value();
    // The copy has already given its first output as the seed, so the expected int comes from its
    // second step.
    const int expectedInt = copy.Range(0, 100);
    EXPECT_EQ(RandomUtils::Range(0, 100), expectedInt);
    EXPECT_EQ(engine::Random::value(), engineAfterInt);
}

TEST_F(Utilities, RangeBoundsAndDistributionsStayInTheirSupport) {
    for (int i = 0; i < 200; ++i) {
        // Int ranges leave out the upper bound, so 0 to 1 can only give 0, yet equal bounds return
        // that bound instead of failing. Float ranges may reach both ends.
        EXPECT_EQ(RandomUtils::Range(3, 3), 3);
        EXPECT_EQ(RandomUtils::Range(0, 1), 0);
        EXPECT_EQ(RandomUtils::Range(2.f, 2.f), 2.f);
        const int r = RandomUtils::Range(-2, 2);
        EXPECT_TRUE(r >= -2 && r < 2) << r;
        const float f = RandomUtils::Range(-1.f, 1.f);
        EXPECT_TRUE(f >= -1.f && f <= 1.f) << f;
        // The third argument sits on the lower bound, an edge case where the draw must still stay
        // within 1 to 4.
        const float t = RandomUtils::NextTriangular(1.f, 4.f, 1.f);
        EXPECT_TRUE(t >= 1.f && t <= 4.f) << t;
        EXPECT_TRUE(std::isfinite(RandomUtils::RandomGaussian(0.f, 1.f)));
        // The second argument is the full size, not the half size: a box of 2, 4, 6 reaches 1, 2
        // and 3 to each side of its centre.
        const auto box = RandomUtils::GetPositionInBox({10, 0, 0}, {2, 4, 6});
        EXPECT_LE(std::abs(box.x - 10.f), 1.f);
        EXPECT_LE(std::abs(box.y), 2.f);
        EXPECT_LE(std::abs(box.z), 3.f);
        // The circle lies flat in x and z and keeps the centre's y. The small allowance covers
        // float rounding at the rim.
        const auto disc = RandomUtils::GetPositionInCircle({1, 5, 1}, 3.f);
        EXPECT_EQ(disc.y, 5.f);
        EXPECT_LE(std::hypot(disc.x - 1.f, disc.z - 1.f), 3.f + 1e-4f);
    }
}

TEST_F(Utilities, GaussianOfAZeroUniformAndTriangularOfEqualBoundsAreFinite) {
    // With s0 and s3 zero the engine generator's next value is exactly 0.
    engine::Random::set_state({0u, 12345u, 678u, 0u});
    // Proves the premise before the real check. Reading the value also moves the generator on, so
    // the same state is set again below.
    ASSERT_EQ(engine::Random::value(), 0.f);
    engine::Random::set_state({0u, 12345u, 678u, 0u});
    // A Gaussian built on the logarithm of a uniform number would turn infinite at 0, so this
    // input needs to be handled.
    EXPECT_TRUE(std::isfinite(RandomUtils::RandomGaussian(1.f, 2.f)));
    // Equal bounds leave a width of zero, which must not end up as a divisor.
    EXPECT_EQ(RandomUtils::NextTriangular(2.f, 2.f, 2.f), 2.f);
}

TEST_F(Utilities, ShuffleIsAPermutationAndLeavesASingleElementUndrawn) {
    std::vector<int> one{42};
    const engine::RandomGenerator before = MiscUtils::m_random;
    EXPECT_EQ(MiscUtils::Shuffle(one), std::vector<int>{42});
    // An unchanged state means that no number was used up, so shuffling a single element does not
    // shift later seeded draws.
    EXPECT_EQ(MiscUtils::m_random.state(), before.state());
    std::vector<int> empty;
    EXPECT_TRUE(MiscUtils::Shuffle(empty).empty());

    std::vector<int> deck(20);
    std::iota(deck.begin(), deck.end(), 0);
    auto shuffled = deck;
    MiscUtils::Shuffle(shuffled);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), deck.begin()));
    // A fair shuffle returns 20 cards in their old order once in 20!, about 2.4e18 times, so
    // equality here would mean that nothing was moved.
    EXPECT_NE(shuffled, deck);
}

TEST_F(Utilities, DestroyAllChildrenSparesInactiveAndIgnoredDescendants) {
    auto* parent = engine::GameObject::Create("Parent");
    auto make = [&](const char* name, engine::GameObject* under) {
        auto* g = engine::GameObject::Create(name);
        g->transform()->SetParent(under->transform());
        // The Ref turns false once its object is destroyed, which lets the test ask about objects
        // that may be gone.
        return engine::Ref<engine::GameObject>(g);
    };
    auto doomed = make("Doomed", parent);
    auto ignoredUnderDoomed = make("IgnoredUnderDoomed", doomed);
    auto inactive = make("Inactive", parent);
    inactive->SetActive(false);
    auto ignored = make("Ignored", parent);
    // One ignored object is a direct child, the other sits below a child that is destroyed. Being
    // on the list saves only the first: the second goes down with its parent.
    std::vector<engine::GameObject*> ignore{ignored.get(), ignoredUnderDoomed.get()};
    MiscUtils::DestroyAllChildren(parent->transform(), &ignore);
    EXPECT_TRUE(doomed) << "destruction is deferred to the end of the frame";
    engine::Player::Step();
    EXPECT_FALSE(doomed);
    EXPECT_FALSE(ignoredUnderDoomed);
    EXPECT_TRUE(inactive);
    EXPECT_TRUE(ignored);
    EXPECT_TRUE(engine::IsAlive(parent));
    // Without a list the formerly ignored child is destroyed as well, while the inactive one
    // stays: skipping inactive children does not depend on the list.
    MiscUtils::DestroyAllChildren(parent->transform());
    engine::Player::Step();
    EXPECT_FALSE(ignored);
    EXPECT_TRUE(inactive);
}

TEST_F(Utilities, SmallHelpers) {
    EXPECT_FLOAT_EQ(Extensions::FromPercentToDecimals(35.f), 0.35f);
    std::string text = "a";
    MiscUtils::AppendStringWithLine(text, "b");
    EXPECT_EQ(text, "a\nb");
    EXPECT_FLOAT_EQ(Extensions::TryParse("1.5", 0.f), 1.5f);
    EXPECT_FLOAT_EQ(Extensions::TryParse("abc", 7.f), 7.f);
    // Exactly one warning after both calls: the readable number logs nothing, and the unreadable
    // one logs and returns the fallback 7. The size is asserted because the next line indexes the
    // list.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Unable to parse: abc");

    auto* g = engine::GameObject::Create("Holder");
    auto* added = Extensions::AddOrGetComponent<SingletonProbe>(g);
    // A second call must find the first component, not add another.
    EXPECT_EQ(Extensions::AddOrGetComponent<SingletonProbe>(g), added);
    EXPECT_EQ(g->GetComponents<SingletonProbe>().size(), 1u);

    // A null object is accepted and ignored.
    MiscUtils::SetObjectActive(nullptr, false);
    MiscUtils::SetObjectsActive({g}, false);
    EXPECT_FALSE(g->activeSelf());

    EXPECT_EQ(MiscUtils::GetRotationFacingPlayer({1, 2, 3}), engine::Quaternion(1, 0, 0, 0)) << "no hero";
}

TEST_F(Utilities, CopyComponentCopiesEveryRegisteredField) {
    auto* source = engine::GameObject::Create("Source")->AddComponent<SingletonProbe>();
    source->m_label = "bolt";
    source->m_count = 3;
    source->m_speed = 2.5f;
    auto* destination = engine::GameObject::Create("Destination");
    SingletonProbe* copy = CopyComponent::GetCopy(source, destination);
    // Asserted, not expected, because the checks below dereference the copy.
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->gameObject(), destination);
    EXPECT_EQ(copy->m_label, "bolt");
    EXPECT_EQ(copy->m_count, 3);
    EXPECT_EQ(copy->m_speed, 2.5f);

    // An unregistered kind cannot be copied: an error, no component.
    auto* plain = engine::GameObject::Create("Plain")->AddComponent<engine::MonoBehaviour>();
    // Goes in through the base class pointer, and the failure is reported by a null result.
    EXPECT_EQ(CopyComponent::GetCopy(static_cast<const engine::Component*>(plain), destination), nullptr);
    // A count of one also shows that the successful copy above logged no error.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Utilities, LayerTableMatchesTheEnginesAndLogIsSilent) {
    // Each row ties a layer's name, index and bit mask together, so a constant that drifts from
    // the engine's table fails under its own name.
    const struct {
        const char* name;
        int index;
        uint32_t mask;
    } layers[] = {
        {Layers::Default, Layers::DefaultIndex, Layers::DefaultMask},
        {Layers::TransparentFX, Layers::TransparentFXIndex, Layers::TransparentFXMask},
        {Layers::IgnoreRaycast, Layers::IgnoreRaycastIndex, Layers::IgnoreRaycastMask},
        {Layers::Water, Layers::WaterIndex, Layers::WaterMask},
        {Layers::UI, Layers::UIIndex, Layers::UIMask},
        {Layers::Player, Layers::PlayerIndex, Layers::PlayerMask},
        {Layers::Projectile, Layers::ProjectileIndex, Layers::ProjectileMask},
        {Layers::Enemy, Layers::EnemyIndex, Layers::EnemyMask},
        {Layers::ExcludeNavMesh, Layers::ExcludeNavMeshIndex, Layers::ExcludeNavMeshMask},
        {Layers::Visual, Layers::VisualIndex, Layers::VisualMask},
        {Layers::Ground, Layers::GroundIndex, Layers::GroundMask},
        {Layers::CollidePlayerOnly, Layers::CollidePlayerOnlyIndex, Layers::CollidePlayerOnlyMask},
        {Layers::Background, Layers::BackgroundIndex, Layers::BackgroundMask},
        {Layers::Rammable, Layers::RammableIndex, Layers::RammableMask},
    };
    for (const auto& l : layers) {
        EXPECT_EQ(engine::LayerMask::NameToLayer(l.name), l.index) << l.name;
        EXPECT_EQ(engine::LayerMask::GetMask({l.name}), l.mask) << l.name;
    }
    // Fixed numbers anchor the table, as the loop would still pass if both sides moved together: 4
    // is 1 << 2 and 65536 is 1 << 16.
    EXPECT_EQ(Layers::IgnoreRaycastMask, 4u);
    EXPECT_EQ(Layers::RammableMask, 65536u);

    std::vector<std::string> lines;
    auto token = engine::Debug::logMessageReceived().Subscribe(
        [&](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
    // Runs through source values 0 to 10. Even the Error type must stay silent while a source is
    // disabled.
    for (int s = 0; s <= 10; ++s) {
        EXPECT_FALSE(Log::SourceEnabled(static_cast<Log::SOURCE>(s)));
        Log::Print(static_cast<Log::SOURCE>(s), "hidden", Log::LOGTYPE::Error);
    }
    Log::Print("hidden too");
    // The handler holds a reference to the local lines, so it has to be removed before the test
    // returns.
    engine::Debug::logMessageReceived().Unsubscribe(token);
    EXPECT_TRUE(lines.empty());
}
