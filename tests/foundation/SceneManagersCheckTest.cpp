// The content check names a shipped scene that lacks one of its managers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/ContentCheck.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "support/EngineTest.h"

namespace {

namespace fs = std::filesystem;

// Runs the content check against a temporary copy of the resources with chosen objects removed
// from one scene. The copy keeps the shipped files untouched and is deleted after the engine
// teardown.
class SceneManagersCheck : public testsupport::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        if (!m_copy.empty()) fs::remove_all(m_copy);
    }
    // A copy of the shipped content whose "Game" scene lacks the named objects.
    void UseContentWithout(std::initializer_list<const char*> names) {
        std::string pattern = (fs::temp_directory_path() / "arvelle-content-XXXXXX").string();
        // mkdtemp fills in the trailing X characters in place, so it needs a writable buffer and
        // pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_copy = pattern;
        fs::copy(std::string(ARVELLE_SOURCE_DIR) + "/resources", m_copy, fs::copy_options::recursive);
        const fs::path scene = m_copy / "Scenes" / "Game.json";
        engine::Json j = engine::Json::parse(std::ifstream(scene));
        auto& objects = j["objects"];
        for (const char* name : names)
            for (auto it = objects.begin(); it != objects.end(); ++it)
                if (it->value("name", "") == name) {
                    // Erasing invalidates the loop's iterators, so the loop stops here and removes
                    // only the first object of that name.
                    objects.erase(it);
                    break;
                }
        // The temporary stream closes at the end of this statement, so the edited scene is fully
        // written before the check can read it.
        std::ofstream(scene) << j.dump(1);
        engine::Resources::SetRoot(m_copy.string());
    }
    static bool Has(const std::vector<std::string>& problems, const std::string& text) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p == "Scene managers: " + text; });
    }
    fs::path m_copy;
};

TEST_F(SceneManagersCheck, AGameSceneWithoutItsBackKeyOrSoundIsReported) {
    UseContentWithout({"BackButton", "AudioManager"});
    const auto problems = engine::ContentCheck::Run();
    EXPECT_TRUE(Has(problems, "Scenes/Game: has no AndroidBackButton"));
    EXPECT_TRUE(Has(problems, "Scenes/Game: has no AudioManager"));
    // A manager left in the edited scene, and one in a scene that was not edited, must not be
    // reported.
    EXPECT_FALSE(Has(problems, "Scenes/Game: has no MusicPlayer"));
    EXPECT_FALSE(Has(problems, "Scenes/Init: has no TimeManager"));
}

}  // namespace
