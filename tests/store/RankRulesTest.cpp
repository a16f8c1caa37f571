// The leaderboard's order, places and avatars, the rank reward dialog's page,
// and which level an achievement row shows in which state.

#include "store/UIChenJiusView.h"
#include "store/UIRankView.h"
#include "store/UIUserDuanWeiView.h"

#include <gtest/gtest.h>

namespace {

// Reduces entries to their ids in list order, so one vector comparison checks both which entries
// are present and how they are arranged.
std::vector<int> Ids(const std::vector<RankClass>& v) {
    std::vector<int> out;
    for (const auto& e : v) out.push_back(e.user_id);
    return out;
}

TEST(Ranking, HighestScoreFirstAndAmongEqualScoresTheLaterReceived) {
    // ids 1..6 in the order received; 2, 3 and 5 share a score.
    std::vector<RankClass> in;
    // Sorted, these give id 4 (70), then the three 50s in reverse order of arrival (5, 3, 2), then
    // id 1 (10) and id 6 (0). A plain stable sort by descending score would leave the tie as 2, 3,
    // 5.
    const float scores[] = {10, 50, 50, 70, 50, 0};
    for (int i = 0; i < 6; ++i) in.push_back(RankClass{i + 1, "", "", "", scores[i], 0});
    EXPECT_EQ(Ids(SortRanking(in)), (std::vector<int>{4, 5, 3, 2, 1, 6}));
    EXPECT_TRUE(SortRanking({}).empty());
}

TEST(Ranking, ThePlayersEntryComesOnceFromUserRankWhateverFormTheListHas) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> ids;  // as received
    };
    // The expected order is the user_rank entry first, then the list as received, minus any entry
    // with the player's id 7. That id is dropped even when user_rank is absent, which is why the
    // last case yields only 2.
    const Case cases[] = {
        {"array with the player in it", R"({"user_rank":{"user_id":7,"score":5},"rank_list":[{"user_id":3,"score":9},{"user_id":7,"score":5}]})", {7, 3}},
        {"object of entries", R"({"user_rank":{"user_id":7},"rank_list":{"a":{"user_id":4},"b":{"user_id":5}}})", {7, 4, 5}},
        {"empty list", R"({"user_rank":{"user_id":7},"rank_list":[]})", {7}},
        {"no list", R"({"user_rank":{"user_id":7}})", {7}},
        {"entries that are not objects", R"({"user_rank":{"user_id":7},"rank_list":[1,"x",{"user_id":2}]})", {7, 2}},
        {"no own entry", R"({"rank_list":[{"user_id":7},{"user_id":2}]})", {2}},
    };
    for (const Case& c : cases) {
        auto got = ReadRanking(c.text, 7);
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(Ids(*got), c.ids) << c.name;
        // The own flag may be set only on the leading entry. In the last case the single entry is
        // id 2, so no entry carries it.
        for (size_t i = 0; i < got->size(); ++i) EXPECT_EQ((*got)[i].own, (*got)[i].user_id == 7 && i == 0) << c.name;
    }
    EXPECT_FALSE(ReadRanking("[]", 7)) << "not an object";
    EXPECT_FALSE(ReadRanking("", 7));
    // The id and score arrive as strings here and must convert to the same numeric fields. The
    // player id passed in is 0, yet the user_rank entry with id 12 is still kept.
    auto e = ReadRanking(R"({"user_rank":{"user_id":"12","nickname":"甲","avatar":"headIcon_3","score":"37.5","rank":9}})", 0);
    ASSERT_TRUE(e && e->size() == 1);
    EXPECT_EQ((*e)[0].user_id, 12);
    EXPECT_FLOAT_EQ((*e)[0].score, 37.5f);
    EXPECT_EQ((*e)[0].rank, 9);
    EXPECT_EQ((*e)[0].nickname, "甲");
}

TEST(Ranking, PlacesOneToThreeHaveTheirStyleAndTheRestShareTheFourth) {
    // The argument is a zero-based index, not the printed place: 0, 1 and 2 give styles 1, 2 and
    // 3, and from index 3 on the result stays at 4.
    const int style[] = {1, 2, 3, 4, 4, 4};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(RankPlaceStyle(i), style[i]) << "index " << i;
    EXPECT_EQ(RankPlaceStyle(99), 4);
}

TEST(Ranking, AnAvatarThatIsNoAvatarResourceShowsTheDefault) {
    EXPECT_EQ(RankAvatar("headIcon_5"), "headIcon_5");
    EXPECT_EQ(RankAvatar("https://x/y.png"), "headIcon_0");
    EXPECT_EQ(RankAvatar(""), "headIcon_0");
}

TEST(RankRewardPage, IsTheLevelIdModFivePlusOne) {
    struct Case { int id, page; };
    // Pages repeat every five levels: 4 gives 4 + 1 = 5, while 5 wraps to 0 + 1 = 1, as do 10 and
    // 30.
    for (const Case& c : {Case{1, 2}, Case{4, 5}, Case{5, 1}, Case{7, 3}, Case{10, 1}, Case{30, 1}})
        EXPECT_EQ(DuanWeiPage(c.id), c.page) << "level id " << c.id;
}

TEST(AchievementRow, ShowsTheNextLevelToClaimInItsState) {
    OrderedIndex<int, AchievementConfig> levels;
    for (int l = 1; l <= 3; ++l) {
        AchievementConfig r;
        // Ids run from 11 to 13 while the index is keyed by level 1 to 3, so the two cannot be
        // confused unnoticed.
        r.id = 10 + l;
        r.level = l;
        // Level 3's requirement of 0 exercises the percentage calculation where dividing by the
        // requirement is impossible.
        r.require_num = l == 1 ? 10 : l == 2 ? 50 : 0;
        levels.Add(l, r);
    }
    struct Case {
        const char* name;
        int claimed, progress;
        int level, state;
        double bar;
    };
    // The row shows level claimed + 1, held within 1 to 3. State 0 is still counting, 1 can be
    // claimed and 2 means everything is claimed. The bar is progress * 100 / requirement without
    // an upper limit, so 75 of 50 gives 150; it is 0 when the requirement is 0 or all levels are
    // claimed.
    const Case cases[] = {
        {"nothing claimed, counting", 0, 4, 1, 0, 40},
        {"one claimed, level 2 short of 50", 1, 40, 2, 0, 80},
        {"one claimed, level 2 reached", 1, 50, 2, 1, 100},
        {"counted past the requirement", 1, 75, 2, 1, 150},
        {"level 3 requires nothing", 2, 0, 3, 1, 0},
        {"all claimed", 3, 60, 3, 2, 0},
        {"claimed past the table", 9, 0, 3, 2, 0},
        {"negative claimed level", -1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ChenJiuRowState s = ChenJiuRowOf(levels, c.claimed, c.progress);
        ASSERT_NE(s.record, nullptr) << c.name;
        EXPECT_EQ(s.record->level, c.level) << c.name;
        EXPECT_EQ(s.state, c.state) << c.name;
        EXPECT_DOUBLE_EQ(s.bar, c.bar) << c.name;
    }
    // With no levels there is no record to point at, so callers must check record before reading
    // through it.
    EXPECT_EQ(ChenJiuRowOf({}, 0, 0).record, nullptr) << "a kind with no levels";
}

}  // namespace
