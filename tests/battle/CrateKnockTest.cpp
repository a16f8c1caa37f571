// Knocked crates on the shipped first map, at the strengths the content's
// skills and fighters knock with: a bounded slide, stopped by walls and other
// crates, a break where the crate stops, fragments that stay in the arena.
#include "battle/BattleFixture.h"
#include "battle/CrateKnock.h"
#include "battle/Decorations.h"
#include "platform/shatter/ShatterTool.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using battle_test::BattleTest;

TEST(CrateKnockTravel, GrowsWithStrengthUpToItsCap) {
    // The shipped pair is read, not copied, so the rows survive retuning as long as 2.5 * knock[0]
    // stays within the cap knock[1] and 100 * knock[0] goes past it.
    const tunables::Floats2 knock = tunables::kDefault_crateKnock;
    struct Case {
        float strength, units;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Case c : {Case{1.5f, 1.5f * knock[0]}, Case{2.5f, 2.5f * knock[0]}, Case{100.0f, knock[1]},
                   Case{0.0f, 0.0f}, Case{-2.0f, 0.0f}, Case{nan, 0.0f}}) {
        EXPECT_FLOAT_EQ(crate_knock::Travel(c.strength, knock), c.units) << c.strength;
    }
    EXPECT_FLOAT_EQ(crate_knock::Travel(2.0f, {1.0f, 0.0f}), 0.0f) << "a cap of 0 keeps crates still";
}

class CrateKnockTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        RegisterDecorationComponents();
        rt::RegisterShatterComponents();
        // The base set-up loads the role, prop, effect and skill folders but not this one, and
        // FreshMap takes the map right afterwards.
        ASSERT_TRUE(ResourcesManager::Instance()->LoadTemplateFolderNow("Prefabs"));
        FreshMap();
    }

    // A new copy of the map in place of the last one, past its crates' first second (which only pushes).
    void FreshMap() {
        // On the first call there is no map yet, so there is nothing to destroy.
        if (map) rt::Destroy(map.Get());
        Frames(1);
        map = PoolManager::Instance()->GetPrefabs("Map_01", true);
        ASSERT_TRUE(map);
        map->transform().setPosition(glm::vec3(0.0f));
        rt::Physics::SyncTransforms();
        // 70 frames are 1.17 s, just past that first second.
        Frames(70);
    }

    rt::SceneObject* Crate(const std::string& name) {
        // Searches under the current map and gives null for a name it does not hold, so callers
        // check the result.
        rt::Transform* t = map->transform().Find("crates/" + name);
        return t ? &t->object() : nullptr;
    }

    // Fragments the crate `name` broke into, still there.
    static std::vector<rt::SceneObject*> Fragments(const std::string& name) {
        std::vector<rt::SceneObject*> out;
        // Counts up from 0 and stops at the first missing index, so it has to be called before any
        // piece expires: a gap would hide the pieces after it.
        for (int i = 0;; ++i) {
            rt::SceneObject* f = rt::FindObject(name + "_piece" + std::to_string(i));
            if (!f) break;
            out.push_back(f);
        }
        return out;
    }

    rt::Ref<rt::SceneObject> map;
};

// The first map's walls have their inner faces at x, z = ±15; its crates are
// 1.2 units wide, but the one in the corner (crate_5) is 1.0.
constexpr float kInnerFace = 15.0f;
constexpr float kHalfCrate = 0.6f;
constexpr float kHalfCornerCrate = 0.5f;

TEST_F(CrateKnockTest, ACrateSlidesABoundedWayStopsAtWhatIsAheadAndBreaksThere) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* crate;
        glm::vec3 dir;
        float room;  // units free ahead of the crate's side (inf: more than any knock)
        float half;  // half the crate's width
        bool breaks;
        const char* what;
    };
    // The room is the wall's face less the crate's centre and half width: 15 - 11.5 - 0.6 = 2.9
    // for crate_4 going north, and 15 - 12 - 0.5 = 2.5 for crate_5 going east. The last row
    // measures the diagonal from the crate's corner at (12.5, 12.5) to the tower's edge.
    const Case cases[] = {
        {"crate_4", {0, 0, -1}, inf, kHalfCrate, true, "toward the middle, open ground"},
        {"crate_4", {0, 0, 1}, kInnerFace - 11.5f - kHalfCrate, kHalfCrate, true, "into the north wall, 2.9 away"},
        {"crate_2", {1, 0, 0}, kInnerFace - 10.5f - kHalfCrate, kHalfCrate, true, "toward the east wall, 3.9 away"},
        {"crate_0", {1, 0, 0.2f}, 0.0f, kHalfCrate, true, "into its neighbour crate_1, side by side"},
        {"crate_5", {1, 0, 0}, kInnerFace - 12.0f - kHalfCornerCrate, kHalfCornerCrate, false, "in the corner, into the east wall"},
        {"crate_5", {1, 0, 1}, 2.0f * std::sqrt(2.0f), kHalfCornerCrate, false, "into the corner tower's edge at (14.5, 14.5)"},
    };
    for (const float strength : {1.5f, 2.0f, 2.5f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.crate) + " " + c.what + ", strength " + std::to_string(strength));
            FreshMap();
            ASSERT_FALSE(HasFatalFailure());
            rt::SceneObject* crate = Crate(c.crate);
            ASSERT_NE(crate, nullptr);
            // This handle turns null when the crate is destroyed, while the raw pointer would
            // dangle after the break.
            rt::Ref<rt::SceneObject> alive(crate);
            const glm::vec3 from = crate->transform().position();
            // The direction is passed at three times its length, and some rows are not unit
            // vectors to begin with, yet the expected travel depends on the strength alone.
            MapManager::Instance()->Obstacle_moveBeHitFly(crate, c.dir * 3.0f, strength);

            // On screen: no frame jumps far, and the slide ends inside the walls.
            glm::vec3 last = from;
            float longestStep = 0.0f;
            // Half a second covers the slide. When the crate breaks, last keeps the position from
            // the frame before, which stands for where it stopped.
            for (int i = 0; i < 30 && alive; ++i) {
                Frames(1);
                if (!alive) break;
                const glm::vec3 now = alive->transform().position();
                longestStep = std::max(longestStep, glm::length(now - last));
                last = now;
            }
            EXPECT_LT(longestStep, 0.4f) << "units in one 1/60 s frame";
            const float travelled = glm::length(glm::vec3(last.x - from.x, 0.0f, last.z - from.z));
            // The uncapped distance, which holds while the strongest knock here, 2.5, stays within
            // the cap.
            const float want = strength * tunables::kDefault_crateKnock[0];
            if (std::isinf(c.room)) {
                EXPECT_NEAR(travelled, want, 0.05f);
            } else {
                EXPECT_NEAR(travelled, std::min(want, c.room), 0.1f);
            }
            // The half width is added because the crate's side, not its centre, must stay inside
            // the wall.
            EXPECT_LE(std::abs(last.x) + c.half, kInnerFace + 0.02f);
            EXPECT_LE(std::abs(last.z) + c.half, kInnerFace + 0.02f);

            const auto pieces = Fragments(c.crate);
            if (!c.breaks) {
                EXPECT_TRUE(alive) << "a crate without a shatter tool only slides";
                EXPECT_TRUE(pieces.empty());
                continue;
            }
            EXPECT_FALSE(alive) << "broken once it stopped";
            // Stopping here on too few pieces also keeps the mean below from dividing by zero.
            ASSERT_GE(pieces.size(), 2u);
            glm::vec3 mean(0.0f);
            for (rt::SceneObject* p : pieces) mean += p->transform().position();
            mean /= static_cast<float>(pieces.size());
            EXPECT_LT(glm::length(glm::vec2(mean.x - last.x, mean.z - last.z)), 0.6f) << "broke where it stopped";

            // The fragments live 3 s; until then every one stays on the arena's floor.
            std::vector<rt::Ref<rt::SceneObject>> kept(pieces.begin(), pieces.end());
            // 170 frames are 2.83 s. With the 71 frames of the next FreshMap the pieces outlive
            // their 3 s, so the next row does not count them under the same names.
            for (int frame = 0; frame < 170; ++frame) {
                Frames(1);
                for (const auto& p : kept) {
                    // A crate with no room breaks early in the slide loop, so its pieces can
                    // expire before this loop ends.
                    if (!p) continue;
                    const glm::vec3 at = p->transform().position();
                    ASSERT_LT(std::max(std::abs(at.x), std::abs(at.z)), kInnerFace) << p->name() << " frame " << frame;
                    ASSERT_GT(at.y, -0.5f) << p->name() << " fell through the floor";
                }
            }
        }
    }
}

TEST_F(CrateKnockTest, AKnockedCrateLeavesTheProbedLayersAndIsNotKnockedTwice) {
    rt::SceneObject* crate = Crate("crate_3");
    ASSERT_NE(crate, nullptr);
    MapManager* m = MapManager::Instance();
    EXPECT_EQ(crate->layer(), m->RayLayer_obstacle_move());
    const glm::vec3 from = crate->transform().position();
    m->Obstacle_moveBeHitFly(crate, {0, 0, 1}, 2.0f);
    // The layer changes with the call itself, before any frame has run.
    EXPECT_EQ(crate->layer(), 0);
    Frames(30);
    const glm::vec3 to = crate->transform().position();
    const rt::LayerMask mask = MapManager::Mask({m->RayLayer_obstacle_move()});
    // The ray starts 3 units behind the resting crate and runs 5 along the slide, so it would meet
    // the crate if that were still on the probed layer.
    EXPECT_FALSE(rt::Physics::Raycast(to + glm::vec3(0, 0.6f, -3), {0, 0, 1}, 5, mask)) << "out of the fighters' probes";
    EXPECT_NEAR(to.z - from.z, 2.0f * tunables::kDefault_crateKnock[0], 0.05f);
    EXPECT_NEAR(to.y, from.y, 0.05f) << "slides on the ground, never flies";
}

}  // namespace
