/*
 * Pins down when components receive their callbacks and when destroyed objects disappear.
 * Recorders write each callback to the shared Journal, a test advances frames with Player::Step,
 * and Take returns the entries since the last look, so each check covers one step alone.
 * Components added directly wake at once, while those built through Make stay asleep until their
 * object is activated. The later tests cover references to destroyed objects, hierarchy lookups
 * and the pose kept or dropped on reparenting.
 */
#include <gtest/gtest.h>

#include "CoreTestTypes.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "support/EngineTest.h"

using namespace engine;
using coretest::Journal;
using coretest::Recorder;

namespace {
class Lifecycle : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The journal is shared between tests, so entries from an earlier one would otherwise
        // appear in the first Take.
        Journal().clear();
    }
    // The component is still asleep when this returns. The caller wakes it with World::Activate or
    // by activating its object or a parent, and then Awake already logs the given label.
    Recorder* Make(GameObject* g, const std::string& label) {
        // Label before Awake: build without callbacks, then wake.
        BuildScope b;
        auto* r = g->AddComponent<Recorder>();
        r->m_label = label;
        return r;
    }
};

// Empties the journal as it reads it. Some tests call it and ignore the result, just to drop the
// wake-up entries before the step they care about.
std::vector<std::string> Take() {
    auto j = Journal();
    Journal().clear();
    return j;
}
}  // namespace

TEST_F(Lifecycle, CreationWakesAtOnceAndStartsBeforeFirstUpdateOnTheNextFrame) {
    GameObject* g = GameObject::Create("A");
    auto* r = g->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    EXPECT_EQ(r->m_updates, 0);
    Player::Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Start"}));
    // Start and the first update fall in the same frame, so a single step gives both.
    EXPECT_EQ(r->m_updates, 1);
}

TEST_F(Lifecycle, InactiveObjectWakesWhenFirstActivatedAndDisabledComponentStillWakes) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C");
    child->transform()->SetParent(parent->transform());
    Recorder* a = Make(child, "a");
    Recorder* b = Make(child, "b");
    b->set_enabled(false);
    World::Activate(child);  // inactive in hierarchy: nothing happens
    EXPECT_TRUE(Take().empty());

    parent->SetActive(true);
    // Component a finishes Awake and OnEnable before b begins. The disabled b gets Awake alone;
    // its OnEnable and Start wait until it is enabled.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake"}));
    Player::Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start"}));
    EXPECT_EQ(b->m_updates, 0);

    b->set_enabled(true);
    Player::Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.OnEnable", "b.Start"}));
    // Component a ran in both steps, b just in the one after it was enabled.
    EXPECT_EQ(a->m_updates, 2);
    EXPECT_EQ(b->m_updates, 1);
}

TEST_F(Lifecycle, DeactivationDisablesTheSubtreeAndReactivationDoesNotWakeAgain) {
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C");
    c->transform()->SetParent(p->transform());
    Make(p, "p");
    Recorder* rc = Make(c, "c");
    World::Activate(p);
    Player::Step();
    Take();
    p->SetActive(false);
    // Parents come before children, both here and on the way back.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(c->activeInHierarchy());
    // The child keeps its own flag while its parent is off, which is how it returns with the
    // parent without being activated itself.
    EXPECT_TRUE(c->activeSelf());
    int updates = rc->m_updates;
    Player::Step();
    EXPECT_EQ(rc->m_updates, updates);
    p->SetActive(true);
    // No Awake or Start entries: those happen once in a component's life.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameWithChildrenAndOnlyWokenComponentsGetOnDestroy) {
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C");
    c->transform()->SetParent(p->transform());
    c->SetActive(false);
    Make(p, "p");
    Make(c, "c");  // never woken: its object stays inactive
    World::Activate(p);
    Player::Step();
    Take();
    // References, not raw pointers, because these can be asked after the objects are gone.
    Ref<GameObject> pr(p), cr(c);
    World::Destroy(p);
    EXPECT_TRUE(pr);  // still there until the frame ends
    Player::Step();
    EXPECT_FALSE(pr);
    EXPECT_FALSE(cr);
    // The child was destroyed too, yet it logs nothing because it never woke.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime) {
    GameObject* g = GameObject::Create("G");
    Ref<GameObject> ref(g);
    World::Destroy(g, 0.5f);
    Player::RunFrames(20);  // 0.33 s
    EXPECT_TRUE(ref);
    // Together 32 frames, about 0.53 s at the same rate, which is just past the 0.5 s delay.
    Player::RunFrames(12);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyedObjectReadsNullThroughEveryReference) {
    GameObject* g = GameObject::Create("G");
    auto* r = g->AddComponent<Recorder>();
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(g->transform());
    Ref<GameObject> go(g);
    Ref<Recorder> comp(r);
    // The same component through its base type, next to a child's transform and a plain Object
    // below: the reference's type must make no difference to reading null.
    Ref<Component> base(r);
    Ref<Transform> childTransform(child->transform());
    Ref<Object> any(g);
    World::DestroyImmediate(g);
    EXPECT_FALSE(go);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(base);
    EXPECT_FALSE(childTransform);
    EXPECT_FALSE(any);
    EXPECT_EQ(comp.get(), nullptr);
    // A new object in the reused slot does not revive an old reference.
    GameObject* fresh = GameObject::Create("Fresh");
    EXPECT_FALSE(go);
    EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST_F(Lifecycle, DestroyedComponentLeavesItsObject) {
    GameObject* g = GameObject::Create("G");
    auto* r = g->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    // Takes effect when the frame ends, so the step has to come before the checks.
    World::Destroy(r);
    Player::Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(g));
}

TEST_F(Lifecycle, ComponentLookupsFollowHierarchyOrderAndInactiveOnRequest) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* a1 = GameObject::Create("A1");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(root->transform());
    a1->transform()->SetParent(a->transform());
    auto* ra1 = a1->AddComponent<Recorder>();
    auto* rb = b->AddComponent<Recorder>();
    a->SetActive(false);
    // The default search skips the inactive A and its subtree and finds B's recorder. Including
    // inactive objects, A's branch comes first, so A1's recorder wins over B's.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rb);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), ra1);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_TRUE(a1->GetComponentsInChildren<Recorder>().empty()) << "a1 is active itself, its parent is not";
    // The search upward begins with the object itself, so A1 finds its own recorder.
    EXPECT_EQ(a1->GetComponentInParent<Recorder>(true), ra1);
    EXPECT_EQ(root->transform()->Find("A/A1"), a1->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
    b->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_EQ(World::FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(World::FindObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(Lifecycle, ReparentKeepsOrDropsTheWorldPose) {
    GameObject* p = GameObject::Create("P");
    p->transform()->set_position({10, 0, 0});
    p->transform()->set_rotation(Quat::Euler(0, 90, 0));
    GameObject* c = GameObject::Create("C");
    c->transform()->set_position({10, 0, 5});
    c->transform()->SetParent(p->transform(), true);
    EXPECT_NEAR(glm::distance(c->transform()->position(), Vector3(10, 0, 5)), 0.f, 1e-4f);
    // The child sits 5 along +Z from the parent. Turning +90 about up carries +Z to +X, so undoing
    // the parent's turn carries +Z to -X and gives (-5, 0, 0).
    EXPECT_NEAR(glm::distance(c->transform()->localPosition(), Vector3(-5, 0, 0)), 0.f, 1e-4f);
    // Dropping the world pose keeps the local numbers, and without a parent these are the world
    // position: (-5, 0, 0).
    c->transform()->SetParent(nullptr, false);
    EXPECT_NEAR(glm::distance(c->transform()->position(), Vector3(-5, 0, 0)), 0.f, 1e-4f);
    // Turning +90 about up faces +X.
    EXPECT_NEAR(glm::distance(p->transform()->forward(), Vector3(1, 0, 0)), 0.f, 1e-5f);
}
