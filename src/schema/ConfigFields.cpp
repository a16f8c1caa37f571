/*
 * Turns configuration text into typed values and records every refusal as an issue. RowReader's
 * getters look a key up through Find, take the value's text form and hand it to one of the strict
 * parsers; a missing key or refused text ends in Fail, which clears ok_ and adds to the caller's
 * IssueList. With stopAtFirst_ set, that cleared flag also silences every later read of the row.
 * The JSON helpers at the end turn the parser's exceptions into an empty result with a reason.
 */
#include "schema/ConfigFields.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace cfg {

std::vector<std::string_view> SplitPieces(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(sep, start);
        out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// Digits gather in a long long, so the limit can be tested before anything overflows. Leading
// zeros are accepted: "007" gives 7.
std::optional<int> ParseStrictInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The bound is one above the int maximum because the sign is applied later: "-2147483648"
        // must get through here, while "2147483648" gets through too and is refused by the range
        // test below. Stopping inside the loop keeps a very long digit string from overflowing
        // value.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> ParseStrictFloat(std::string_view text) {
    // from_chars accepts a leading '-' but not a '+', so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // from_chars knows no locale, so '.' is always the decimal point.
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // All three tests are needed: ec catches text that is no number or is out of range, the end
    // pointer catches a tail as in "1.5x", and isfinite catches "inf" and "nan", which from_chars
    // accepts.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// out is overwritten even on failure: "1;2" gives 1, 2, 0, while "1;x;3" fails and leaves 1, 0, 0.
bool ParseFloatTriple(std::string_view text, float (&out)[3], std::string* why, std::string* whyEnglish) {
    out[0] = out[1] = out[2] = 0;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(';', start);
        std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Tested before the piece is parsed, so "1;2;3;" is reported as too many numbers and
        // nothing is written past out[2].
        if (count == 3) {
            if (why) *why = "超过三个数字";
            if (whyEnglish) *whyEnglish = "more than three numbers";
            return false;
        }
        auto v = ParseStrictFloat(piece);
        if (!v) {
            if (why) *why = "不是数字: \"" + std::string(piece) + "\"";
            if (whyEnglish) *whyEnglish = "not a number: \"" + std::string(piece) + "\"";
            return false;
        }
        out[count++] = *v;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::string ConfigIssue::Line() const {
    std::string line = table;
    if (!row.empty()) line += " row " + row;
    if (!key.empty()) line += " key " + key;
    line += ": ";
    if (!english.empty()) line += english + " | ";
    line += message;
    return line;
}

// The returned pointer leads into record_, which the reader only refers to, so the record must
// outlive it. Null means the failure is already reported or reading has stopped; callers just
// return.
const rt::Json* RowReader::Find(const char* key) {
    if (stopAtFirst_ && !ok_) return nullptr;
    auto it = record_.find(key);
    if (it == record_.end()) {
        Fail(key, "缺少该键", "key missing");
        return nullptr;
    }
    return &*it;
}

// Under stopAtFirst_ only the row's first failure is added, so one bad row yields one issue.
void RowReader::Fail(const char* key, std::string message, std::string english) {
    if (stopAtFirst_ && !ok_) return;
    ok_ = false;
    issues_.Add({table_, row_, key, std::move(message), std::move(english)});
}

void RowReader::Int(const char* key, int& out) {
    const rt::Json* v = Find(key);
    if (!v) return;
    std::string text = rt::TextForm(*v);
    if (auto n = ParseStrictInt(text)) {
        out = *n;
    } else {
        Fail(key, "需要整数，实际为 \"" + text + "\"", "needs a whole number, got \"" + text + "\"");
    }
}

void RowReader::Float(const char* key, float& out) {
    const rt::Json* v = Find(key);
    if (!v) return;
    std::string text = rt::TextForm(*v);
    if (auto n = ParseStrictFloat(text)) {
        out = *n;
    } else {
        Fail(key, "需要数字，实际为 \"" + text + "\"", "needs a number, got \"" + text + "\"");
    }
}

// Looks in record_ directly because Find would report the absent key as a failure.
void RowReader::OptionalFloat(const char* key, float& out) {
    if (stopAtFirst_ && !ok_) return;
    if (record_.find(key) == record_.end()) return;
    Float(key, out);
}

void RowReader::IntAsFloat(const char* key, float& out) {
    const rt::Json* v = Find(key);
    if (!v) return;
    std::string text = rt::TextForm(*v);
    if (auto n = ParseStrictInt(text)) {
        // A float holds whole numbers exactly only up to 16777216; 16777217 becomes 16777216.
        out = static_cast<float>(*n);
    } else {
        Fail(key, "需要整数，实际为 \"" + text + "\"", "needs a whole number, got \"" + text + "\"");
    }
}

void RowReader::Str(const char* key, std::string& out) {
    const rt::Json* v = Find(key);
    if (!v) return;
    out = rt::TextForm(*v);
}

// Unlike the single-number getters, a failed read here can leave out changed.
void RowReader::Triple(const char* key, float (&out)[3]) {
    const rt::Json* v = Find(key);
    if (!v) return;
    std::string why, english;
    if (!ParseFloatTriple(rt::TextForm(*v), out, &why, &english)) Fail(key, why, english);
}

std::optional<rt::Json> SafeParseObject(std::string_view text, std::string* why) {
    try {
        return rt::ParseJsonObject(text, why);
    } catch (const rt::Json::exception& e) {
        // The reason is then the JSON library's own wording. Exceptions of other types, such as a
        // failed allocation, still pass through.
        if (why) *why = e.what();
        return std::nullopt;
    }
}

std::optional<rt::Json> SafeParseArray(std::string_view text, std::string* why) {
    try {
        return rt::ParseJsonArray(text, why);
    } catch (const rt::Json::exception& e) {
        if (why) *why = e.what();
        return std::nullopt;
    }
}

std::optional<rt::Json> TableArray(const rt::Json& value, std::string* why) {
    // The array is copied into the result, so the caller's rows do not depend on the document
    // staying alive.
    if (value.is_array()) return value;
    return SafeParseArray(rt::TextForm(value), why);
}

}  // namespace cfg
