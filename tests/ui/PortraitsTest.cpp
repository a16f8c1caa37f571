// Portrait cache: a portrait is drawn once, served from the data folder while
// its model is unchanged, drawn again when the model changes, and any failure
// keeps the generated icon with one log line. The renderer is stood in for by
// a picture source the test controls; the real renderer's pictures are
// checked in tests/render/PortraitPictureTest.cpp.

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/ObjectPicture.h"
#include "platform/render/Render.h"
#include "platform/ui/Package.h"
#include "support/TestEngine.h"
#include "ui/Portraits.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using testing_support::EngineTest;

std::vector<std::uint8_t> Gradient() {
    std::vector<std::uint8_t> px(portraits::kSide * portraits::kSide * 4);
    for (int y = 0; y < portraits::kSide; ++y)
        for (int x = 0; x < portraits::kSide; ++x) {
            std::uint8_t* p = px.data() + (y * portraits::kSide + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 2), p[1] = static_cast<std::uint8_t>(y * 2), p[2] = 90, p[3] = 255;
        }
    return px;
}

struct StandInPictures : rt::ObjectPictures {
    enum class Give { Picture, Flat, Error } give = Give::Picture;
    int calls = 0;
    bool Draw(rt::SceneObject&, const rt::PictureView&, int w, int h, std::vector<std::uint8_t>& rgba,
              std::string& error) override {
        ++calls;
        if (give == Give::Error) return error = "the context went away", false;
        rgba = Gradient();
        if (give == Give::Flat) std::fill(rgba.begin(), rgba.end(), std::uint8_t{200});
        return w == portraits::kSide && h == portraits::kSide;
    }
};

class PortraitCache : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rt::RegisterRenderComponents();
        rt::RegisterAnimComponents();
        rt::RegisterPhysicsComponents();
        LoadKaltoSkins();
        rt::ui::Packages::RemoveAll();
        ASSERT_NE(rt::ui::Packages::AddPackage("skin/skin"), nullptr);
        folder = rt::Paths::Join(dataDir->path(), "portraits");
        rt::SetObjectPictures(&pictures);
    }
    void TearDown() override {
        rt::SetObjectPictures(nullptr);
        rt::ui::Packages::RemoveAll();
        LoadKaltoSkins();  // as shipped, for the tests after this one
        EngineTest::TearDown();
    }
    static void LoadKaltoSkins() {
        std::string error;
        const std::string role = rt::Paths::Join(rt::Paths::Content(), "templates/Prefabs_Role/");
        ASSERT_TRUE(rt::Templates::LoadFile(role + "Kalto_skin01.json", "Prefabs_Role", error)) << error;
        ASSERT_TRUE(rt::Templates::LoadFile(role + "Kalto_skin02.json", "Prefabs_Role", error)) << error;
    }
    std::string ShownPath(const std::string& icon) {
        rt::ui::Package* skin = rt::ui::Packages::Require("skin");
        rt::ui::PackageImage* img = skin ? skin->Image(icon) : nullptr;
        return img ? img->path : std::string();
    }
    // Where the portrait of `icon` drawn from `prefab` as it stands now is kept.
    std::string Png(const std::string& icon, const std::string& prefab) const {
        return rt::Paths::Join(folder, icon + "." + portraits::KeyOf(prefab) + ".png");
    }
    // Every file the folder holds for `icon`.
    std::vector<std::string> Stored(const std::string& icon) const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            if (e.path().filename().string().rfind(icon + ".", 0) == 0) out.push_back(e.path().string());
        return out;
    }

    StandInPictures pictures;
    std::string folder;
};

TEST_F(PortraitCache, DrawsOnceServesTheCacheAndDrawsAgainWhenTheModelChanges) {
    const portraits::Subject kalto{"SkinIcon_Kalto_skin01", "Kalto_skin01"};
    EXPECT_EQ(portraits::Prepare(*engine, kalto, folder), portraits::Outcome::Drawn);
    EXPECT_EQ(pictures.calls, 1);
    const std::string first = Png(kalto.icon, kalto.prefab);
    EXPECT_EQ(ShownPath(kalto.icon), first);
    int w = 0, h = 0;
    std::vector<std::uint8_t> stored;
    ASSERT_TRUE(rt::ReadPng(first, w, h, stored));
    ASSERT_EQ(stored.size(), Gradient().size());
    // What was drawn, its lowest rows faded out (the cut across the chest).
    const std::size_t upper = static_cast<std::size_t>(portraits::kSide) * 4 * (portraits::kSide * 3 / 4);
    EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + static_cast<long>(upper), Gradient().begin()));
    EXPECT_LT(stored[stored.size() - 1], 30) << "the bottom row is nearly clear";

    // Next start: the same model is not drawn again.
    rt::ui::Packages::RemoveAll();
    EXPECT_EQ(portraits::Prepare(*engine, kalto, folder), portraits::Outcome::Cached);
    EXPECT_EQ(pictures.calls, 1);
    EXPECT_EQ(ShownPath(kalto.icon), first);

    // The skin's model changes (another cloth colour): its key moves and it is drawn again.
    const std::string before = portraits::KeyOf("Kalto_skin01");
    rt::Template changed = *rt::Templates::Find("Kalto_skin01");
    ASSERT_FALSE(changed.root.children.empty());
    bool recoloured = false;
    std::function<void(rt::TemplateNode&)> recolour = [&](rt::TemplateNode& n) {
        for (auto& c : n.components)
            if (!recoloured && c.value("type", "") == "MeshRenderer" && c.contains("color")) {
                c["color"] = rt::Json::array({0.9, 0.1, 0.1, 1.0});
                recoloured = true;
            }
        for (auto& k : n.children) recolour(k);
    };
    recolour(changed.root);
    ASSERT_TRUE(recoloured);
    rt::Templates::Add(changed);
    EXPECT_NE(portraits::KeyOf("Kalto_skin01"), before);
    EXPECT_EQ(portraits::Prepare(*engine, kalto, folder), portraits::Outcome::Drawn);
    EXPECT_EQ(pictures.calls, 2);
    // Only the new picture is kept, and shown.
    EXPECT_EQ(Stored(kalto.icon), std::vector<std::string>{Png(kalto.icon, kalto.prefab)});
    EXPECT_EQ(ShownPath(kalto.icon), Png(kalto.icon, kalto.prefab));
    // Another skin has its own key.
    EXPECT_NE(portraits::KeyOf("Kalto_skin02"), portraits::KeyOf("Kalto_skin01"));
}

TEST_F(PortraitCache, AnyFailureKeepsTheGeneratedIconWithOneLogLine) {
    const std::string generated = ShownPath("SkinIcon_Kalto_skin01");
    ASSERT_EQ(generated.rfind(rt::Paths::Generated(), 0), 0u) << generated;
    // A skin model without a rig: nothing to frame.
    rt::Template bare;
    bare.name = "Bare_skin01";
    bare.root.name = "Bare_skin01";
    bare.root.components.push_back(rt::Json{{"type", "MeshRenderer"}, {"mesh", "cube"}});
    rt::Templates::Add(bare);

    struct Case {
        const char* what;
        std::string prefab;
        StandInPictures::Give give;
        const char* reason;
    };
    const Case cases[] = {
        {"missing model", "Kalto_skin09", StandInPictures::Give::Picture, "no template Kalto_skin09"},
        {"no rig", "Bare_skin01", StandInPictures::Give::Picture, "no head or hips"},
        {"renderer fails", "Kalto_skin01", StandInPictures::Give::Error, "the context went away"},
        {"flat picture", "Kalto_skin01", StandInPictures::Give::Flat, "empty or flat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pictures.give = c.give;
        rt::LogCapture log;
        const portraits::Subject s{"SkinIcon_Kalto_skin01", c.prefab};
        EXPECT_EQ(portraits::Prepare(*engine, s, folder), portraits::Outcome::Failed);
        EXPECT_EQ(log.Count("SkinIcon_Kalto_skin01"), 1);
        EXPECT_TRUE(log.Contains(c.reason));
        EXPECT_EQ(ShownPath(s.icon), generated);
        EXPECT_TRUE(Stored(s.icon).empty());
        Frames(1);  // the drawn model is gone at the end of the frame
    }
}

TEST_F(PortraitCache, StoredPortraitsShowAtStartAndOnesOfAnOlderModelGiveWayToTheIcon) {
    const portraits::Subject kalto{"SkinIcon_Kalto_skin01", "Kalto_skin01"};
    const portraits::Subject kalto2{"SkinIcon_Kalto_skin02", "Kalto_skin02"};
    ASSERT_EQ(portraits::Prepare(*engine, kalto, folder), portraits::Outcome::Drawn);
    ASSERT_EQ(portraits::Prepare(*engine, kalto2, folder), portraits::Outcome::Drawn);
    // Skin two's picture was drawn from an older model.
    const std::string old = rt::Paths::Join(folder, kalto2.icon + ".0123456789abcdef.png");
    std::filesystem::rename(Png(kalto2.icon, kalto2.prefab), old);
    std::ofstream(rt::Paths::Join(folder, "notes.txt")) << "not a portrait";

    // Next start, before templates or tables: whatever is stored shows.
    rt::ui::Packages::RemoveAll();
    const std::string generated = ShownPath(kalto2.icon);
    rt::ui::Packages::RemoveAll();
    EXPECT_EQ(portraits::ShowStored(folder), 2);
    EXPECT_EQ(ShownPath(kalto.icon), Png(kalto.icon, kalto.prefab));
    EXPECT_EQ(ShownPath(kalto2.icon), old);

    // Checked against the models with no renderer to draw again (headless):
    // the current one stays, the old one gives way to the generated icon.
    rt::SetObjectPictures(nullptr);
    rt::LogCapture log;
    EXPECT_EQ(portraits::Prepare(*engine, kalto, folder), portraits::Outcome::Cached);
    EXPECT_EQ(ShownPath(kalto.icon), Png(kalto.icon, kalto.prefab));
    EXPECT_EQ(portraits::Prepare(*engine, kalto2, folder), portraits::Outcome::Failed);
    EXPECT_EQ(ShownPath(kalto2.icon), generated);
    EXPECT_EQ(log.Count("SkinIcon_"), 0) << "a headless run says it once for all, not per icon";

    // With a renderer it is drawn again under its new key and the old file goes.
    rt::SetObjectPictures(&pictures);
    EXPECT_EQ(portraits::Prepare(*engine, kalto2, folder), portraits::Outcome::Drawn);
    EXPECT_EQ(Stored(kalto2.icon), std::vector<std::string>{Png(kalto2.icon, kalto2.prefab)});
}

TEST(PortraitPictures, ShowsSomethingRefusesEmptyFlatAndTinyPictures) {
    const int n = portraits::kSide;
    std::vector<std::uint8_t> px = Gradient();
    EXPECT_TRUE(portraits::ShowsSomething(px, n, n));
    std::vector<std::uint8_t> flat(px.size(), 255);
    EXPECT_FALSE(portraits::ShowsSomething(flat, n, n));
    std::vector<std::uint8_t> clear = px;
    for (std::size_t i = 3; i < clear.size(); i += 4) clear[i] = 0;
    EXPECT_FALSE(portraits::ShowsSomething(clear, n, n));
    // A speck in one corner: covered pixels far below a tenth of the frame.
    std::vector<std::uint8_t> speck = clear;
    for (int i = 0; i < 100; ++i) speck[static_cast<std::size_t>(i) * 4 + 3] = 255;
    EXPECT_FALSE(portraits::ShowsSomething(speck, n, n));
    EXPECT_FALSE(portraits::ShowsSomething(px, n, n / 2)) << "a size that does not match the pixels";
}

}  // namespace
