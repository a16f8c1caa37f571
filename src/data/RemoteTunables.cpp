/*
 * Turns the text of remote settings into typed values and tells why a text is refused. From and
 * CheckAppSettings both expand the same setting list and pass each text through Accept, which
 * parses it, tests its range and then applies the setting's own rule. From keeps a field's initial
 * value when its text is refused, while CheckAppSettings records an issue. Both pair the list with
 * kEntries by a running position, so the two must have the same order.
 */
#include "data/RemoteTunables.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace tunables {

// Like the other rules here, returns an empty Reason to accept and a Chinese and English text to
// refuse.
Reason CameraDoesNotYaw(const Floats3& angles) {
    if (angles[1] == 0) return {};
    return {"y必须为0(触摸方向假定相机不偏航)", "y must be 0 (touch directions assume the camera does not yaw)"};
}

Reason FollowRateUpToOne(const Floats2& teleport) {
    if (teleport[1] > 0 && teleport[1] <= 1) return {};
    return {"followrate必须大于0且不超过1", "followrate must be above 0 and at most 1"};
}

Reason WholeNumber(const float& value) {
    if (value == std::floor(value)) return {};
    return {"需要整数", "needs a whole number"};
}

Reason MinNotAboveMax(const Span& span) {
    if (span.max >= span.min) return {};
    return {"最大值不能小于最小值", "max cannot be below min"};
}

// Looks only at the prefix, because Parse has already checked the "code:amount" shape by the time
// a rule runs. "1000:50" passes; "3000:50" and "10001:5" are refused.
Reason PaidInCoinsOrDiamonds(const std::string& entry) {
    if (entry.rfind("1000:", 0) == 0 || entry.rfind("2000:", 0) == 0) return {};
    return {"需要 \"1000或2000:数量\"", "needs \"1000 or 2000:amount\""};
}

}  // namespace tunables

namespace {

using namespace tunables;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Writes the shortest text that reads back as the same double, so a limit of 0.5 shows as "0.5" in
// a message.
std::string Number(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// ---- shapes: text to value (false with the reason) ---------------------------------

bool Parse(std::string_view text, float& out, Reason& why) {
    auto v = cfg::ParseStrictFloat(text);
    if (!v) {
        why = {"不是数字: " + Quoted(text), "not a number: " + Quoted(text)};
        return false;
    }
    out = *v;
    return true;
}

bool Parse(std::string_view text, int& out, Reason& why) {
    auto v = cfg::ParseStrictInt(text);
    if (!v) {
        why = {"需要整数: " + Quoted(text), "needs a whole number: " + Quoted(text)};
        return false;
    }
    out = *v;
    return true;
}

// Parses exactly N pieces separated by semicolons, and writes `out` only when all of them are
// good.
template <typename T, std::size_t N>
bool Parse(std::string_view text, std::array<T, N>& out, Reason& why) {
    auto pieces = cfg::SplitPieces(text, ';');
    std::array<T, N> v{};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // A bad piece among the first N is reported ahead of a wrong count. Pieces past N are not
        // parsed but still count, so with N = 2 the text "1;2;x" gets the count message.
        if (i < N && !Parse(pieces[i], v[i], why)) return false;
    }
    if (pieces.size() != N) {
        const bool whole = std::is_same_v<T, int>;
        why = {"需要" + std::to_string(N) + "个以;分隔的" + (whole ? "整数" : "数字"),
               "needs " + std::to_string(N) + (whole ? " whole numbers" : " numbers") + " separated by ;"};
        return false;
    }
    out = v;
    return true;
}

// Accepts "5:3" too; the order of the two ends is left to MinNotAboveMax.
bool Parse(std::string_view text, Span& out, Reason& why) {
    auto parts = cfg::SplitPieces(text, ':');
    // The size test guards the indexing, and a wrong number of parts ends in the same refusal as a
    // bad number.
    auto a = parts.size() == 2 ? cfg::ParseStrictInt(parts[0]) : std::nullopt;
    auto b = parts.size() == 2 ? cfg::ParseStrictInt(parts[1]) : std::nullopt;
    if (!a || !b) {
        why = {"需要 \"最小:最大\" 两个整数", "needs two whole numbers \"min:max\""};
        return false;
    }
    out = {*a, *b};
    return true;
}

// An entity entry, "code:amount" with a whole amount of at least 0.
bool Parse(std::string_view text, std::string& out, Reason& why) {
    auto parts = cfg::SplitPieces(text, ':');
    auto code = parts.size() == 2 ? cfg::ParseStrictInt(parts[0]) : std::nullopt;
    auto amount = parts.size() == 2 ? cfg::ParseStrictInt(parts[1]) : std::nullopt;
    if (!code || !amount || *amount < 0) {
        why = {"需要 \"代码:数量\"", "needs \"code:amount\""};
        return false;
    }
    out = std::string(text);
    return true;
}

// Cannot fail: exactly "1" is true and any other text is false.
bool Parse(std::string_view text, bool& out, Reason&) {
    out = text == "1";
    return true;
}

// ---- ranges ----------------------------------------------------------------------------

void Numbers(float v, std::vector<double>& out) { out.push_back(v); }
// The Numbers overloads flatten a value into the list that InRange tests, so one pair of limits
// covers each element of an array and both ends of a span.
void Numbers(int v, std::vector<double>& out) { out.push_back(v); }
template <typename T, std::size_t N>
void Numbers(const std::array<T, N>& v, std::vector<double>& out) {
    for (T x : v) out.push_back(x);
}
void Numbers(const Span& v, std::vector<double>& out) {
    out.push_back(v.min);
    out.push_back(v.max);
}
// Strings and bools add no numbers, so the limits of their entries have no effect.
void Numbers(const std::string&, std::vector<double>&) {}
void Numbers(bool, std::vector<double>&) {}

// Stops at the first number outside the limits, which are inclusive, and words the reason by which
// limits are finite. With min 0 and an infinite max, -1 gives "cannot be negative"; with 1 and 5
// it gives "must be 1 to 5".
bool InRange(const Entry& e, const std::vector<double>& numbers, Reason& why) {
    for (double v : numbers) {
        if (v >= e.min && v <= e.max) continue;
        if (e.min == e.max) {
            why = {"必须为" + Number(e.min), "must be " + Number(e.min)};
        } else if (std::isfinite(e.min) && std::isfinite(e.max)) {
            why = {"必须为" + Number(e.min) + "到" + Number(e.max), "must be " + Number(e.min) + " to " + Number(e.max)};
        } else if (std::isfinite(e.min)) {
            why = e.min == 0 ? Reason{"不能为负数", "cannot be negative"}
                             : Reason{"不能小于" + Number(e.min), "cannot be below " + Number(e.min)};
        } else {
            why = {"不能大于" + Number(e.max), "cannot be above " + Number(e.max)};
        }
        return false;
    }
    return true;
}

// A value of T from the setting's text as config-check accepts it; nullopt with the reason.
template <typename T>
std::optional<T> Accept(const Entry& e, std::string_view text, Rule<T> rule, Reason& why) {
    T value{};
    if (!Parse(text, value, why)) return std::nullopt;
    std::vector<double> numbers;
    Numbers(value, numbers);
    if (!InRange(e, numbers, why)) return std::nullopt;
    // A setting without a rule passes a null one. Rules run last, so they see only values that are
    // parsed and in range.
    if (rule) {
        why = rule(value);
        if (why.Refused()) return std::nullopt;
    }
    return value;
}

// The setting's text, or nullopt when the key is absent.
std::optional<std::string> SettingText(const rt::Json& settings, std::string_view key) {
    // Settings that are not an object make every key look absent, so From then returns its initial
    // values.
    if (!settings.is_object()) return std::nullopt;
    auto it = settings.find(key);
    if (it == settings.end()) return std::nullopt;
    return rt::TextForm(*it);
}

}  // namespace

RemoteTunables RemoteTunables::From(const rt::Json& settings) {
    RemoteTunables t;
    std::size_t i = 0;
    auto read = [&](auto& field, auto rule) {
        using T = std::decay_t<decltype(field)>;
        const Entry& e = kEntries[i];
        std::optional<std::string> text = SettingText(settings, e.key);
        // The raw text is kept even when it is refused below.
        t.texts_[i] = text.value_or("");
        tunables::Given given = tunables::Given::Absent;
        // Empty text counts as absent, not bad.
        if (text && !text->empty()) {
            Reason why;
            std::optional<T> value = Accept<T>(e, *text, rule, why);
            given = value ? tunables::Given::Read : tunables::Given::Bad;
            if (value) field = std::move(*value);
        }
        t.given_[i] = given;
        // Must advance once per setting, whatever the outcome, or later fields would read the
        // wrong entry.
        ++i;
    };
#define ARENA_REMOTE_TUNABLE_READ(field, key, type, value, lo, hi, rule, ...) \
    read(t.field, static_cast<Rule<type>>(rule));
    ARENA_REMOTE_TUNABLES(ARENA_REMOTE_TUNABLE_READ)
#undef ARENA_REMOTE_TUNABLE_READ
    return t;
}

namespace cfg {

bool CheckAppSettings(const rt::Json& settings, IssueList& issues) {
    // The result compares against this count, so issues already in the list do not make the check
    // fail.
    const std::size_t before = issues.Size();
    if (!settings.is_object()) {
        issues.Add({"app_setting", "", "", "远程设置不是JSON对象", "the remote settings are not a JSON object"});
        return false;
    }
    std::size_t i = 0;
    // `typed` is a null pointer that only carries the setting's type and is never dereferenced.
    auto check = [&](auto* typed, auto rule) {
        using T = std::remove_pointer_t<decltype(typed)>;
        // Advances here because the early returns below would otherwise skip it.
        const Entry& e = kEntries[i++];
        std::optional<std::string> text = SettingText(settings, e.key);
        std::string key(e.key);
        if (!text) {
            issues.Add({"app_setting", "", key, "缺少该设置", "setting missing"});
            return;
        }
        // Empty text passes unparsed only where the entry allows a blank.
        if (text->empty() && e.blank) return;
        Reason why;
        if (!Accept<T>(e, *text, rule, why)) issues.Add({"app_setting", "", key, why.zh, why.en});
    };
#define ARENA_REMOTE_TUNABLE_CHECK(field, key, type, value, lo, hi, rule, ...) \
    check(static_cast<type*>(nullptr), static_cast<Rule<type>>(rule));
    ARENA_REMOTE_TUNABLES(ARENA_REMOTE_TUNABLE_CHECK)
#undef ARENA_REMOTE_TUNABLE_CHECK
    return issues.Size() == before;
}

}  // namespace cfg
