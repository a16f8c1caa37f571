/*
 * Steps small map components through simulated frames and checks the state they leave: emission
 * colour, grass opacity, shatter messages and texture offset. Trigger and collision handlers are
 * called directly with hand-made colliders or impact strengths, so no physics contact is needed,
 * while timed effects advance through Frames. Several frame counts land just before or just after
 * a threshold, so changing a step or a count moves the expected values.
 */
#include "battle/MapManager.h"
#include "frame/TickManager.h"
#include "battle/Decorations.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using testing_support::EngineTest;

class DecorationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TickManager::Instance();
        MapManager::Instance()->InitMap();
    }
};

TEST_F(DecorationTest, TheEmissionPulseSweepsToTheStartColourInTwoSecondsAndBack) {
    rt::SceneObject* o = rt::CreateObject("rune");
    auto* r = o->AddComponent<rt::MeshRenderer>();
    auto* pulse = o->AddComponent<Map_1_plane>();
    // Frames a hair over 30 ms make one 30 ms tick each.
    Frames(66, 0.0302f);  // 66 ticks: 0.5 x 0.03 x 66 = 0.99 of the way
    // One tick moves the colour by 0.5 x 0.03 = 0.015, so the 0.016 tolerance forgives one tick
    // more or less.
    EXPECT_NEAR(pulse->mCurColor.x, 0.99f, 0.016f);
    EXPECT_EQ(pulse->mDir, 1.0f);
    // Two more ticks reach 68 x 0.015 = 1.02, past the end of the sweep, which flips the
    // direction.
    Frames(2, 0.0302f);
    EXPECT_EQ(pulse->mDir, -1.0f) << "turns back at the start colour";
    EXPECT_FLOAT_EQ(pulse->mCurColor.y, 0.0f) << "green stays at 0 for magenta";
    const rt::Color e = r->material().GetColor("_EmissionColor");
    EXPECT_NEAR(e.r, pulse->mCurColor.x, 1e-5f);
}

TEST_F(DecorationTest, GrassTurnsOpaqueAsSoonAsEitherFighterLeaves) {
    MapManager* map = MapManager::Instance();
    rt::SceneObject* grass = rt::CreateObject("grass");
    grass->AddComponent<rt::BoxCollider>()->setTrigger(true);
    auto* tuft = rt::CreateObject("tuft", &grass->transform())->AddComponent<rt::MeshRenderer>();
    auto* cao = grass->AddComponent<Map_Cao>();
    rt::SceneObject* a = rt::CreateObject("a");
    a->setLayer(map->RayLayer_role());
    auto* ca = a->AddComponent<rt::SphereCollider>();
    rt::SceneObject* b = rt::CreateObject("b");
    b->setLayer(map->RayLayer_role());
    auto* cb = b->AddComponent<rt::SphereCollider>();
    cao->OnTriggerEnter(ca);
    cao->OnTriggerEnter(cb);
    EXPECT_FLOAT_EQ(tuft->material().color().a, 0.4f);
    // The second fighter is still inside, yet one exit is enough: occupants are not counted.
    cao->OnTriggerExit(ca);
    EXPECT_FLOAT_EQ(tuft->material().color().a, 1.0f);
    // Something that is not a fighter changes nothing.
    rt::SceneObject* crate = rt::CreateObject("crate");
    cao->OnTriggerEnter(crate->AddComponent<rt::BoxCollider>());
    EXPECT_FLOAT_EQ(tuft->material().color().a, 1.0f);
}

struct ShatterProbe : rt::Component {
    int shattered = 0;
    void OnCreate() override {
        OnMessage("Shatter", [this](const std::string&) { ++shattered; });
    }
};

TEST_F(DecorationTest, AnObstacleKnockedInItsFirstSecondIsOnlyPushedAndLaterShattersOnce) {
    rt::SceneObject* crate = rt::CreateObject("crate");
    auto* probe = crate->AddComponent<ShatterProbe>();
    auto* s = crate->AddComponent<ShatterOnCollision>();
    Frames(30, 1.0f / 60);  // half a second in the scene
    s->OnCollisionEnterFun(crate->transform().position(), 4000);
    // 12 frames are 0.2 s, longer than the 0.1 s shatter delay, so a pending shatter would have
    // shown by now.
    Frames(12, 1.0f / 60);
    EXPECT_EQ(probe->shattered, 0);
    EXPECT_TRUE(s->mIsCanCollider);
    // 30 + 12 + 40 frames make about 1.37 s in the scene, past the first second.
    Frames(40, 1.0f / 60);
    s->OnCollisionEnterFun(crate->transform().position(), 0.5f);
    Frames(12, 1.0f / 60);
    EXPECT_EQ(probe->shattered, 0) << "too weak";
    s->OnCollisionEnterFun(crate->transform().position(), 4000);
    // This hit lands before the first one's delay has run out and must not queue a second message.
    s->OnCollisionEnterFun(crate->transform().position(), 4000);
    Frames(12, 1.0f / 60);
    EXPECT_EQ(probe->shattered, 1) << "after 0.1 s, and only once";

    rt::SceneObject* piece = rt::CreateObject("piece");
    // The Ref turns false once the piece is destroyed, where the raw pointer would dangle.
    rt::Ref<rt::SceneObject> pieceRef(piece);
    s->SetDestoryCloneSp(piece);
    // 170 frames are 2.83 s and the next 20 bring it to 3.17 s, on either side of the 3 s limit.
    Frames(170, 1.0f / 60);
    EXPECT_TRUE(pieceRef);
    Frames(20, 1.0f / 60);
    EXPECT_FALSE(pieceRef) << "fragments go 3 s after the split";
}

TEST_F(DecorationTest, WaterDriftsItsTextureEveryFrame) {
    rt::SceneObject* o = rt::CreateObject("water");
    auto* r = o->AddComponent<rt::MeshRenderer>();
    o->AddComponent<Map_WaterPlane>();
    Frames(100);
    EXPECT_NEAR(r->material().mainTextureOffset().x, 100 * 0.0004f, 1e-5f);
    EXPECT_NEAR(r->material().mainTextureOffset().y, 100 * 0.0004f, 1e-5f);
}

}  // namespace
