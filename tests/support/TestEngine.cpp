/*
 * Gives each test its own runtime: a unique temporary folder as data path, preferences held in
 * memory, and an engine created after both. Teardown runs in reverse, so the engine is gone before
 * its store and folder.
 */
#include "support/TestEngine.h"

#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace testing_support {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "arena-test-XXXXXX").string();
    char* p = mkdtemp(tmpl.data());
    // A failed mkdtemp leaves the path empty, and the destructor then removes nothing.
    path_ = p ? std::string(p) : std::string();
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void EngineTest::SetUp() {
    rt::SetLogToStderr(std::getenv("ARENA_TEST_LOG") != nullptr);
    dataDir = std::make_unique<TempDir>();
    rt::Paths::SetData(dataDir->path());
    rt::KeyValueStore::SetDefault(std::make_unique<rt::KeyValueStore>(":memory:"));
    engine = std::make_unique<rt::Engine>();
}

void EngineTest::TearDown() {
    engine.reset();
    rt::KeyValueStore::SetDefault(nullptr);
    dataDir.reset();
}

}  // namespace testing_support
