/*
 * Checks how members of a parsed JSON object turn into text, and how the parse functions refuse
 * input of the wrong kind with an empty result and a message.
 */
#include "platform/core/Json.h"

#include <gtest/gtest.h>

namespace {

struct TextFormCase {
    const char* json;
    const char* member;
    const char* text;
};

TEST(JsonTextForm, EachKindOfValueHasTheTextTheGameCompares) {
    // Null and a missing member both give empty text, so the text alone does not tell them apart.
    // Empty containers keep their brackets, and 1.0 loses its fraction.
    const TextFormCase cases[] = {
        {R"({"v":"abc"})", "v", "abc"},
        {R"({"v":"中文"})", "v", "中文"},
        {R"({"v":42})", "v", "42"},
        {R"({"v":-7})", "v", "-7"},
        {R"({"v":1.0})", "v", "1"},
        {R"({"v":0.25})", "v", "0.25"},
        {R"({"v":true})", "v", "True"},
        {R"({"v":false})", "v", "False"},
        {R"({"v":null})", "v", ""},
        {R"({"v":[]})", "v", "[]"},
        {R"({"v":{}})", "v", "{}"},
        {R"({"v":{"b":1,"a":[2,"x"]}})", "v", R"({"b":1,"a":[2,"x"]})"},
        {R"({"v":1})", "missing", ""},
    };
    for (const auto& c : cases) {
        auto j = rt::ParseJsonObject(c.json);
        ASSERT_TRUE(j) << c.json;
        EXPECT_EQ(rt::MemberText(*j, c.member), c.text) << c.json;
    }
}

TEST(JsonTextForm, NestedTextParsesAgainWithItsMemberOrder) {
    auto j = rt::ParseJsonObject(R"({"outer":{"z":1,"a":{"k":"v"}}})");
    ASSERT_TRUE(j);
    auto inner = rt::ParseJsonObject(rt::MemberText(*j, "outer"));
    ASSERT_TRUE(inner);
    // z was written before a, so an object that sorted its keys would fail here.
    EXPECT_EQ(inner->begin().key(), "z");
    EXPECT_EQ(rt::MemberText(*inner, "a"), R"({"k":"v"})");
}

TEST(JsonParse, TextThatIsNotAnObjectIsAnErrorForTheCaller) {
    const char* bad[] = {"[1,2]", "12", "\"s\"", "{", "{\"a\":}", "", "nul", "{\"n\":1e999}"};
    for (const char* text : bad) {
        // Declared inside the loop so that a message left by one text cannot pass for the next.
        std::string error;
        EXPECT_FALSE(rt::ParseJsonObject(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    EXPECT_FALSE(rt::ParseJsonArray("{}", &error));
    EXPECT_NE(error.find("array"), std::string::npos);
}

}  // namespace
