#pragma once
// The call layer (srv::Game) on a fresh store of the pass's kind, with the
// fixture document and no HTTP: tests choose "now" and the settings.

#include "ServerTestSupport.h"
#include "srv/Game.h"

namespace srvtest {

class CallLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::SetLogToStderr(false);
        dir_ = TempDir();
        std::string error;
        config_ = srv::GameConfig::Load(FixtureConfigDir(), &error);
        ASSERT_TRUE(config_) << error;
        if (OnPostgres()) {
            std::string why;
            pgDb_ = PgDatabase::Create(&why);
            if (pgDb_.empty()) GTEST_SKIP() << why;
        }
    }
    void TearDown() override {
        game_.reset();
        store_.reset();
        if (!pgDb_.empty()) PgDatabase::Drop(pgDb_);
        std::filesystem::remove_all(dir_);
    }
    // Opens the store (once) and makes the call layer with `settings_` as they are now.
    void Start() {
        if (!store_)
            store_ = pgDb_.empty() ? srv::OpenSqliteStore({dir_ + "/db.sqlite", "normal"}) : srv::OpenPostgresStore({pgDb_, 1});
        game_ = std::make_unique<srv::Game>(config_, settings_, *store_);
    }

    std::string dir_, pgDb_;
    srv::ServerSettings settings_;
    std::shared_ptr<const srv::GameConfig> config_;
    std::unique_ptr<srv::Store> store_;
    std::unique_ptr<srv::Game> game_;
};

}  // namespace srvtest
