// A sixth hero added the way docs/architecture.md says ("Adding a hero"),
// here in the test only: a definition and a fighter class registered for
// the kind after the list's, skill classes for its three hit kinds, and its
// configuration rows (Kalto's, under the new role type). It joins a match on
// Kalto's skin, plays, is hit and hits as its definition says, and falls with
// its own sound.

#include "battle/HeroDefinition.h"
#include "battle/SkillsFixture.h"
#include "frame/SoundManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using battle_test::SkillsTest;

constexpr RoleKingType kSixth = static_cast<RoleKingType>(kRoleKingCount);
constexpr int kSixthType = kRoleKingCount;
const std::vector<float> kRank = {0, 0, 0, 1};

class RoleBase_Sixth : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Sixth";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return kSixth; }
    void InitRoleAllSkill() override {
        for (int n = 1; n <= 3; ++n) SetRoleSkill(HeroSkillKind(kSixth, n));
        SetRoleSkillInit();
    }
};

// A skill that only strikes with its own kind.
class SixthSkill : public RoleSkillBase {};

HeroDefinition SixthHero() {
    return HeroDefinition{
        kSixth,
        "Sixth",
        {{
            HitReaction{HitMotion::stun, "Kalto_skill_behitFx"},
            HitReaction{HitMotion::none, "Garrak_skill_behitFx"},
            HitReaction{HitMotion::knockUp, "Tevrin_skill_behitFx"},
        }},
        HeroSounds{"kaltoskill1", "kaltoskill2", "kaltoskill3", "", "garrakdie"},
    };
}

// The shipped document with Kalto's rows copied for the sixth role type.
rt::Json DocumentWithTheSixth() {
    std::string text;
    EXPECT_TRUE(rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text));
    rt::Json doc = rt::Json::parse(text);
    auto copy = [&](const char* table, const char* typeKey) {
        rt::Json added = rt::Json::array();
        for (const auto& row : doc[table]) {
            if (row.value(typeKey, -1) != 0) continue;
            rt::Json r = row;
            r[typeKey] = kSixthType;
            // Skill and AI rows are found by id: role type × 10 + skill or difficulty.
            r["id"] = std::string(table) == "roleConfig" ? kSixthType + 1 : kSixthType * 10 + row.value("id", 0) % 10;
            added.push_back(r);
        }
        EXPECT_FALSE(added.empty()) << table;
        for (auto& r : added) doc[table].push_back(r);
    };
    copy("roleConfig", "type");
    copy("skillConfig", "role_type");
    copy("aiConfig", "role_type");
    return doc;
}

class SixthHeroTest : public SkillsTest {
protected:
    void SetUp() override {
        SkillsTest::SetUp();
        RegisterHeroDefinition(SixthHero());
        RoleBase::RegisterHero<RoleBase_Sixth>(kSixth);
        for (int n = 1; n <= 3; ++n) RoleSkillBase::Register<SixthSkill>(HeroSkillKind(kSixth, n));
        ASSERT_TRUE(DataManager::Instance()->SetDataManager(DocumentWithTheSixth()));
    }
    void TearDown() override {
        for (int n = 1; n <= 3; ++n) RoleSkillBase::Register(HeroSkillKind(kSixth, n), nullptr);
        RoleBase::RegisterHero(kSixth, nullptr);
        UnregisterHeroDefinition(kSixth);
        SkillsTest::TearDown();
    }
    RoleBase* SpawnSixth(glm::vec3 at, bool main) {
        rt::SceneObject* obj = PoolManager::Instance()->GetPrefabs("Kalto_skin01", true);
        EXPECT_NE(obj, nullptr);
        if (!obj) return nullptr;
        obj->transform().setPosition(at);
        auto rec = MapManager::Instance()->SetRoleScript(obj, kSixthType, "我", "skin", "headIcon_0", main);
        if (main) roster->SetMMainRoleId(rec->_id);
        rt::Physics::SyncTransforms();
        return obj->GetComponent<RoleBase>();
    }
};

TEST_F(SixthHeroTest, JoinsAMatchPlaysAndHitsAndFallsAsItsDefinitionSays) {
    rt::LogCapture log;
    RoleBase* me = SpawnSixth({0, 0, -6}, true);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->TypeName(), RoleBase_Sixth::kTypeName);
    EXPECT_TRUE(roster->BirthRoleIdAndDataDic_ContainsKey(me->MRoleID()));
    EXPECT_EQ(log.Count("技能配置缺失"), 0) << "its skills found their rows";
    EXPECT_EQ(log.Count("没有这个技能类"), 0) << "its skill classes are registered";
    Frames(60);
    EXPECT_FALSE(me->MRoleIsDie()) << "a second of play";

    // Its three hit kinds react as its definition says.
    struct Case {
        int skill;
        RoleStateType after;
        const char* fx;
    };
    const Case cases[] = {
        {1, RoleStateType::beHit, "Kalto_skill_behitFx"},
        {2, RoleStateType::idle, "Garrak_skill_behitFx"},
        {3, RoleStateType::behit_fly, "Tevrin_skill_behitFx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        RoleBase* v = Dummy({0, 0, 3});
        Frames(1);
        v->Role_BeAtkFun(me->MRoleID(), me->RoleKing(), HeroSkillKind(kSixth, c.skill), 100, kRank, {0, 0, 1});
        EXPECT_EQ(v->MRoleType(), c.after);
        EXPECT_NE(rt::FindObject(c.fx), nullptr) << "its hit effect shows";
        rt::Destroy(&v->object());
        Frames(31);
    }

    // Felled, it plays its own death clip.
    RoleBase* foe = Dummy({0, 0, 3});
    battle_test::Vitals(me).hp = 1;
    me->Role_BeAtkFun(foe->MRoleID(), foe->RoleKing(), RoleSkillType::behit, 1000, kRank, {0, 0, 1});
    EXPECT_TRUE(me->MRoleIsDie());
    EXPECT_NE(SoundManager::Instance()->Player("garrakdie"), nullptr);
}

}  // namespace
