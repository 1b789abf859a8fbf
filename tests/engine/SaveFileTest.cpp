/*
 * Checks the typed SaveFile store: values must survive a reopen exactly, a read of the wrong kind
 * must give the caller's default, and file names must stay inside the data folder. Calls without a
 * Settings argument share one default file, while a Settings name selects another. The fixture
 * supplies a temporary data folder and gathers reported errors, which tests use to tell a refusal
 * from an ordinary miss.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "engine/SaveFile.h"
#include "support/TempDataDir.h"

using namespace engine;

namespace {

class SaveFileTest : public ::testing::Test {
protected:
    testsupport::TempDataDir data;
};

TEST_F(SaveFileTest, TypedValuesRoundTripAcrossReopen) {
    // The four bytes of 0x01020304 all differ, so a mix-up in byte order would show.
    const std::vector<std::vector<int>> lists = {{}, {1}, {1, -2, INT_MIN, INT_MAX, 0x01020304}};
    ASSERT_TRUE(SaveFile::SetBool("t", true));
    ASSERT_TRUE(SaveFile::SetBool("f", false));
    ASSERT_TRUE(SaveFile::SetInt("i", INT_MIN));
    // The 64-bit limits don't fit a double's 53-bit precision, so a detour through floating point
    // would fail here.
    ASSERT_TRUE(SaveFile::SetLong("l.max", std::numeric_limits<int64_t>::max()));
    ASSERT_TRUE(SaveFile::SetLong("l.min", std::numeric_limits<int64_t>::min()));
    ASSERT_TRUE(SaveFile::SetLong("l.time", 1700000000123LL));
    ASSERT_TRUE(SaveFile::SetFloat("x", -3.25f));
    ASSERT_TRUE(SaveFile::SetString("s", std::string("a\0b", 3)));
    for (size_t n = 0; n < lists.size(); ++n) ASSERT_TRUE(SaveFile::SetIntList("list" + std::to_string(n), lists[n]));
    ASSERT_TRUE(SaveFile::SetJson("rec", R"({"b":[1,2],"a":"x"})"));
    ResetLocalStoresForTests();

    EXPECT_TRUE(SaveFile::GetBool("t", false));
    // Each default is the opposite of the stored value, so a lost key can't pass by accident.
    EXPECT_FALSE(SaveFile::GetBool("f", true));
    EXPECT_EQ(SaveFile::GetInt("i", 0), INT_MIN);
    EXPECT_EQ(SaveFile::GetLong("l.max", 0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(SaveFile::GetLong("l.min", 0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(SaveFile::GetLong("l.time", 0), 1700000000123LL);
    EXPECT_EQ(SaveFile::GetFloat("x", 0.f), -3.25f);
    EXPECT_EQ(SaveFile::GetString("s"), std::string("a\0b", 3));
    // The default {99} tells a stored empty list from a missing one.
    for (size_t n = 0; n < lists.size(); ++n) EXPECT_EQ(SaveFile::GetIntList("list" + std::to_string(n), {99}), lists[n]);
    // The text comes back as written, with b still ahead of a.
    EXPECT_EQ(SaveFile::GetJson("rec"), R"({"b":[1,2],"a":"x"})");
    EXPECT_TRUE(data.errors.empty());
}

TEST_F(SaveFileTest, ReadOfAnotherKindOrAbsentKeyGivesTheDefault) {
    SaveFile::SetInt("n", 1);
    // This text would be valid both as a list and as JSON, but it was saved as a string, so both
    // reads below give their defaults.
    SaveFile::SetString("s", "[1,2]");
    EXPECT_EQ(SaveFile::GetLong("n", -5), -5);
    // Asking with both defaults rules out a conversion: an int 1 read as true would fail the
    // second check.
    EXPECT_TRUE(SaveFile::GetBool("n", true));
    EXPECT_FALSE(SaveFile::GetBool("n", false));
    EXPECT_EQ(SaveFile::GetIntList("s", {9}), std::vector<int>{9});
    EXPECT_EQ(SaveFile::GetJson("s", "{}"), "{}");
    EXPECT_EQ(SaveFile::GetInt("absent", 4), 4);
    EXPECT_EQ(SaveFile::GetIntList("absent"), std::vector<int>{});
}

TEST_F(SaveFileTest, TextThatIsNotJsonIsRefusedAndTheRecordKept) {
    ASSERT_TRUE(SaveFile::SetJson("rec", R"({"a":1})"));
    EXPECT_FALSE(SaveFile::SetJson("rec", R"({"a":)"));
    EXPECT_FALSE(SaveFile::SetJson("rec", ""));
    EXPECT_EQ(SaveFile::GetJson("rec"), R"({"a":1})");
    // One error for each refused write, the cut-off object and the empty text.
    EXPECT_EQ(data.errors.size(), 2u);
}

TEST_F(SaveFileTest, SettingsNameSeparateFiles) {
    const SaveFile::Settings other{"Progress"};
    SaveFile::SetInt("k", 1);
    SaveFile::SetInt("k", 2, other);
    EXPECT_EQ(SaveFile::GetInt("k", 0), 1);
    EXPECT_EQ(SaveFile::GetInt("k", 0, other), 2);
    EXPECT_EQ(SaveFile::FilePath(other), data.file("Progress.sav"));

    // Only the named file is emptied; the same key in the default file stays.
    EXPECT_TRUE(SaveFile::DeleteAll(other));
    EXPECT_FALSE(SaveFile::HasKey("k", other));
    EXPECT_TRUE(SaveFile::HasKey("k"));
}

TEST_F(SaveFileTest, DeleteKeyAndDeleteFile) {
    SaveFile::SetInt("a", 1);
    SaveFile::SetInt("b", 2);
    EXPECT_TRUE(SaveFile::DeleteKey("a"));
    // Deleting a key that is already gone still counts as success.
    EXPECT_TRUE(SaveFile::DeleteKey("a"));
    EXPECT_FALSE(SaveFile::HasKey("a"));
    EXPECT_TRUE(SaveFile::HasKey("b"));

    const std::string path = SaveFile::FilePath();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(SaveFile::DeleteFile());
    EXPECT_FALSE(std::filesystem::exists(path));
    // SQLite keeps recent writes in a side file with this suffix, so it has to disappear together
    // with the main file.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_TRUE(SaveFile::DeleteFile()) << "deleting an absent file is fine";

    // After the file is deleted the store stays usable: a read finds nothing, and the next write
    // makes it work again without any reset.
    EXPECT_FALSE(SaveFile::HasKey("b"));
    EXPECT_TRUE(SaveFile::SetInt("c", 3));
    EXPECT_EQ(SaveFile::GetInt("c", 0), 3);
    EXPECT_TRUE(data.errors.empty());
}

TEST_F(SaveFileTest, FileNamesThatLeaveTheDataFolderAreRefused) {
    // Covers both kinds of slash, parent steps, an absolute path, an empty name and a leading dot.
    for (const char* name : {"../outside", "/etc/passwd", "a/b", "", ".hidden", "..", "x\\y"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the last check proves that this name itself raised an error.
        data.errors.clear();
        const SaveFile::Settings bad{name};
        EXPECT_EQ(SaveFile::FilePath(bad), "");
        EXPECT_FALSE(SaveFile::SetInt("k", 1, bad));
        // A refused name acts like an absent key on reads, giving the default 6.
        EXPECT_EQ(SaveFile::GetInt("k", 6, bad), 6);
        EXPECT_FALSE(SaveFile::DeleteFile(bad));
        EXPECT_FALSE(data.errors.empty());
    }
    // With the .sav suffix added, "../outside" would have landed exactly here, one level above the
    // data folder.
    EXPECT_FALSE(std::filesystem::exists(data.dir().parent_path() / "outside.sav"));
}

}  // namespace
