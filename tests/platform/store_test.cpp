/*
 * Checks that a key-value store keeps its values when its file is closed and reopened, and that it
 * works from memory when the file cannot be used. IsPersistent tells which of the two modes a
 * store is in.
 */
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(KeyValueStore, ValuesSurviveReopening) {
    testing_support::TempDir dir;
    std::string path = dir.path() + "/prefs.sqlite";
    {
        // This store must be closed by the end of the scope, so that the second one reads from the
        // file.
        rt::KeyValueStore kv(path);
        EXPECT_TRUE(kv.IsPersistent());
        kv.SetString("Nimb_LocalConfigVer", "v1");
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
    EXPECT_EQ(kv.GetInt("quote", 7), 7) << "a value that is not a number reads as the fallback";
}

TEST(KeyValueStore, ACorruptOrUnwritableFileFallsBackToMemoryAndSaysWhere) {
    testing_support::TempDir dir;
    const std::string corrupt = dir.path() + "/corrupt.sqlite";
    std::ofstream(corrupt) << "this is not a database, just some words that fill the header area of the file......";
    const std::string unwritable = dir.path() + "/no/such/folder/prefs.sqlite";
    // One path holds text that is no database, the other lies in folders that do not exist; both
    // must end in the same state.
    for (const std::string& path : {corrupt, unwritable}) {
        // A new capture for each path.
        rt::LogCapture cap;
        rt::KeyValueStore kv(path);
        EXPECT_FALSE(kv.IsPersistent()) << path;
        EXPECT_TRUE(cap.Contains(path)) << "the log names the file";
        kv.SetString("k", "v");
        EXPECT_EQ(kv.GetString("k"), "v") << "the game goes on with values in memory";
    }
}

}  // namespace
