// Content preview: puts templates in front of a camera, plays animation states
// and writes one PNG, so authored content can be looked at without the game.
//
//   preview SHOT.json OUT.png
//
// SHOT.json:
//   { "frames": 90, "width": 540, "height": 960,
//     "camera": { "position": [0, 14, -10], "rotation": [52, 0, 0], "fov": 40 },
//     "light": true,                 // add the main scene's light (default true)
//     "scene": "MainScene",          // optional: load a scene instead of the light/camera above
//     "objects": [ { "template": "Kalto_skin01", "position": [0, 0, 0], "rotation": [0, 180, 0],
//                    "state": "atk_2", "time": 0.3, "freeze": true, "active": true,
//                    "shatter": { "path": "crates/crate_0", "time": 0.3, "push": [0, 0, 4] } } ] }
//
// A state starts so that it has played "time" seconds when the picture is
// taken; "freeze" then stops the animator there. Objects are stepped with the
// physics of the scene (crates fall, emitters run). "shatter" breaks the object
// (or its child at "path") with its ShatterTool "time" seconds before the picture.

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/Display.h"
#include "platform/render/Render.h"
#include "platform/shatter/ShatterTool.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns a JSON shot into a picture by building a scene in the engine and stepping it at a fixed
// 1/60 second until the display reports its screenshot written. Component kinds have to be
// registered before anything is instantiated: the real ones first, then this accept-everything
// component for the kinds still unknown. The spawn lambda in main creates the objects and queues
// their timed actions as frame numbers in two lists. The frame loop carries those actions out just
// before the step with the same number. Exit code 2 means bad arguments or JSON, 1 a failure after
// that.
class AnyComponent : public rt::Component {
public:
    bool Load(const rt::Json&, std::string&) override { return true; }
};

// Callers pass a null value for a missing key, so absent, non-array and wrong-length input all end
// in the default.
glm::vec3 Vec(const rt::Json& j, glm::vec3 def) {
    if (!j.is_array() || j.size() != 3) return def;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Walks the node tree depth first and keeps duplicates; the registry check in main makes repeats
// harmless.
void CollectKinds(const rt::TemplateNode& n, std::vector<std::string>& out) {
    for (const auto& c : n.components) out.push_back(c["type"].get<std::string>());
    for (const auto& c : n.children) CollectKinds(c, out);
}

// The frame is a number of the main loop, which counts from 1. The object is held through a Ref
// and tested before use, because it may be gone by the time its frame comes.
struct Break {
    rt::Ref<rt::SceneObject> obj;
    int frame;
    glm::vec3 push;
};

// startFrame is the loop frame on which the state is played. The animator is stopped at the start
// of frame freezeFrame + 1, so freezeFrame is the last step that still moves it.
struct Pending {
    rt::SceneObject* obj;
    std::string state;
    int startFrame;
    bool freeze;
    int freezeFrame;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: preview SHOT.json OUT.png\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    auto shotOpt = rt::ParseJsonObject(ss.str(), &err);
    if (!shotOpt) {
        std::fprintf(stderr, "%s: %s\n", argv[1], err.c_str());
        return 2;
    }
    const rt::Json& shot = *shotOpt;
    rt::Layers::Load();
    // The real components go in first, so the registry checks below leave them alone and fill only
    // the gaps.
    rt::RegisterAnimComponents();
    rt::RegisterPhysicsComponents();
    rt::RegisterRenderComponents();
    rt::RegisterShatterComponents();
    const char* folders[] = {"Prefabs", "Prefabs_Role", "Prefabs_RoleSkill", "Prefabs_Props", "Prefabs_Fx"};
    std::vector<std::string> kinds;
    for (const char* f : folders)
        for (const auto& n : rt::Templates::LoadFolder(f)) CollectKinds(rt::Templates::Find(n)->root, kinds);
    for (const auto& k : kinds)
        if (!rt::ComponentRegistry::Has(k))
            rt::ComponentRegistry::Register(k, [] { return std::unique_ptr<rt::Component>(new AnyComponent()); });
    // scene components the preview does not run
    for (const char* k : {"GameController", "CameraManager", "GameManager", "TickManager"})
        if (!rt::ComponentRegistry::Has(k))
            rt::ComponentRegistry::Register(k, [] { return std::unique_ptr<rt::Component>(new AnyComponent()); });

    // Every "seconds before the picture" value below is counted back from this frame. At 60 steps
    // per second the default shows the scene after one second.
    int frames = shot.value("frames", 60);
    rt::DisplayOptions opt;
    opt.width = shot.value("width", 540);
    opt.height = shot.value("height", 960);
    opt.vsync = false;
    opt.screenshotPath = argv[2];
    opt.screenshotFrame = frames;
    auto display = rt::Display::Open(opt, err);
    if (!display) {
        std::fprintf(stderr, "display: %s\n", err.c_str());
        return 1;
    }
    rt::Engine engine;
    display->Attach(engine);

    // A loaded scene gets no extra light, but the camera block below still applies to it.
    if (shot.contains("scene")) {
        engine.LoadScene(shot["scene"].get<std::string>());
    } else {
        if (shot.value("light", true)) {
            auto* light = engine.CreateObject("Directional Light");
            light->transform().setLocalEulerAngles(Vec(shot.value("lightRotation", rt::Json()), {55, -35, 0}));
            auto* l = light->AddComponent<rt::DirectionalLight>();
            l->color = {1.0f, 0.95f, 0.86f, 1};
            l->intensity = 1.05f;
            l->ambient = {0.42f, 0.44f, 0.5f, 1};
            l->shadowDistance = 34;
            l->shadowStrength = 0.6f;
        }
    }
    // Reuses the loaded scene's "Main Camera" when there is one, so a shot can reframe a scene.
    // Without this key no camera is created or changed here.
    if (shot.contains("camera")) {
        const auto& c = shot["camera"];
        rt::SceneObject* camObj = engine.FindObject("Main Camera");
        if (!camObj) camObj = engine.CreateObject("Preview Camera");
        auto* cam = camObj->GetComponent<rt::Camera>();
        if (!cam) cam = camObj->AddComponent<rt::Camera>();
        camObj->transform().setPosition(Vec(c.value("position", rt::Json()), {0, 14, -10}));
        camObj->transform().setEulerAngles(Vec(c.value("rotation", rt::Json()), {52, 0, 0}));
        cam->setFieldOfView(c.value("fov", 40.0f));
        cam->setClipPlanes(0.3f, 200.0f);
        if (c.contains("clear")) {
            auto v = Vec(c["clear"], {0.36f, 0.52f, 0.68f});
            cam->setClearColor({v.x, v.y, v.z, 1});
        } else {
            cam->setClearColor({0.36f, 0.52f, 0.68f, 1});
        }
        rt::Camera::SetMain(cam);
    }
    std::vector<Pending> pending;
    std::vector<Break> breaks;
    // Objects with an "age" appear that many seconds before the picture.
    std::vector<std::pair<int, rt::Json>> later;
    // Returns false after printing the reason, and both callers then end the program with code 1.
    // It appends to pending and breaks, so it must not be called while either list is being
    // iterated.
    auto spawn = [&](const rt::Json& o) -> bool {
        const rt::Template* t = rt::Templates::Find(o["template"].get<std::string>());
        if (!t) {
            std::fprintf(stderr, "no template %s\n", o["template"].get<std::string>().c_str());
            return false;
        }
        rt::SceneObject* obj = engine.Instantiate(*t, Vec(o.value("position", rt::Json()), {0, 0, 0}),
                                                  rt::EulerToQuat(Vec(o.value("rotation", rt::Json()), {0, 0, 0})));
        if (o.contains("scale")) obj->transform().setLocalScale(Vec(o["scale"], {1, 1, 1}));
        // Paths that match no child are skipped without a message. Activation runs first, so a
        // path named in both lists ends up inactive.
        if (o.contains("activate")) {
            for (const auto& path : o["activate"]) {
                if (auto* tr = obj->transform().Find(path.get<std::string>())) tr->object().SetActive(true);
            }
        }
        if (o.contains("deactivate")) {
            for (const auto& path : o["deactivate"]) {
                if (auto* tr = obj->transform().Find(path.get<std::string>())) tr->object().SetActive(false);
            }
        }
        // Kinematic is the default, so a posed object stays where the shot put it; "kinematic":
        // false leaves the body as its template made it.
        if (auto* rb = obj->GetComponent<rt::Rigidbody>(); rb && o.value("kinematic", true)) rb->setKinematic(true);
        if (o.contains("shatter")) {
            const rt::Json& b = o["shatter"];
            rt::Transform* target = &obj->transform();
            if (b.contains("path")) target = obj->transform().Find(b["path"].get<std::string>());
            if (!target) {
                std::fprintf(stderr, "no child %s to shatter\n", b["path"].get<std::string>().c_str());
                return false;
            }
            // With frames 90 and time 0.3 this is 90 - 18 = 72. Times longer than the run are
            // clamped to frame 1, the first the loop visits.
            const int at = frames - static_cast<int>(std::lround(b.value("time", 0.0f) * 60.0f));
            breaks.push_back({&target->object(), at < 1 ? 1 : at, Vec(b.value("push", rt::Json()), {0, 0, 0})});
        }
        if (o.contains("state")) {
            float time = o.value("time", 0.0f);
            int start = frames - static_cast<int>(std::lround(time * 60.0f));
            if (start < 1) start = 1;
            // Continuing that example, the state is played before step 72 and the speed drops to 0
            // before step 90. Steps 72 to 89 advance it, which is 18 steps or exactly 0.3 seconds.
            pending.push_back({obj, o["state"].get<std::string>(), start, o.value("freeze", true), frames - 1});
        }
        return true;
    };
    for (const auto& o : shot.value("objects", rt::Json::array())) {
        // Delayed objects are kept as JSON and created inside the loop. Their "time" values must
        // not exceed "age": start frames are matched by equality, so one that lies before the
        // spawn frame is never reached.
        if (o.contains("age")) {
            int at = frames - static_cast<int>(std::lround(o["age"].get<float>() * 60.0f));
            later.push_back({at < 1 ? 1 : at, o});
            continue;
        }
        if (!spawn(o)) return 1;
    }
    // Allows one step beyond the screenshot frame before giving up; normally the break at the
    // bottom ends the loop.
    for (int f = 1; f <= frames + 1; ++f) {
        // Spawning comes before the two action loops, so an object that appears on this frame can
        // also break or start its state on it.
        for (auto& l : later)
            if (l.first == f && !spawn(l.second)) return 1;
        for (auto& b : breaks) {
            if (b.frame != f || !b.obj) continue;
            auto* tool = b.obj->GetComponent<rt::ShatterTool>();
            // No ShatterTool and an empty result are treated alike: the run fails instead of
            // producing a picture of an unbroken object.
            if (!tool || tool->Shatter(b.obj->transform().position(), b.push).empty()) {
                std::fprintf(stderr, "%s did not shatter\n", b.obj->name().c_str());
                return 1;
            }
        }
        for (auto& p : pending) {
            auto* a = p.obj->GetComponent<rt::Animator>();
            // An object without an Animator ignores its "state" and stays in the picture.
            if (!a) continue;
            if (f == p.startFrame) a->Play(p.state);
            if (p.freeze && f == p.freezeFrame + 1) a->setSpeed(0);
        }
        // The fixed step matches the factor 60 used to turn seconds into frames, so timing does
        // not depend on how fast the machine renders.
        engine.Step(1.0f / 60.0f);
        if (display->screenshotWritten()) break;
    }
    if (!display->screenshotWritten()) {
        std::fprintf(stderr, "no screenshot written\n");
        return 1;
    }
    return 0;
}
