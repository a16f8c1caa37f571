// The real game binary, run the way a person or CI runs it: a window under a
// virtual X display with software GL, and its screenshot read back.

#include "data/HeroList.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Render.h"
#include "support/TestEngine.h"
#include "ui/Portraits.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <glm/geometric.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using testing_support::EngineTest;
using testing_support::TempDir;

struct RunResult {
    int code = -1;
    std::string output;
};

RunResult RunCommand(const std::string& command) {
    RunResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Arena(const TempDir& data, const std::string& args) {
    return std::string(ARENA_EXE) + " --data-dir " + data.path() + " --log-level warn " + args;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    glm::vec3 At(int x, int y) const {
        x = std::clamp(x, 0, w - 1), y = std::clamp(y, 0, h - 1);
        const unsigned char* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // Mean colour of a small square around a point.
    glm::vec3 Around(glm::vec2 c, int r = 3) const {
        glm::vec3 s(0.0f);
        int n = 0;
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x, ++n) s += At(static_cast<int>(c.x) + x, static_cast<int>(c.y) + y);
        return s / static_cast<float>(n);
    }
};

bool LoadPng(const std::string& path, Picture& out) {
    int n = 0;
    unsigned char* d = stbi_load(path.c_str(), &out.w, &out.h, &n, 4);
    if (!d) return false;
    out.px.assign(d, d + static_cast<std::size_t>(out.w) * out.h * 4);
    stbi_image_free(d);
    return true;
}

float Luma(glm::vec3 c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; }

// Under the sanitizers, the GL driver and the desktop bus SDL talks to keep a
// few allocations until exit that are not ours; leak checking of our own code is
// left to the headless runs and the unit tests.
RunResult RunWindowed(const std::string& env, const TempDir& data, const std::string& args) {
    return RunCommand(env + "ASAN_OPTIONS=detect_leaks=0 " + std::string(ARENA_XVFB_RUN) + " -a " + Arena(data, args));
}

// The test scene's screenshot, rendered with `--gl api`, as `name` in the test's output folder.
bool ShootTestScene(const std::string& api, const std::string& name, Picture& pic, std::string& output) {
    TempDir data;
    const std::string png = std::string(ARENA_RENDER_TEST_OUT) + "/" + name;
    std::remove(png.c_str());
    RunResult r = RunWindowed("", data, "--log-level info --gl " + api +
                                            " --scene RenderTest --window 540x960 --frames 20 --screenshot " + png);
    output = r.output;
    return r.code == 0 && LoadPng(png, pic);
}

class Picture3D : public EngineTest {
protected:
    void SetUp() override {
        if (std::string(ARENA_XVFB_RUN).empty()) GTEST_SKIP() << "xvfb-run is not installed (make deps)";
        EngineTest::SetUp();
    }
    void CheckTestScene(const Picture& pic);
};

TEST_F(Picture3D, TestSceneScreenshotShowsLitShadowedObjectsAndText) {
    Picture pic;
    std::string output;
    ASSERT_TRUE(ShootTestScene("gl33", "scene_gl33.png", pic, output)) << output;
    CheckTestScene(pic);
}

// Phones have OpenGL ES 3.0: the same renderer and shaders (GLSL ES 3.00) on
// an ES context made through EGL give the same picture, within rounding of
// the two drivers' paths.
TEST_F(Picture3D, AnOpenGLES3ContextDrawsTheSamePicture) {
    Picture desktop, es;
    std::string output;
    ASSERT_TRUE(ShootTestScene("gl33", "pair_gl33.png", desktop, output)) << output;
    ASSERT_TRUE(ShootTestScene("es3", "pair_es3.png", es, output)) << output;
    EXPECT_NE(output.find("OpenGL ES 3"), std::string::npos) << output;
    CheckTestScene(es);
    ASSERT_EQ(desktop.w, es.w);
    ASSERT_EQ(desktop.h, es.h);
    // Per pixel, per channel: within 6 of 255; a handful of edge pixels may
    // round the other way along a triangle's border, nothing more.
    int off = 0, worst = 0;
    for (std::size_t i = 0; i < desktop.px.size(); ++i) {
        const int d = std::abs(static_cast<int>(desktop.px[i]) - static_cast<int>(es.px[i]));
        worst = std::max(worst, d);
        if (d > 6) ++off;
    }
    EXPECT_LT(off, static_cast<int>(desktop.px.size() / 1000)) << "worst difference " << worst;
}

TEST_F(Picture3D, ADriverWithoutES3SaysWhatItOffersAndExitsOne) {
    TempDir data;
    // Mesa can be told to offer no more than OpenGL ES 2.0, as old phones do.
    RunResult r = RunWindowed("MESA_GLES_VERSION_OVERRIDE=2.0 ", data, "--gl es3 --scene RenderTest --frames 2");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("needs OpenGL ES 3.0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("OpenGL ES 2.0"), std::string::npos) << r.output;
}

void Picture3D::CheckTestScene(const Picture& pic) {
    ASSERT_EQ(pic.w, 540);
    ASSERT_EQ(pic.h, 960);

    // Where things should be: the same scene, projected by the same camera code.
    rt::RegisterRenderComponents();
    rt::Screen::width = 540;
    rt::Screen::height = 960;
    ASSERT_TRUE(engine->LoadScene("RenderTest"));
    rt::Camera* cam = rt::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto screenOf = [&](const char* name) {
        rt::SceneObject* o = engine->FindObject(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? glm::vec2(cam->WorldToScreenPoint(o->transform().position())) : glm::vec2(0.0f);
    };
    struct Expect {
        const char* object;
        int channel;  // the dominant colour channel
    };
    for (const Expect& e : {Expect{"RedBox", 0}, Expect{"BlueSphere", 2}, Expect{"GreenCylinder", 1}}) {
        SCOPED_TRACE(e.object);
        const glm::vec3 c = pic.Around(screenOf(e.object));
        for (int k = 0; k < 3; ++k) {
            if (k != e.channel) {
                EXPECT_GT(c[e.channel], c[k] + 0.25f) << c.x << " " << c.y << " " << c.z;
            }
        }
    }
    // +x is on the right of the screen.
    EXPECT_LT(screenOf("RedBox").x, 200.0f);
    EXPECT_GT(screenOf("BlueSphere").x, 340.0f);

    // Floor the blue sphere shadows (found analytically: the way to the light
    // passes through the ball) and that the camera sees (floor-coloured pixels)
    // is darker than open floor in front of everything.
    rt::SceneObject* sun = engine->FindObject("Sun");
    ASSERT_NE(sun, nullptr);
    const glm::vec3 toLight = -sun->transform().forward();
    const glm::vec3 ball = engine->FindObject("BlueSphere")->transform().position();
    auto floorPixel = [&](glm::vec3 p, glm::vec3& colour) {
        const glm::vec3 s = cam->WorldToScreenPoint(p);
        if (s.x < 2 || s.y < 2 || s.x > 537 || s.y > 850) return false;
        colour = pic.Around(glm::vec2(s), 1);
        // Grey-green floor, lit or not; objects are saturated colours.
        return std::abs(colour.x - colour.y) < 0.12f && std::abs(colour.y - colour.z) < 0.15f && colour.y >= colour.z;
    };
    float shadowLuma = 0, openLuma = 0;
    int shadowN = 0, openN = 0;
    for (float x = -6.0f; x <= 6.0f; x += 0.1f) {
        for (float z = -4.0f; z <= 4.0f; z += 0.1f) {
            const glm::vec3 p{x, 0.0f, z};
            const glm::vec3 toBall = ball - p;
            const float along = glm::dot(toBall, toLight);
            const float miss = glm::length(toBall - toLight * along);
            glm::vec3 c;
            if (along > 0 && miss < 0.9f && floorPixel(p, c)) {
                shadowLuma += Luma(c);
                ++shadowN;
            } else if (z < -3.0f && std::abs(x) > 2.0f && floorPixel(p, c)) {
                openLuma += Luma(c);
                ++openN;
            }
        }
    }
    ASSERT_GT(shadowN, 20);
    ASSERT_GT(openN, 20);
    shadowLuma /= static_cast<float>(shadowN);
    openLuma /= static_cast<float>(openN);
    EXPECT_LT(shadowLuma, openLuma * 0.8f) << shadowLuma << " vs " << openLuma;

    // The title line: bright glyph pixels inside its box, none far to its sides.
    int bright = 0;
    for (int y = 24; y < 84; ++y)
        for (int x = 0; x < 540; ++x)
            if (Luma(pic.At(x, y)) > 0.9f) ++bright;
    EXPECT_GT(bright, 800);
    EXPECT_LT(bright, 540 * 60 / 2);
    // The model shown inside the interface (top right box), and not in the world.
    int magenta = 0;
    for (int y = 96; y < 246; ++y)
        for (int x = 420; x < 530; ++x) {
            const glm::vec3 c = pic.At(x, y);
            if (c.x > 0.5f && c.z > 0.35f && c.y < 0.35f) ++magenta;
        }
    EXPECT_GT(magenta, 300);
    const glm::vec3 sky = pic.Around({270, 200}, 4);
    EXPECT_GT(sky.z, sky.x);
}

// Hero and skin portraits: drawn from the models by the game's renderer on
// the first start, each showing a lit figure, the skins of one hero plainly
// apart; the next start draws none of them again.
TEST_F(Picture3D, PortraitsAreDrawnFromTheModelsOnceAndReusedAfter) {
    TempDir data;
    const std::string script = data.path() + "/lobby.txt";
    std::ofstream(script) << "frame-time 0.0166666667\n1 wait UIMainView 60\n+2 quit\n";
    const std::string args = "--log-level info --window 540x960 --frames 3000 --input " + script;
    RunResult first = RunWindowed("", data, args);
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_NE(first.output.find("头像-->>>缓存 0, 新绘制 20, 未能绘制 0"), std::string::npos) << first.output;

    const std::string folder = data.path() + "/portraits/";
    // The one picture stored for an icon ("<icon>.<key>.png"); empty when there is not exactly one.
    auto file = [&](const std::string& icon) {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename().string().rfind(icon + ".", 0) == 0) found.push_back(e.path().string());
        return found.size() == 1 ? found[0] : std::string();
    };
    auto modified = [&](const std::string& icon) {
        struct stat st {};
        return stat(file(icon).c_str(), &st) == 0 ? st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec : -1LL;
    };
    std::vector<std::pair<std::string, long long>> stamps;
#define ARENA_TEST_HERO_NAME(Hero) #Hero,
    for (const char* hero : {ARENA_HEROES(ARENA_TEST_HERO_NAME)}) {
#undef ARENA_TEST_HERO_NAME
        SCOPED_TRACE(hero);
        Picture skins[3];
        for (int i = 0; i < 3; ++i) {
            const std::string icon = std::string("SkinIcon_") + hero + "_skin0" + std::to_string(i + 1);
            ASSERT_TRUE(LoadPng(file(icon), skins[i])) << icon;
            ASSERT_EQ(skins[i].w, portraits::kSide);
            EXPECT_TRUE(portraits::ShowsSomething(skins[i].px, skins[i].w, skins[i].h)) << icon;
            stamps.emplace_back(icon, modified(icon));
        }
        // Every pair of skins: at least 8 % of the portrait changes by more than 40 of 255.
        for (auto [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
            int apart = 0;
            for (std::size_t p = 0; p < skins[a].px.size(); p += 4) {
                int d = 0;
                for (int k = 0; k < 3; ++k)
                    d += std::abs(skins[a].px[p + k] * skins[a].px[p + 3] - skins[b].px[p + k] * skins[b].px[p + 3]) / 255;
                if (d > 120) ++apart;
            }
            EXPECT_GT(apart, portraits::kSide * portraits::kSide * 8 / 100) << "skins " << a + 1 << " and " << b + 1;
        }
    }

    RunResult second = RunWindowed("", data, args);
    ASSERT_EQ(second.code, 0) << second.output;
    EXPECT_NE(second.output.find("头像-->>>缓存 20, 新绘制 0, 未能绘制 0"), std::string::npos) << second.output;
    for (const auto& [icon, stamp] : stamps) EXPECT_EQ(modified(icon), stamp) << icon;
}

TEST(ArenaWindow, WithoutADisplayItSaysWhatToDoAndExitsOne) {
    TempDir data;
    RunResult r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + Arena(data, "--scene RenderTest --frames 2"));
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
}

TEST(ArenaWindow, HeadlessRunsTheSameSceneWithoutADisplay) {
    TempDir data;
    RunResult r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + Arena(data, "--headless --scene RenderTest --frames 5"));
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(ArenaWindow, BadCombinationsAndScriptsStopWithCodeTwo) {
    TempDir data;
    const std::string script = data.path() + "/input.txt";
    std::ofstream(script) << "# scripted\n1 down 10 10\n2 wiggle 3 4\n";
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"--headless --frames 3 --screenshot " + data.path() + "/x.png", "--screenshot needs a window"},
        {"--headless --screenshot " + data.path() + "/x.png", "--screenshot needs"},
        {"--headless --frames 3 --input " + script, "input.txt line 3: unknown event \"wiggle\""},
        {"--headless --frames 3 --input " + data.path() + "/missing.txt", "cannot read input script"},
        {"--headless --window 12by34", "--window needs WIDTHxHEIGHT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = RunCommand(Arena(data, c.args));
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

TEST(ArenaWindow, ScriptedQuitEndsAHeadlessRunCleanly) {
    TempDir data;
    const std::string script = data.path() + "/quit.txt";
    std::ofstream(script) << "1 down 100 100\n2 up 100 100\n4 quit\n";
    RunResult r = RunCommand(Arena(data, "--headless --scene RenderTest --input " + script));
    EXPECT_EQ(r.code, 0) << r.output;
}

}  // namespace
