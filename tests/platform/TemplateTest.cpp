/*
 * Checks how JSON text becomes a template, how templates become live object trees, and how a scene
 * is loaded over several frames. Parse builds a template from text, Templates::Add registers it,
 * and rt::Instantiate looks it up by name, which is also how a child node can refer to another
 * template. The small Tinted component makes loading, creation and cloning visible. The registries
 * and the content path are shared between tests, so the fixture clears the templates and the tests
 * that set the path reset it.
 */
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Paths.h"
#include "support/TestEngine.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using testing_support::EngineTest;

// The type passes itself to CloneableComponent, so the base can copy the concrete class and no
// Clone is written here. The counter lets a test see that OnCreate ran exactly once for an
// instance.
struct Tinted : rt::CloneableComponent<Tinted> {
    std::string colour;
    int created = 0;
    std::string TypeName() const override { return "Tinted"; }
    bool Load(const rt::Json& props, std::string& error) override {
        // The presence check comes first, so the const lookup is never made for a missing key. The
        // error text set here is what a later test expects to find in the log.
        if (!props.contains("colour") || !props["colour"].is_string()) {
            error = "\"colour\" is required";
            return false;
        }
        colour = props["colour"].get<std::string>();
        return true;
    }
    void OnCreate() override { ++created; }
};

// Expectations are used instead of assertions because a gtest ASSERT returns without a value,
// which a function returning a Template cannot do. The template's name is set apart from the
// "name" member that is parsed into the root node.
rt::Template Parse(const char* name, const char* json) {
    rt::Template t;
    t.name = name;
    std::string error;
    auto j = rt::ParseJsonObject(json, &error);
    EXPECT_TRUE(j) << error;
    EXPECT_TRUE(rt::ParseTemplateNode(*j, t.root, error)) << error;
    return t;
}

class TemplateTest : public EngineTest {
protected:
    // The base set-up runs first, and Tinted must be registered before a template that uses it is
    // instantiated. Clearing drops templates left by earlier tests.
    void SetUp() override {
        EngineTest::SetUp();
        rt::ComponentRegistry::Register<Tinted>("Tinted");
        rt::Templates::Clear();
    }
    void TearDown() override {
        rt::Templates::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(TemplateTest, InstantiateBuildsTheTreeWithComponentsLayersAndPoses) {
    // Hero's "hit" child refers to this template. It takes the red Tinted from here, while its own
    // node supplies the name, the inactive state and the scale.
    rt::Templates::Add(Parse("Fx_Hit", R"({"name":"Fx_Hit","components":[{"type":"Tinted","colour":"red"}]})"));
    rt::Templates::Add(Parse("Hero", R"({
        "name": "Hero", "layer": "Role", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [{"type": "Tinted", "colour": "blue"}],
        "children": [
            {"name": "Ray_F_L", "position": [-0.3, 1, 0.6]},
            {"template": "Fx_Hit", "name": "hit", "active": false, "scale": 2}
        ]})"));
    rt::SceneObject* hero = rt::Instantiate("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->layer(), rt::Layers::NameToLayer("Role"));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(hero->transform().position(), glm::vec3(1, 2, 3), 1e-5f)));
    auto* tint = hero->GetComponent<Tinted>();
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->colour, "blue");
    EXPECT_EQ(tint->created, 1);
    ASSERT_NE(hero->transform().Find("Ray_F_L"), nullptr);
    // Find also returns inactive children: "hit" was created with active set to false.
    rt::Transform* hit = hero->transform().Find("hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_FALSE(hit->object().activeSelf());
    EXPECT_EQ(hit->object().GetComponent<Tinted>()->colour, "red");
    EXPECT_FLOAT_EQ(hit->localScale().x, 2.0f);

    // Copies are independent of each other.
    rt::SceneObject* second = rt::Instantiate("Hero");
    second->GetComponent<Tinted>()->colour = "green";
    EXPECT_EQ(tint->colour, "blue");

    // A live copy goes through the components' Clone.
    rt::SceneObject* copy = engine->Instantiate(*hero);
    EXPECT_EQ(copy->GetComponent<Tinted>()->colour, "blue");
    EXPECT_NE(copy->transform().Find("Ray_F_L"), nullptr);
}

TEST_F(TemplateTest, BadComponentsAreLeftOutWithAReasonAndTheRestLoads) {
    // Of the three entries, the first has an unknown type and the second lacks its colour, so only
    // the third becomes a component and the count is 1.
    rt::Templates::Add(Parse("Crate", R"({"name":"Crate","components":[
        {"type":"NoSuchKind"}, {"type":"Tinted"}, {"type":"Tinted","colour":"ok"}]})"));
    rt::LogCapture cap;
    rt::SceneObject* crate = rt::Instantiate("Crate");
    ASSERT_NE(crate, nullptr);
    std::vector<Tinted*> tints;
    crate->GetComponents(tints);
    ASSERT_EQ(tints.size(), 1u);
    EXPECT_EQ(tints[0]->colour, "ok");
    EXPECT_TRUE(cap.Contains("NoSuchKind"));
    EXPECT_TRUE(cap.Contains("\"colour\" is required"));
    EXPECT_EQ(rt::Instantiate("Missing"), nullptr);
    EXPECT_TRUE(cap.Contains("Missing"));
}

// A plain TEST without the engine fixture, since only parsing is exercised and nothing is
// instantiated.
TEST(TemplateParse, MalformedNodesNameTheMember) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Each row is valid JSON, so the failure has to come from ParseTemplateNode. In the last row
    // the bad member sits in a child, which shows that errors travel up from nested nodes.
    const Case cases[] = {
        {R"({"name":1})", "name"},
        {R"({"name":"a","position":[1,2]})", "position"},
        {R"({"name":"a","layer":"nope"})", "nope"},
        {R"({"name":"a","components":[{"x":1}]})", "type"},
        {R"({"name":"a","children":[{"name":"b","scale":"big"}]})", "scale"},
    };
    for (const auto& c : cases) {
        rt::TemplateNode n;
        std::string error;
        auto j = rt::ParseJsonObject(c.json);
        ASSERT_TRUE(j);
        EXPECT_FALSE(rt::ParseTemplateNode(*j, n, error)) << c.json;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << " -> " << error;
    }
}

TEST_F(TemplateTest, SelfReferencingTemplatesStopInsteadOfRecursingForever) {
    // The template contains itself, so expanding it has no natural end. A nesting limit cuts it
    // off with a log line, and the outer object is still returned.
    rt::Templates::Add(Parse("Loop", R"({"name":"Loop","children":[{"template":"Loop"}]})"));
    rt::LogCapture cap;
    rt::SceneObject* o = rt::Instantiate("Loop");
    EXPECT_NE(o, nullptr);
    EXPECT_TRUE(cap.Contains("nesting"));
}

TEST_F(TemplateTest, FoldersLoadInNameOrderAndADuplicateAcrossFoldersIsRefused) {
    testing_support::TempDir content;
    rt::Paths::SetContent(content.path());
    std::filesystem::create_directories(content.path() + "/templates/A");
    std::filesystem::create_directories(content.path() + "/templates/B");
    // Written before a.json, so the expected order a, b shows sorting by name and not order of
    // creation.
    std::ofstream(content.path() + "/templates/A/b.json") << R"({"name":"b"})";
    std::ofstream(content.path() + "/templates/A/a.json") << R"({"name":"a"})";
    std::ofstream(content.path() + "/templates/A/broken.json") << R"({"name":)";
    std::ofstream(content.path() + "/templates/B/a.json") << R"({"name":"a"})";
    rt::LogCapture cap;
    EXPECT_EQ(rt::Templates::LoadFolder("A"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(cap.Contains("broken.json"));
    // Folder A must be loaded first: "a" is then already taken, and as B holds nothing else, its
    // result is empty.
    EXPECT_TRUE(rt::Templates::LoadFolder("B").empty());
    EXPECT_TRUE(cap.Contains("used in both A and B"));
    // No folder C was created; loading it gives an empty list.
    EXPECT_TRUE(rt::Templates::LoadFolder("C").empty());
    rt::Paths::SetContent("");
}

TEST_F(TemplateTest, BackgroundSceneLoadHoldsAtNinetyPercentUntilAllowed) {
    testing_support::TempDir content;
    rt::Paths::SetContent(content.path());
    std::filesystem::create_directories(content.path() + "/scenes");
    std::ofstream(content.path() + "/scenes/Arena.json")
        << R"({"objects":[{"name":"Floor"},{"name":"Lamp","components":[{"type":"Tinted","colour":"w"}]}]})";
    // Two objects that differ in persistence: Keeper must outlive the scene change, while Old must
    // go with the previous scene.
    rt::SceneObject* keeper = rt::CreateObject("Keeper");
    keeper->SetPersistent();
    rt::CreateObject("Old");

    auto load = engine->LoadSceneAsync("Arena");
    // Set before the first frame runs, so the load has no chance to activate the scene early.
    load->allowSceneActivation = false;
    // Starting below zero lets the first comparison pass at progress 0. Progress may stand still
    // between frames but must not fall.
    float last = -1.0f;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        EXPECT_GE(load->progress(), last);
        last = load->progress();
    }
    // The last tenth stands for activation. While it is held back, the load is not done and no
    // object of the new scene can be found.
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(rt::FindObject("Floor"), nullptr);
    load->allowSceneActivation = true;
    Frames(2);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_NE(rt::FindObject("Floor"), nullptr);
    EXPECT_NE(rt::FindObject("Lamp")->GetComponent<Tinted>(), nullptr);
    EXPECT_EQ(rt::FindObject("Old"), nullptr);
    EXPECT_NE(rt::FindObject("Keeper"), nullptr);
    EXPECT_EQ(engine->activeScene().name(), "Arena");

    rt::LogCapture cap;
    // A missing scene still returns a load object, and the failure is reported on it after a
    // frame.
    auto missing = engine->LoadSceneAsync("Nowhere");
    Frames(1);
    EXPECT_TRUE(missing->failed());
    EXPECT_TRUE(cap.Contains("Nowhere"));
    rt::Paths::SetContent("");
}

}  // namespace
