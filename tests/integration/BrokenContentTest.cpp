// Broken content, taken from the shipped files: the content check names what a
// run would trip on, and a run that meets it anyway ends with an error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/CampaignRun.h"
#include "RunSetup.h"
#include "engine/ContentCheck.h"
#include "engine/Player.h"
#include "support/ContentCopy.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

// Damages shipped content through a ContentCopy and checks how the damage is reported. One group
// of tests runs the content check and searches its findings, joined here into one text; the other
// boots the player, plays a campaign run and searches the errors it collected. In both, the copy
// has to exist and be edited before the check or the boot, and stay in scope until the result is
// read.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// Replaces the first occurrence of from in text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // A missing text fails the test here, so a sheet that has changed can't leave a breakage
    // silently unapplied. The failure is non-fatal, and the text comes back unchanged.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

constexpr const char* kEnemies = "MetaData/Arvelle-MetaData-Enemies.csv";
constexpr const char* kStatics = "MetaData/Arvelle-MetaData-Statics.csv";

// One row of the table below. Each string in expected is a fragment that must occur somewhere in
// the joined findings; their order doesn't matter, and further findings don't fail the case.
struct Breakage {
    const char* what;
    std::function<void(testsupport::ContentCopy&)> apply;
    std::vector<std::string> expected;
};

class BrokenContent : public testsupport::EngineTest {};

TEST_F(BrokenContent, TheCheckNamesWhatARunWouldTripOn) {
    const std::vector<Breakage> cases = {
        {"an empty boss room",
         [](auto& c) { c.Write("Scenes/Forest_Boss_01.json", R"({"objects": []})"); },
         {"Scenes/Forest_Boss_01: a room scene without objects"}},
        {"a boss room without its boss and pedestal",
         [](auto& c) {
             // Both edits go into the same text before it is written, so this one case has to
             // yield two separate findings.
             std::string s = c.Read("Scenes/Forest_Boss_01.json");
             s = Replace(s, "\"template\": \"Templates/Bosses/Boss_TreeGuardian\"", "\"template\": \"Templates/Markers/Nothing\"");
             c.Write("Scenes/Forest_Boss_01.json", Replace(s, "\"QuestEndPedestal\"", "\"BoxCollider\""));
         },
         {"Scenes/Forest_Boss_01: a boss room without a boss",
          "Scenes/Forest_Boss_01: a boss room without the pedestal"}},
        {"a start-up scene that is not a scene",
         [](auto& c) { c.Write("Scenes/Init.json", R"({"name": "Init", "managers": []})"); },
         {"Scenes/Init: not a scene"}},
        {"a truncated \"Game\" scene",
         [](auto& c) {
             // Half of a JSON object lacks its closing brace, so it can't parse. Only the scene's
             // name is expected, not the parser's wording.
             const std::string s = c.Read("Scenes/Game.json");
             c.Write("Scenes/Game.json", s.substr(0, s.size() / 2));
         },
         {"Scenes/Game"}},
        {"an enemy without hit points",
         [](auto& c) { c.Write(kEnemies, Replace(c.Read(kEnemies), "Enemy_Slime,60,", "Enemy_Slime,0,")); },
         {"row \"Enemy_Slime\", column \"HP\": \"0\" is not", "Templates/Enemies/Enemy_Slime: enemy"}},
        {"hit points beyond any whole number",
         [](auto& c) { c.Write(kEnemies, Replace(c.Read(kEnemies), "Enemy_Slime,60,", "Enemy_Slime,99999999999999,")); },
         {"column \"HP\": \"99999999999999\" is not"}},
        {"no damage",
         [](auto& c) { c.Write(kEnemies, Replace(c.Read(kEnemies), "Enemy_Wolf,90,Melee,Ground,2,10", "Enemy_Wolf,90,Melee,Ground,2,-3")); },
         {"row \"Enemy_Wolf\", column \"AttackPrimary\": \"-3\" is not"}},
        {"every Statics value at -1e40",
         [](auto& c) {
             // -1e40 lies outside the range of a 32-bit int and also of a float, which ends near
             // -3.4e38. Three of the six keys are looked for in the findings.
             std::string out;
             for (const char* key : {"EnergyRefillGemPrice", "CoinsPerHourPerVillager", "ReviveGemPrice",
                                     "FairyItemGemPrice", "SalesmanItemGemPrice", "ItemMaxLevel"})
                 out += std::string(key) + ",-1e40\n";
             c.Write(kStatics, out);
         },
         {"key \"EnergyRefillGemPrice\", value 1: \"-1e40\"", "key \"ReviveGemPrice\", value 1: \"-1e40\"",
          "key \"ItemMaxLevel\", value 1: \"-1e40\""}},
        {"a negative price",
         [](auto& c) { c.Write(kStatics, Replace(c.Read(kStatics), "ReviveGemPrice,30", "ReviveGemPrice,-30")); },
         {"key \"ReviveGemPrice\", value 1: \"-30\""}},
        {"an enemy sheet cut in the middle of a row",
         [](auto& c) {
             const std::string s = c.Read(kEnemies);
             // Keeps everything up to and including "Enemy_Wolf,9". The hit points 90 become 9,
             // still a valid number, so the first column to be missed is AttackType. The rows
             // below are lost too, hence the finding about Enemy_Bat.
             c.Write(kEnemies, s.substr(0, s.find("Enemy_Wolf,90,") + std::string("Enemy_Wolf,9").size()));
         },
         {"row Enemy_Wolf of the sheet \"Enemies\"", "is cut short before its column AttackType",
          "has ID Enemy_Bat without a row in the sheet \"Enemies\" (" }},
    };
    for (const Breakage& b : cases) {
        SCOPED_TRACE(b.what);
        // A new copy for each case, gone at the end of the pass, keeps one breakage from showing
        // up in the next case's findings.
        testsupport::ContentCopy content("check");
        b.apply(content);
        const std::string all = Joined(engine::ContentCheck::Run());
        for (const std::string& e : b.expected) EXPECT_NE(all.find(e), std::string::npos) << e << "\nin:\n" << all;
    }
    // The shipped content itself passes, so each finding above is the breakage's.
    testsupport::ContentCopy content("shipped");
    EXPECT_EQ(Joined(engine::ContentCheck::Run()), "");
}

TEST_F(BrokenContent, SheetErrorsNameTheFile) {
    testsupport::ContentCopy content("file");
    // The sheet already has a row for Enemy_Slime, so this complete row repeats its ID.
    content.Write(kEnemies, content.Read(kEnemies) + "Enemy_Slime,1,Melee,Ground,1,1\n");
    const std::string all = Joined(engine::ContentCheck::Run());
    // The fragment stops before the line number, so the test holds however many rows the sheet
    // has.
    EXPECT_NE(all.find("sheet \"Enemies\" (" + content.path(kEnemies) + "), line"), std::string::npos) << all;
}

// A run played into broken content: set up as a campaign run from the start-up scene.
class BrokenRun : public testsupport::EngineTest {
protected:
    // Reset before and after, so that neither an earlier test's run state reaches this one nor
    // this one's the next.
    BrokenRun() { runtest::ResetRunState(); }
    ~BrokenRun() override { runtest::ResetRunState(); }
    void TearDown() override {
        // The player quits before the base fixture is torn down; data is still there for both, as
        // members go only with the destructor.
        engine::Player::Quit();
        EngineTest::TearDown();
    }
    // Expects the broken copy to be in place already, since booting comes first. The frames given
    // are the cap on the run, not its expected length.
    arvelle::RunSummary Play(int64_t frames) {
        engine::Player::Boot("Init");
        engine::Player::Step();
        return arvelle::PlayCampaignRun(1, 1, frames, false);
    }
    testsupport::TempDataDir data;
};

TEST_F(BrokenRun, ATruncatedGameSceneEndsTheRunAtOnce) {
    testsupport::ContentCopy content("game");
    const std::string s = content.Read("Scenes/Game.json");
    content.Write("Scenes/Game.json", s.substr(0, s.size() / 2));
    const arvelle::RunSummary run = Play(60 * 60);
    EXPECT_EQ(run.result, arvelle::RunSummary::Result::LoadFailed) << arvelle::ResultName(run.result);
    // The cap is 60 * 60 = 3600 frames, so staying under 120 shows that the failed load ended the
    // run.
    EXPECT_LT(run.frames, 120) << "the run stops within the load, not at the frame cap";
    EXPECT_NE(Joined(errors).find("Run stopped: scene Game did not load"), std::string::npos) << Joined(errors);
}

TEST_F(BrokenRun, AnEnemyRowCutShortIsAnErrorNamingSheetRowAndFile) {
    testsupport::ContentCopy content("cut");
    const std::string s = content.Read(kEnemies);
    // The small slime's row (the first room's encounters spawn it) ends after its hit points; the rows after it are gone.
    content.Write(kEnemies, s.substr(0, s.find("Enemy_SlimeSmall,20") + std::string("Enemy_SlimeSmall,20").size()));
    // The summary is left aside: this test is about the wording of the error, not about how the
    // run ends.
    Play(60 * 30);
    const std::string all = Joined(errors);
    // The cut falls right after the value 20, so AttackType is the first column missing. The
    // fragment ends at "which enemy", leaving the rest of the message open.
    EXPECT_NE(all.find("sheet \"Enemies\" (" + content.path(kEnemies) + "), row \"Enemy_SlimeSmall\", column \"AttackType\": the row is cut short before this column, which enemy"),
              std::string::npos)
        << all;
}

}  // namespace
