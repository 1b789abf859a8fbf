/*
 * Drives the engine's scene, template, JSON and event code through small authored fixture files
 * and checks what the objects look like afterwards. Most tests load or build objects, step the
 * player when work is deferred to a frame, and then read back Holder fields, entries in the shared
 * Journal, or the collected error strings. The Journal is global, so the fixture empties it before
 * a test, and the order of its entries stands for the order of lifecycle calls. Later tests turn
 * to bad input: out-of-range numbers, broken files, and files parsed ahead of their load.
 */
#include <gtest/gtest.h>

#include "CoreTestTypes.h"
#include "engine/ContentCheck.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Serialization.h"
#include "support/ContentCopy.h"
#include "support/EngineTest.h"

using namespace engine;
using coretest::Holder;
using coretest::Journal;
using coretest::Recorder;

namespace {
class Scenes : public testsupport::EngineTest {
protected:
    Scenes() : EngineTest("tests/engine/fixtures") {}
    void SetUp() override {
        // The base set-up runs first, so whatever it logs to the Journal is wiped too and a test
        // starts from an empty one.
        EngineTest::SetUp();
        Journal().clear();
    }
    // Matches a whole entry, not a substring: "alpha.Awake" is found only if exactly that text was
    // logged.
    static bool Has(const std::vector<std::string>& j, const std::string& s) {
        return std::find(j.begin(), j.end(), s) != j.end();
    }
};
}  // namespace

TEST_F(Scenes, SingleLoadReplacesTheSceneButKeepsPersistentRootsAndStartComesNextFrame) {
    SceneManager::LoadScene("Alpha");
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Alpha");
    // Both objects are looked up while Alpha is the loaded scene. Keeper is then marked to outlive
    // it, while Local gets no such mark and should go with the scene.
    GameObject* keeper = GameObject::Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    SceneManager::DontDestroyOnLoad(keeper);
    // Held through a Ref because the object is destroyed later in the test. The Ref then tests
    // false, where a raw pointer would dangle.
    Ref<GameObject> local(GameObject::Find("Local"));
    EXPECT_TRUE(Has(Journal(), "alpha.Awake"));
    EXPECT_FALSE(Has(Journal(), "alpha.Start"));
    Player::Step();
    EXPECT_TRUE(Has(Journal(), "alpha.Start"));

    Journal().clear();
    int loadedEvents = 0;
    // The counter catches a double notification as well as a missing one. The checks inside the
    // handler would pass unnoticed if it were not called at all, so the count is compared with 1
    // below.
    SceneManager::sceneLoaded().Subscribe([&](Scene* s, LoadSceneMode m) {
        ++loadedEvents;
        EXPECT_EQ(s->name(), "Beta");
        EXPECT_EQ(m, LoadSceneMode::Single);
    });
    // Inside a frame the load happens at its end.
    RoutineHost::Start([]() -> Routine {
        // The first wait moves the LoadScene call into a running frame. The lambda captures
        // nothing, which matters: its closure object is gone after this statement while the
        // coroutine is still suspended, so captures would dangle.
        co_await NextFrame{};
        SceneManager::LoadScene("Beta");
        // LoadScene has returned here, yet Local can still be found, because the swap waits for
        // the frame's end.
        EXPECT_NE(GameObject::Find("Local"), nullptr);
    }());
    // The routine has not reached its load yet, so Alpha's objects are all still there. The step
    // below resumes it and finishes the swap.
    EXPECT_TRUE(local);
    Player::Step();
    EXPECT_FALSE(local);
    EXPECT_TRUE(Ref<GameObject>(keeper));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Beta");
    EXPECT_EQ(loadedEvents, 1);
    // Destroyed first, then the new scene wakes.
    auto j = Journal();
    // The searches run on a local copy of the Journal, and both iterators come from that one
    // vector, which is what makes comparing them with a less-than check meaningful.
    auto gone = std::find(j.begin(), j.end(), "alpha.OnDestroy");
    auto woke = std::find(j.begin(), j.end(), "beta.Awake");
    ASSERT_NE(gone, j.end());
    ASSERT_NE(woke, j.end());
    EXPECT_LT(gone, woke);
}

TEST_F(Scenes, AdditiveAsyncLoadCompletesOnALaterFrameAfterItsObjectsWoke) {
    SceneManager::LoadScene("Alpha");
    AsyncOperation* op = SceneManager::LoadSceneAsync("Beta", LoadSceneMode::Additive);
    bool calledAfterWake = false;
    // The handler samples the Journal at the moment it is called. The flag therefore becomes true
    // only if Beta's Awake was logged before completion was announced, and finding the entry after
    // the step would not prove that.
    op->completed().Subscribe([&](AsyncOperation*) { calledAfterWake = Has(Journal(), "beta.Awake"); });
    EXPECT_FALSE(op->isDone());
    Player::Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(calledAfterWake);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // An additive load adds Beta beside Alpha but leaves Alpha the active scene.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Alpha");
    Scene* beta = SceneManager::GetSceneByName("Beta");
    ASSERT_NE(beta, nullptr);
    // Merging moves the objects of the first scene into the second and drops the emptied one: the
    // count goes from 2 to 1, and Room now reports Alpha as its scene.
    SceneManager::MergeScenes(beta, SceneManager::GetActiveScene());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_NE(GameObject::Find("Room"), nullptr);
    EXPECT_EQ(GameObject::Find("Room")->scene()->name(), "Alpha");
}

TEST_F(Scenes, NestedTemplateAppliesOverridesAndRoundTripsWithInternalReferencesIntact) {
    GameObject* card = Resources::Load<GameObject>("Templates/Card");
    ASSERT_NE(card, nullptr) << (errors.empty() ? "" : errors.front());
    EXPECT_TRUE(card->isAsset());
    EXPECT_TRUE(Journal().empty());  // templates never wake

    // The template is an asset, so the checks run on an instance of it. The name gains the suffix
    // "(Clone)".
    GameObject* a = World::Instantiate(card, Vector3(5, 0, 0), Quat::Identity());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Card(Clone)");
    auto* h = a->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    GameObject* badge = a->transform()->Find("Badge")->gameObject();
    // References inside the template must land on the matching objects of the instance. Pointer
    // comparison is used because an object with the same name in the asset would look identical
    // otherwise.
    EXPECT_EQ(h->m_target.get(), badge);
    EXPECT_EQ(h->m_recorder.get(), a->transform()->Find("Footer")->gameObject()->GetComponent<Recorder>());
    EXPECT_EQ(badge->GetComponent<Holder>()->m_title, "inner");
    // The nested Badge has a Holder of its own, whose target is the Icon below that same Badge, so
    // references have to resolve at the inner level as well as at the card's.
    EXPECT_EQ(badge->GetComponent<Holder>()->m_target.get(), badge->transform()->Find("Icon")->gameObject());
    EXPECT_EQ(badge->transform()->Find("Icon")->gameObject()->GetComponent<Recorder>()->m_label, "card-icon");
    // A tolerance is used because the position is a computed float.
    EXPECT_NEAR(a->transform()->Find("Footer")->position().y, -1.f, 1e-5f);

    // A copy of the copy: references point into the newest tree, not the old one.
    GameObject* b = World::Instantiate(a);
    // Copying an instance goes through the same remapping as copying an asset. The target must
    // equal b's Badge and differ from a's, while a plain value such as the count of 3 is carried
    // over.
    auto* hb = b->GetComponent<Holder>();
    EXPECT_EQ(hb->m_target.get(), b->transform()->Find("Badge")->gameObject());
    EXPECT_NE(hb->m_target.get(), badge);
    EXPECT_EQ(hb->m_count, 3);
    // Authored event calls resolved into the copy as well.
    hb->m_onFire.Invoke();
    // The event is fired on b's Holder. The argument 7 shows up there, and a's Holder still has 0,
    // so the call's target was remapped and does not lead back to the object it was copied from.
    EXPECT_EQ(hb->m_lastArg, 7);
    EXPECT_EQ(h->m_lastArg, 0);

    // The tree's JSON image reads back to the same image.
    Json first = Serializer::WriteTree(b);
    LoadContext ctx;
    GameObject* c;
    {
        // Reading and fixups both happen while this scope object is alive, and the inner braces
        // end it before the result is inspected.
        BuildScope building;
        c = Serializer::ReadTree(first, nullptr, SceneManager::GetActiveScene(), ctx);
        // Runs after ReadTree because a reference can point to an object further on in the tree.
        // Errors from either step gather in ctx, which is why ctx is checked only after this.
        ctx.RunFixups();
    }
    ASSERT_TRUE(ctx.ok()) << ctx.errors.front();
    // Comparing the two images covers fields, children and references at once. A reference that
    // was lost or resolved elsewhere would be written differently.
    EXPECT_EQ(Serializer::WriteTree(c), first);
}

TEST_F(Scenes, TemplateReferencedFromASceneFieldLoadsAsAnAsset) {
    SceneManager::LoadScene("Alpha");
    auto holders = World::FindObjectsOfType<Holder>();
    // The Card template carries Holders of its own, and a count of one shows that the search
    // leaves those out and returns the scene's object alone.
    ASSERT_EQ(holders.size(), 1u);
    // Equal pointers mean that the scene field and a direct load share one asset object and not
    // two copies of it.
    EXPECT_EQ(holders[0]->m_template.get(), Resources::Load<GameObject>("Templates/Card"));
    EXPECT_EQ(holders[0]->m_target.get(), GameObject::Find("Keeper"));
}

TEST_F(Scenes, AuthoredEventCallsItsOperationsWithArgumentsThenRuntimeListeners) {
    GameObject* g = GameObject::Create("G");
    auto* h = g->AddComponent<Holder>();
    GameObject* other = GameObject::Create("Other");
    auto* target = other->AddComponent<Holder>();
    // The entries are the target object, the type name, the operation name and its argument. Ping
    // takes none, so it gets null, while the type name "GameObject" in the third call addresses
    // the object itself and not a component on it.
    PersistentCall ping{Ref<GameObject>(other), "Holder", "Ping", nullptr, {}};
    PersistentCall arg{Ref<GameObject>(other), "Holder", "SetArg", 42, {}};
    PersistentCall hide{Ref<GameObject>(other), "GameObject", "SetActive", false, {}};
    h->m_onFire.calls = {ping, arg, hide};
    std::vector<std::string> order;
    // The label is chosen when the listener runs: with the argument already 42 it logs
    // "listener-after", otherwise "listener-before". One entry thus proves both that it ran once
    // and that the authored calls came first.
    EventToken listener = h->m_onFire.AddListener([&] { order.push_back(target->m_lastArg == 42 ? "listener-after" : "listener-before"); });
    // An empty string means that every authored call resolves; otherwise the text describes the
    // problem.
    EXPECT_EQ(h->m_onFire.Validate(), "");
    h->m_onFire.Invoke();
    EXPECT_EQ(target->m_pings, 1);
    EXPECT_EQ(target->m_lastArg, 42);
    EXPECT_FALSE(other->activeSelf());
    EXPECT_EQ(order, (std::vector<std::string>{"listener-after"}));

    h->m_onFire.calls = {PersistentCall{Ref<GameObject>(other), "Holder", "Nope", nullptr, {}}};
    EXPECT_NE(h->m_onFire.Validate().find("no operation 'Nope'"), std::string::npos);
    // The listener reads target, which dies together with its object on the next line, so it has
    // to be removed before the event is fired again.
    h->m_onFire.RemoveListener(listener);
    World::DestroyImmediate(other);
    h->m_onFire.Invoke();  // a dead target is skipped, not a crash
    // The same call that was reported for its operation name is now reported for its lost target.
    EXPECT_NE(h->m_onFire.Validate().find("missing"), std::string::npos);
}

TEST_F(Scenes, OverwriteFromJsonChangesOnlyTheNamedFields) {
    GameObject* g = GameObject::Create("G");
    auto* h = g->AddComponent<Holder>();
    h->m_count = 5;
    h->m_title = "keep";
    h->m_values = {1, 2};
    std::string error;
    // A key with no matching field does not make the call fail here, unlike in a scene file, where
    // an unknown field is reported. The colour is read as red, green, blue, alpha: FF gives
    // 255/255 = 1 and 80 gives 128/255, about 0.502.
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"m_speed": 2.5, "m_tint": "#FF000080", "unknown": 1})", h, &error))
        << error;
    EXPECT_EQ(h->m_count, 5);
    EXPECT_EQ(h->m_title, "keep");
    EXPECT_EQ(h->m_values, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(h->m_speed, 2.5f);
    EXPECT_FLOAT_EQ(h->m_tint.r, 1.f);
    EXPECT_NEAR(h->m_tint.a, 128.f / 255.f, 1e-6f);
    // Text that does not parse returns false and replaces the error string with a fixed message.
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite("{not json", h, &error));
    EXPECT_EQ(error, "malformed JSON");
    Json image = Json::parse(JsonUtility::ToJson(h));
    EXPECT_EQ(image["m_title"], "keep");
    EXPECT_EQ(image["m_values"], Json::array({1, 2}));
}

TEST_F(Scenes, NumbersOutsideAFieldsRangeAreRefusedAndTheFieldKept) {
    GameObject* g = GameObject::Create("G");
    auto* h = g->AddComponent<Holder>();
    h->m_count = 5;
    h->m_speed = 1.f;
    // Each text is beyond its field's type. The two large whole numbers are telling: 4294967296 is
    // 2^32 and would wrap to 0 in 32 bits, and 18446744073709551615 is 2^64 - 1 and would wrap to
    // -1, so a plain cast would store a believable value. 1e300 exceeds the largest float, about
    // 3.4e38.
    for (const char* text : {R"({"m_count": 5.3e41})", R"({"m_count": -3e9})", R"({"m_count": 4294967296})",
                             R"({"m_count": 18446744073709551615})", R"({"m_speed": 1e300})"}) {
        std::string error;
        EXPECT_FALSE(JsonUtility::FromJsonOverwrite(text, h, &error)) << text;
        EXPECT_NE(error.find("number out of range"), std::string::npos) << text << ": " << error;
    }
    EXPECT_EQ(h->m_count, 5);
    EXPECT_FLOAT_EQ(h->m_speed, 1.f);
    std::string error;
    // The lowest 32-bit integer is still in range, so the limit itself has to be accepted and not
    // only the values inside it.
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"m_count": -2147483648, "m_speed": -2.5})", h, &error)) << error;
    EXPECT_EQ(h->m_count, -2147483648);
    EXPECT_FLOAT_EQ(h->m_speed, -2.5f);
}

TEST_F(Scenes, BrokenFilesGiveErrorsNamingTheFileAndFieldNeverACrash) {
    SceneManager::LoadScene("Broken");
    // Built by a lambda that is called at once. One file yields several errors, and searching the
    // joined text leaves their order and number open; it also serves as the failure message.
    auto joined = [&] {
        std::string all;
        for (auto& e : errors) all += e + "\n";
        return all;
    }();
    EXPECT_NE(joined.find("Scenes/Broken: "), std::string::npos) << joined;
    EXPECT_NE(joined.find("unknown layer"), std::string::npos) << joined;
    EXPECT_NE(joined.find("NoSuchType"), std::string::npos) << joined;
    EXPECT_NE(joined.find("m_count: expected a number"), std::string::npos) << joined;
    EXPECT_NE(joined.find("m_target: no object with id 99"), std::string::npos) << joined;
    EXPECT_NE(joined.find("m_typo: unknown field"), std::string::npos) << joined;
    EXPECT_NE(joined.find("no operation 'Missing'"), std::string::npos) << joined;

    // Cleared so that the front entry below belongs to Truncated and not to the scene loaded
    // before it.
    errors.clear();
    SceneManager::LoadScene("Truncated");
    // An assertion and not an expectation, because calling front on an empty vector is undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("malformed JSON in Scenes/Truncated"), std::string::npos) << errors.front();
    EXPECT_EQ(Resources::Load<GameObject>("Templates/Nothing"), nullptr);
}

TEST_F(Scenes, ContentCheckFindsEveryBrokenFileInAFolder) {
    auto problems = ContentCheck::Run();
    std::string all;
    for (auto& p : problems) all += p + "\n";
    EXPECT_NE(all.find("Scenes/Broken"), std::string::npos) << all;
    EXPECT_NE(all.find("Scenes/Truncated"), std::string::npos) << all;
    // Card is a sound template, so its path must not appear. This guards against a check that
    // simply reports every file it visits.
    EXPECT_EQ(all.find("Templates/Card"), std::string::npos) << all;
    // Clip events reach only the components of the animation's own object.
    EXPECT_NE(all.find("Templates/Swinger: clip 'Swing' on 'Model' calls 'Play'"), std::string::npos) << all;
    EXPECT_NE(all.find("Templates/Swinger: clip 'Swing' on 'Rig' calls 'NoSuchHandler'"), std::string::npos) << all;
    // Together with the two lines above: Play resolves on Rig but not on Model, while a handler
    // that Rig does not have is still reported there.
    EXPECT_EQ(all.find("on 'Rig' calls 'Play'"), std::string::npos) << all;
}

// Files queued ahead of a load are parsed a budget's worth at a time, with the files they name; a file
// that is missing or broken is left to the load that needs it, which reports it.
TEST_F(Scenes, PrefetchParsesAFileAndWhatItNamesAheadAndLeavesBrokenOnesToTheLoad) {
    // The test writes and deletes content files as it goes, so it works in a copy.
    testsupport::ContentCopy copy("prefetch");
    // Lobby names four templates: Poster and Frame are sound, Torn is cut off in the middle of its
    // JSON, and Gone is not written at all. Poster names Frame again, so one file is reached along
    // two paths.
    copy.Write("Scenes/Lobby.json", R"({"objects": [{"name": "Hall", "components": [{"type": "Holder", "fields": {
        "m_poster": {"asset": "Templates/Poster"}, "m_more": [{"template": "Templates/Frame"}, {"asset": "Templates/Torn"},
        {"asset": "Templates/Gone"}]}}]}]})");
    copy.Write("Templates/Poster.json", R"({"root": {"name": "Poster", "children": [{"template": "Templates/Frame"}]}})");
    copy.Write("Templates/Frame.json", R"({"root": {"name": "Frame"}})");
    copy.Write("Templates/Torn.json", R"({"root": {"name": )");
    namespace fs = std::filesystem;
    // A fresh context for each attempt keeps its errors apart from the fixture's list. The failed
    // Poster attempt below therefore does not disturb the later check that this list is empty.
    auto parsed = [](const std::string& path) {
        LoadContext ctx;
        return Serializer::LoadFile(path, ctx) != nullptr;
    };

    Serializer::Prefetch("Scenes/Lobby");
    // True means that files are still waiting: Lobby has been parsed, and the templates it names
    // have joined the queue.
    EXPECT_TRUE(Serializer::PrefetchStep(1));  // one file a step at this budget
    // With the file deleted, a successful load can only come from what was parsed ahead. Poster is
    // deleted before its turn, so it has nothing to fall back on.
    fs::remove(copy.path("Scenes/Lobby.json"));
    fs::remove(copy.path("Templates/Poster.json"));
    EXPECT_TRUE(parsed("Scenes/Lobby"));
    EXPECT_FALSE(parsed("Templates/Poster"));  // not reached yet, and now gone

    // Runs until the queue is empty. The missing and broken files in it do not stop the loop, and
    // Frame behind them still gets parsed.
    while (Serializer::PrefetchStep(1 << 20)) {
    }
    fs::remove(copy.path("Templates/Frame.json"));
    EXPECT_TRUE(parsed("Templates/Frame"));
    EXPECT_TRUE(errors.empty()) << errors.front();
    LoadContext torn;
    EXPECT_EQ(Serializer::LoadFile("Templates/Torn", torn), nullptr);
    // Exactly one error, and it appears in the context of the load that asked for the file. The
    // prefetch itself stayed silent.
    ASSERT_EQ(torn.errors.size(), 1u);
    EXPECT_NE(torn.errors[0].find("malformed JSON in Templates/Torn"), std::string::npos) << torn.errors[0];
    LoadContext gone;
    EXPECT_EQ(Serializer::LoadFile("Templates/Gone", gone), nullptr);
    ASSERT_EQ(gone.errors.size(), 1u);
    EXPECT_NE(gone.errors[0].find("resource not found: Templates/Gone"), std::string::npos) << gone.errors[0];

    // Dropping the caches drops what was parsed ahead, and the queue with it.
    Serializer::Prefetch("Templates/Torn");
    Serializer::ResetCache();
    // Torn was queued just before the reset, so false here shows that the queue was emptied.
    // Lobby's file was deleted earlier, so its load fails once the parsed copy is gone.
    EXPECT_FALSE(Serializer::PrefetchStep(1 << 20));
    EXPECT_FALSE(parsed("Scenes/Lobby"));
}
