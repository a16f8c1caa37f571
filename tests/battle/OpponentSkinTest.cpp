// No opponent wears the player's exact hero and skin: the rule over tables of
// skins and seeds, and matches spawned with every opponent on the player's
// hero.

#include "BattleFixture.h"

#include "battle/SkinTint.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Only the prefab name is filled in, as the rule tells skins apart by it.
std::shared_ptr<SkinData> Skin(const std::string& prefab) {
    auto s = std::make_shared<SkinData>();
    s->prefab = prefab;
    return s;
}

// Each row is drawn with 40 seeds and the skins seen are compared as a set, so the test fails both
// when a forbidden skin turns up and when an allowed one is never reached.
TEST(OpponentSkin, NeverThePlayersOwnSkinUnlessTheHeroHasNoOtherAndThenTinted) {
    const std::vector<std::shared_ptr<SkinData>> three = {Skin("K_skin01"), Skin("K_skin02"), Skin("K_skin03")};
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<SkinData>> skins;
        std::string player;
        std::set<std::string> worn;  // every skin the draws give, over the seeds
        bool tinted;
    };
    // With T_skin01 on the player nothing in the roster matches, so all three skins stay open.
    // With a single skin that is also the player's, leaving it out would leave nothing to wear, so
    // it is given with the tint flag set.
    const Case cases[] = {
        {"the player on the middle skin", three, "K_skin02", {"K_skin01", "K_skin03"}, false},
        {"the player on the first skin", three, "K_skin01", {"K_skin02", "K_skin03"}, false},
        {"the player on another hero", three, "T_skin01", {"K_skin01", "K_skin02", "K_skin03"}, false},
        {"two skins", {Skin("K_skin01"), Skin("K_skin02")}, "K_skin01", {"K_skin02"}, false},
        {"the hero's only skin is the player's", {Skin("K_skin01")}, "K_skin01", {"K_skin01"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::string> worn;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            rt::Random rng;
            rng.Seed(seed);
            int draws = 0;
            // The draw is passed in as a function, which lets the test count the calls. One call
            // even for a single skin keeps later random numbers in step whatever the roster holds.
            const auto pick = MapManager::PickOpponentSkin(c.skins, c.player, [&](int n) {
                ++draws;
                return rng.Range(0, n);
            });
            ASSERT_TRUE(pick.skin);
            EXPECT_EQ(draws, 1) << "one draw whatever the roster";
            EXPECT_EQ(pick.tinted, c.tinted);
            worn.insert(pick.skin->prefab);
        }
        EXPECT_EQ(worn, c.worn);
    }
    // An empty roster gives a null skin, so a caller has to check before reading the prefab.
    EXPECT_FALSE(MapManager::PickOpponentSkin({}, "K_skin01", [](int) { return 0; }).skin);
}

class OpponentSkinMatch : public battle_test::BattleTest {};

TEST_F(OpponentSkinMatch, EveryOpponentOfThePlayersHeroWearsAnotherSkin) {
    ASSERT_TRUE(ResourcesManager::Instance()->LoadTemplateFolderNow("Prefabs"));  // the maps
    for (std::uint64_t seed : {1u, 5u, 9u, 23u}) {
        SCOPED_TRACE(seed);
        rt::Rng().Seed(seed);
        roster->SetRoleData();
        const int hero = roster->MMissionConfig().mMainRoleType;
        // SetRoleData fills the list, so the hero is overwritten after it and before the frames
        // run in which the fighters are looked up.
        for (AiNameConfig& e : roster->mAiNameConfigList) e._roleType = hero;
        ASSERT_FALSE(roster->mAiNameConfigList.empty());
        Frames(3);
        MapManager* map = MapManager::Instance();
        ASSERT_TRUE(map->MMainRoleSp());
        const std::string mine = map->MMainRoleSp()->name();
        int opponents = 0;
        for (const auto& [id, obj] : roster->MBirthRoleIdAndDataList()) {
            if (id == roster->MMainRoleId() || !obj) continue;
            ++opponents;
            EXPECT_NE(obj->name(), mine) << id;
            // The part before the underscore is the hero: for Kalto_skin01 both names must begin
            // with Kalto. Together with the check above, this means same hero, other skin.
            EXPECT_EQ(obj->name().substr(0, mine.find('_')), mine.substr(0, mine.find('_'))) << "the same hero";
        }
        // Without this count the loop above would also pass on a match in which no opponent was
        // spawned.
        EXPECT_EQ(opponents, static_cast<int>(roster->mAiNameConfigList.size()));
        // The map is emptied and a frame passes, so the next seed does not start among this one's
        // fighters.
        map->ClearMap();
        Frames(1);
    }
}

TEST_F(OpponentSkinMatch, ATintLastsWhileTheCopyPlaysAndLeavesWithIt) {
    rt::SceneObject* copy = PoolManager::Instance()->GetPrefabs("Kalto_skin01", true);
    ASSERT_TRUE(copy);
    std::vector<rt::MeshRenderer*> meshes;
    copy->GetComponentsInChildren(meshes, true);
    ASSERT_FALSE(meshes.empty());
    std::vector<rt::Color> before;
    // The colours are noted before tinting, as they are the only measure for both the halved and
    // the restored value.
    for (auto* m : meshes) before.push_back(m->material().color());
    SkinTint::Apply(*copy, {0.5f, 0.5f, 0.5f, 1});
    // A second tint must not multiply again: a red of 1 has to read 0.5 afterwards, not 0.25.
    SkinTint::Apply(*copy, {0.5f, 0.5f, 0.5f, 1});  // once only
    for (std::size_t i = 0; i < meshes.size(); ++i)
        EXPECT_FLOAT_EQ(meshes[i]->material().color().r, before[i].r * 0.5f) << i;
    // The copy and its meshes are read again after this call, so the test relies on the pool
    // keeping the object rather than destroying it.
    PoolManager::Instance()->RemovePrefabs(copy);
    Frames(1);
    for (std::size_t i = 0; i < meshes.size(); ++i) EXPECT_FLOAT_EQ(meshes[i]->material().color().r, before[i].r) << i;
    EXPECT_EQ(copy->GetComponent<SkinTint>(), nullptr) << "the pooled copy is its template again";
}

}  // namespace
