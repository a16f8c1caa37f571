/*
 * Checks the text handling a request needs before a game call can use it: percent-decoding,
 * Base64, the two parameter forms read by DecodeParams, and small parsers for paths, amounts and
 * item lists. The tests call free functions directly, with no server or store, so they share no
 * state and can run in any order. A refusal is a result that tests false, and for parameters an
 * error text comes with it.
 */
#include "srv/Codec.h"

#include <gtest/gtest.h>

using namespace srv;

// A percent sign without two hex digits after it passes through as text; "%4" is the case where
// the input ends too soon. Decoding works on bytes, so three escapes make one Chinese character.
TEST(ServerCodec, PercentDecodingKeepsPlusAndBrokenEscapes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a%41b", "aAb"}, {"a+b", "a+b"}, {"100%", "100%"}, {"%zz", "%zz"}, {"%4", "%4"},
        {"%E4%B8%AD", "中"}, {"%26%3D%22%25", "&=\"%"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentDecode(c.in), c.out) << c.in;
}

TEST(ServerCodec, Base64RoundTripAndRefusals) {
    for (std::string s : {"", "a", "ab", "abc", "{\"t\":\"1700000000\",\"stage\":\"0\"}", "\xff\x00\x10"}) {
        auto back = Base64Decode(Base64Encode(s));
        ASSERT_TRUE(back) << s;
        EXPECT_EQ(*back, s);
    }
    // A fixed text catches an encoder and decoder that agree with each other but not with standard
    // Base64.
    EXPECT_EQ(*Base64Decode("eyJ0IjoiMTcwMDAwMDAwMCIsInN0YWdlIjoiMCJ9"), "{\"t\":\"1700000000\",\"stage\":\"0\"}");
    for (const char* bad : {"abc", "ab=c", "a===", "ab$d", "ab c", "YQ==YQ=="}) EXPECT_FALSE(Base64Decode(bad)) << bad;
}

TEST(ServerCodec, PlainFormSplitsAtFirstEqualsAndRefusesRepeats) {
    auto r = DecodeParams("token=T&t=1700000000&id=5&x=a=b&empty=&flag", false, 32);
    ASSERT_TRUE(r.params) << r.error;
    EXPECT_EQ(r.params->Get("token"), "T");
    EXPECT_EQ(r.params->Get("id"), "5");
    EXPECT_EQ(r.params->Get("x"), "a=b");
    EXPECT_EQ(r.params->Get("empty"), "");
    EXPECT_TRUE(r.params->Has("flag"));

    // With the second argument false, a repeated name refuses the whole request even if both
    // values agree.
    EXPECT_FALSE(DecodeParams("id=1&id=2", false, 32).params);
    EXPECT_FALSE(DecodeParams("token=T&token=T", false, 32).params);
    // The table call sends the token twice; only an identical repeat passes.
    EXPECT_TRUE(DecodeParams("token=T&token=T&version=V&v=V", true, 32).params);
    EXPECT_FALSE(DecodeParams("token=T&token=U", true, 32).params);
    // The text is checked after decoding: "%FF%FE" itself is plain ASCII.
    EXPECT_FALSE(DecodeParams("n=%FF%FE", false, 32).params) << "invalid UTF-8 is refused";
}

TEST(ServerCodec, EncodedFormDecodesTheBase64Object) {
    std::string json = R"({"t":"1700000000","stage":"0","nick":"a\"b\\c\u4e2d"})";
    // The four characters "k3x9" are filler to be skipped; the Base64 starts right after them.
    auto r = DecodeParams("token=T&_r=k3x9" + Base64Encode(json), false, 32);
    ASSERT_TRUE(r.params) << r.error;
    EXPECT_EQ(r.params->Get("token"), "T");
    EXPECT_EQ(r.params->Get("t"), "1700000000");
    EXPECT_EQ(r.params->Get("stage"), "0");
    EXPECT_EQ(r.params->Get("nick"), "a\"b\\c中");
    EXPECT_FALSE(r.params->Has("_r"));
}

TEST(ServerCodec, EncodedFormIsParsedStrictly) {
    const char* bad[] = {
        R"({"a":"1","a":"2"})",          // repeated member (injection through an unescaped quote)
        R"({"a":"x","token":"other"})",  // overriding the outer token
        R"({"a":1})",                    // not a string
        R"({"a":{"b":"c"}})",            // nested
        R"({"a":"1"} trailing)",
        R"({"a":"1",})",
        R"(["a"])",
        R"({"a":"unterminated)",
        R"({"a":"\q"})",
    };
    // Each text is wrapped in valid filler and Base64, so the refusal must come from reading the
    // JSON.
    for (const char* json : bad) {
        auto r = DecodeParams(std::string("token=T&_r=abcd") + Base64Encode(json), false, 32);
        EXPECT_FALSE(r.params) << json;
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_FALSE(DecodeParams("token=T&_r=abc", false, 32).params) << "shorter than the filler";
    EXPECT_FALSE(DecodeParams("token=T&_r=abcd!!!!", false, 32).params) << "bad Base64";
    EXPECT_TRUE(DecodeParams("token=T&_r=abcd" + Base64Encode("{}"), false, 32).params);
}

TEST(ServerCodec, PathsAndNumbers) {
    EXPECT_EQ(CollapseSlashes("//fission/vd"), "/fission/vd");
    EXPECT_EQ(CollapseSlashes("/api///mall//buy"), "/api/mall/buy");
    EXPECT_EQ(CollapseSlashes("user/login"), "/user/login");

    EXPECT_EQ(ParseIntegralAmount("500"), 500);
    EXPECT_EQ(ParseIntegralAmount("500.0"), 500);
    EXPECT_EQ(ParseIntegralAmount("500.000000"), 500);
    // The last value has twenty digits and overflows 64 bits.
    for (const char* bad : {"", "500.5", "5e2", " 5", "abc", ".0", "99999999999999999999"})
        EXPECT_FALSE(ParseIntegralAmount(bad)) << bad;
    EXPECT_EQ(ParseEntry("1000:500.0"), (Entry{1000, 500}));
    EXPECT_FALSE(ParseEntry("1000"));
    auto list = ParseEntries("13001:1, 11005:2");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    // An empty text is a valid empty list, while an empty entry between commas refuses the list.
    EXPECT_TRUE(ParseEntries("")->empty());
    EXPECT_FALSE(ParseEntries("1000:1,,"));

    EXPECT_TRUE(ConstantTimeEquals("ArenaDevKey01", "ArenaDevKey01"));
    EXPECT_FALSE(ConstantTimeEquals("ArenaDevKey01", "ArenaDevKey02"));
    EXPECT_FALSE(ConstantTimeEquals("ArenaDevKey01", "ArenaDevKey0"));
    std::string id = RandomId(16);
    // Sixteen bytes are 128 bits, which take 22 characters of six bits without padding.
    EXPECT_EQ(id.size(), 22u);
    EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
    EXPECT_NE(RandomId(16), id);
}
