/*
 * Checks that World::Instantiate builds the same clone as writing a tree to JSON and reading it
 * back. Linker and its nested Link records refer to objects inside the tree, outside it, in an
 * asset and already destroyed, so one copy covers references that move, stay or drop out.
 * BuildTree makes that tree and fills the fixture's pointers, so a test has to call it before
 * using them. ExpectSameAsRoundTrip makes both clones and compares their written forms, while the
 * tests look at single fields and at values the reader alters or refuses.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CoreTestTypes.h"
#include "engine/Animation.h"
#include "engine/CheckedFields.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Serialization.h"
#include "support/EngineTest.h"

using namespace engine;
using coretest::Holder;
using coretest::Journal;
using coretest::Recorder;

namespace clonetest {

// A plain record rather than a component. It sits inside vectors, a map and a single field of
// Linker, so the copy has to follow references through nested values and not just through a
// component's direct fields.
struct Link {
    ENGINE_RECORD(Link)
public:
    std::string label;
    Ref<GameObject> who;
    std::vector<Ref<Recorder>> recorders;
    Quaternion turn = Quat::Identity();
    static void Reflect(TypeBuilder<Link>& t) {
        t.field("label", &Link::label).field("who", &Link::who).field("recorders", &Link::recorders).field("turn", &Link::turn);
    }
};

// References of every kind a clone has to move or keep.
class Linker : public MonoBehaviour {
    ENGINE_TYPE(Linker, MonoBehaviour)
public:
    Ref<GameObject> m_self;
    Ref<GameObject> m_child;
    Ref<GameObject> m_outside;
    Ref<GameObject> m_asset;
    Ref<Recorder> m_childRecorder;
    Ref<Transform> m_childTransform;
    // Typed as the common base, so the reference does not say which kind of object it holds. That
    // is why a transform stored here comes back as its game object, while m_childTransform comes
    // back as a transform.
    Ref<Object> m_anyTransform;
    // BuildTree destroys the target after setting this, so the source holds a reference that was
    // set and now reads null. In the clone it must count as never set.
    Ref<GameObject> m_gone;
    std::vector<std::vector<Link>> m_links;
    std::map<std::string, Link> m_named;
    Link m_single;
    PersistentEvent m_onFire;
    WrapMode m_wrap = WrapMode::Default;  // a codec of its own: copied through its written form
    float m_ranged = 1.f;                 // checked when read
    // Left out of Reflect on purpose of the check: BuildTree sets 9 and the clone must still show
    // the initial 0.
    int m_unregistered = 0;

    static void Reflect(TypeBuilder<Linker>& t) {
        t.field("m_self", &Linker::m_self)
            .field("m_child", &Linker::m_child)
            .field("m_outside", &Linker::m_outside)
            .field("m_asset", &Linker::m_asset)
            .field("m_childRecorder", &Linker::m_childRecorder)
            .field("m_childTransform", &Linker::m_childTransform)
            .field("m_anyTransform", &Linker::m_anyTransform)
            .field("m_gone", &Linker::m_gone)
            .field("m_links", &Linker::m_links)
            .field("m_named", &Linker::m_named)
            .field("m_single", &Linker::m_single)
            .field("m_onFire", &Linker::m_onFire)
            .field("m_wrap", &Linker::m_wrap);
        // Values outside 0 to 10 are refused when read, and the field keeps its initial 1. A
        // stored 50 therefore arrives in a clone as 1, with an error reported.
        RangeField(t, "m_ranged", &Linker::m_ranged, 0.f, 10.f);
    }
};

// A derived type naming a field of its base again: readers find the derived one.
class Shadow : public Holder {
    ENGINE_TYPE(Shadow, Holder)
public:
    // Hides Holder's field of the same name without replacing it. A Shadow carries two counts, and
    // the base one is reached through a cast to Holder.
    int m_count = 0;
    static void Reflect(TypeBuilder<Shadow>& t) { t.field("m_count", &Shadow::m_count); }
};

ENGINE_REGISTER(Link);
ENGINE_REGISTER(Linker);
ENGINE_REGISTER(Shadow);

}  // namespace clonetest

using clonetest::Link;
using clonetest::Linker;

namespace {

// The clone as writing the original's tree and reading it back builds it.
GameObject* RoundTripClone(const GameObject* original, Transform* parent, std::vector<std::string>* errors = nullptr) {
    Json j = Serializer::WriteTree(original);
    LoadContext ctx;
    GameObject* g = nullptr;
    {
        // The scope spans both the read and the fixups, so no component callback runs on a tree
        // whose references are still being filled in.
        BuildScope building;
        g = Serializer::ReadTree(j, parent, SceneManager::GetActiveScene(), ctx);
        ctx.RunFixups();
    }
    // Taken after the fixups, so problems found in either step are included.
    if (errors) *errors = ctx.errors;
    // Instantiate adds the same suffix. Without it the two written forms would differ in the
    // root's name.
    if (g) g->set_name(original->name() + "(Clone)");
    return g;
}

// Both clones under an inactive holder, so that nothing wakes and changes them before they are compared.
void ExpectSameAsRoundTrip(const GameObject* original) {
    GameObject* hold = GameObject::Create("Hold");
    hold->SetActive(false);
    GameObject* direct = World::Instantiate(original, hold->transform());
    ASSERT_NE(direct, nullptr);
    GameObject* read = RoundTripClone(original, hold->transform());
    ASSERT_NE(read, nullptr);
    // Comparing written forms covers the whole subtree at once, and on a mismatch the diff names
    // the differing fields. A field that is not registered cannot show up here.
    const Json a = Serializer::WriteTree(direct);
    const Json b = Serializer::WriteTree(read);
    EXPECT_TRUE(a == b) << original->name() << ": " << Json::diff(b, a).dump(1);
    // Takes both clones along with their holder, so repeated calls, as in the template loop, do
    // not pile up objects.
    World::DestroyImmediate(hold);
}

class Instantiating : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
    }

    // Root (Linker, Holder) > Child (inactive; Recorder disabled) > Grandchild (Recorder).
    GameObject* BuildTree() {
        outside = GameObject::Create("Outside");
        GameObject* gone = GameObject::Create("Gone");
        root = GameObject::Create("Root");
        root->set_tag("Player");
        root->set_layer(5);
        child = GameObject::Create("Child");
        child->transform()->SetParent(root->transform(), false);
        child->transform()->set_localPosition({1, 2, 3});
        child->transform()->set_localRotation(Quat::Euler(0, 90, 0));
        child->transform()->set_localScale({2, 2, 2});
        grandchild = GameObject::Create("Grandchild");
        grandchild->transform()->SetParent(child->transform(), false);
        auto* childRecorder = child->AddComponent<Recorder>();
        childRecorder->m_label = "child";
        childRecorder->set_enabled(false);
        auto* deepRecorder = grandchild->AddComponent<Recorder>();
        deepRecorder->m_label = "deep";
        child->SetActive(false);

        auto* l = root->AddComponent<Linker>();
        l->m_self = root;
        l->m_child = child;
        l->m_outside = outside;
        l->m_childRecorder = deepRecorder;
        l->m_childTransform = grandchild->transform();
        l->m_anyTransform = Ref<Object>(child->transform());
        l->m_gone = gone;
        // The order matters to the tests: recorder 0 is the grandchild's and recorder 1 is the
        // child's. The link therefore points at two different depths of the tree.
        Link a{"a", grandchild, {deepRecorder, childRecorder}, Quat::Euler(10, 0, 0)};
        Link b{"b", outside, {}, Quat::Identity()};
        // The empty list in the middle must keep its place. If the copy dropped it, the last {b}
        // would move from index 2 to index 1.
        l->m_links = {{a, b}, {}, {b}};
        l->m_named = {{"deep", a}, {"far", b}};
        l->m_single = a;
        // Three kinds of call: a method of a component inside the tree with a plain argument, a
        // method of an outside object itself (no component name), and a component method whose
        // argument is an object of the tree.
        l->m_onFire.calls.push_back({grandchild, "Recorder", "Note", Json("fired"), {}});
        l->m_onFire.calls.push_back({outside, "", "SetActive", Json(false), {}});
        l->m_onFire.calls.push_back({root, "Holder", "Ping", Json(), Ref<Object>(child)});
        l->m_wrap = WrapMode::Loop;
        l->m_ranged = 4.f;
        l->m_unregistered = 9;
        auto* h = root->AddComponent<Holder>();
        h->m_values = {1, 2, 3};
        h->m_target = grandchild;
        h->m_recorder = childRecorder;
        // Has to come after m_gone was set, since the case needs a reference whose target died
        // later.
        World::DestroyImmediate(gone);
        return root;
    }

    GameObject* root = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;
    GameObject* outside = nullptr;
};

}  // namespace

TEST_F(Instantiating, EveryShippedTemplateClonesAsItsWrittenFormReadsBack) {
    int templates = 0;
    for (const std::string& path : Resources::ListFiles("Templates", ".json")) {
        LoadContext ctx;
        const Json* file = Serializer::LoadFile(path, ctx);
        ASSERT_NE(file, nullptr) << path;
        // A file without a root entry does not describe an object tree, so there is nothing to
        // clone.
        if (!file->contains("root")) continue;
        auto* original = Resources::Load<GameObject>(path);
        ASSERT_NE(original, nullptr) << path;
        ++templates;
        ExpectSameAsRoundTrip(original);
    }
    // Without this the test would pass when the folder is empty or not found.
    EXPECT_GT(templates, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Instantiating, ReferencesIntoTheTreeMoveToTheCopyAndOthersAreKept) {
    BuildTree();
    GameObject* asset = Resources::Load<GameObject>("Templates/Projectiles/Arrow");
    ASSERT_NE(asset, nullptr);
    root->GetComponent<Linker>()->m_asset = asset;

    // No parent is given, so the clone lands at the top level and its active root wakes at once.
    // Its child is inactive, so the recorders below stay asleep.
    GameObject* copy = World::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Root(Clone)");
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_EQ(copy->layer(), 5);
    GameObject* c = copy->transform()->Find("Child")->gameObject();
    GameObject* gc = copy->transform()->Find("Child/Grandchild")->gameObject();
    auto* l = copy->GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->m_self.get(), copy);
    EXPECT_EQ(l->m_child.get(), c);
    EXPECT_EQ(l->m_outside.get(), outside);
    EXPECT_EQ(l->m_asset.get(), asset);
    EXPECT_EQ(l->m_childRecorder.get(), gc->GetComponent<Recorder>());
    EXPECT_EQ(l->m_childTransform.get(), gc->transform());
    EXPECT_EQ(l->m_anyTransform.get(), c);  // a transform reads back as its object
    EXPECT_FALSE(l->m_gone.was_set());
    EXPECT_EQ(l->m_unregistered, 0);  // only registered fields are copied
    EXPECT_EQ(l->m_wrap, WrapMode::Loop);
    EXPECT_EQ(l->m_ranged, 4.f);

    ASSERT_EQ(l->m_links.size(), 3u);
    ASSERT_EQ(l->m_links[0].size(), 2u);
    EXPECT_TRUE(l->m_links[1].empty());
    const Link& a = l->m_links[0][0];
    EXPECT_EQ(a.label, "a");
    EXPECT_EQ(a.who.get(), gc);
    ASSERT_EQ(a.recorders.size(), 2u);
    EXPECT_EQ(a.recorders[0].get(), gc->GetComponent<Recorder>());
    EXPECT_EQ(a.recorders[1].get(), c->GetComponent<Recorder>());
    EXPECT_EQ(l->m_links[2][0].who.get(), outside);
    EXPECT_EQ(l->m_named.at("deep").who.get(), gc);
    EXPECT_EQ(l->m_single.recorders[1].get(), c->GetComponent<Recorder>());

    // The inactive child and its disabled component stay so; the clone's Holder points into the clone.
    EXPECT_FALSE(c->activeSelf());
    EXPECT_FALSE(c->GetComponent<Recorder>()->enabled());
    EXPECT_TRUE(gc->GetComponent<Recorder>()->enabled());
    EXPECT_EQ(c->GetComponent<Recorder>()->m_label, "child");
    EXPECT_NEAR(c->transform()->localPosition().z, 3.f, 1e-6f);
    EXPECT_NEAR(c->transform()->localScale().x, 2.f, 1e-6f);
    auto* h = copy->GetComponent<Holder>();
    EXPECT_EQ(h->m_values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h->m_target.get(), gc);
    EXPECT_EQ(h->m_recorder.get(), c->GetComponent<Recorder>());

    // The event's calls target the copy; objects outside the tree stay the targets they were.
    ASSERT_EQ(l->m_onFire.calls.size(), 3u);
    EXPECT_EQ(l->m_onFire.calls[0].target.get(), gc);
    EXPECT_EQ(l->m_onFire.calls[1].target.get(), outside);
    EXPECT_EQ(l->m_onFire.calls[2].target.get(), copy);
    EXPECT_EQ(l->m_onFire.calls[2].objectArgument.get(), c);
    Journal().clear();
    // Added to the source after the copy was made, then the clone's event is fired. The listener
    // must stay silent.
    root->GetComponent<Linker>()->m_onFire.AddListener([] { Journal().push_back("listener"); });
    l->m_onFire.Invoke();
    // Traces the three calls: the first notes "fired" on the clone's recorder labelled "deep", the
    // second switches off the shared outside object, and the third pings the clone's Holder. The
    // source's Holder stays at 0 pings.
    EXPECT_EQ(Journal(), std::vector<std::string>{"deep.fired"});  // runtime listeners stay with the original
    EXPECT_FALSE(outside->activeSelf());
    EXPECT_EQ(h->m_pings, 1);
    EXPECT_EQ(root->GetComponent<Holder>()->m_pings, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Instantiating, CopiesMatchTheWrittenFormReadBack) {
    BuildTree();
    ExpectSameAsRoundTrip(root);

    // Values the written form changes or refuses: an unnormalised turn, a range the reader checks,
    // a layer out of range, a plain argument that is an object, a field named again by a derived type.
    auto* l = root->GetComponent<Linker>();
    // Length 2 instead of 1, and the rotation on the next line has length 3. Both ways of cloning
    // must treat such values alike.
    l->m_links[0][0].turn = Quaternion(2, 0, 0, 0);
    root->transform()->set_localRotation(Quaternion(0, 0, 3, 0));
    l->m_ranged = 50.f;
    l->m_onFire.calls.push_back({root, "Holder", "Ping", Json{{"ref", 1}}, {}});
    child->set_layer(40);
    auto* s = grandchild->AddComponent<clonetest::Shadow>();
    // The two counts get different values, 4 and 8, so a mix-up between the derived and the base
    // field is visible.
    s->m_count = 4;
    static_cast<Holder*>(s)->m_count = 8;
    ExpectSameAsRoundTrip(root);

    std::vector<std::string> readErrors;
    GameObject* read = RoundTripClone(root, nullptr, &readErrors);
    ASSERT_NE(read, nullptr);
    // Drops what the comparison above may have reported, so the counts below belong to this one
    // Instantiate.
    errors.clear();
    GameObject* copy = World::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Linker>()->m_ranged, 1.f);  // refused: the default stays
    EXPECT_EQ(copy->transform()->Find("Child")->gameObject()->layer(), 0);
    // Two errors match the two values that fell back to a default, the range and the layer.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors.size(), readErrors.size());
    // The object argument read as a reference to the first object of the tree, as its written form does.
    EXPECT_EQ(copy->GetComponent<Linker>()->m_onFire.calls[3].objectArgument.get(), copy);
    auto shadowOf = [](GameObject* tree) {
        auto* s = tree->transform()->Find("Child/Grandchild")->gameObject()->GetComponent<clonetest::Shadow>();
        return std::pair<int, int>(s->m_count, static_cast<Holder*>(s)->m_count);
    };
    // Only the derived count is pinned to 4. The base count merely has to come out the same both
    // ways.
    EXPECT_EQ(shadowOf(copy), shadowOf(read));
    EXPECT_EQ(shadowOf(copy).first, 4);
}

// The new parent is itself part of the tree being copied. The copy must not contain itself: its
// own grandchild has no children, while the source's grandchild gains exactly one.
TEST_F(Instantiating, ACopyMadeUnderItsOwnOriginalCopiesTheTreeAsItWas) {
    BuildTree();
    GameObject* copy = World::Instantiate(root, grandchild->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), grandchild->transform());
    EXPECT_TRUE(copy->transform()->Find("Child/Grandchild")->children().empty());
    EXPECT_EQ(grandchild->transform()->children().size(), 1u);
    EXPECT_EQ(copy->GetComponent<Linker>()->m_self.get(), copy);
}

