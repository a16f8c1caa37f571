/*
 * Drives the map's decorations (a pulsing rune, see-through grass, breakable crates, drifting
 * water) on a test engine and checks what they leave on materials and in the scene. The fixture
 * creates the battle managers and the map; each case then builds its own objects, moves time on
 * with Frames, and calls trigger and collision handlers by hand instead of waiting for physics to
 * report contacts. The crate cases share BreakableCrate to build one, and Fragments and Alive to
 * find and count its pieces. A crate's reaction depends on its age, so the frame counts before
 * each knock are part of the set-up.
 */
#include "app/Boot.h"
#include "battle/MapManager.h"
#include "frame/TickManager.h"
#include "battle/Decorations.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/shatter/ShatterTool.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using testing_support::EngineTest;

class DecorationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CreateManagers(ManagerSet::Battle);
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
    // The tolerance is just over one tick's step of 0.5 x 0.03 = 0.015, so a tick more or less
    // still passes.
    EXPECT_NEAR(pulse->mCurColor.x, 0.99f, 0.016f);
    EXPECT_EQ(pulse->mDir, 1.0f);
    // Two more ticks would carry the colour to 0.99 + 0.03 = 1.02, past the end at 1, so the
    // direction must have flipped by now.
    Frames(2, 0.0302f);
    EXPECT_EQ(pulse->mDir, -1.0f) << "turns back at the start colour";
    EXPECT_FLOAT_EQ(pulse->mCurColor.y, 0.0f) << "green stays at 0 for magenta";
    // Read back from the renderer's material, to show that the pulse reaches what is drawn and is
    // not just kept in the component.
    const rt::Color e = r->material().GetColor("_EmissionColor");
    EXPECT_NEAR(e.r, pulse->mCurColor.x, 1e-5f);
}

// The latest event decides, not the number of fighters inside: ca leaves while cb is still in the
// grass, and the alpha is expected to go from 0.4 straight back to 1.
TEST_F(DecorationTest, GrassTurnsOpaqueAsSoonAsEitherFighterLeaves) {
    MapManager* map = MapManager::Instance();
    rt::SceneObject* grass = rt::CreateObject("grass");
    grass->AddComponent<rt::BoxCollider>()->setTrigger(true);
    // The renderer sits on a child of the grass, so the component has to reach renderers below its
    // own object.
    auto* tuft = rt::CreateObject("tuft", &grass->transform())->AddComponent<rt::MeshRenderer>();
    auto* cao = grass->AddComponent<Map_Cao>();
    rt::SceneObject* a = rt::CreateObject("a");
    // The layer alone marks a fighter here: these objects carry no RoleBase. The crate further
    // down is not put on this layer and so must be ignored.
    a->setLayer(map->RayLayer_role());
    auto* ca = a->AddComponent<rt::SphereCollider>();
    rt::SceneObject* b = rt::CreateObject("b");
    b->setLayer(map->RayLayer_role());
    auto* cb = b->AddComponent<rt::SphereCollider>();
    cao->OnTriggerEnter(ca);
    cao->OnTriggerEnter(cb);
    EXPECT_FLOAT_EQ(tuft->material().color().a, 0.4f);
    cao->OnTriggerExit(ca);
    EXPECT_FLOAT_EQ(tuft->material().color().a, 1.0f);
    // Something that is not a fighter changes nothing.
    rt::SceneObject* crate = rt::CreateObject("crate");
    cao->OnTriggerEnter(crate->AddComponent<rt::BoxCollider>());
    EXPECT_FLOAT_EQ(tuft->material().color().a, 1.0f);
}

// A breakable crate as the maps build it: knock rule, shatter tool, body and a boxed renderer.
ShatterOnCollision* BreakableCrate(const std::string& name) {
    rt::SceneObject* crate = rt::CreateObject(name);
    crate->AddComponent<rt::BoxCollider>()->setCenter({0, 0.5f, 0});
    crate->AddComponent<rt::Rigidbody>()->setUseGravity(false);
    // The rule goes on before the shatter tool, so it cannot count on finding the tool at the
    // moment it is added.
    auto* rule = crate->AddComponent<ShatterOnCollision>();
    crate->AddComponent<rt::ShatterTool>();
    rt::SceneObject* box = rt::CreateObject(name + "_box", &crate->transform());
    box->transform().setLocalPosition({0, 0.5f, 0});
    box->AddComponent<rt::MeshRenderer>()->SetMesh(rt::MakePrimitive("box"));
    return rule;
}

// Looks up of_piece0, of_piece1 and so on, with out.size() serving as the next number, and stops
// at the first name not found. A gap therefore hides what follows: with only piece0 and piece2 in
// the scene it returns one. The result is empty if nothing has split.
std::vector<rt::Ref<rt::SceneObject>> Fragments(const std::string& of) {
    std::vector<rt::Ref<rt::SceneObject>> out;
    while (rt::SceneObject* f = rt::FindObject(of + "_piece" + std::to_string(out.size()))) out.emplace_back(f);
    return out;
}

// Counts the refs whose object still exists. Asking Fragments again would not do, since it stops
// at the first missing piece.
int Alive(const std::vector<rt::Ref<rt::SceneObject>>& refs) {
    int n = 0;
    for (const auto& r : refs) n += r ? 1 : 0;
    return n;
}

TEST_F(DecorationTest, AnObstacleKnockedInItsFirstSecondIsOnlyPushedAndLaterShattersOnce) {
    ShatterOnCollision* s = BreakableCrate("crate");
    // Held as a Ref because the crate is destroyed during the test: the Ref then tests false where
    // a plain pointer would dangle.
    rt::Ref<rt::SceneObject> crate(&s->object());
    Frames(30, 1.0f / 60);  // half a second in the scene
    s->OnCollisionEnterFun(crate->transform().position(), 4000);
    Frames(12, 1.0f / 60);
    EXPECT_TRUE(Fragments("crate").empty());
    EXPECT_TRUE(s->mIsCanCollider);
    // Brings the crate's age to 30 + 12 + 40 = 82 frames, about 1.37 s, so that the next knocks
    // are judged by their strength and no longer by age.
    Frames(40, 1.0f / 60);
    s->OnCollisionEnterFun(crate->transform().position(), 0.5f);
    Frames(12, 1.0f / 60);
    EXPECT_TRUE(Fragments("crate").empty()) << "too weak";
    s->OnCollisionEnterFun(crate->transform().position(), 4000);
    // A second strong knock in the same frame, while the split of the first is still pending, must
    // not start another one.
    s->OnCollisionEnterFun(crate->transform().position(), 4000);
    Frames(3, 1.0f / 60);
    EXPECT_TRUE(Fragments("crate").empty()) << "not before 0.1 s";
    Frames(9, 1.0f / 60);  // 0.2 s after the knock
    const auto pieces = Fragments("crate");
    // Stops the test here if there are no pieces, because the loops below would pass over an empty
    // list without checking anything.
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_FALSE(crate) << "the crate made way for its fragments";

    // Each fragment was handed to its own copy of the rule, fired: no tool, never again.
    for (const auto& f : pieces) {
        SCOPED_TRACE(f->name());
        auto* rule = f->GetComponent<ShatterOnCollision>();
        ASSERT_NE(rule, nullptr);
        EXPECT_FALSE(rule->mIsCanCollider);
        EXPECT_EQ(f->GetComponent<rt::ShatterTool>(), nullptr);
        EXPECT_NE(f->GetComponent<rt::Rigidbody>(), nullptr);
    }
    Frames(80, 1.0f / 60);
    // The fragments are about 1.4 s old by now, past their own first second, so only the spent
    // rule can keep this huge force from splitting them.
    for (const auto& f : pieces) f->GetComponent<ShatterOnCollision>()->OnCollisionEnterFun(f->transform().position(), 1e9f);
    Frames(80, 1.0f / 60);  // 2.8 s after the split
    for (const auto& f : pieces) EXPECT_TRUE(Fragments(f->name()).empty()) << "a fragment split again";
    EXPECT_EQ(Alive(pieces), static_cast<int>(pieces.size()));
    // Takes the time since the split from about 2.8 s to about 3.1 s, so the two counts stand on
    // either side of the three-second limit.
    Frames(20, 1.0f / 60);
    EXPECT_EQ(Alive(pieces), 0) << "fragments go 3 s after the split";
}

TEST_F(DecorationTest, SetDestroyTimeFiresTheObstacleAndRemovesItThreeSecondsLater) {
    ShatterOnCollision* s = BreakableCrate("crate");
    rt::Ref<rt::SceneObject> crate(&s->object());
    // 1.5 s of age, so that the first-second rule cannot be what keeps the crate whole when it is
    // hit below.
    Frames(90, 1.0f / 60);
    s->SetDestroyTime();
    EXPECT_FALSE(s->mIsCanCollider);
    s->OnCollisionEnterFun(crate->transform().position(), 1e9f);
    // 170 frames are 2.83 s and the 20 after them make 3.17 s, which brackets the removal at three
    // seconds.
    Frames(170, 1.0f / 60);
    EXPECT_TRUE(crate);
    EXPECT_TRUE(Fragments("crate").empty());
    Frames(20, 1.0f / 60);
    EXPECT_FALSE(crate);
}

TEST_F(DecorationTest, WaterDriftsItsTextureEveryFrame) {
    rt::SceneObject* o = rt::CreateObject("water");
    auto* r = o->AddComponent<rt::MeshRenderer>();
    o->AddComponent<Map_WaterPlane>();
    Frames(100);
    // The drift is counted in frames, not seconds: 100 steps of 0.0004 make 0.04 on each axis.
    EXPECT_NEAR(r->material().mainTextureOffset().x, 100 * 0.0004f, 1e-5f);
    EXPECT_NEAR(r->material().mainTextureOffset().y, 100 * 0.0004f, 1e-5f);
}

}  // namespace
