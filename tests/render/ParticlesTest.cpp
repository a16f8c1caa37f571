/*
 * Checks how particle emitters create, move, age and draw their particles. Most tests set up an
 * idle emitter, start it with Play or Emit, advance it with Simulate or with engine frames, and
 * compare particle counts or positions worked out by hand. Ranges with equal ends remove the
 * randomness. One test flips a static switch that hides all particles and must turn it back on.
 */
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/DrawList.h"
#include "platform/render/Render.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using testing_support::EngineTest;

class Particles : public EngineTest {
protected:
    // Gives an emitter that is neither playing nor holding particles, so a test decides when
    // emission starts. The engine creates the object, and the tests just borrow the pointer.
    rt::ParticleEmitter* Emitter(rt::Transform* parent = nullptr) {
        auto* o = engine->CreateObject("fx", parent);
        auto* e = o->AddComponent<rt::ParticleEmitter>();
        e->playOnAwake = false;
        e->Stop(false, true);
        return e;
    }
};

TEST_F(Particles, BurstsAndRateEmitTheRightCountsOverACycle) {
    auto* e = Emitter();
    e->loop = false;
    e->duration = 1.0f;
    e->rate = 20.0f;
    e->bursts = {{0.0f, 30}, {0.5f, 10}};
    // Longer than the cycle, so up to the last step no particle dies and the counts are plain
    // sums.
    e->lifetime = {5.0f, 5.0f};
    e->Play(false);
    e->Simulate(0.25f);
    // The burst at time 0 plus 0.25 s at 20 a second, which is 5.
    EXPECT_EQ(e->particleCount(), 30 + 5);
    e->Simulate(0.5f);  // to 0.75: second burst and 10 more by rate
    EXPECT_EQ(e->particleCount(), 30 + 10 + 15);
    e->Simulate(1.0f);  // the cycle ends at 1.0
    // Time is now 1.75, but emission stopped at 1.0, so the rate adds 20 in all and not 35.
    EXPECT_EQ(e->particleCount(), 30 + 10 + 20);
    EXPECT_FALSE(e->isEmitting());
    EXPECT_TRUE(e->isPlaying());  // particles still alive
    e->Simulate(5.0f);
    EXPECT_EQ(e->particleCount(), 0);
    EXPECT_FALSE(e->isPlaying());
}

TEST_F(Particles, HiddenParticlesAreNeitherMadeNorMovedAndComeBackWhenShown) {
    auto* e = Emitter();
    e->rate = 50.0f;
    e->bursts = {{0.0f, 5}};
    e->Play(false);
    rt::ParticleEmitter::SetParticlesShown(false);
    engine->Run(10, 0.05f);
    e->Emit(3);
    // The count is taken while particles are hidden and checked once the switch is back on.
    // Without hiding, 0.5 s at 50 a second would have made about 25, besides the burst and the 3
    // asked for directly.
    const int hidden = e->particleCount();
    EXPECT_TRUE(e->isEmitting()) << "the play state is kept";
    rt::ParticleEmitter::SetParticlesShown(true);
    EXPECT_EQ(hidden, 0);
    engine->Run(2, 0.05f);
    EXPECT_GT(e->particleCount(), 0);
}

TEST_F(Particles, LoopingRepeatsBurstsAndMaxParticlesCaps) {
    auto* e = Emitter();
    e->rate = 0.0f;
    e->duration = 0.5f;
    e->bursts = {{0.0f, 4}};
    e->lifetime = {10.0f, 10.0f};
    e->maxParticles = 10;
    e->Play(false);
    e->Simulate(0.1f);
    EXPECT_EQ(e->particleCount(), 4);
    e->Simulate(0.5f);  // crosses into the second cycle
    EXPECT_EQ(e->particleCount(), 8);
    e->Simulate(2.0f);
    // Bursts up to 2.6 s would total 24. The cap lets in just 2 of the third burst's 4, so a burst
    // can be cut short.
    EXPECT_EQ(e->particleCount(), 10);
}

TEST_F(Particles, GravitySpeedAndLifetimeShapeTheMotion) {
    auto* e = Emitter();
    e->object().transform().setPosition({0, 5, 0});
    e->shape = rt::ParticleEmitter::Shape::Cone;
    // With no angle and no radius the cone shrinks to a line, so the direction is known exactly.
    e->angle = 0.0f;
    e->radius = 0.0f;
    e->speed = {2.0f, 2.0f};
    e->gravity = -10.0f;
    e->lifetime = {1.0f, 1.0f};
    e->Emit(1);
    ASSERT_EQ(e->particleCount(), 1);
    e->Simulate(0.5f);
    const rt::Particle& p = e->particles()[0];
    EXPECT_NEAR(p.position.z, 1.0f, 1e-4f);            // along the emitter's forward
    // The fall speed is updated first, 10 x 0.5 = 5, and the move uses the new speed, 5 x 0.5 =
    // 2.5. The exact formula would give 1.25, so splitting the step would change this number.
    EXPECT_NEAR(p.position.y, 5.0f - 2.5f, 1e-4f);     // semi-implicit fall over one step
    // Age reaches 1.1, past the lifetime of 1. The reference p must not be used after this call,
    // since the particle is removed.
    e->Simulate(0.6f);
    EXPECT_EQ(e->particleCount(), 0);
}

TEST_F(Particles, PlayAndStopReachChildrenAndStopLetsParticlesFinish) {
    auto* root = Emitter();
    auto* child = Emitter(&root->object().transform());
    auto* grandChild = Emitter(&child->object().transform());
    for (auto* e : {root, child, grandChild}) {
        e->rate = 100.0f;
        e->lifetime = {1.0f, 1.0f};
    }
    // Play and Stop reach the whole tree below by default, not just direct children.
    root->Play();
    EXPECT_TRUE(child->isEmitting());
    EXPECT_TRUE(grandChild->isEmitting());
    Frames(6);
    EXPECT_GT(grandChild->particleCount(), 0);
    root->Stop();
    EXPECT_FALSE(grandChild->isEmitting());
    EXPECT_GT(grandChild->particleCount(), 0);
    // After a plain Stop the count may fall as particles age but must not rise.
    const int before = grandChild->particleCount();
    Frames(3);
    EXPECT_LE(grandChild->particleCount(), before);
    // The second argument also clears living particles, here in the children too.
    root->Stop(true, true);
    EXPECT_EQ(child->particleCount(), 0);
    // Play without children leaves them alone.
    root->Play(false);
    EXPECT_TRUE(root->isEmitting());
    EXPECT_FALSE(child->isEmitting());
}

TEST_F(Particles, CurvesInterpolateBetweenKeys) {
    rt::FloatCurve f;
    f.keys = {{0.0f, 1.0f}, {0.5f, 3.0f}, {1.0f, 0.0f}};
    EXPECT_FLOAT_EQ(f.Evaluate(0.25f), 2.0f);
    EXPECT_FLOAT_EQ(f.Evaluate(0.75f), 1.5f);
    // Past the last key the curve holds that key's value instead of running on below zero.
    EXPECT_FLOAT_EQ(f.Evaluate(2.0f), 0.0f);
    rt::ColorCurve c;
    c.keys = {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 0}}};
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f).r, 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f).a, 0.5f);
}

TEST_F(Particles, BillboardsFaceTheCamera) {
    auto* camObj = engine->CreateObject("cam");
    camObj->transform().setPosition({0, 0, -10});
    camObj->AddComponent<rt::Camera>();
    auto* e = Emitter();
    e->speed = {0.0f, 0.0f};
    e->lifetime = {1.0f, 1.0f};
    e->Emit(3);
    rt::render::DrawList list;
    rt::render::BuildDrawList(list, 540, 960, 2048);
    // Each particle is a quad of two triangles, so 3 x 6 = 18 vertices. All come from one emitter
    // and share one batch.
    ASSERT_EQ(list.particles.size(), 18u);
    ASSERT_EQ(list.particleBatches.size(), 1u);
    // A camera looking along +z sees quads in the xy plane.
    for (const auto& v : list.particles) EXPECT_NEAR(v.pos.z, e->particles()[0].position.z, 1e-4f);
}

}  // namespace
