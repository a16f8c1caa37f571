/*
 * Pins down how configuration text becomes typed values: first the bare parsers for whole numbers,
 * floats and lists of up to three floats, then the reader that takes fields out of one JSON
 * object. The parser tests walk a table of texts with the expected verdict and number. The reader
 * tests share one pattern: parse a small object, bind a reader to it with a table name, a row name
 * and an issue list, read fields into local variables, then look at what the list collected.
 */
#include "schema/ConfigFields.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Both ends of the int range are accepted, and one step past the top is refused instead of
// wrapping: "2147483647" reads, "2147483648" does not. The lowest value is spelled -2147483647 - 1
// because 2147483648 by itself does not fit an int.
TEST(ConfigNumbers, IntegersMustBeWholeDecimalNumbers) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"12", true, 12},          {"-3", true, -3},        {"+7", true, 7},          {"0", true, 0},
        {"2147483647", true, 2147483647},                  {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},  {"99999999999", false, 0}, {"2.5", false, 0},      {"3.0", false, 0},
        {"", false, 0},            {"-", false, 0},         {" 12", false, 0},        {"12 ", false, 0},
        {"1e3", false, 0},         {"0x10", false, 0},      {"abc", false, 0},
    };
    for (const auto& c : cases) {
        auto v = cfg::ParseStrictInt(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
        // A refused text has no number to compare, and a text accepted by mistake has already
        // failed the check above.
        if (v && c.ok) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(ConfigNumbers, FloatsUseThePointWhateverTheLocale) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Overflow counts as a refusal: 1e999 lies beyond the float range and must not come back as
    // infinity.
    const Case cases[] = {
        {"1.5", true, 1.5f}, {"-2", true, -2.0f}, {"+0.25", true, 0.25f}, {"3e2", true, 300.0f},
        {"1,5", false, 0},   {"", false, 0},      {"1.5x", false, 0},     {"nan", false, 0},
        {"inf", false, 0},   {"1e999", false, 0},
    };
    for (const auto& c : cases) {
        auto v = cfg::ParseStrictFloat(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
        if (v && c.ok) {
            EXPECT_FLOAT_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(ConfigNumbers, AnimationSpeedTripleFillsInOrderAndRefusesAFourth) {
    struct Case {
        const char* text;
        bool ok;
        float a, b, c;
    };
    const Case cases[] = {
        {"1.2;0.8", true, 1.2f, 0.8f, 0},
        {"1", true, 1, 0, 0},
        {"1;2;3", true, 1, 2, 3},
        {"1;2;3;4", false, 0, 0, 0},
        {"1;;3", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"1;x", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The nines show which places the parser writes. For "1" the result must be 1, 0, 0, so
        // places the text leaves out are cleared, not left at 9.
        float out[3] = {9, 9, 9};
        std::string why;
        EXPECT_EQ(cfg::ParseFloatTriple(c.text, out, &why), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(out[0], c.a) << c.text;
            EXPECT_FLOAT_EQ(out[1], c.b) << c.text;
            EXPECT_FLOAT_EQ(out[2], c.c) << c.text;
        } else {
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
}

TEST(ConfigRowReader, NumberAndStringFormsReadAlikeAndFailuresNameTheKey) {
    auto rec = rt::ParseJsonObject(R"({"a":12,"b":"12","c":"2.5","s":7,"t":"x"})");
    ASSERT_TRUE(rec);
    cfg::IssueList issues;
    cfg::RowReader r(*rec, "theme", "5", issues, /*stopAtFirst=*/false);
    int a = 0, b = 0, c = 0;
    std::string s, missing;
    r.Int("a", a);
    r.Int("b", b);
    r.Str("s", s);
    // Checked before the two failing reads, so that the later false is known to come from them.
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 12);
    EXPECT_EQ(s, "7");
    // "2.5" is present but not whole, while "nope" is absent; both end up as issues, in the order
    // of the reads.
    r.Int("c", c);
    r.Str("nope", missing);
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(issues.Size(), 2u);
    EXPECT_EQ(issues.Items()[0].table, "theme");
    EXPECT_EQ(issues.Items()[0].row, "5");
    EXPECT_EQ(issues.Items()[0].key, "c");
    EXPECT_EQ(issues.Items()[1].key, "nope");
}

TEST(ConfigRowReader, AnOptionalColumnKeepsItsDefaultWhenAbsentAndIsCheckedWhenPresent) {
    auto rec = rt::ParseJsonObject(R"({"given":"4.5","bad":"lots"})");
    ASSERT_TRUE(rec);
    cfg::IssueList issues;
    cfg::RowReader r(*rec, "propsConfig", "4", issues, /*stopAtFirst=*/false);
    // The default is whatever the variable holds before the call, here 30.
    float absent = 30, given = 30, bad = 30;
    r.OptionalFloat("absent", absent);
    r.OptionalFloat("given", given);
    EXPECT_TRUE(r.ok());
    EXPECT_FLOAT_EQ(absent, 30.0f);
    EXPECT_FLOAT_EQ(given, 4.5f);
    r.OptionalFloat("bad", bad);
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(issues.Size(), 1u);
    EXPECT_EQ(issues.Items()[0].key, "bad");
}

TEST(ConfigRowReader, StopAtFirstKeepsOneIssue) {
    auto rec = rt::ParseJsonObject(R"({"a":"x"})");
    ASSERT_TRUE(rec);
    cfg::IssueList issues;
    cfg::RowReader r(*rec, "items", "1", issues, /*stopAtFirst=*/true);
    // Both reads would fail on their own, as "a" holds text and "b" is absent, so a single issue
    // shows that the second one adds nothing.
    int a = 0, b = 0;
    r.Int("a", a);
    r.Int("b", b);
    EXPECT_EQ(issues.Size(), 1u);
}

}  // namespace
