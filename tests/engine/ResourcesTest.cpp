// Resource paths resolve only inside the resources folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Resources.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {
// Sets the resource root to the fixtures folder; the test reads the inherited errors list to tell
// a refusal from a plain miss.
class ResourcePaths : public testsupport::EngineTest {
protected:
    ResourcePaths() : EngineTest("tests/engine/fixtures") {}
};

TEST_F(ResourcePaths, PathsOutsideTheRootAreRefusedWithAnError) {
    const std::string inside = Resources::ResolveFile("Scenes/Alpha").value_or("");
    ASSERT_FALSE(inside.empty());
    const std::string absolute = std::filesystem::absolute(inside).string();
    // Several of these lead back to the existing Alpha file, so refusal depends on the form of the
    // path, not on where it ends up.
    for (const std::string& path : {absolute, std::string("/etc/hostname"), std::string("../fixtures/Scenes/Alpha"),
                                    std::string("Scenes/../Scenes/Alpha"), std::string("Scenes/..")}) {
        SCOPED_TRACE(path);
        errors.clear();
        EXPECT_FALSE(Resources::ResolveFile(path));
        EXPECT_FALSE(Resources::LoadText(path));
        // ResolveFile and LoadText each report once. This must be an ASSERT because errors[0] is
        // read next.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("refused " + path), std::string::npos) << errors[0];
    }
    errors.clear();
    EXPECT_TRUE(Resources::ListFiles("/").empty());
    EXPECT_TRUE(Resources::ListFiles("../..").empty());
    EXPECT_EQ(errors.size(), 2u);
    // A dotted name is a name, not a step up.
    errors.clear();
    // No such file exists, which gives an empty result but no error, unlike a refused path.
    EXPECT_FALSE(Resources::ResolveFile("Scenes/Alpha..json"));
    EXPECT_TRUE(Resources::ResolveFile("Scenes/Alpha.json"));
    EXPECT_FALSE(Resources::ListFiles("Scenes").empty());
    EXPECT_TRUE(errors.empty());
}
}  // namespace
