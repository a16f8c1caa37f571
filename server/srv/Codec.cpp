/*
 * Decodes request parameters and offers small text, number, hash and random-id helpers.
 * DecodeParams splits a query, percent-decodes each piece and, when a member named _r is present,
 * Base64-decodes it and has FlatObjectReader add the JSON members to the outer ones. Params
 * refuses a repeated name, and that one check catches repeats inside the JSON and between the JSON
 * and the query. The number and entry parsers answer bad input with nullopt, while RandomId throws
 * when it gets no random bytes.
 */
#include "srv/Codec.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace srv {

namespace {
const std::string kEmpty;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The caller passes no surrogates and nothing above 0x10FFFF. U+20AC takes the three-byte branch:
// 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C, giving E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr const char* kTooManyParams = "参数太多";

// A strict reader for the encoded form's JSON: one flat object whose member
// values are all strings. Anything else (nesting, numbers, trailing text,
// repeated members) is refused, because unescaped values from older clients
// would otherwise smuggle in extra members.
class FlatObjectReader {
public:
    FlatObjectReader(std::string_view text, size_t maxMembers) : s_(text), maxMembers_(maxMembers) {}

    // Members go into out as they are read, so on failure out is left partly filled and must be
    // dropped, as DecodeParams does. A comma must be followed by another name, so a trailing comma
    // is refused.
    bool Read(Params& out, std::string& error) {
        SkipSpace();
        if (!Eat('{')) return Fail(error, "编码参数不是JSON对象");
        SkipSpace();
        if (Eat('}')) return Finish(error);
        for (;;) {
            SkipSpace();
            std::string name, value;
            if (!ReadString(name)) return Fail(error, "编码参数JSON格式错误");
            SkipSpace();
            if (!Eat(':')) return Fail(error, "编码参数JSON格式错误");
            SkipSpace();
            if (pos_ >= s_.size() || s_[pos_] != '"') return Fail(error, "编码参数的值必须是字符串");
            if (!ReadString(value)) return Fail(error, "编码参数JSON格式错误");
            // Counts what out held before as well, so carried-over outer members use up the same
            // limit.
            if (out.Pairs().size() >= maxMembers_) return Fail(error, kTooManyParams);
            if (!out.Add(std::move(name), std::move(value))) return Fail(error, "参数重复");
            SkipSpace();
            if (Eat(',')) continue;
            if (Eat('}')) return Finish(error);
            return Fail(error, "编码参数JSON格式错误");
        }
    }

private:
    bool Finish(std::string& error) {
        SkipSpace();
        if (pos_ != s_.size()) return Fail(error, "编码参数JSON格式错误");
        return true;
    }
    static bool Fail(std::string& error, const char* why) {
        error = why;
        return false;
    }
    void SkipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
    }
    bool Eat(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool ReadHex4(uint32_t& v) {
        if (pos_ + 4 > s_.size()) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            int h = HexValue(s_[pos_++]);
            if (h < 0) return false;
            v = v * 16 + static_cast<uint32_t>(h);
        }
        return true;
    }
    // Needs the opening quote at pos_ and consumes the closing one; text that ends first is a
    // failure. Raw control characters below 0x20 are refused, as JSON wants them escaped.
    bool ReadString(std::string& out) {
        if (!Eat('"')) return false;
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) return false;
            char e = s_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp;
                    if (!ReadHex4(cp)) return false;
                    // A high surrogate must be followed at once by an escaped low one. D83D DE00
                    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Alone, either half is
                    // refused, since UTF-8 cannot encode it.
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t lo;
                        if (!Eat('\\') || !Eat('u') || !ReadHex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return false;
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    std::string_view s_;
    size_t maxMembers_;
    size_t pos_ = 0;
};
}  // namespace

bool Params::Add(std::string name, std::string value) {
    if (Has(name)) return false;
    pairs_.emplace_back(std::move(name), std::move(value));
    return true;
}

bool Params::Has(std::string_view name) const {
    for (const auto& p : pairs_)
        if (p.first == name) return true;
    return false;
}

const std::string& Params::Get(std::string_view name) const {
    for (const auto& p : pairs_)
        if (p.first == name) return p.second;
    return kEmpty;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must be inside the text: "%2F" gives 2 * 16 + 15 = 47, a slash, while
        // "%2" or "%zz" is copied as it stands. '+' is not turned into a space, so the Base64 in
        // _r keeps it.
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = HexValue(text[i + 1]);
            int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Takes the standard alphabet with full padding only. Each group of 4 characters gives 3 bytes,
// less one for each '='; "TQ==" has pad 2 and yields the single byte 'M'. Empty text decodes to an
// empty string, not nullopt.
std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            if (c == '=') {
                // Padding only at the very end, and only in the last two places.
                if (i + 4 != text.size() || k < 2) return std::nullopt;
                v[k] = 0;
                ++pad;
            } else {
                if (pad > 0) return std::nullopt;
                v[k] = Base64Value(c);
                if (v[k] < 0) return std::nullopt;
            }
        }
        uint32_t n = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                     (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
        out += static_cast<char>((n >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(n & 0xFF);
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One or two bytes are left over. For 'M', n is 0x4D0000: the indexes 19 and 16 give "TQ", and
    // two '=' fill the group.
    if (i < bytes.size()) {
        uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > s.size()) return false;
        for (int k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Each code point must use its shortest form: C0 80 would give 0 in two bytes and is
        // refused. Surrogates and values above 0x10FFFF are refused too.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

DecodeResult DecodeParams(std::string_view query, bool allowRepeatedToken, size_t maxParams) {
    DecodeResult result;
    // Counted before anything is decoded: each name is compared with every
    // earlier one, so a body of thousands of names would cost milliseconds.
    if (static_cast<size_t>(std::count(query.begin(), query.end(), '&')) >= maxParams) {
        // n pieces hold n - 1 separators: with maxParams 3, two '&' pass and three are refused,
        // even if a piece is empty.
        result.error = kTooManyParams;
        return result;
    }
    Params outer;
    size_t start = 0;
    while (start <= query.size()) {
        size_t amp = query.find('&', start);
        if (amp == std::string_view::npos) amp = query.size();
        std::string_view piece = query.substr(start, amp - start);
        start = amp + 1;
        if (piece.empty()) {
            if (amp == query.size()) break;
            continue;
        }
        size_t eq = piece.find('=');
        // Without '=' eq is npos, so the whole piece is the name and the value is empty. Splitting
        // comes before decoding, so an encoded %3D or %26 stays inside its name or value.
        std::string name = PercentDecode(piece.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : PercentDecode(piece.substr(eq + 1));
        if (!IsValidUtf8(name) || !IsValidUtf8(value)) {
            result.error = "参数不是有效的UTF-8文本";
            return result;
        }
        if (outer.Has(name)) {
            // An exact repeat of the token is dropped; a different second value is still an error.
            if (allowRepeatedToken && name == "token" && outer.Get("token") == value) continue;
            result.error = "参数重复";
            return result;
        }
        outer.Add(std::move(name), std::move(value));
    }

    if (!outer.Has("_r")) {
        result.params = std::move(outer);
        return result;
    }

    const std::string& r = outer.Get("_r");
    if (r.size() < 4) {
        result.error = "编码参数格式错误";
        return result;
    }
    // The first four characters are skipped without being looked at; the size check above keeps
    // substr in range.
    auto bytes = Base64Decode(std::string_view(r).substr(4));
    if (!bytes) {
        result.error = "编码参数Base64格式错误";
        return result;
    }
    if (!IsValidUtf8(*bytes)) {
        result.error = "参数不是有效的UTF-8文本";
        return result;
    }
    Params inner;
    // Outer members other than the filler stay (the token travels there).
    for (const auto& [name, value] : outer.Pairs())
        if (name != "_r") inner.Add(name, value);
    // The reader adds to the outer members, so a JSON member named like one of them, such as
    // token, is refused as a repeat instead of replacing it. A _r inside the JSON is not decoded
    // again.
    FlatObjectReader reader(*bytes, maxParams);
    if (!reader.Read(inner, result.error)) return result;
    for (const auto& [name, value] : inner.Pairs()) {
        if (!IsValidUtf8(value)) {
            result.error = "参数不是有效的UTF-8文本";
            return result;
        }
    }
    result.params = std::move(inner);
    return result;
}

// out starts with '/', so back() is valid at once and a path without a leading slash gains one:
// "api//x" becomes "/api/x" and empty text "/". A single trailing slash stays.
std::string CollapseSlashes(std::string_view path) {
    std::string out = "/";
    for (char c : path) {
        if (c == '/' && out.back() == '/') continue;
        out += c;
    }
    return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Length is not secret here; the content is compared without early exit.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    // The shorter text reads as zeros past its end, so only the length flag in diff keeps "a" from
    // equalling "a" followed by a zero byte.
    size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= x ^ y;
    }
    return diff == 0;
}

// Finds the code by plain search, not by parsing. The key must start at offset 16 or less, and end
// - k includes the key's own 8 bytes, so a code of up to 24 characters is returned. Anything else
// gives an empty text.
std::string AnswerCode(std::string_view body) {
    static constexpr std::string_view kKey = "\"code\":\"";
    size_t k = body.find(kKey);
    if (k == std::string_view::npos || k > 16) return "";
    size_t end = body.find('"', k + kKey.size());
    return end == std::string_view::npos || end - k > 32 ? "" : std::string(body.substr(k + kKey.size(), end - k - kKey.size()));
}

// bytes counts random bytes, not characters: 24 give 32 characters, 18 give 24. '-' and '_' stand
// in for '+' and '/', and padding is cut, so the id can go in a cookie or URL unescaped.
std::string RandomId(int bytes) {
    std::string raw(static_cast<size_t>(bytes), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1)
        throw std::runtime_error("no secure random source");
    std::string b64 = Base64Encode(raw);
    std::string out;
    for (char c : b64) {
        if (c == '=') break;
        out += c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return out;
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char d : digest) {
        out += kHex[d >> 4];
        out += kHex[d & 15];
    }
    return out;
}

// Takes an optional '-' and digits, the whole text or nothing: "+5", " 5" and "-" are refused. A
// value outside int64_t makes from_chars report an error and gives nullopt, not a clipped number.
std::optional<int64_t> ParseInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

// The scan lets through only digits and at most one dot, so signs, exponents and the "inf" and
// "nan" that from_chars would accept never reach it.
std::optional<double> ParseDecimal(std::string_view text) {
    if (text.empty() || text.size() > 40) return std::nullopt;
    bool dot = false, digit = false;
    for (char c : text) {
        if (c == '.') {
            if (dot) return std::nullopt;
            dot = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "12.00" fails ParseInt, splits at the dot into 12 and "00", and gives 12; "12.5" is refused
// rather than rounded. "5." passes with no digits after the dot, ".0" does not.
std::optional<int64_t> ParseIntegralAmount(std::string_view text) {
    if (auto v = ParseInt(text)) return v;
    size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    auto whole = ParseInt(text.substr(0, dot));
    if (!whole) return std::nullopt;
    std::string_view frac = text.substr(dot + 1);
    for (char c : frac)
        if (c != '0') return std::nullopt;
    return whole;
}

// Splits at the first ':'; a second one lands in the amount and fails there. " 3 : 20.0" gives 3
// and 20.
std::optional<Entry> ParseEntry(std::string_view text) {
    std::string t = Trim(text);
    size_t colon = t.find(':');
    if (colon == std::string::npos) return std::nullopt;
    auto code = ParseInt(Trim(std::string_view(t).substr(0, colon)));
    auto amount = ParseIntegralAmount(Trim(std::string_view(t).substr(colon + 1)));
    if (!code || !amount) return std::nullopt;
    return Entry{*code, *amount};
}

// Empty text is a valid empty list, but an empty item is an error: after "1:2," start equals
// t.size(), the loop runs once more and ParseEntry refuses the empty piece. One bad entry discards
// the whole list.
std::optional<std::vector<Entry>> ParseEntries(std::string_view text) {
    std::vector<Entry> out;
    std::string t = Trim(text);
    if (t.empty()) return out;
    size_t start = 0;
    while (start <= t.size()) {
        size_t comma = t.find(',', start);
        if (comma == std::string::npos) comma = t.size();
        auto e = ParseEntry(std::string_view(t).substr(start, comma - start));
        if (!e) return std::nullopt;
        out.push_back(*e);
        start = comma + 1;
    }
    return out;
}

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
    return std::string(text.substr(b, e - b));
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so a two-byte character adds 1. The
// result is right only for valid UTF-8.
size_t CodePointCount(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace srv
