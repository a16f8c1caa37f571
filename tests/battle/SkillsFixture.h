#pragma once
// The skill tests' match: the battle fixture with the animation clips loaded
// (the attack clips' marked frames start and end the skills), a passive dummy
// to strike, the player's hero, boxes for walls, obstacles and crates, the
// finger's release and a bounded wait.

#include "BattleFixture.h"

#include "platform/core/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace battle_test {

class SkillsTest : public BattleTest {
protected:
    // With the animation clips too: the attack clips' marked frames start and end the skills.
    void SetUp() override {
        BattleTest::SetUp();
        ASSERT_TRUE(ResourcesManager::Instance()->LoadAllNow());
    }
    void TearDown() override {
        BattleTest::TearDown();
        rt::Templates::Clear();
        rt::AudioClips::Clear();
    }
    // An opponent with plenty of hit points standing still at `at`.
    RoleBase* Dummy(glm::vec3 at, RoleKingType hero = RoleKingType::Garrak) {
        RoleBase* v = Spawn(hero, at, false);
        battle_test::Vitals(v).hp = battle_test::Vitals(v).hpMax = 100000;
        battle_test::Identity(v).isEnded = true;  // makes no decisions of its own: it only takes hits and reacts
        Frames(1);             // started: standing idle
        return v;
    }
    // The player's hero, started.
    RoleBase* Hero(RoleKingType hero, glm::vec3 at) {
        RoleBase* f = Spawn(hero, at, true);
        Frames(1);
        return f;
    }
    // A box on `layer` (a fixed wall, an obstacle or, with a body, a crate).
    rt::SceneObject* Box(const char* name, int layer, glm::vec3 at, glm::vec3 size, bool crate = false) {
        rt::SceneObject* o = rt::CreateObject(name);
        o->setLayer(layer);
        o->transform().setPosition(at);
        auto* c = o->AddComponent<rt::BoxCollider>();
        c->setSize(size);
        c->setCenter({0, size.y / 2, 0});
        if (crate) o->AddComponent<rt::Rigidbody>()->setUseGravity(false);
        rt::Physics::SyncTransforms();
        return o;
    }
    // Releases the finger holding `charge` (the player's path).
    void Release(RoleBase* f, float charge) {
        battle_test::Touch(f).isDown = true;
        battle_test::Charge(f).time = charge;
        f->Mouse_UpFun();
    }
    // Frames until `done` or about `seconds` of game time.
    template <typename Pred>
    bool RunUntil(Pred done, float seconds = 3) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    MapManager* map() { return MapManager::Instance(); }
};

}  // namespace battle_test
