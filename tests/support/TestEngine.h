#pragma once
// A fresh runtime for one test: engine, in-memory preferences, a temporary
// data folder, quiet stderr.

#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace testing_support {

// A temporary folder removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs n frames of dt seconds.
    void Frames(int n, float dt = 1.0f / 60.0f) { engine->Run(n, dt); }
    // Steps frames until `done` holds (or a generous frame budget runs out).
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine->Step(1.0f / 60.0f);
        }
        return done();
    }

    std::unique_ptr<TempDir> dataDir;
    std::unique_ptr<rt::Engine> engine;
};

}  // namespace testing_support
