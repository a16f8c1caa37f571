// The text helpers of the request layer and the network settings.

#include "net/NetCodec.h"
#include "net/NetSettings.h"
#include "platform/core/Paths.h"
#include "platform/http/SecureRandom.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

// Compares the codec helpers with exact strings and takes the network settings through their
// loading order. Settings are built in three steps: LoadFile, then ApplyFlag for each flag, then
// Validate, with later values replacing earlier ones. The first two steps reject what they cannot
// read or do not know, while Validate judges the values. Each failure is reported as false
// together with an error text.
TEST(NetCodec, Base64MatchesTheStandardVectors) {
    // The lengths run through all three padding cases. The last two pairs reach the top of the
    // alphabet: FF FE splits into 63, 63, 56, giving "//4=", and FB EF into 62, 62, 60, giving
    // "++8=", so the URL variant of the alphabet would fail.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}, {"\xfb\xef", "++8="}};
    for (const auto& [in, out] : cases) EXPECT_EQ(NetCodec::base64Encode(in), out) << in;
    // UTF-8 bytes are encoded whole (中 = E4 B8 AD).
    EXPECT_EQ(NetCodec::base64Encode("中"), "5Lit");
}

TEST(NetCodec, PercentEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(NetCodec::PercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(NetCodec::PercentEncode("a b&c=d+e%f#g/h?i"), "a%20b%26c%3Dd%2Be%25f%23g%2Fh%3Fi");
    EXPECT_EQ(NetCodec::PercentEncode("中国"), "%E4%B8%AD%E5%9B%BD");
    // The explicit length carries the zero byte into the string; built from the bare literal it
    // would be empty.
    EXPECT_EQ(NetCodec::PercentEncode(std::string("\0\x7f", 2)), "%00%7F");
}

TEST(NetCodec, JsonEscapingRoundTripsThroughAParser) {
    // The tail would close the value and add a member x if its quotes went through unescaped,
    // which is why the parsed object must have exactly one member.
    const std::string nasty = std::string("q\"b\\s/\n\t\x01 中") + "\",\"x\":\"y";
    std::string json = "{\"v\":\"" + NetCodec::JsonEscape(nasty) + "\"}";
    auto parsed = rt::ParseJsonObject(json);
    ASSERT_TRUE(parsed.has_value()) << json;
    EXPECT_EQ(parsed->size(), 1u);
    EXPECT_EQ((*parsed)["v"], nasty);
}

TEST(NetCodec, SecretsAreRedactedInLogText) {
    EXPECT_EQ(NetCodec::RedactSecrets(R"({"code":"0","token":"abc123","x":1})"), R"({"code":"0","token":"***","x":1})");
    // Repeats the parameter so that replacing only the first occurrence would fail.
    EXPECT_EQ(NetCodec::RedactSecrets("token=abc&token=abc&v=1"), "token=***&token=***&v=1");
    EXPECT_EQ(NetCodec::RedactSecrets("plain text"), "plain text");
    // Only demands that the start of the token is gone, leaving the exact form of the short text
    // open.
    EXPECT_EQ(NetCodec::RedactToken("abcdef").find("abc"), std::string::npos);
}

TEST(SecureRandom, DigitsAreDigitsAndDiffer) {
    std::string a = rt::SecureRandomDigits(32), b = rt::SecureRandomDigits(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789"), std::string::npos);
    // Two equal draws of 32 digits have a chance of 1 in 10^32, so this does not fail by accident.
    EXPECT_NE(a, b);
}

TEST(NetSettings, TheFileOverridesDefaultsAndFlagsOverrideTheFile) {
    testing_support::TempDir dir;
    std::string path = rt::Paths::Join(dir.path(), NetSettings::kFileName);
    const std::string ca = rt::Paths::Join(dir.path(), "ca.pem");
    // The file has to exist because Validate refuses a path that cannot be found; the opening line
    // alone is enough for it here.
    ASSERT_TRUE(rt::WriteTextFileAtomic(ca, "-----BEGIN CERTIFICATE-----\n"));
    ASSERT_TRUE(rt::WriteTextFileAtomic(
        path, R"({"server":"https://game.example/api","access_key":"FileKey000001","ca_file":")" + ca + R"("})"));
    NetSettings s;
    std::string error;
    ASSERT_TRUE(s.LoadFile(path, error)) << error;
    // Applied after LoadFile, so the flag's key replaces the one from the file.
    ASSERT_TRUE(s.ApplyFlag("--access-key", "FlagKey000001", error));
    ASSERT_TRUE(s.ApplyFlag("--sdk-event-url", "https://events.example/", error));
    ASSERT_TRUE(s.Validate(error)) << error;
    // The file gives the address without a final slash and the setting ends up with one, so paths
    // can be appended directly.
    EXPECT_EQ(s.serverUrl, "https://game.example/api/");
    EXPECT_EQ(s.accessKey, "FlagKey000001");
    EXPECT_EQ(s.caFile, ca);
    // No login address was set, so it falls back to the server address, while the event address
    // keeps its own value.
    EXPECT_EQ(s.SdkLoginBase(), "https://game.example/api/");
    EXPECT_EQ(s.SdkEventBase(), "https://events.example/");
    // A missing file is no error.
    NetSettings d;
    EXPECT_TRUE(d.LoadFile(rt::Paths::Join(dir.path(), "none.json"), error));
    EXPECT_TRUE(d.Validate(error)) << error;
    EXPECT_TRUE(d.serverUrl.empty());
}

TEST(NetSettings, BadValuesAreRefused) {
    // The alphabets fail for different reasons: too short, upper case, and 36 characters with a
    // repeated and b missing.
    struct Case {
        const char* flag;
        const char* value;
    } cases[] = {
        {"--server", "ftp://x/"},         {"--server", "http://a b/"},  {"--server", "http://x/#frag"},
        {"--access-key", "two words"},    {"--access-key", "k\r\nX: y"}, {"--alphabet", "abc"},
        {"--alphabet", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
        {"--alphabet", "aacdefghijklmnopqrstuvwxyz0123456789"}, {"--sdk-login-url", "game.example/"},
        {"--ca-file", "/nonexistent/ca.pem"},
    };
    for (const auto& c : cases) {
        NetSettings s;
        std::string error;
        // A known flag is accepted with any of these values; only Validate turns them down.
        ASSERT_TRUE(s.ApplyFlag(c.flag, c.value, error));
        EXPECT_FALSE(s.Validate(error)) << c.flag << " " << c.value;
        EXPECT_FALSE(error.empty());
    }
    NetSettings s;
    std::string error;
    // An unknown flag already fails here, without waiting for Validate.
    EXPECT_FALSE(s.ApplyFlag("--nope", "x", error));
    testing_support::TempDir dir;
    std::string path = rt::Paths::Join(dir.path(), "bad.json");
    // Well-formed JSON with a number where text belongs is refused, unlike a missing file, which
    // counts as no settings.
    ASSERT_TRUE(rt::WriteTextFileAtomic(path, R"({"server": 5})"));
    EXPECT_FALSE(s.LoadFile(path, error));
    ASSERT_TRUE(rt::WriteTextFileAtomic(path, "{not json"));
    EXPECT_FALSE(s.LoadFile(path, error));
}
