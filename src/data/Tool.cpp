/*
 * Stateless helpers that parse JSON text and numbers, format times, fold indices, roll percentages
 * and work out directions. Bad input comes back as nullopt, a fallback or empty text. The
 * direction helpers go through SafeNormalize, so a zero-length input yields zero instead of NaN.
 */
#include "data/Tool.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

const rt::Json* Hashtable::Value(std::string_view key) const {
    auto it = json_.find(key);
    return it == json_.end() ? nullptr : &*it;
}

std::optional<Hashtable> Tool::AnalayJsonString(std::string_view jsonStr, std::string* error) {
    if (jsonStr.empty()) return Hashtable();
    auto json = rt::ParseJsonObject(jsonStr, error);
    if (!json) return std::nullopt;
    return Hashtable(std::move(*json));
}

std::optional<rt::Json> Tool::AnalayJsonStringToJArray(std::string_view jsonStr, std::string* error) {
    if (jsonStr.empty()) return std::nullopt;
    return rt::ParseJsonArray(jsonStr, error);
}

std::int64_t Tool::ConvertDateTimeToLong(const rt::LocalTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A negative value lets mktime decide whether daylight saving applies; 0 would shift summer
    // times by the saving.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

long long Tool::ToNumber(std::string_view text, long long fallback) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars skips no leading space and takes no plus sign, so " 5" and "+5" give the fallback
    // while "-5" gives -5.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? v : fallback;
}

std::int64_t Tool::NowUnixSeconds() { return rt::GetClock().UnixSeconds(); }

std::string Tool::TimeToString(long long seconds) {
    long long hours = seconds / 3600;
    // 3725 seconds: 1 hour, then 125 / 60 = 2 minutes, leaving 5, so "01:02:05".
    long long minutes = (seconds - hours * 3600) / 60;
    long long rest = seconds - hours * 3600 - minutes * 60;
    auto part = [](long long v) {
        std::string s = std::to_string(v);
        return v <= 9 ? "0" + s : s;
    };
    return part(hours) + ":" + part(minutes) + ":" + part(rest);
}

std::string Tool::getSystemYearMousthDate() {
    rt::LocalTime t = rt::GetClock().Local();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d:%02d:%02d", t.year, t.month, t.day);
    return buf;
}

std::string Tool::NumberToString(int num) {
    static const char* const kDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    if (num < 0 || num > 9) return {};
    return kDigits[num];
}

int Tool::getIdIndex(int id, int num) {
    if (num <= 0) {
        // Folding by nothing has no answer; keep the id rather than loop forever.
        rt::LogError(rt::Cat("getIdIndex: num must be positive, got ", num));
        return id;
    }
    if (id <= num) return id;
    // Counting from zero before the remainder keeps multiples of num at num: with num 3, id 6
    // gives 5 % 3 + 1 = 3 and id 7 gives 1.
    return ((id - 1) % num) + 1;
}

bool Tool::Range0_100(float percent) { return static_cast<float>(rt::Rng().Range(0, 100)) < percent; }

glm::vec3 Tool::SafeNormalize(const glm::vec3& v) {
    float len = glm::length(v);
    // Negated so that a NaN length also returns zero.
    if (!(len > 1e-12f)) return glm::vec3(0.0f);
    return v / len;
}

// The result is the angle's cosine: 1 for the same direction, 0 for perpendicular, -1 for
// opposite.
float Tool::DirAngleJudge(const glm::vec3& dir1, const glm::vec3& dir2) {
    return glm::dot(SafeNormalize(dir1), SafeNormalize(dir2));
}

glm::vec3 Tool::AngleToDir(const glm::vec3& v, float angle) {
    glm::quat q = glm::angleAxis(glm::radians(angle), glm::vec3(0, 1, 0));
    glm::vec3 r = q * v;
    // Flattened before normalising, so the result keeps unit length on the ground.
    r.y = 0.0f;
    return SafeNormalize(r);
}
