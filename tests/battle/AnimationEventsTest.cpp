// The fighter with the real hero models and clips: the marked frames of the
// clips reach the fighter's hooks, so a released skill ends and the hero
// walks again, footsteps raise their effect and sound, and a clip event no
// class handles is reported once.

#include "app/Boot.h"
#include "battle/BattleComponents.h"
#include "battle/FighterAccess.h"
#include "battle/MapManager.h"
#include "battle/RoleBase.h"
#include "data/DataManager.h"
#include "frame/EventManager.h"
#include "frame/FrameComponents.h"
#include "frame/PoolManager.h"
#include "frame/ResourcesManager.h"
#include "frame/SoundManager.h"
#include "heroes/Heroes.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::EngineTest;

class HeroClipsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CreateManagers(ManagerSet::Battle);
        rt::RegisterPhysicsComponents();
        rt::RegisterAnimComponents();
        rt::RegisterAudioComponents();
        rt::RegisterRenderComponents();
        RegisterFrameComponents();
        RegisterBattleComponents();
        RegisterHeroes();
        rt::AudioDevice::Shutdown();
        rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
        rt::Templates::Clear();
        EventManager::ResetForTests();
        ASSERT_TRUE(ResourcesManager::Instance()->LoadAllNow());
        std::string text;
        ASSERT_TRUE(rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text));
        auto doc = rt::ParseJsonObject(text);
        ASSERT_TRUE(doc && DataManager::Instance()->SetDataManager(*doc));
        MapManager::Instance()->InitMap();
        PoolManager::Instance()->InitPool();
        EventManager::GameRun(GameStatType::RunGame);
    }
    void TearDown() override {
        EngineTest::TearDown();
        EventManager::ResetForTests();
        rt::Templates::Clear();
        rt::AudioClips::Clear();
    }

    // The player's hero on the first skin of `hero`, set up from the tables, idle.
    RoleBase* Spawn(RoleKingType hero, glm::vec3 at) {
        const std::string skin = std::string(EnumName(hero)) + "_skin01";
        rt::SceneObject* o = PoolManager::Instance()->GetPrefabs(skin, true);
        EXPECT_NE(o, nullptr) << skin;
        if (!o) return nullptr;
        o->transform().setPosition(at);
        RoleBase* f = RoleBase::AddHero(*o, static_cast<int>(hero));
        battle_test::Identity(f).isMain = true;
        battle_test::Identity(f).isEnded = false;
        f->SetRoleBase();
        Frames(1);
        return f;
    }
    static void Press(RoleBase* f) {
        battle_test::Touch(f).pos = {100, 100, 0};
        f->Mouse_DownFun();
    }
    // Press and drag up the screen: the hero walks away from the camera (+z).
    static void PressAndWalk(RoleBase* f) {
        Press(f);
        battle_test::Touch(f).pos = {100, 300, 0};
        f->Mouse_MoveFun();
    }
    // Frames until the fighter is idle again, at most `seconds` of game time.
    bool RunUntilIdle(RoleBase* f, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frames(1);
            if (f->MRoleType() == RoleStateType::idle) return true;
        }
        return false;
    }
};

TEST_F(HeroClipsTest, AReleaseAtEveryLevelEndsOnItsClipAndTheHeroWalksAgain) {
    const RoleKingType heroes[] = {RoleKingType::Kalto, RoleKingType::Tevrin, RoleKingType::Misola,
                                   RoleKingType::Garrak, RoleKingType::Ombrel};
    struct Level {
        float charge;
        RoleStateType attack;
    };
    const Level levels[] = {{1.0f, RoleStateType::atk_1}, {2.0f, RoleStateType::atk_2}, {3.0f, RoleStateType::atk_3}};
    float x = 0;
    for (RoleKingType hero : heroes) {
        for (const Level& level : levels) {
            const std::string name = std::string(EnumName(hero)) + " " + EnumName(level.attack);
            RoleBase* f = Spawn(hero, {x, 1, 0});
            x += 20;
            ASSERT_NE(f, nullptr) << name;
            Press(f);
            battle_test::Charge(f).time = level.charge;
            f->Mouse_UpFun();
            ASSERT_EQ(f->MRoleType(), level.attack) << name;
            EXPECT_TRUE(RunUntilIdle(f, 10.0f)) << name << ": still " << EnumName(f->MRoleType());

            const glm::vec3 before = f->transform().position();
            PressAndWalk(f);
            EXPECT_STREQ(EnumName(f->MRoleType()), "move") << name;
            Frames(20);
            EXPECT_GT(f->transform().position().z - before.z, 1.0f) << name << ": walks after the attack";
            battle_test::Touch(f).pos = battle_test::Touch(f).movePos;
            battle_test::Charge(f).time = 0;
            f->Mouse_UpFun();
        }
    }
}

TEST_F(HeroClipsTest, AFootstepShowsTheDustAndPlaysTheRunSound) {
    RoleBase* f = Spawn(RoleKingType::Kalto, {0, 1, 0});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(rt::FindObject("Fx_roleMove"), nullptr);
    PressAndWalk(f);
    // The walk clip marks a step at its start and one at half its length.
    Frames(3);
    rt::SceneObject* dust = rt::FindObject("Fx_roleMove");
    ASSERT_NE(dust, nullptr) << "a footstep shows Fx_roleMove";
    EXPECT_TRUE(dust->activeInHierarchy());
    rt::AudioSource* run = SoundManager::Instance()->Player("run");
    ASSERT_NE(run, nullptr) << "a footstep plays \"run\"";
    EXPECT_TRUE(run->isPlaying());
}

// A fighter class with only the base hooks: Garrak's clips mark frames
// (the centre of skill two) that it does not handle.
class PlainFighter : public RoleBase {
public:
    std::string TypeName() const override { return "PlainFighter"; }
    RoleKingType RoleKing() const override { return RoleKingType::Garrak; }
};

TEST_F(HeroClipsTest, AClipEventNoClassHandlesIsOneWarningPerFighterClass) {
    RoleBase::ResetAnimationEventWarningsForTests();
    RoleBase::RegisterHero<PlainFighter>(RoleKingType::Garrak);
    rt::LogCapture cap;
    Spawn(RoleKingType::Garrak, {0, 1, 0});
    Spawn(RoleKingType::Garrak, {20, 1, 0});
    RegisterHeroes();
    int center = 0, handled = 0;
    for (const auto& line : cap.Lines()) {
        if (line.text.find("动画事件没有处理") == std::string::npos) continue;
        EXPECT_EQ(line.level, rt::LogLevel::Warn) << line.text;
        if (line.text.find("Skill_two_CenterEvent") != std::string::npos) ++center;
        if (line.text.find("Skill_one_StartEvent") != std::string::npos) ++handled;
        if (line.text.find("roleMove_RightEvent") != std::string::npos) ++handled;
    }
    EXPECT_EQ(center, 1) << "once for the class, not once per spawn";
    EXPECT_EQ(handled, 0) << "events the fighter handles are not reported";
}

}  // namespace
