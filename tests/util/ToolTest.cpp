/*
 * Checks the Tool helpers against fixed inputs and results: JSON text read into tables and arrays,
 * times and numerals as text, id folding, dates, percentage chances and direction vectors. The
 * tests use no fixture and do not depend on each other's results. Some do touch state shared by
 * the whole process, namely the time zone, the clock and the random generator. The date test puts
 * the zone and the clock back when it is done, and the chance test seeds the generator before
 * drawing from it.
 */
#include "data/Tool.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

TEST(ToolJson, EmptyTextIsAnEmptyTableAndNonObjectsAreErrors) {
    auto empty = Tool::AnalayJsonString("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Count(), 0u);
    auto t = Tool::AnalayJsonString(R"({"a":[],"b":{},"c":true,"d":"x","e":12})");
    ASSERT_TRUE(t);
    // Table values are strings: nested arrays and objects keep their JSON text, booleans become
    // capitalised words and strings lose their quotes.
    EXPECT_EQ((*t)["a"], "[]");
    EXPECT_EQ((*t)["b"], "{}");
    EXPECT_EQ((*t)["c"], "True");
    EXPECT_EQ((*t)["d"], "x");
    EXPECT_EQ((*t)["e"], "12");
    EXPECT_EQ((*t)["zz"], "");
    // Checked after the read above, so looking up a missing key must not insert it.
    EXPECT_FALSE(t->ContainsKey("zz"));
    std::string error;
    EXPECT_FALSE(Tool::AnalayJsonString("[1]", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Tool::AnalayJsonString("{oops", &error));

    // Unlike the table reader, the array reader treats empty text as a failure.
    EXPECT_FALSE(Tool::AnalayJsonStringToJArray(""));
    auto arr = Tool::AnalayJsonStringToJArray(R"([{"id":1},2])");
    ASSERT_TRUE(arr);
    EXPECT_EQ(arr->size(), 2u);
    EXPECT_FALSE(Tool::AnalayJsonStringToJArray("{}"));
}

TEST(ToolText, TimesNumeralsAndFolding) {
    struct TimeCase {
        long long s;
        const char* text;
    };
    // Hours do not wrap at 24 and may grow past two digits: 360000 s is 100 hours. 40000 s is 11 h
    // (39600 s) plus 400 s, or 6 min 40 s.
    const TimeCase times[] = {{0, "00:00:00"},       {59, "00:00:59"},      {3600, "01:00:00"},
                              {3725, "01:02:05"},    {40000, "11:06:40"},   {360000, "100:00:00"},
                              {36000 - 1, "09:59:59"}};
    for (const auto& c : times) EXPECT_EQ(Tool::TimeToString(c.s), c.text) << c.s;

    EXPECT_EQ(Tool::NumberToString(0), "零");
    EXPECT_EQ(Tool::NumberToString(7), "七");
    EXPECT_EQ(Tool::NumberToString(10), "");
    EXPECT_EQ(Tool::NumberToString(-1), "");

    struct FoldCase {
        int id, num, want;
    };
    // Ids fold into 1 to num, so a multiple gives num and not 0: 6 with 3 gives 3, and 100 with 7
    // gives 100 - 98 = 2. Id 0 stays 0.
    const FoldCase folds[] = {{7, 3, 1}, {3, 3, 3}, {0, 3, 0}, {1, 3, 1}, {4, 3, 1}, {6, 3, 3}, {100, 7, 2}};
    for (const auto& c : folds) EXPECT_EQ(Tool::getIdIndex(c.id, c.num), c.want) << c.id << "," << c.num;
    EXPECT_EQ(Tool::getIdIndex(5, 0), 5) << "a zero count must not hang";
}

// Pins the process's time zone for one test.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        // The text is copied because setenv may invalidate the pointer that getenv returned.
        if (had_) old_ = old;
        setenv("TZ", zone, 1);
        // The C library has to reread TZ before local times follow the new zone.
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Keeps an unset variable apart from one set to empty text, so each is restored as it was.
    bool had_ = false;
    std::string old_;
};

TEST(ToolTime, DatesAreTheGamesClockInTheLocalZone) {
    // POSIX zone offsets are what is added to local time to reach UTC, hence the minus sign for a
    // zone in the east.
    ScopedTimeZone zone("CST-8");  // eight hours east of UTC, no summer time
    constexpr std::int64_t kMonday4am = 1773000000;  // 2026-03-08 20:00:00 UTC = 2026-03-09 04:00 at UTC+8
    rt::SetClock(std::make_shared<rt::FixedClock>(kMonday4am));
    EXPECT_EQ(Tool::getSystemYearMousthDate(), "2026:03:09") << "the local date, a day after UTC's";
    EXPECT_EQ(Tool::NowUnixSeconds(), kMonday4am);
    const rt::LocalTime local = rt::GetClock().Local();
    EXPECT_EQ(local.hour, 4);
    EXPECT_EQ(local.weekday, 1);

    rt::LocalTime when;
    when.year = 2026;
    when.month = 3;
    when.day = 9;
    when.hour = 4;
    EXPECT_EQ(Tool::ConvertDateTimeToLong(when), kMonday4am);
    // Later tests must not see the frozen clock. The checks above are all EXPECTs, so this line is
    // reached even when one fails.
    rt::SetClock(nullptr);
    EXPECT_GT(Tool::NowUnixSeconds(), 1700000000);
}

TEST(ToolChance, ZeroNeverAndHundredAlways) {
    // The fixed seed makes the counts repeatable. The bounds for 50 leave 200 either side of the
    // expected 1000.
    rt::Rng().Seed(1);
    int hits0 = 0, hits100 = 0, hits50 = 0;
    for (int i = 0; i < 2000; ++i) {
        hits0 += Tool::Range0_100(0) ? 1 : 0;
        hits100 += Tool::Range0_100(100) ? 1 : 0;
        hits50 += Tool::Range0_100(50) ? 1 : 0;
    }
    EXPECT_EQ(hits0, 0);
    EXPECT_EQ(hits100, 2000);
    EXPECT_GT(hits50, 800);
    EXPECT_LT(hits50, 1200);
}

TEST(ToolDirections, TurningFlatteningAndCosines) {
    struct Case {
        glm::vec3 v;
        float angle;
        glm::vec3 want;
    };
    // A positive angle turns +z towards +x. Height is dropped and the rest brought to length 1, so
    // (0, 5, 2) becomes (0, 0, 1).
    const Case cases[] = {
        {{0, 0, 1}, 90, {1, 0, 0}},
        {{0, 0, 1}, -90, {-1, 0, 0}},
        {{0, 0, 1}, 180, {0, 0, -1}},
        {{0, 5, 2}, 0, {0, 0, 1}},
        {{0, 1, 0}, 45, {0, 0, 0}},  // nothing horizontal left: zero, not NaN
        {{0, 0, 0}, 30, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        glm::vec3 r = Tool::AngleToDir(c.v, c.angle);
        EXPECT_FALSE(std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z));
        EXPECT_TRUE(glm::all(glm::epsilonEqual(r, c.want, 1e-5f))) << r.x << "," << r.y << "," << r.z;
    }
    EXPECT_NEAR(Tool::DirAngleJudge({0, 0, 3}, {0, 0, 1}), 1.0f, 1e-6f);
    EXPECT_NEAR(Tool::DirAngleJudge({1, 0, 0}, {0, 0, 2}), 0.0f, 1e-6f);
    // Lengths are divided out: the dot product is -2 and the lengths multiply to 2, which gives
    // -1.
    EXPECT_NEAR(Tool::DirAngleJudge({1, 0, 1}, {-1, 0, -1}), -1.0f, 1e-6f);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(Tool::InverseVector3({1, -2, 3}), glm::vec3(-1, 2, -3), 1e-6f)));
}

}  // namespace
