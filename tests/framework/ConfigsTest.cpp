/*
 * Exercises the config registry: filling it from a resource folder, finding configs by type, id
 * and base class, adding and removing them, overwriting them with JSON, and running start-up hooks
 * tied to them. The fixture works on a folder of assets and records log lines, so tests can
 * compare exact texts and counts. Tests of adding and removing start from an empty ConfigsModel
 * and hand it objects on the stack. The hooks append to one shared vector, which a test has to
 * clear before it runs them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "framework/ConfigsModel.h"
#include "framework/FeatureAutoInit.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"
#include "framework/QLogConfig.h"
#include "support/EngineTest.h"
#include "tests/framework/ConfigTestTypes.h"

namespace {

using QMX::AbstractConfig;
using QMX::QConfigs;
using QMX::test::TestDisabledConfig;
using QMX::test::TestFeatureConfig;
using QMX::test::TestFeatureSubConfig;
using QMX::test::TestMissingConfig;
using QMX::test::TestOtherConfig;

// Start-up hooks of test features, registered at load time as features do.
std::vector<std::string> g_started;
// The initialiser runs at program start, before a test asks for the hooks. They are registered in
// descending order, 20, 10, 5, 1, so a run that merely followed registration would put feature
// before other and be caught.
const bool g_hooks = [] {
    QMX::FeatureAutoInit::Register<TestFeatureConfig>(20, "TestFeature", [] { g_started.push_back("feature"); });
    QMX::FeatureAutoInit::Register<TestOtherConfig>(10, "TestOther", [] { g_started.push_back("other"); });
    QMX::FeatureAutoInit::Register<TestDisabledConfig>(5, "TestDisabled", [] { g_started.push_back("disabled"); });
    QMX::FeatureAutoInit::Register<TestMissingConfig>(1, "TestMissing", [] { g_started.push_back("missing"); });
    return true;
}();

class ConfigsTest : public testsupport::EngineTest {
protected:
    // The folder holds seven assets of five types: three TestFeatureConfig with levels 1 to 3, a
    // TestFeatureSubConfig with level 4, and one each of TestOtherConfig, TestDisabledConfig and
    // QLogConfig. Adding an asset changes the counts several tests expect.
    ConfigsTest() : EngineTest("tests/framework/fixtures/configs") {}
    void SetUp() override {
        EngineTest::SetUp();
        m_token = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType t) {
                if (t == engine::LogType::Log) infos.push_back(m);
            });
    }
    void TearDown() override {
        // The handler captures this, so it has to be gone before the fixture object is destroyed.
        engine::Debug::logMessageReceived().Unsubscribe(m_token);
        EngineTest::TearDown();
    }
    // Points the resources at another fixture folder and forgets the registry.
    static void UseResources(const std::string& folder) {
        // The path is relative to the source directory. The root changes first, then loaded assets
        // and the registry are dropped, so the next lookup builds its map from the new folder; a
        // registry left in place would keep answering with the old configs.
        engine::Resources::SetRoot(std::string(ARVELLE_SOURCE_DIR) + "/" + folder);
        engine::Resources::UnloadAll();
        QConfigs::ResetForTests();
    }
    static std::vector<int> Levels(const std::vector<TestFeatureConfig*>& configs) {
        std::vector<int> out;
        for (auto* c : configs) out.push_back(c->level);
        return out;
    }
    size_t Count(const std::vector<std::string>& lines, const std::string& line) const {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }

    std::vector<std::string> infos;

private:
    engine::EventToken m_token = 0;
};

TEST_F(ConfigsTest, BuildsTheMapOnceFromTheFolderAndAnswersByTypeWithTheFirst) {
    TestFeatureConfig* first = QConfigs::GetConfig<TestFeatureConfig>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->level, 1);
    EXPECT_EQ(Count(warnings, "[ConfigsModel] More than one occurrence of config with type: TestFeatureConfig"), 1u);
    // Five types, seven assets; no ConfigsInitializationConfig means the folder is loaded.
    EXPECT_EQ(Count(infos, "[ConfigsModel] Applied 5 configs from 'Resources/QMXConfigs' folder out of 7."), 1u);
    EXPECT_TRUE(QConfigs::IsAutoInitEnabled());

    const auto all = QConfigs::GetConfigs<TestFeatureConfig>();
    EXPECT_EQ(Levels(all), (std::vector<int>{1, 2, 3}));
    for (auto* c : all) EXPECT_EQ(c->validations, 1);
    EXPECT_EQ(QMX::QLog::Config(), QConfigs::GetConfig<QMX::QLogConfig>());
    EXPECT_NE(QMX::QLog::Config(), nullptr);
    EXPECT_EQ(Count(infos, "[ConfigsModel] Applied 5 configs from 'Resources/QMXConfigs' folder out of 7."), 1u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigsTest, LooksUpByConfigIdWithTheLastMatch) {
    EXPECT_EQ(QConfigs::GetConfig<TestFeatureConfig>("a")->level, 1);
    EXPECT_TRUE(warnings.empty());
    // Levels 2 and 3 share the id b. Lookup by id returns the last of them, 3, whereas lookup by
    // type returns the first entry; the clash is logged as a warning.
    EXPECT_EQ(QConfigs::GetConfig<TestFeatureConfig>("b")->level, 3);
    EXPECT_EQ(warnings, (std::vector<std::string>{"[ConfigsModel] Multiple configs with same configID: b"}));

    // An unknown id gives null and one error that names both type and id. The whole vector is
    // compared, so the ambiguous lookup of b above must not have logged an error either.
    EXPECT_EQ(QConfigs::GetConfig<TestFeatureConfig>("zz"), nullptr);
    EXPECT_EQ(errors,
              (std::vector<std::string>{"[ConfigsModel] Config with type: TestFeatureConfig and configId: zz not found."}));
    EXPECT_TRUE(QConfigs::HasConfig<TestFeatureConfig>("b"));
    EXPECT_FALSE(QConfigs::HasConfig<TestFeatureConfig>("zz"));

    // An asset without an id is known by its type name.
    TestOtherConfig* other = QConfigs::GetConfig<TestOtherConfig>("TestOtherConfig");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->ConfigId(), "TestOtherConfig");
}

TEST_F(ConfigsTest, SubclassAssetsAreKeptUnderTheirOwnTypeAndFoundByBaseClass) {
    EXPECT_EQ(QConfigs::GetConfig<TestFeatureConfig>("sub"), nullptr);
    ASSERT_NE(QConfigs::GetConfig<TestFeatureSubConfig>("sub"), nullptr);
    EXPECT_EQ(Levels(QConfigs::GetConfigsByBaseClass<TestFeatureConfig>()), (std::vector<int>{1, 2, 3, 4}));
    // Six is four feature configs (levels 1 to 4) plus the other and the disabled one. QLogConfig
    // does not derive from FeatureConfigBase, so it appears only in the count of seven for
    // AbstractConfig.
    EXPECT_EQ(QConfigs::GetConfigsByBaseClass<QMX::FeatureConfigBase>().size(), 6u);
    EXPECT_EQ(QConfigs::GetConfigsByBaseClass<AbstractConfig>().size(), 7u);

    errors.clear();
    EXPECT_FALSE(QConfigs::HasConfig<TestMissingConfig>());
    EXPECT_EQ(QConfigs::GetConfig<TestMissingConfig>(), nullptr);
    EXPECT_TRUE(QConfigs::GetConfigs<TestMissingConfig>().empty());
    EXPECT_TRUE(QConfigs::GetConfigsByBaseClass<TestMissingConfig>().empty());
    // Four questions, two errors: GetConfig and GetConfigs report a missing type, while HasConfig
    // and GetConfigsByBaseClass answer without logging.
    EXPECT_EQ(errors, (std::vector<std::string>{"[ConfigsModel] Config of type: TestMissingConfig not found.",
                                                "[ConfigsModel] Configs of type: TestMissingConfig not found."}));
}

TEST_F(ConfigsTest, AutoInitOffOrNoFolderGivesAnEmptyMap) {
    UseResources("tests/framework/fixtures/configs_off");
    EXPECT_FALSE(QConfigs::IsAutoInitEnabled());
    EXPECT_FALSE(QConfigs::HasConfig<TestFeatureConfig>());
    EXPECT_EQ(QConfigs::GetConfig<TestFeatureConfig>(), nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"[ConfigsModel] Config of type: TestFeatureConfig not found."}));

    errors.clear();
    UseResources("tests/framework/fixtures");  // no QMXConfigs folder here
    EXPECT_TRUE(QConfigs::IsAutoInitEnabled());
    EXPECT_FALSE(QConfigs::HasConfig<TestFeatureConfig>());
    EXPECT_TRUE(QConfigs::GetConfigsByBaseClass<AbstractConfig>().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigsTest, AddingAnIdAlreadyRegisteredReplacesItInPlace) {
    QConfigs::ResetForTests(std::make_unique<QMX::ConfigsModel>());
    TestFeatureConfig x1, y, x2;
    x1.set_configId("x");
    y.set_configId("y");
    x2.set_configId("x");
    x1.level = 1, y.level = 2, x2.level = 3;
    QConfigs::AddConfigs<TestFeatureConfig>({&x1, &y});
    QConfigs::AddConfig(&x2);
    // x2 has the id of x1 and takes over its slot at index 0, so the levels go from 1, 2 to 3, 2
    // and not to 2, 3.
    EXPECT_EQ(Levels(QConfigs::GetConfigs<TestFeatureConfig>()), (std::vector<int>{3, 2}));
    EXPECT_EQ(warnings, (std::vector<std::string>{"[ConfigsModel] Config with type: TestFeatureConfig and configId: x "
                                                  "already found in config map. Replacing."}));

    // By own types: a subclass object goes under its own type, not the declared one.
    TestFeatureSubConfig sub;
    QConfigs::AddConfigsByOwnTypes<TestFeatureConfig>({&sub});
    EXPECT_EQ(QConfigs::GetConfig<TestFeatureSubConfig>(), &sub);
    EXPECT_EQ(sub.ConfigId(), "TestFeatureSubConfig");
    // Under an explicit type.
    TestFeatureConfig extra;
    QConfigs::AddConfig<TestFeatureConfig>(&extra, engine::TypeRegistry::Get<TestOtherConfig>());
    // The explicit type decides only the key. The id still comes from the object, hence the name
    // TestFeatureConfig is found under TestOtherConfig.
    EXPECT_TRUE(QConfigs::HasConfig<TestOtherConfig>("TestFeatureConfig"));
}

TEST_F(ConfigsTest, RemovingConfigsKeepsOrDropsTheTypeKey) {
    QConfigs::ResetForTests(std::make_unique<QMX::ConfigsModel>());
    TestFeatureConfig a1, a2, b;
    a1.set_configId("a");
    // The ids must differ while adding, because a second a would replace the first entry; the
    // rename after AddConfigs is what brings two equal ids into the list.
    a2.set_configId("a2");
    b.set_configId("b");
    QConfigs::AddConfigs<TestFeatureConfig>({&a1, &a2, &b});
    a2.set_configId("a");  // two entries with one id now
    EXPECT_TRUE(QConfigs::TryRemoveConfig<TestFeatureConfig>("a"));
    EXPECT_EQ(QConfigs::GetConfigs<TestFeatureConfig>(), (std::vector<TestFeatureConfig*>{&b}));
    EXPECT_TRUE(QConfigs::TryRemoveConfig<TestFeatureConfig>("b"));
    EXPECT_FALSE(QConfigs::TryRemoveConfig<TestFeatureConfig>("b"));
    EXPECT_FALSE(QConfigs::TryRemoveConfig<TestOtherConfig>("b"));

    // The key stays: known type, empty list, null without the not-found error.
    EXPECT_TRUE(QConfigs::HasConfig<TestFeatureConfig>());
    EXPECT_EQ(QConfigs::GetConfig<TestFeatureConfig>(), nullptr);
    EXPECT_TRUE(errors.empty());
    // GetConfigs does log the error for an empty list, unlike GetConfig just above.
    EXPECT_TRUE(QConfigs::GetConfigs<TestFeatureConfig>().empty());
    EXPECT_EQ(errors, (std::vector<std::string>{"[ConfigsModel] Configs of type: TestFeatureConfig not found."}));

    EXPECT_TRUE(QConfigs::TryRemoveConfigs<TestFeatureConfig>());
    EXPECT_FALSE(QConfigs::TryRemoveConfigs<TestFeatureConfig>());
    EXPECT_FALSE(QConfigs::HasConfig<TestFeatureConfig>());
}

TEST_F(ConfigsTest, ResetConfigsDropsChangeSubscribersOnly) {
    TestFeatureConfig* a = QConfigs::GetConfig<TestFeatureConfig>("a");
    int changes = 0;
    a->OnChanged.Subscribe([&](AbstractConfig*) { ++changes; });
    QConfigs::ResetConfigs();
    // The config object and its registration survive ResetConfigs: the overwrite still lands in a,
    // and the lookup returns level 8. Only the subscriber is gone, so changes stays 0.
    a->ApplyJson("{\"level\": 8}");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(QConfigs::GetConfig<TestFeatureConfig>("a")->level, 8);
}

// ---------------------------------------------------------------- ApplyJson

TEST_F(ConfigsTest, ApplyJsonOverwritesNamedFieldsThenValidatesAndRaisesOnce) {
    TestFeatureConfig* a = QConfigs::GetConfig<TestFeatureConfig>("a");
    std::vector<AbstractConfig*> changed;
    a->OnChanged.Subscribe([&](AbstractConfig* c) { changed.push_back(c); });

    a->ApplyJson("{\"level\": 5, \"unknownKey\": 1, \"autoInit\": false}");
    EXPECT_EQ(a->level, 5);
    EXPECT_FALSE(a->AutoInit());
    EXPECT_EQ(a->label, "initial");
    EXPECT_EQ(a->validations, 2);  // once at load, once now
    EXPECT_EQ(changed, (std::vector<AbstractConfig*>{a}));
    EXPECT_EQ(Count(infos, "[AbstractConfig] Json applied to config: a."), 1u);

    // An empty object changes nothing but is still an applied overwrite.
    a->ApplyJson("{}");
    EXPECT_EQ(a->level, 5);
    EXPECT_EQ(changed.size(), 2u);
    EXPECT_EQ(Count(infos, "[AbstractConfig] Json applied to config: a."), 2u);

    // An empty text is no overwrite at all.
    a->ApplyJson("");
    EXPECT_EQ(changed.size(), 2u);
    // One at load and one for each of the two applied overwrites make 3; the empty text adds no
    // validation, event or error.
    EXPECT_EQ(a->validations, 3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigsTest, ApplyJsonDropsObjectReferenceMembers) {
    TestFeatureConfig* a = QConfigs::GetConfig<TestFeatureConfig>("a");
    // label and list arrive as object references, which are taken out before the values are
    // applied. Left in, an object in place of the string label would be a wrong kind and would
    // reject the level as well.
    a->ApplyJson(R"({"level":6,"label":{"instanceID":77},"list":[{"instanceID":1},{"instanceID":2}],"autoInit":false})");
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(a->level, 6);
    EXPECT_FALSE(a->AutoInit());
    EXPECT_EQ(a->label, "initial");
    EXPECT_EQ(a->list, (std::vector<int>{7}));
}

TEST(AbstractConfigTest, RemoveObjectReferencesAppliesTheFourRemovalsInOrder) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The input is treated as text, so no config or fixture is needed. A reference in the middle
    // goes with its name and one comma, leaving valid JSON. A negative instanceID, as in -3, is
    // not taken for a reference and stays.
    const Case cases[] = {
        {R"({"a":1,"r":{"instanceID":5},"b":2})", R"({"a":1,"b":2})"},
        {R"({"a":1,"l":[{"instanceID":1},{"instanceID":2}],"b":2})", R"({"a":1,"b":2})"},
        {R"({"l":[{"instanceID":1}],"b":2})", R"({"l":[],"b":2})"},  // a first member keeps its emptied array
        {R"({"a":1,"e":[],"r":{"instanceID":9}})", R"({"a":1})"},  // empty arrays go only with a reference
        {R"({"a":1,"r":{"instanceID":-3}})", R"({"a":1,"r":{"instanceID":-3}})"},
        {R"({"a":1,"e":[]})", R"({"a":1,"e":[]})"},
    };
    for (const Case& c : cases) EXPECT_EQ(AbstractConfig::RemoveObjectReferences(c.in), c.out) << c.in;
}

TEST_F(ConfigsTest, ApplyJsonIsAllOrNothing) {
    TestFeatureConfig* a = QConfigs::GetConfig<TestFeatureConfig>("a");
    int changes = 0;
    a->OnChanged.Subscribe([&](AbstractConfig*) { ++changes; });
    // Three of the texts put a good level first, so an overwrite applied field by field would
    // leave level at 9 before reaching the error.
    const char* broken[] = {
        R"({"level":9,"label":"new")",                    // not closed
        R"({"level":9,"label":"new","autoInit":"yes"})",  // wrong kind after good ones
        R"({"level":9,"list":[1,"two"]})",                // wrong kind inside a list
        R"([1,2])",                                       // not an object
    };
    for (const char* text : broken) {
        errors.clear();
        a->ApplyJson(text);
        EXPECT_EQ(a->level, 1) << text;
        EXPECT_EQ(a->label, "initial") << text;
        EXPECT_EQ(a->list, (std::vector<int>{7})) << text;
        EXPECT_TRUE(a->AutoInit()) << text;
        ASSERT_EQ(errors.size(), 1u) << text;
        // rfind with start position 0 tests for a prefix: only the first line of the message is
        // fixed, and what follows the line break is not compared.
        EXPECT_EQ(errors[0].rfind("[AbstractConfig] Problem with parsing Json for config TestFeatureConfig type\n", 0), 0u)
            << errors[0];
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(a->validations, 1);
    EXPECT_EQ(Count(infos, "[AbstractConfig] Json applied to config: a."), 0u);
}

TEST_F(ConfigsTest, InsideTheEditorOverwritesLeaveTheStoredAssetAlone) {
    // The map has to be built while the platform is the editor, so the registry is reset first and
    // the lookup is made before switching back to Android.
    QConfigs::ResetForTests();
    engine::Application::SetPlatform(engine::RuntimePlatform::OSXEditor);
    TestFeatureConfig* registered = QConfigs::GetConfig<TestFeatureConfig>("a");
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    auto* stored = engine::Resources::Load<TestFeatureConfig>("QMXConfigs/A_First");
    ASSERT_NE(registered, nullptr);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(registered, stored);
    // registered and stored are different objects here, so 42 goes into the registry's copy while
    // the asset keeps its 1.
    registered->ApplyJson("{\"level\": 42}");
    EXPECT_EQ(registered->level, 42);
    EXPECT_EQ(stored->level, 1);
}

// ---------------------------------------------------------------- start-up

TEST_F(ConfigsTest, StartUpHooksRunOnceInOrderForRegisteredEnabledFeatures) {
    ASSERT_TRUE(g_hooks);
    g_started.clear();
    // Called twice on purpose: a second round would append other and feature again and give four
    // entries.
    engine::RuntimeInitialize::RunOnce();
    engine::RuntimeInitialize::RunOnce();
    // Missing asset and a cleared switch start nothing; the rest run by order.
    EXPECT_EQ(g_started, (std::vector<std::string>{"other", "feature"}));
}

TEST_F(ConfigsTest, StartUpHooksStartNothingWhenTheRegistryIsOff) {
    UseResources("tests/framework/fixtures/configs_off");
    g_started.clear();
    engine::RuntimeInitialize::RunOnce();
    EXPECT_TRUE(g_started.empty());
}

TEST_F(ConfigsTest, ShippedConfigurationAssetsRegister) {
    // These are the shipped assets, not fixtures. No warning may appear either, so a second
    // QLogConfig asset, for instance, would fail this test.
    UseResources("resources");
    EXPECT_TRUE(QConfigs::IsAutoInitEnabled());
    EXPECT_NE(QConfigs::GetConfig<QMX::QLogConfig>(), nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(warnings.empty());
}

}  // namespace
