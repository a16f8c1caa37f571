/*
 * Checks the render components through their data, without comparing pixels: property parsing,
 * materials, camera projection and the draw list built from the scene. Make turns JSON into a live
 * object by way of the template parser, MakeCamera adds a view, and BuildDrawList then collects
 * what should be drawn into opaque and blended lists. The expected numbers are worked out by hand
 * from the poses and from the screen size of 540 by 960, which is shared state set before each
 * test.
 */
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/render/DrawList.h"
#include "platform/render/Render.h"
#include "support/TestEngine.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::EngineTest;

class RenderComponents : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The component types must be registered before Make is used, because the JSON refers to
        // them by name.
        rt::RegisterRenderComponents();
        rt::Screen::width = 540;
        rt::Screen::height = 960;
    }

    // An object made from a template node given as JSON text.
    rt::SceneObject* Make(const std::string& nodeJson) {
        rt::Template t;
        // This template is handed straight to the engine and not added to the template registry,
        // so reusing the name "T" causes no clash.
        t.name = "T";
        std::string error;
        auto json = rt::ParseJsonObject(nodeJson, &error);
        EXPECT_TRUE(json) << error;
        EXPECT_TRUE(rt::ParseTemplateNode(*json, t.root, error)) << error;
        return engine->Instantiate(t);
    }

    // Angles are in degrees, and fov is the vertical field of view. A pitch of 45 looks down, and
    // a positive yaw turns right.
    rt::Camera* MakeCamera(glm::vec3 pos, glm::vec3 euler, float fov = 60.0f) {
        auto* o = engine->CreateObject("cam");
        o->transform().setPosition(pos);
        o->transform().setEulerAngles(euler);
        auto* cam = o->AddComponent<rt::Camera>();
        cam->setFieldOfView(fov);
        return cam;
    }
};

TEST_F(RenderComponents, TemplatePropertiesAreReadOrRefusedWithTheMemberNamed) {
    struct Case {
        const char* props;
        bool ok;
        const char* errorPart;
    };
    // The last column is compared only for refused rows, so accepted rows leave it empty. The
    // particle "size" rows hold the same two points in opposite order: [[0,1],[1,0]] is accepted
    // and [[1,1],[0,0]] is refused, so the points must come in rising order of their first number.
    const Case cases[] = {
        {R"({"type":"MeshRenderer","mesh":"box","color":[1,0,0],"emission":"#ff8000","blend":"alpha"})", true, ""},
        {R"({"type":"MeshRenderer","mesh":"torus","radius":0.1,"segments":12,"size":[1,2,1],"center":[0,1,0]})", true, ""},
        {R"({"type":"MeshRenderer"})", false, "\"mesh\" is required"},
        {R"({"type":"MeshRenderer","mesh":"box","color":"red"})", false, "\"color\""},
        {R"({"type":"MeshRenderer","mesh":"box","blend":"screen"})", false, "\"blend\""},
        {R"({"type":"MeshRenderer","mesh":"box","colour":[1,1,1]})", false, "unknown property \"colour\""},
        {R"({"type":"MeshRenderer","mesh":"box","segments":2})", false, "\"segments\""},
        {R"({"type":"Camera","fieldOfView":40,"near":0.3,"far":100})", true, ""},
        {R"({"type":"Camera","fieldOfView":0})", false, "\"fieldOfView\""},
        {R"({"type":"Camera","near":5,"far":1})", false, "\"far\""},
        {R"({"type":"DirectionalLight","ambient":[0.2,0.2,0.2],"shadows":false})", true, ""},
        {R"({"type":"DirectionalLight","intensity":-1})", false, "\"intensity\""},
        {R"({"type":"ParticleEmitter","bursts":[{"time":0,"count":10}],"size":[[0,1],[1,0]],"color":[[0,[1,1,1,1]],[1,"#ff000000"]]})", true, ""},
        {R"({"type":"ParticleEmitter","size":[[1,1],[0,0]]})", false, "\"size\""},
        {R"({"type":"ParticleEmitter","bursts":[{"time":0}]})", false, "\"bursts\""},
        {R"({"type":"ParticleEmitter","shape":"donut"})", false, "\"shape\""},
        {R"({"type":"ScreenText","text":"你好","box":[0,0,100,20],"align":"center"})", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.props);
        std::string error;
        auto comp = rt::ComponentRegistry::Create(*rt::ParseJsonObject(c.props), error);
        EXPECT_EQ(comp != nullptr, c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
}

TEST_F(RenderComponents, UnknownMeshOrTextureLogsOneLineAndDrawsNothing) {
    // The capture starts before the objects are made, so a message is counted whether it is logged
    // on loading or in a later frame.
    rt::LogCapture cap;
    auto* a = Make(R"({"name":"Rock","components":[{"type":"MeshRenderer","mesh":"boulder"}]})");
    auto* b = Make(R"({"name":"Pond","components":[{"type":"MeshRenderer","mesh":"plane","texture":"nowhere/water.png"}]})");
    auto* c = Make(R"({"name":"Ok","components":[{"type":"MeshRenderer","mesh":"box"}]})");
    MakeCamera({0, 5, -5}, {45, 0, 0});
    // Two frames are run so that a message repeated per frame would raise the counts below above
    // 1.
    Frames(2);
    EXPECT_EQ(cap.Count("unknown mesh \"boulder\""), 1);
    EXPECT_TRUE(cap.Contains("Rock"));
    EXPECT_EQ(cap.Count("unknown texture \"nowhere/water.png\""), 1);
    EXPECT_TRUE(cap.Contains("Pond"));
    EXPECT_FALSE(a->GetComponent<rt::MeshRenderer>()->drawable());
    EXPECT_FALSE(b->GetComponent<rt::MeshRenderer>()->drawable());
    EXPECT_TRUE(c->GetComponent<rt::MeshRenderer>()->drawable());
    rt::render::DrawList list;
    rt::render::BuildDrawList(list, 540, 960, 2048);
    ASSERT_EQ(list.opaque.size(), 1u);
    // Comparing material addresses proves that the one remaining entry belongs to the good box,
    // since each renderer owns its material.
    EXPECT_EQ(list.opaque[0].material, &c->GetComponent<rt::MeshRenderer>()->material());
}

TEST_F(RenderComponents, MaterialsAreOwnedPerRendererAndNamedColoursWork) {
    auto* a = Make(R"({"name":"GrassA","components":[{"type":"MeshRenderer","mesh":"quad","color":[0,1,0,1],"blend":"alpha"}]})");
    auto* b = engine->Instantiate(*a);
    auto& ma = a->GetComponent<rt::MeshRenderer>()->material();
    auto& mb = b->GetComponent<rt::MeshRenderer>()->material();
    EXPECT_NE(&ma, &mb);
    // This is a copy; the material changes only when setColor is called. The alpha of 0.4 must not
    // reach the clone, which stays at 1.
    rt::Color c = ma.color();
    c.a = 0.4f;
    ma.setColor(c);
    EXPECT_FLOAT_EQ(mb.color().a, 1.0f);
    // Access by name and the typed accessors reach the same stored values: a colour set as
    // "_EmissionColor" is read back through emission().
    ma.SetColor("_EmissionColor", {1, 0, 1, 1});
    EXPECT_FLOAT_EQ(ma.GetColor("_EmissionColor").r, 1.0f);
    EXPECT_FLOAT_EQ(ma.emission().b, 1.0f);
    ma.SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
    EXPECT_FLOAT_EQ(ma.color().r, 0.5f);
    ma.setMainTextureOffset({0.25f, 0.5f});
    EXPECT_FLOAT_EQ(ma.mainTextureOffset().y, 0.5f);
    // Blended renderers cast no shadow unless told to.
    EXPECT_FALSE(a->GetComponent<rt::MeshRenderer>()->castShadows());
}

TEST_F(RenderComponents, CameraPutsWorldRightOnScreenRightAndUpOnScreenTop) {
    // With no rotation the camera looks along positive z, so the origin lies 10 units straight
    // ahead. It lands in the middle of the screen, at 540 / 2 = 270 and 960 / 2 = 480, and the
    // returned z is the depth of 10.
    auto* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270.0f, 0.01f);
    EXPECT_NEAR(centre.y, 480.0f, 0.01f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 270.0f);
    // Screen y grows downwards, so a point higher in the world has a smaller y.
    EXPECT_LT(cam->WorldToScreenPoint({0, 1, 0}).y, 480.0f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0.0f);  // behind the camera
    // The vertical field of view spans the screen height.
    const float halfH = 10.0f * std::tan(glm::radians(30.0f));
    // Half of the 60 degree view is 30 degrees, and 10 * tan(30°) is about 5.77. A point that high
    // at depth 10 lies on the top edge, where y is 0.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, halfH, 0}).y, 0.0f, 0.05f);
    // A ray through a pixel passes through the world point drawn there.
    const glm::vec3 p{2, -1, 3};
    const glm::vec3 s = cam->WorldToScreenPoint(p);
    // The depth in s.z is dropped, so the ray cannot give back the point itself. Directions are
    // compared instead: a dot product above 0.99999 means they differ by less than about 0.3
    // degrees.
    const rt::Ray r = cam->ScreenPointToRay({s.x, s.y});
    const glm::vec3 toP = glm::normalize(p - r.origin);
    EXPECT_GT(glm::dot(toP, r.direction), 0.99999f);
    // Turning the camera right (positive yaw) moves what was ahead to the left.
    cam->transform().setEulerAngles({0, 20, 0});
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, 0}).x, 270.0f);
    cam->setFieldOfView(40);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 40.0f);
}

TEST_F(RenderComponents, MainCameraAndLightFollowEnabledComponents) {
    EXPECT_EQ(rt::Camera::main(), nullptr);
    auto* a = MakeCamera({0, 0, 0}, {0, 0, 0});
    auto* b = MakeCamera({1, 0, 0}, {0, 0, 0});
    EXPECT_EQ(rt::Camera::main(), a);
    rt::Camera::SetMain(b);
    EXPECT_EQ(rt::Camera::main(), b);
    // The chosen camera stops counting once its object is inactive, and main() falls back to the
    // other enabled one.
    b->object().SetActive(false);
    EXPECT_EQ(rt::Camera::main(), a);
    // A frame is run before the check so that the destruction can take effect. Camera b is still
    // inactive, so no main camera remains.
    rt::Destroy(&a->object());
    Frames(1);
    EXPECT_EQ(rt::Camera::main(), nullptr);
    // The choice made with SetMain is shared state, so it is cleared before the engine and its
    // cameras go away.
    rt::Camera::SetMain(nullptr);
}

TEST_F(RenderComponents, DrawListSplitsOpaqueAndBlendedAndSkipsInactive) {
    MakeCamera({0, 2, -10}, {0, 0, 0});
    Make(R"({"name":"Light","rotation":[50,0,0],"components":[{"type":"DirectionalLight"}]})");
    Make(R"({"name":"Near","position":[0,0,-5],"components":[{"type":"MeshRenderer","mesh":"quad","color":[1,1,1,0.5],"blend":"alpha"}]})");
    Make(R"({"name":"Far","position":[0,0,5],"components":[{"type":"MeshRenderer","mesh":"quad","color":[1,1,1,0.5],"blend":"additive"}]})");
    Make(R"({"name":"Gone","position":[0,0,5],"components":[{"type":"MeshRenderer","mesh":"quad","color":[1,1,1,0],"blend":"alpha"}]})");
    auto* hidden = Make(R"({"name":"Hidden","components":[{"type":"MeshRenderer","mesh":"box"}]})");
    auto* parent = Make(R"({"name":"Parent","position":[3,0,0],"children":[{"name":"Kid","position":[1,0,0],"components":[{"type":"MeshRenderer","mesh":"box","size":2}]}]})");
    hidden->SetActive(false);
    rt::render::DrawList list;
    rt::render::BuildDrawList(list, 540, 960, 2048);
    ASSERT_TRUE(list.hasCamera);
    ASSERT_TRUE(list.hasLight);
    EXPECT_TRUE(list.shadows);
    ASSERT_EQ(list.opaque.size(), 1u);
    // World pose of the child times the renderer's own size.
    EXPECT_NEAR(list.opaque[0].model[3].x, 4.0f, 1e-5f);
    // There is no rotation here, so the x scale stands in the first column, and the fourth holds
    // the position: parent 3 plus child 1 gives 4.
    EXPECT_NEAR(list.opaque[0].model[0].x, 2.0f, 1e-5f);
    ASSERT_EQ(list.blended.size(), 2u);  // fully transparent is skipped
    // Blended items are sorted farthest first, so nearer ones are drawn over them. From the camera
    // at z = -10, Far is 15 units ahead and Near is 5.
    EXPECT_GT(list.blended[0].distance, list.blended[1].distance);
    EXPECT_NEAR(glm::length(list.toLight), 1.0f, 1e-5f);
    // A pitch of 50 degrees gives an upward part of sin(50°), about 0.77.
    EXPECT_GT(list.toLight.y, 0.5f);  // a light shining down comes from above
    // Switching off the parent also hides its child. The same list is passed again, so
    // BuildDrawList must drop the entries of the previous call.
    parent->SetActive(false);
    rt::render::BuildDrawList(list, 540, 960, 2048);
    EXPECT_TRUE(list.opaque.empty());
}

TEST_F(RenderComponents, ObjectsOutOfViewAreCulledButStillCastShadowsIntoIt) {
    // From 10 up and 10 back, a pitch of 45 degrees aims exactly at the origin, where InView
    // stands.
    MakeCamera({0, 10, -10}, {45, 0, 0});
    Make(R"({"name":"Light","rotation":[60,30,0],"components":[{"type":"DirectionalLight","shadowDistance":20}]})");
    Make(R"({"name":"InView","components":[{"type":"MeshRenderer","mesh":"box"}]})");
    // Just behind the camera's near plane, but inside the shadowed square.
    Make(R"({"name":"Behind","position":[0,0,-8],"components":[{"type":"MeshRenderer","mesh":"sphere"}]})");
    Make(R"({"name":"FarAway","position":[500,0,500],"components":[{"type":"MeshRenderer","mesh":"box"}]})");
    Make(R"({"name":"BigButFar","position":[0,0,60],"scale":[200,1,200],"components":[{"type":"MeshRenderer","mesh":"box"}]})");
    rt::render::DrawList list;
    // Behind lies about 34 degrees below the line of sight, past the 30 degree half view, so it
    // stays only for its shadow. The centre of BigButFar is about 37 degrees above that line, so
    // it counts as visible only because its scaled extent is tested.
    rt::render::BuildDrawList(list, 540, 960, 2048);
    int visible = 0, shadowOnly = 0;
    // An item is counted as shadow-only when it is not visible, so the two counts never overlap.
    for (const auto& it : list.opaque) {
        if (it.visible) ++visible;
        else if (it.castShadows) ++shadowOnly;
    }
    EXPECT_EQ(list.opaque.size(), 3u);  // the far box is dropped
    EXPECT_EQ(visible, 2);               // the scaled box reaches into view through its size
    EXPECT_EQ(shadowOnly, 1);
}

TEST_F(RenderComponents, ShadowBoxCoversWhatTheCameraLooksAt) {
    MakeCamera({0, 10, -10}, {45, 0, 0});
    Make(R"({"name":"Light","rotation":[60,30,0],"components":[{"type":"DirectionalLight","shadowDistance":20}]})");
    rt::render::DrawList list;
    rt::render::BuildDrawList(list, 540, 960, 2048);
    // The camera's gaze meets the floor at the origin: it is inside the shadow map.
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(6, 0, 6), glm::vec3(-6, 1, -6)}) {
        // Dividing by w gives normalised coordinates, where the shadow map spans -1 to 1 across
        // its width and height. The points at 6, 6 lie about 8.5 units from the origin, well
        // within the shadow distance of 20.
        glm::vec4 c = list.lightViewProj * glm::vec4(p, 1.0f);
        glm::vec3 n = glm::vec3(c) / c.w;
        EXPECT_LT(std::abs(n.x), 1.0f);
        EXPECT_LT(std::abs(n.y), 1.0f);
        EXPECT_LT(std::abs(n.z), 1.0f);
    }
}

}  // namespace
