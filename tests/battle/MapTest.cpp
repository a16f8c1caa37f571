/*
 * Checks how a text of id:weight pieces becomes a cumulative table and how a roll then picks an id
 * from it, and how the camera keeps its offset to a followed object frame by frame. The prop half
 * calls static functions on plain data; the camera half needs the engine fixture, because the
 * camera moves only as frames run.
 */
#include "app/Boot.h"
#include "battle/MapManager.h"
#include "battle/CameraManager.h"
#include "platform/physics/Physics.h"
#include "support/TestEngine.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace {

using testing_support::EngineTest;

TEST(PropWeights, CumulativeInTextOrderWithBadPiecesSkipped) {
    using W = std::vector<std::pair<int, float>>;
    struct Case {
        const char* text;
        W weights;
    };
    // A skipped piece adds nothing to the running sum either: after four bad pieces, 7:10 still
    // ends at 10.
    const Case cases[] = {
        {"1:50;2:30;;5:20", W{{1, 50}, {2, 80}, {5, 100}}},
        {"1:40;2:30", W{{1, 40}, {2, 70}}},
        {"x:1;3:;4:5:6;:9;7:10;", W{{7, 10}}},
        {"", W{}},
    };
    for (const auto& c : cases) EXPECT_EQ(MapManager::ParsePropsPro(c.text), c.weights) << c.text;

    const W w = MapManager::ParsePropsPro("1:50;2:30;;5:20");
    struct Draw {
        int r, id;
    };
    // An id owns the rolls below its bound, from the previous bound on: 49 is still id 1, 50 is
    // already id 2.
    for (Draw d : {Draw{0, 1}, Draw{49, 1}, Draw{50, 2}, Draw{79, 2}, Draw{80, 5}, Draw{99, 5}}) {
        EXPECT_EQ(MapManager::PropsConfigIDFor(w, d.r), d.id) << d.r;
    }
    // These weights add up to 70, so the rolls 70 to 99 belong to no id and give -1.
    const W gap = MapManager::ParsePropsPro("1:40;2:30");
    EXPECT_EQ(MapManager::PropsConfigIDFor(gap, 69), 2);
    for (int r = 70; r < 100; ++r) EXPECT_EQ(MapManager::PropsConfigIDFor(gap, r), -1) << r;
}

class CameraTest : public EngineTest {};

TEST_F(CameraTest, FollowRateOneSitsOnTheTargetAndZeroNeverMoves) {
    rt::SceneObject* hero = rt::CreateObject("hero");
    hero->transform().setPosition({1, 0, 2});
    for (float rate : {1.0f, 0.0f}) {
        rt::SceneObject* camObj = rt::CreateObject("cam");
        auto* cam = camObj->AddComponent<CameraManager>();
        cam->SetFollow(hero);
        cam->followrate = rate;  // the settings table has no "camerTeleport" here
        const glm::vec3 start = camObj->transform().position();
        EXPECT_TRUE(glm::all(glm::epsilonEqual(start, hero->transform().position() - cam->mFollowVec, 1e-5f)));
        hero->transform().setPosition(hero->transform().position() + glm::vec3(3, 0, 4));
        Frames(1);
        // At rate 1 one frame closes the whole gap of (3, 0, 4); at rate 0 the camera stays at its
        // start.
        const glm::vec3 want = rate == 1.0f ? hero->transform().position() - cam->mFollowVec : start;
        EXPECT_TRUE(glm::all(glm::epsilonEqual(camObj->transform().position(), want, 1e-5f))) << rate;
        rt::Destroy(camObj);
        Frames(1);
    }
}

TEST_F(CameraTest, ARemovedTargetStopsTheFollowSilently) {
    rt::SceneObject* hero = rt::CreateObject("hero");
    auto* cam = rt::CreateObject("cam")->AddComponent<CameraManager>();
    cam->SetFollow(hero);
    cam->followrate = 1.0f;
    rt::Destroy(hero);
    Frames(2);
    const glm::vec3 at = cam->transform().position();
    Frames(2);
    EXPECT_EQ(cam->transform().position(), at);
    cam->StopFollow();
    EXPECT_FALSE(cam->mIsFollowBo);
}

}  // namespace
