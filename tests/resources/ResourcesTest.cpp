/*
 * Drives the resource loader, the object pool and the sound manager against small files written
 * into temporary directories. The base fixture points the content and generated roots at those
 * directories, and a test must write its templates and clips before it starts a load. Loader tests
 * call InitRes and then step frames, so they can watch the chain of folders advance; the pool and
 * sound fixtures derive from the base and load everything at once with LoadAllNow. Templates,
 * clips, events, paths and the account are shared by the whole process, so each is reset or put
 * back around a test.
 */
#include "app/Boot.h"
#include "frame/EventManager.h"
#include "frame/PoolManager.h"
#include "frame/ResourcesManager.h"
#include "frame/SoundManager.h"
#include "net/NetAccount.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "support/TestEngine.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing_support::EngineTest;

void WriteFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and a load may follow directly.
    std::ofstream(path) << text;
}

// Writes a silent mono clip of 16-bit samples at 8000 Hz. Only the length varies, because the
// tests look at names, durations and play counts and never at the sound itself.
void WriteWav(const std::string& path, float seconds) {
    fs::create_directories(fs::path(path).parent_path());
    // One frame is one 2-byte sample: 0.4 seconds gives 3200 frames, so 6400 data bytes and a RIFF
    // size of 6436.
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * 8000.0f);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk with
    // its header, 8 of the data chunk's header, which makes 36, and then the samples.
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second: 8000 frames of 2 bytes. It has to agree with the rate above and the block
    // size and bit depth below.
    u32(16000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) u16(0);
}

// A game-side behaviour, like the fighter or an effect's script.
struct Script : rt::Component {};

// Base of all the fixtures here. It gives each test empty template and clip registries and its own
// directories, and records what the loader had done when LoadPrefabs_Ok was raised.
class ResourcesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CreateManagers(ManagerSet::Battle);
        rt::RegisterAnimComponents();
        rt::RegisterAudioComponents();
        rt::AudioDevice::Shutdown();
        rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
        rt::Templates::Clear();
        rt::AudioClips::Clear();
        EventManager::ResetForTests();
        content = std::make_unique<testing_support::TempDir>();
        generated = std::make_unique<testing_support::TempDir>();
        // The old roots are read before the new ones are set, so that TearDown can put them back
        // for whatever test runs next in this process.
        oldContent = rt::Paths::Content();
        oldGenerated = rt::Paths::Generated();
        rt::Paths::SetContent(content->path());
        rt::Paths::SetGenerated(generated->path());
        // All five template folders exist from the start, so a test that puts nothing into one of
        // them still has the full tree.
        for (const char* f : {"Prefabs", "Prefabs_Role", "Prefabs_RoleSkill", "Prefabs_Props", "Prefabs_Fx"}) {
            fs::create_directories(content->path() + "/templates/" + f);
        }
        // The delegate is bound to this fixture object, which is why TearDown resets the event
        // manager before the fixture is destroyed.
        EventManager::GameOn(GameStatType::LoadPrefabs_Ok, EventDele::Of<&ResourcesTest::OnPrefabsOk>(this));
    }
    void TearDown() override {
        EventManager::ResetForTests();
        NetAccount::CurAccount().ResetForTests();
        EngineTest::TearDown();
        rt::Templates::Clear();
        rt::AudioClips::Clear();
        rt::Paths::SetContent(oldContent);
        rt::Paths::SetGenerated(oldGenerated);
    }
    // Takes a snapshot at the moment of the event. By the time a test body looks, the chain has
    // moved on and the loader no longer shows how far it was.
    void OnPrefabsOk(EventArg) {
        ++prefabsOk;
        folderCountAtOk = ResourcesManager::Instance()->LoadedFolders().size();
        skillInAtOk = ResourcesManager::Instance()->AllPrefabsDic.count("Kalto_skill_oneFx") != 0;
    }
    // Without a body the template is just an object with its name; the name is pasted in
    // unescaped, so it must not need JSON escaping.
    void Template(const std::string& folder, const std::string& name, const std::string& body = "") {
        WriteFile(content->path() + "/templates/" + folder + "/" + name + ".json",
                  body.empty() ? R"({"name":")" + name + R"("})" : body);
    }
    // Six templates spread over the five folders, as 1, 2, 1, 1 and 1 in load order. The totals
    // expected by the tests are built on these numbers.
    void StandardSet() {
        Template("Prefabs", "roleFeature_jiantou");
        Template("Prefabs_Role", "Kalto");
        Template("Prefabs_Role", "Kalto_rolePoint");
        Template("Prefabs_RoleSkill", "Kalto_skill_oneFx");
        Template("Prefabs_Props", "Props_Hp_1");
        Template("Prefabs_Fx", "Fx_roleMove");
    }
    // Runs frames until the chain is through (or `seconds` of game time pass).
    void Load(float seconds = 3.0f) {
        ResourcesManager::Instance()->InitRes();
        // The number of frames is fixed, 180 for the default 3 seconds, even if the chain ends
        // sooner.
        Frames(static_cast<int>(seconds * 60.0f), 1.0f / 60.0f);
    }

    std::unique_ptr<testing_support::TempDir> content, generated;
    std::string oldContent, oldGenerated;
    int prefabsOk = 0;
    std::size_t folderCountAtOk = 0;
    // Starts as true so that the test's EXPECT_FALSE also fails if the handler never ran.
    bool skillInAtOk = true;
};

// Compares the loaded folders with the declared list, order included, and uses the snapshot to
// show that the event comes between the second folder and the third.
TEST_F(ResourcesTest, FoldersLoadInOrderAndTheHeroFolderRaisesLoadPrefabsOk) {
    StandardSet();
    rt::LogCapture cap;
    Load();
    auto* res = ResourcesManager::Instance();
    EXPECT_EQ(res->LoadedFolders(), res->TemplateFolders());
    EXPECT_EQ(prefabsOk, 1);
    EXPECT_EQ(folderCountAtOk, 2u);  // "Prefabs" and "Prefabs_Role" in, nothing later
    EXPECT_FALSE(skillInAtOk);
    EXPECT_EQ(res->AllPrefabsDic.size(), 6u);
    EXPECT_TRUE(cap.Contains("预制体对象Kalto_rolePoint"));
    EXPECT_NE(res->GetPrefabs("Fx_roleMove"), nullptr);
    EXPECT_EQ(res->GetPrefabs("Fx_nothing"), nullptr);
    EXPECT_TRUE(cap.Contains("没有预制体对象：Fx_nothing"));
}

TEST_F(ResourcesTest, TheLoadTakesAFrameAPieceAndNoTimeAndCountsItsFiles) {
    StandardSet();
    WriteWav(generated->path() + "/sound/Main_BGM.wav", 0.1f);
    WriteFile(generated->path() + "/sound/noise.wav", "not a wave");
    Template("Prefabs_Props", "Props_broken", R"({"name": "Props_broken", "children": [)");
    auto* res = ResourcesManager::Instance();
    // Calls InitRes directly instead of Load, because the work counters must be read before a
    // frame has run.
    res->InitRes();
    // Counted before the first frame: 7 template files (one of them bad) and 2 clip files.
    EXPECT_EQ(res->LoadWork().total, 9);
    EXPECT_EQ(res->LoadWork().done, 0);

    // Frames of a millisecond: a routine that waited for time would still be waiting.
    std::vector<int> done;
    // Five folders need five frames; the sixth shows that the count then stays put.
    for (int f = 0; f < 6; ++f) {
        Frames(1, 0.001f);
        done.push_back(res->LoadWork().done);
    }
    EXPECT_EQ(res->LoadedFolders(), res->TemplateFolders());
    EXPECT_TRUE(res->ClipsLoaded());
    EXPECT_EQ(prefabsOk, 1);
    EXPECT_EQ(folderCountAtOk, 2u) << "raised with the hero folder, before the skills";
    // Frame one handles 2 clip files and 1 template, giving 3. The folders after it add 2, 1, 2
    // (one of them the broken file) and 1, giving 5, 6, 8 and 9.
    EXPECT_EQ(done, (std::vector<int>{3, 5, 6, 8, 9, 9})) << "clips and the first folder, then a folder a frame";
    EXPECT_EQ(res->LoadWork().total, 9) << "the bad file counts as handled";
}

TEST_F(ResourcesTest, ADuplicateNameStopsTheChainAtItsFolderNamingBothFiles) {
    struct Case {
        const char* dupFolder;
        int expectOk;
        std::size_t foldersLoaded;
    };
    // A clash in Prefabs_Role stops the chain with only Prefabs loaded, before the event. A clash
    // in Prefabs_Fx comes after four whole folders, so the event has been raised once.
    for (const Case& c : {Case{"Prefabs_Role", 0, 1}, Case{"Prefabs_Fx", 1, 4}}) {
        SCOPED_TRACE(c.dupFolder);
        rt::Templates::Clear();
        // The first case's duplicate must go from the disk as well as from the registry, or the
        // second case would stop at Prefabs_Role again.
        fs::remove_all(content->path() + "/templates");
        StandardSet();
        prefabsOk = 0;
        Template(c.dupFolder, "roleFeature_jiantou");
        rt::LogCapture cap;
        Load();
        EXPECT_EQ(prefabsOk, c.expectOk);
        EXPECT_EQ(ResourcesManager::Instance()->LoadedFolders().size(), c.foldersLoaded);
        EXPECT_TRUE(ResourcesManager::Instance()->ChainStopped());
        const ResourcesManager::Work work = ResourcesManager::Instance()->LoadWork();
        EXPECT_EQ(work.done, work.total) << "what the stopped chain will never load is no longer waited for";
        int line = cap.Find("预制体重名");
        // Find gives the index of the log line, negative if there is none, so it has to be checked
        // before it is used to index Lines().
        ASSERT_GE(line, 0);
        const std::string& text = cap.Lines()[static_cast<std::size_t>(line)].text;
        EXPECT_NE(text.find("Prefabs/roleFeature_jiantou.json"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(c.dupFolder) + "/roleFeature_jiantou.json"), std::string::npos) << text;
    }
}

TEST_F(ResourcesTest, BadFilesAndUnknownComponentsAreLoggedOnceAndTheRestLoads) {
    StandardSet();
    Template("Prefabs_Fx", "Fx_broken", R"({"name": "Fx_broken", "children": [)");
    Template("Prefabs_Fx", "Fx_badLayer", R"({"name": "Fx_badLayer", "layer": "nowhere"})");
    Template("Prefabs_Fx", "Fx_roleUp", R"({"name": "Fx_roleUp",
        "children": [{"name": "burst", "components": [{"type": "Sparkler"}, {"type": "AudioSource", "clip": "blood"}]}]})");
    rt::LogCapture cap;
    Load();
    auto* res = ResourcesManager::Instance();
    // Unlike a duplicate name, an unparsable file or an unknown layer costs only that template;
    // the chain still goes through all five folders.
    EXPECT_EQ(res->LoadedFolders().size(), 5u);
    EXPECT_EQ(res->AllPrefabsDic.count("Fx_broken"), 0u);
    EXPECT_EQ(res->AllPrefabsDic.count("Fx_badLayer"), 0u);
    EXPECT_EQ(cap.Count("Fx_broken.json"), 1);
    EXPECT_EQ(cap.Count("layer"), 1);
    int line = cap.Find("Sparkler");
    ASSERT_GE(line, 0);
    const std::string& text = cap.Lines()[static_cast<std::size_t>(line)].text;
    EXPECT_NE(text.find("Fx_roleUp.json"), std::string::npos) << text;
    // The log gives the place inside the file too: template name, child name, then the index in
    // the component list. Sparkler comes first in the list, hence 0.
    EXPECT_NE(text.find("Fx_roleUp/burst.components[0]"), std::string::npos) << text;

    // The good component stays, the unknown one is gone: copies log nothing more.
    cap.Clear();
    // Copies from the loaded template, not from the JSON, so the unknown type is not met a second
    // time.
    rt::SceneObject* o = engine->Instantiate(*res->GetPrefabs("Fx_roleUp"));
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o->transform().Find("burst")->object().GetComponent<rt::AudioSource>(), nullptr);
    EXPECT_FALSE(cap.Contains("Sparkler"));
}

// Clips are keyed by file name without the extension. Of three files two are readable, so the
// dictionary holds two.
TEST_F(ResourcesTest, ClipsLoadByFileNameAndBadOnesAreNamed) {
    StandardSet();
    WriteWav(generated->path() + "/sound/Main_BGM.wav", 1.0f);
    WriteWav(generated->path() + "/sound/tevrinsklii1.wav", 0.4f);
    WriteFile(generated->path() + "/sound/noise.wav", "not a wave");
    rt::LogCapture cap;
    Load();
    auto* res = ResourcesManager::Instance();
    EXPECT_TRUE(res->ClipsLoaded());
    EXPECT_EQ(res->AudioClipDic.size(), 2u);
    ASSERT_NE(res->GetAudioClip("tevrinsklii1"), nullptr);
    EXPECT_NEAR(res->GetAudioClip("tevrinsklii1")->duration(), 0.4f, 1e-3f);
    EXPECT_TRUE(cap.Contains("noise.wav"));
    // The spelling differs from the loaded tevrinsklii1 only near its end: lookup is exact, and a
    // miss returns null and logs the name asked for.
    EXPECT_EQ(res->GetAudioClip("tevrinskill1"), nullptr);
    EXPECT_TRUE(cap.Contains("没有音频对象：tevrinskill1"));
}

// Adds a template with a position, an Animator and a child, loads without stepping frames and then
// sets up the pool.
class PoolTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        Template("Prefabs_Fx", "Fx_roleMove", R"({"name":"Fx_roleMove","position":[0,5,0],
            "components":[{"type":"Animator","states":{"idle":{"length":0.5}}}],"children":[{"name":"dust"}]})");
        // A fatal failure here keeps the test body from running, so the tests may rely on loaded
        // templates.
        ASSERT_TRUE(ResourcesManager::Instance()->LoadAllNow());
        pool = PoolManager::Instance();
        pool->InitPool();
    }
    PoolManager* pool = nullptr;
};

TEST_F(PoolTest, ACopyIsReusedParkedOutOfSightAndListedOnce) {
    rt::SceneObject* a = pool->GetPrefabs("Fx_roleMove", true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Fx_roleMove");
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform().parent(), PoolManager::BattleRoot());
    a->setName("renamed by a caller");
    a->setName("Fx_roleMove");
    pool->RemovePrefabs(a);
    // The same object is handed back twice on purpose: if it were listed twice, two later callers
    // would get one object.
    pool->RemovePrefabs(a);
    EXPECT_EQ(pool->IdleCount("Fx_roleMove"), 1u);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform().parent(), &pool->transform());
    // Parked at y = -100 although the template's own position is y = 5, and under the pool's
    // transform instead of the battle root.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a->transform().position(), glm::vec3(0, -100, 0), 1e-4f)));

    const std::size_t objects = engine->ObjectCount();
    rt::SceneObject* b = pool->GetPrefabs("Fx_roleMove", false);
    EXPECT_EQ(b, a);
    // An unchanged object count shows that nothing was instantiated. With false as second argument
    // the copy comes back under the battle root but inactive.
    EXPECT_EQ(engine->ObjectCount(), objects);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->transform().parent(), PoolManager::BattleRoot());
    EXPECT_EQ(pool->IdleCount("Fx_roleMove"), 0u);
    pool->RemovePrefabs(nullptr);
}

TEST_F(PoolTest, IdleCopiesOnTheUILayerAreDestroyedAndAFreshCopyIsMade) {
    rt::SceneObject* a = pool->GetPrefabs("Fx_roleMove", true);
    rt::SceneObject* b = pool->GetPrefabs("Fx_roleMove", true);
    pool->RemovePrefabs(a);
    pool->RemovePrefabs(b);
    // The layer is changed after parking, so the pool meets both copies as idle ones on the UI
    // layer at the next request.
    a->setLayer(rt::Layers::NameToLayer("UI"));
    b->setLayer(rt::Layers::NameToLayer("UI"));
    rt::SceneObject* c = pool->GetPrefabs("Fx_roleMove", true);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    // Destruction is only pending here, so both pointers can still be read; the frame below comes
    // after the last use of them.
    EXPECT_TRUE(a->destroyPending());
    EXPECT_TRUE(b->destroyPending());
    EXPECT_EQ(pool->IdleCount("Fx_roleMove"), 0u);
    Frames(1);
    EXPECT_EQ(pool->GetPrefabs("Fx_nothing", true), nullptr);
}

TEST_F(PoolTest, TheFirstBehaviourScriptIsStrippedAndRuntimeComponentsStay) {
    rt::SceneObject* a = pool->GetPrefabs("Fx_roleMove", true);
    a->AddComponent<Script>();
    a->AddComponent<Script>();
    pool->RemovePrefabs(a);  // strips one
    // A frame runs between the two strips so that the first removal is finished before the pool
    // looks for a script again.
    Frames(1);
    rt::SceneObject* b = pool->GetPrefabs("Fx_roleMove", true);  // strips the other
    Frames(1);
    EXPECT_EQ(b->GetComponent<Script>(), nullptr);
    EXPECT_NE(b->GetComponent<rt::Animator>(), nullptr);
    EXPECT_TRUE(PoolManager::IsBehaviourScript(Script{}));
    EXPECT_FALSE(PoolManager::IsBehaviourScript(rt::Animator{}));
}

// Loads two clips at once and gives the tests the sound manager plus a way to set the account's
// stored switches.
class SoundTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        WriteWav(generated->path() + "/sound/Main_BGM.wav", 5.0f);
        WriteWav(generated->path() + "/sound/blood.wav", 0.5f);
        ASSERT_TRUE(ResourcesManager::Instance()->LoadAllNow());
        sound = SoundManager::Instance();
    }
    // Takes the user_client value as raw JSON text, "[]" for an account with nothing stored, and
    // hands the sound manager a function that looks keys up in the current account.
    void Account(const std::string& client) {
        NetAccount::CurAccount().CurAccountData = AccountData(R"({"user_client":)" + client + "}");
        sound->SetSound([](const std::string& key) { return NetAccount::CurAccount().CurAccountData.GetUser_Client(key); });
    }
    SoundManager* sound = nullptr;
};

TEST_F(SoundTest, AFreshAccountHasEverySwitchOn) {
    Account("[]");
    EXPECT_EQ(sound->MmusicIsUse(), 1);
    EXPECT_EQ(sound->MsoundIsUse(), 1);
    EXPECT_EQ(sound->MshakeIsUse(), 1);
    // The stored value is inverted: "1" means switched off and reads back as 0, while "0" or a
    // missing key reads back as 1.
    Account(R"({"musicIsUse":"1","soundIsUse":"0","shakeIsUse":"1"})");
    EXPECT_EQ(sound->MmusicIsUse(), 0);
    EXPECT_EQ(sound->MsoundIsUse(), 1);
    EXPECT_EQ(sound->MshakeIsUse(), 0);
}

TEST_F(SoundTest, WithSoundOffEffectsAreSilentButMusicStillStarts) {
    Account(R"({"musicIsUse":"1","soundIsUse":"1"})");
    sound->PlaySound(SoundType::mGet_Blood, true);
    sound->SetSound(SoundType::mGet_Blood, 1.0f, false);
    ASSERT_NE(sound->Player("blood"), nullptr);
    // The player exists but has not been started, so an effect with sound off is skipped, whereas
    // music below runs at volume zero.
    EXPECT_EQ(sound->Player("blood")->playCount(), 0);

    sound->PlayBG();
    rt::AudioSource* music = sound->Player(SoundType::mMain_BGM);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);  // playing silently
    EXPECT_EQ(music->object().name(), "Main_BGM");
    // Switching music on raises the volume of the source that is already running, which is why the
    // play count is still 1 further down.
    sound->MmusicIsUse(1);
    EXPECT_FLOAT_EQ(music->volume(), SoundManager::kMusicVolume);
    sound->PlayBG();  // already playing: not restarted
    EXPECT_EQ(music->playCount(), 1);
    sound->StopBG();
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(SoundTest, EffectsRestartOnTheirOnePlayerAndOnlyWhenAsked) {
    Account("[]");
    sound->PlaySound("blood", false);  // someone else's hero: not heard
    EXPECT_EQ(sound->Player("blood"), nullptr);
    sound->PlaySound("blood", true);
    sound->PlaySound("blood", true);
    rt::AudioSource* p = sound->Player("blood");
    ASSERT_NE(p, nullptr);
    // Two requests give two starts on one source, and the dictionary keeps a single entry for the
    // clip.
    EXPECT_EQ(p->playCount(), 2);
    EXPECT_EQ(sound->AudioSourceDic.size(), 1u);
    EXPECT_EQ(&p->object().transform().parent()->object(), &sound->object());
    rt::LogCapture cap;
    sound->PlaySound("rolekill9", true);
    EXPECT_TRUE(cap.Contains("rolekill9"));
    // A name without a clip is logged and leaves no player behind.
    EXPECT_EQ(sound->Player("rolekill9"), nullptr);
}

}  // namespace
