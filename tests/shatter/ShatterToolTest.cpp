// ShatterTool on live objects: what a fragment carries, how long it lives,
// who takes it over, and what happens when there is nothing to break.

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/shatter/MeshSplit.h"
#include "platform/shatter/ShatterTool.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Takes every fragment over, as a game component would, and counts them.
class Taker : public rt::Component {
public:
    // The counter belongs to the test, and copies share the pointer, so the clones on all
    // fragments add to one total. It has to outlive any message they may receive.
    explicit Taker(int* count) : count_(count) {}
    Taker(const Taker&) = default;
    std::unique_ptr<rt::Component> Clone() const override { return std::make_unique<Taker>(*this); }
    void OnCreate() override {
        // The handler captures this, so it belongs to one instance; a clone needs its own
        // registration and cannot use the one of its source.
        OnMessage(rt::ShatterTool::kFragmentMessage, [this](const std::string&) { ++*count_; });
    }

private:
    int* count_;
};

// Builds the crate the tests break. Crate() also sets body and tool, which point into the latest
// crate and dangle once that crate is destroyed, a frame after a successful split.
class ShatterToolTest : public testing_support::EngineTest {
protected:
    // A crate as the maps build it: origin at the base, a 1.2 m box with a band.
    rt::SceneObject* Crate(const glm::vec3& at) {
        rt::SceneObject* crate = engine->CreateObject("crate");
        crate->transform().setPosition(at);
        crate->setLayer(3);
        auto* col = crate->AddComponent<rt::BoxCollider>();
        col->setSize(glm::vec3(1.2f));
        // Half the height of 1.2, so the box stands on the object's origin and spans y from 0 to
        // 1.2.
        col->setCenter({0, 0.6f, 0});
        body = crate->AddComponent<rt::Rigidbody>();
        body->setMass(20.0f);
        // Without gravity, the velocities checked later come only from the test and the split.
        body->setUseGravity(false);
        tool = crate->AddComponent<rt::ShatterTool>();
        Box(crate, "box", {0, 0.6f, 0}, glm::vec3(1.2f), {0.6f, 0.4f, 0.2f, 1});
        // 1.224 is 1.2 x 1.02, so the band stands out 0.012 m on each side of the box.
        Box(crate, "band", {0, 0.6f, 0}, {1.224f, 0.168f, 1.224f}, {0.3f, 0.2f, 0.1f, 1});
        return crate;
    }
    rt::MeshRenderer* Box(rt::SceneObject* parent, const std::string& name, const glm::vec3& at,
                          const glm::vec3& size, rt::Color color) {
        rt::SceneObject* o = engine->CreateObject(name, &parent->transform());
        o->transform().setLocalPosition(at);
        auto* r = o->AddComponent<rt::MeshRenderer>();
        r->SetMesh(rt::MakePrimitive("box"));
        // The size goes into the mesh matrix and not the transform, so the tool has to apply this
        // matrix to get the true shape.
        r->SetMeshMatrix(glm::scale(glm::mat4(1.0f), size));
        r->material().setColor(color);
        return r;
    }
    // A Ref turns false once its object is destroyed, which makes it the way to ask after objects
    // that may be gone.
    static int Alive(const std::vector<rt::Ref<rt::SceneObject>>& refs) {
        int n = 0;
        for (const auto& r : refs) n += r ? 1 : 0;
        return n;
    }
    // To be called before any frame runs, while the raw pointers are still valid.
    static std::vector<rt::Ref<rt::SceneObject>> Refs(const std::vector<rt::SceneObject*>& objs) {
        return {objs.begin(), objs.end()};
    }

    rt::Rigidbody* body = nullptr;
    rt::ShatterTool* tool = nullptr;
};

TEST_F(ShatterToolTest, FragmentsCarryMeshColliderAndBodyAndShareTheCratesMassAndMotion) {
    rt::SceneObject* crate = Crate({2, 0, 3});
    rt::Ref<rt::SceneObject> crateRef(crate);
    body->setVelocity({0, 0, 4});
    Frames(1);
    // The knock runs along x and the crate moves along z, so each contribution can be checked on
    // its own axis.
    const auto frags = tool->Shatter(crate->transform().position(), {6, 0, 0});
    ASSERT_GE(frags.size(), 4u);
    float mass = 0.0f;
    for (rt::SceneObject* f : frags) {
        SCOPED_TRACE(f->name());
        EXPECT_EQ(f->layer(), 3);
        std::vector<rt::MeshRenderer*> renderers;
        f->GetComponents(renderers);
        ASSERT_GE(renderers.size(), 2u);  // the box's piece and the cut faces, maybe the band's piece
        for (rt::MeshRenderer* r : renderers) EXPECT_FALSE(r->mesh()->indices.empty());
        const auto* box = f->GetComponent<rt::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_GT(box->size().x * box->size().y * box->size().z, 0.0f);
        const auto* rb = f->GetComponent<rt::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        mass += rb->mass();
        // The knock's push and the crate's own motion carry over; the burst adds at most 2.5 m/s.
        EXPECT_GT(rb->velocity().x, 6.0f - 2.6f);
        // 2.5 m/s of burst against the motion plus 0.1 of slack: z must stay above 1.4, and x
        // above 3.4.
        EXPECT_GT(rb->velocity().z, 4.0f - 2.6f);
        const auto* copy = f->GetComponent<rt::ShatterTool>();
        ASSERT_NE(copy, nullptr);
        // The copied tool arrives already used up, which is what stops a fragment from splitting
        // again.
        EXPECT_TRUE(copy->spent());
    }
    // The fragments divide the crate's 20 kg among them, within 1 %.
    EXPECT_NEAR(mass, 20.0f, 0.2f);
    Frames(1);
    EXPECT_FALSE(crateRef);  // the source makes way for its fragments
}

TEST_F(ShatterToolTest, FragmentsGoThreeSecondsAfterTheSplitAndNeverSplitAgain) {
    rt::SceneObject* crate = Crate({0, 0, 0});
    const auto frags = tool->Shatter({0, 0.6f, 0});
    ASSERT_GE(frags.size(), 2u);
    // No frame has run since the first split, so the crate and its tool still exist here and the
    // refusal comes from the tool.
    EXPECT_TRUE(tool->Shatter({0, 0.6f, 0}).empty());  // the same tool, a second knock
    auto refs = Refs(frags);
    for (rt::SceneObject* f : frags) EXPECT_TRUE(f->GetComponent<rt::ShatterTool>()->Shatter({0, 0.6f, 0}).empty());
    // The two waits bracket the limit: 145 frames of 0.02 s end just before 3 s, and ten more end
    // just after it.
    Frames(145, 0.02f);  // 2.9 s
    EXPECT_EQ(Alive(refs), static_cast<int>(frags.size()));
    Frames(10, 0.02f);  // 3.1 s
    EXPECT_EQ(Alive(refs), 0);
    (void)crate;
}

TEST_F(ShatterToolTest, AFragmentTakenOverIsLeftToItsTaker) {
    int taken = 0;
    rt::SceneObject* crate = Crate({0, 0, 0});
    // Added before the split, because the fragments get their Taker by copying the crate's
    // components.
    crate->AddComponent<Taker>(&taken);
    const auto frags = tool->Shatter({0, 0.6f, 0});
    ASSERT_GE(frags.size(), 2u);
    // Checked without running a frame: the message has reached every fragment, once each, by the
    // time Shatter returns.
    EXPECT_EQ(taken, static_cast<int>(frags.size()));
    auto refs = Refs(frags);
    for (rt::SceneObject* f : frags) EXPECT_NE(f->GetComponent<Taker>(), nullptr);  // copied from the crate
    // 4 s, well past the 3 s after which untaken fragments vanish.
    Frames(200, 0.02f);
    EXPECT_EQ(Alive(refs), static_cast<int>(frags.size()));
}

TEST_F(ShatterToolTest, NothingToBreakIsLoggedAndChangesNothing) {
    struct Case {
        const char* name;
        const char* primitive;  // nullptr: no renderer at all
        bool rendererEnabled;
        const char* log;
    };
    const Case cases[] = {
        {"no renderer", nullptr, true, "has no mesh to split"},
        {"a disabled renderer", "box", false, "has no mesh to split"},
        {"a flat quad", "quad", true, "encloses no volume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of exactly one is not mixed with earlier
        // cases.
        rt::LogCapture log;
        rt::SceneObject* o = engine->CreateObject(std::string("thing ") + c.name);
        auto* t = o->AddComponent<rt::ShatterTool>();
        if (c.primitive) {
            auto* r = o->AddComponent<rt::MeshRenderer>();
            r->SetMesh(rt::MakePrimitive(c.primitive));
            r->setEnabled(c.rendererEnabled);
        }
        rt::Ref<rt::SceneObject> ref(o);
        EXPECT_TRUE(t->Shatter({0, 0, 0}).empty());
        EXPECT_EQ(log.Count(c.log), 1);
        EXPECT_TRUE(log.Contains(o->name()));
        Frames(1);
        EXPECT_TRUE(ref);
        // A failed attempt does not use the tool up, and the object stays as it was.
        EXPECT_FALSE(t->spent());
    }
}

}  // namespace
