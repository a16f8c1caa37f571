/*
 * Exercises two kinds of on-disk storage against real files in a temporary folder: a key-value
 * store, and a text file that is kept together with a backup copy. The tests write through the
 * class or damage the files directly, then read back through the class to see what was recovered.
 * Log messages are seen through a LogCapture, which has to exist before the call whose message is
 * checked. The clock is shared state, so the test that fixes it also resets it.
 */
#include "platform/core/Clock.h"
#include "platform/core/KeptFile.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Paths.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

TEST(KeyValueStore, ValuesSurviveReopening) {
    testing_support::TempDir dir;
    std::string path = dir.path() + "/prefs.sqlite";
    {
        // The inner scope destroys this store before the second one opens the same path, so the
        // later checks read what reached the file and not what the first object held in memory.
        rt::KeyValueStore kv(path);
        EXPECT_TRUE(kv.IsPersistent());
        kv.SetString("Nimb_LocalConfigVer", "v1");
        // The quotes, semicolon and comment marker would end or alter an SQL statement if the
        // value were pasted into its text. Reading it back unchanged shows that it is stored as
        // plain data.
        kv.SetString("quote", "it's \"fine\"; DROP TABLE kv; --");
        kv.SetInt("musicIsUse", 1);
        kv.SetString("gone", "x");
        kv.Remove("gone");
    }
    rt::KeyValueStore kv(path);
    EXPECT_EQ(kv.GetString("Nimb_LocalConfigVer"), "v1");
    EXPECT_EQ(kv.GetString("quote"), "it's \"fine\"; DROP TABLE kv; --");
    EXPECT_EQ(kv.GetInt("musicIsUse", 0), 1);
    EXPECT_FALSE(kv.Has("gone"));
    EXPECT_EQ(kv.GetString("absent", "dflt"), "dflt");
    // The key exists here, so the 7 comes from the failed conversion to a number and not from a
    // missing key.
    EXPECT_EQ(kv.GetInt("quote", 7), 7) << "a value that is not a number reads as the fallback";
}

TEST(KeyValueStore, ADamagedFileIsMovedAsideWithTheDateAndAFreshStoreStarted) {
    testing_support::TempDir dir;
    // The clock must be fixed before the store is opened, because the damaged file is renamed
    // during construction and the new name carries the time.
    rt::SetClock(std::make_shared<rt::FixedClock>(1700000000));
    const std::string path = dir.path() + "/prefs.sqlite";
    const std::string garbage = "this is not a database, just some words that fill the header area of the file......";
    std::ofstream(path) << garbage;
    // The expected stamp goes through the same local-time conversion, so the test holds in
    // whatever time zone it runs. It needs 15 characters and a terminator, which fit in the 32
    // bytes.
    const rt::LocalTime t = rt::ToLocalTime(1700000000);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    {
        rt::LogCapture cap;
        rt::KeyValueStore kv(path);
        EXPECT_TRUE(kv.IsPersistent());
        EXPECT_TRUE(cap.Contains("was damaged")) << "the log says what happened in plain words";
        EXPECT_TRUE(cap.Contains(path + ".damaged-" + stamp));
        kv.SetString("k", "v");
    }
    std::string kept;
    ASSERT_TRUE(rt::ReadTextFile(path + ".damaged-" + stamp, kept));
    EXPECT_EQ(kept, garbage) << "the damaged file is kept as it was";
    EXPECT_EQ(rt::KeyValueStore(path).GetString("k"), "v") << "the fresh store persists";

    // Damaged again in the same second: the earlier copy is not overwritten.
    std::ofstream(path, std::ios::trunc) << garbage;
    rt::KeyValueStore again(path);
    EXPECT_TRUE(again.IsPersistent());
    // The clock still stands at the same second, so the plain name is already taken and the second
    // copy gets a "-2" suffix.
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged-" + stamp + "-2"));
    rt::SetClock(nullptr);
}

TEST(KeyValueStore, AnUnwritableFileFallsBackToMemoryAndSaysWhere) {
    testing_support::TempDir dir;
    // The parent folders do not exist, so opening fails without depending on file permissions.
    const std::string unwritable = dir.path() + "/no/such/folder/prefs.sqlite";
    rt::LogCapture cap;
    rt::KeyValueStore kv(unwritable);
    EXPECT_FALSE(kv.IsPersistent());
    EXPECT_TRUE(cap.Contains(unwritable)) << "the log names the file";
    kv.SetString("k", "v");
    EXPECT_EQ(kv.GetString("k"), "v") << "the game goes on with values in memory";
}

TEST(KeptFile, ReadsTheFirstSoundCopyAndRestoresTheFileFromItsBackup) {
    testing_support::TempDir dir;
    const rt::KeptFile f(dir.path() + "/identity.json");
    // Replaces the whole file with well-formed JSON that lacks a checksum. The code nimb_9 differs
    // from the written nimb_1, so a read that wrongly accepted it would show.
    auto garble = [](const std::string& path) { std::ofstream(path, std::ios::trunc) << "{\"Nimb_TestCode\":\"nimb_9\"}\n"; };
    using Source = rt::KeptFile::Source;
    // Starts as Main so that the None check proves Read sets the source even when it returns
    // nothing.
    Source from = Source::Main;
    EXPECT_FALSE(f.Read(&from).has_value()) << "neither copy exists yet";
    EXPECT_EQ(from, Source::None);

    ASSERT_TRUE(f.Write("{\"Nimb_TestCode\":\"nimb_1\"}"));
    EXPECT_EQ(f.Read(&from).value_or(""), "{\"Nimb_TestCode\":\"nimb_1\"}");
    EXPECT_EQ(from, Source::Main);
    for (const std::string& copy : {f.Path(), f.BackupPath()}) {
        const auto perms = std::filesystem::status(copy).permissions();
        // Only the group and others bits are compared: mode 0600 passes, 0640 does not.
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none)
            << copy << " is the owner's alone";
    }

    struct Case {
        const char* name;
        std::function<void()> damage;
        Source expected;
    };
    const std::vector<Case> cases = {
        {"file edited without its checksum", [&] { garble(f.Path()); }, Source::Backup},
        {"file deleted", [&] { std::filesystem::remove(f.Path()); }, Source::Backup},
        {"file cut short", [&] { std::filesystem::resize_file(f.Path(), 5); }, Source::Backup},
        {"backup damaged, file sound", [&] { garble(f.BackupPath()); }, Source::Main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing again gives every case two sound copies, so damage from the previous case does
        // not carry over.
        ASSERT_TRUE(f.Write("{\"Nimb_TestCode\":\"nimb_1\"}"));
        c.damage();
        rt::LogCapture cap;
        EXPECT_EQ(f.Read(&from).value_or(""), "{\"Nimb_TestCode\":\"nimb_1\"}");
        EXPECT_EQ(from, c.expected);
        // The second read shows the state the first one left behind: after a recovery from the
        // backup, the source is Main again.
        EXPECT_EQ(f.Read(&from).value_or(""), "{\"Nimb_TestCode\":\"nimb_1\"}");
        if (c.expected == Source::Backup) {
            EXPECT_TRUE(cap.Contains("backup")) << "the log says the backup was used";
            EXPECT_EQ(from, Source::Main) << "the file was written back from the backup";
        }
    }

    garble(f.Path());
    garble(f.BackupPath());
    EXPECT_FALSE(f.Read(&from).has_value()) << "two damaged copies read as none";
}

}  // namespace
