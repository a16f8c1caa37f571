// The match clock and the shrinking safe area: when the squeeze starts, what a
// fighter outside loses and one inside does not, the pause, a match of
// fighters who never fight ending within a bound, and survival counted on the
// clock.
#include "battle/BattleFixture.h"
#include "battle/SafeZone.h"
#include "battle/SafeZoneRing.h"
#include "battle/Decorations.h"
#include "platform/shatter/ShatterTool.h"

#include <cmath>

namespace {

using battle_test::BattleTest;

squeeze::Rules Quick(float limit, float shrink) {
    squeeze::Rules r;
    r.limit = limit;
    r.shrink = shrink;
    r.startShare = 0.03f;
    r.growth = 0.01f;
    return r;
}

TEST(SqueezeRules, TheAreaKeepsTheArenaUntilTheLimitThenShrinksEvenlyToNothing) {
    const squeeze::Rules r = Quick(180, 60);
    struct Case {
        double play;
        float radius, share;
        int secondsLeft;
        bool shrinking, closed;
    };
    const Case cases[] = {
        {0, 15, 0, 180, false, false},
        {0.4, 15, 0, 180, false, false},
        {179.5, 15, 0, 1, false, false},
        {180, 15, 0.03f, 60, true, false},
        {210, 7.5f, 0.33f, 30, true, false},
        {239.2, 0.2f, 0.622f, 1, true, false},
        {240, 0, 0.63f, 0, true, true},
        {300, 0, 1.23f, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play);
        EXPECT_NEAR(squeeze::Radius(r, 15, c.play), c.radius, 1e-3f);
        EXPECT_NEAR(squeeze::SharePerSecond(r, c.play), c.share, 1e-4f);
        const SqueezeEvent e = squeeze::ClockAt(r, c.play);
        EXPECT_EQ(e.secondsLeft, c.secondsLeft);
        EXPECT_EQ(e.shrinking, c.shrinking);
        EXPECT_EQ(e.closed, c.closed);
    }
}

TEST(SqueezeRules, TheDefaultsComeFromTheSettingsList) {
    const squeeze::Rules r = squeeze::Rules::From(RemoteTunables{});
    EXPECT_EQ(r.limit, 180.0f);
    EXPECT_EQ(r.shrink, 60.0f);
    EXPECT_FLOAT_EQ(r.startShare, 0.03f);
    EXPECT_FLOAT_EQ(r.growth, 0.01f);
}

struct ClockListener : rt::Object {
    std::vector<SqueezeEvent> heard;
    void Heard(EventArg arg) {
        if (const auto* e = arg.As<SqueezeEvent>()) heard.push_back(*e);
    }
};

class SafeZoneTest : public BattleTest {
protected:
    SafeZone* Zone(const squeeze::Rules& rules) {
        rt::SceneObject* arena = rt::CreateObject("arena");
        auto* zone = arena->AddComponent<SafeZone>();
        zone->Begin(rules, glm::vec3(0.0f), 15.0f);
        EventManager::GameEventOn(GameEventType::GameIn_Squeeze, &listener,
                                  EventDele::Of<&ClockListener::Heard>(&listener));
        return zone;
    }
    // Play seconds until `t` (the zone's clock), a 1/60 s frame at a time.
    void PlayUntil(const SafeZone* zone, double t) {
        while (zone->PlaySeconds() < t - 1e-6) Frames(1);
    }
    ClockListener listener;
    std::vector<SqueezeEvent>& clock = listener.heard;
};

TEST_F(SafeZoneTest, OnlyAFighterOutsideLosesItsShareOnceTheSqueezeStarts) {
    RoleBase* inside = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
    RoleBase* outside = Spawn(RoleKingType::Garrak, {14, 0, 0}, false);
    battle_test::Passive(outside);
    for (RoleBase* f : {inside, outside}) battle_test::Vitals(f).hp = battle_test::Vitals(f).hpMax = 1000;
    SafeZone* zone = Zone(Quick(2, 10));

    PlayUntil(zone, 1.95);
    EXPECT_EQ(inside->MRoleHp(), 1000);
    EXPECT_EQ(outside->MRoleHp(), 1000) << "nothing before the limit";
    const SafeZoneRing* ring = zone->object().GetComponentInChildren<SafeZoneRing>(true);
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->Shown()) << "no ring on the ground before the squeeze";
    ASSERT_FALSE(clock.empty());
    EXPECT_EQ(clock.back().secondsLeft, 1);
    EXPECT_FALSE(clock.back().shrinking);

    // A pause stops the clock.
    EventManager::GameRun(GameStatType::PauseGame);
    const double paused = zone->PlaySeconds();
    Frames(120);
    EXPECT_EQ(zone->PlaySeconds(), paused);
    EventManager::GameRun(GameStatType::ContinueGame);

    // The edge passes 14 units 0.67 s into the squeeze: the losses at 1.0,
    // 1.5, 2.0, 2.5 and 3.0 s each take (0.03 + 0.01 s) × 0.5 of 1000.
    PlayUntil(zone, 5.01);
    int lost = 0;
    for (double s : {1.0, 1.5, 2.0, 2.5, 3.0}) lost += static_cast<int>(std::floor((0.03 + 0.01 * s) * 0.5 * 1000));
    EXPECT_EQ(outside->MRoleHp(), 1000 - lost);
    EXPECT_EQ(inside->MRoleHp(), 1000) << "the middle is safe until the area is nearly gone";
    EXPECT_EQ(Record(outside)->_beHit_damage, static_cast<float>(lost)) << "booked as damage taken";
    EXPECT_TRUE(clock.back().shrinking);
    EXPECT_EQ(clock.back().secondsLeft, 7);
    EXPECT_TRUE(ring->Shown());
    EXPECT_NEAR(ring->DrawnRadius(), zone->Radius(), 0.05f) << "the ring follows the edge";
}

TEST_F(SafeZoneTest, AMatchOfFightersWhoNeverFightEndsWithinABound) {
    // The player and three opponents on a ring 9 units out, standing still.
    for (int i = 0; i < 4; ++i) {
        const float a = 1.5708f * static_cast<float>(i);
        RoleBase* f = Spawn(i == 0 ? RoleKingType::Kalto : RoleKingType::Tevrin,
                            {9 * std::cos(a), 0, 9 * std::sin(a) + (i == 2 ? 0.5f : 0.0f)}, i == 0);
        if (i > 0) battle_test::Passive(f);
    }
    const squeeze::Rules rules = Quick(5, 10);
    SafeZone* zone = Zone(rules);
    bool ended = false;
    // Closed at 15 s; there every second costs at least 0.13 of the maximum,
    // so nobody lasts 8 s more.
    while (!ended && zone->PlaySeconds() < rules.limit + rules.shrink + 8) {
        Frames(1);
        ended = EventManager::CurGameStat() == GameStatType::EndGame;
    }
    EXPECT_TRUE(ended) << "still going at " << zone->PlaySeconds() << " s";
    EXPECT_GT(zone->PlaySeconds(), rules.limit) << "nobody fell before the squeeze";
}

TEST_F(SafeZoneTest, SurvivalCountsSecondsOfPlayNotOfPauses) {
    SafeZone* zone = Zone(Quick(600, 60));
    MapManager::Instance()->mMapObject = &zone->object();
    PlayUntil(zone, 0.5);
    RoleBase* player = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
    RoleBase* rival = Spawn(RoleKingType::Garrak, {4, 0, 0}, false);
    battle_test::Passive(rival);
    auto rec = Record(player);
    EXPECT_NEAR(rec->_bornPlay, 0.5, 1e-6) << "born on the match clock";

    PlayUntil(zone, 1.5);
    EventManager::GameRun(GameStatType::PauseGame);
    Frames(180);  // three paused seconds
    EventManager::GameRun(GameStatType::ContinueGame);
    PlayUntil(zone, 2.5);
    roster->SetRole_Kill_OtherRole(rival->MRoleID(), player->MRoleID());
    EXPECT_NEAR(rec->SurvivedPlay(zone->PlaySeconds()), 2.0, 0.02) << "the pause is no survival";
    PlayUntil(zone, 4.0);
    EXPECT_NEAR(rec->SurvivedPlay(zone->PlaySeconds()), 2.0, 0.02) << "out: the count stands";

    // A revival puts it back in: its survival runs on.
    roster->RoleAfreshGame(player->MRoleID(), &player->object());
    PlayUntil(zone, 5.0);
    EXPECT_NEAR(rec->SurvivedPlay(zone->PlaySeconds()), 4.5, 0.02);
    MapManager::Instance()->mMapObject.Reset();
}

TEST_F(SafeZoneTest, TheAreaStartsAsWideAsEachShippedArenasWallsAllow) {
    RegisterDecorationComponents();
    rt::RegisterShatterComponents();
    ASSERT_TRUE(ResourcesManager::Instance()->LoadTemplateFolderNow("Prefabs"));
    MapManager* maps = MapManager::Instance();
    // The first two are squares, the third a twelve-sided ring: their walls'
    // inner faces are 15 units from the middle; on the ring the segments'
    // corners, where two meet, stand a little further in.
    struct Case {
        const char* name;
        float low, high;
    };
    for (Case c : {Case{"Map_01", 14.95f, 15.05f}, Case{"Map_02", 14.95f, 15.05f}, Case{"Map_03", 14.7f, 15.0f}}) {
        const char* name = c.name;
        SCOPED_TRACE(name);
        rt::SceneObject* map = PoolManager::Instance()->GetPrefabs(name, true);
        ASSERT_NE(map, nullptr);
        map->transform().setPosition(glm::vec3(0.0f));
        rt::Physics::SyncTransforms();
        maps->mMapObject = map;
        const float r = maps->MeasureArenaRadius();
        EXPECT_GE(r, c.low);
        EXPECT_LE(r, c.high);
        rt::Destroy(map);
        Frames(1);
    }
    maps->mMapObject.Reset();
    EXPECT_EQ(maps->MeasureArenaRadius(), MapManager::kOpenArenaRadius) << "no walls: the default";
}

}  // namespace
