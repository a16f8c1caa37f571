#pragma once
// A match without the map: the shipped tables, the fighter, prop and effect
// templates, the roster and the layers; fighters spawn from their skin
// templates through the map's own set-up call, so they carry their animator,
// body, collider, attachment sets and prop anchor like in the game.

#include "app/Boot.h"
#include "battle/FighterAccess.h"
#include "battle/MapManager.h"
#include "battle/RoleBase.h"
#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "data/HeroList.h"
#include "frame/EventManager.h"
#include "frame/FrameComponents.h"
#include "frame/PoolManager.h"
#include "frame/ResourcesManager.h"
#include "frame/TickManager.h"
#include "heroes/Heroes.h"
#include "net/NetAccount.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Json.h"
#include "platform/core/Paths.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace battle_test {

// Each hero's first skin template, in kind order (the hero list).
#define ARENA_TEST_FIRST_SKIN(Hero) #Hero "_skin01",
inline const char* const kSkins[] = {ARENA_HEROES(ARENA_TEST_FIRST_SKIN)};
#undef ARENA_TEST_FIRST_SKIN

// The battle's world on the current engine: components, the shipped tables,
// the fighter, prop and effect templates, the pool, the map's layers and the
// roster with the account's mission. Returns the roster.
inline RoleManager* StartBattleWorld() {
    EventManager::ResetForTests();
    rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
    rt::RegisterPhysicsComponents();
    RegisterFrameComponents();
    rt::RegisterAnimComponents();
    rt::RegisterAudioComponents();
    rt::RegisterRenderComponents();
    RegisterHeroes();
    NetAccount::CurAccount().CurAccountData = AccountData();
    std::string text;
    EXPECT_TRUE(rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text));
    auto doc = rt::ParseJsonObject(text);
    EXPECT_TRUE(doc && DataManager::Instance()->SetDataManager(*doc));
    ResourcesManager* res = ResourcesManager::Instance();
    for (const char* folder : {"Prefabs_Role", "Prefabs_Props", "Prefabs_Fx", "Prefabs_RoleSkill"}) {
        EXPECT_TRUE(res->LoadTemplateFolderNow(folder)) << folder;
    }
    TickManager::Instance();
    PoolManager::Instance()->InitPool();
    MapManager::Instance()->InitMap();
    RoleManager::Instance()->InitMissionConfig();
    return RoleManager::Instance();
}

class BattleTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CreateManagers(ManagerSet::Battle);
        roster = StartBattleWorld();
        ASSERT_FALSE(HasFailure());
        EventManager::GameRun(GameStatType::RunGame);
    }
    void TearDown() override {
        EngineTest::TearDown();
        EventManager::ResetForTests();
        NetAccount::CurAccount().CurAccountData = AccountData();
    }

    // A fighter of `hero` standing at `at`, registered and set up as the map does it.
    RoleBase* Spawn(RoleKingType hero, glm::vec3 at, bool main) {
        rt::SceneObject* obj = PoolManager::Instance()->GetPrefabs(kSkins[static_cast<int>(hero)], true);
        EXPECT_NE(obj, nullptr);
        if (!obj) return nullptr;
        obj->transform().setPosition(at);
        auto rec = MapManager::Instance()->SetRoleScript(obj, static_cast<int>(hero), main ? "我" : "对手", "skin",
                                                         "headIcon_0", main);
        if (main) roster->SetMMainRoleId(rec->_id);
        rt::Physics::SyncTransforms();
        return obj->GetComponent<RoleBase>();
    }

    std::shared_ptr<BirthRoleData> Record(const RoleBase* f) const { return roster->GetBirthRoleDataById(f->MRoleID()); }

    RoleManager* roster = nullptr;
};

}  // namespace battle_test
