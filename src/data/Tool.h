#pragma once
// Small functions shared by every subsystem: JSON text to tables, time and
// number formatting, the percent roll and the battle's direction helpers.

#include "platform/core/Clock.h"
#include "platform/core/Json.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The top-level members of a JSON object, by name; callers read a member's
// text form (see rt::TextForm).
class Hashtable {
public:
    Hashtable() : json_(rt::Json::object()) {}
    explicit Hashtable(rt::Json object) : json_(std::move(object)) {}

    bool ContainsKey(std::string_view key) const { return json_.contains(key); }
    // Text form of the member; empty text when absent.
    std::string operator[](std::string_view key) const { return rt::MemberText(json_, key); }
    std::string Text(std::string_view key) const { return rt::MemberText(json_, key); }
    // The member's value; nullptr when absent.
    const rt::Json* Value(std::string_view key) const;
    std::size_t Count() const { return json_.size(); }
    const rt::Json& Json() const { return json_; }

private:
    rt::Json json_;
};

class Tool {
public:
    // Empty text: an empty table. Otherwise the text must hold one JSON object;
    // anything else is a failure (nullopt) with the reason in `error`.
    static std::optional<Hashtable> AnalayJsonString(std::string_view jsonStr, std::string* error = nullptr);
    // Empty text: nothing. Otherwise the text parsed as a JSON array (nothing when it is not one).
    static std::optional<rt::Json> AnalayJsonStringToJArray(std::string_view jsonStr, std::string* error = nullptr);

    // The whole text as a decimal integer; `fallback` for empty text, anything
    // after the digits, or a value past long long.
    static long long ToNumber(std::string_view text, long long fallback);

    // Whole seconds from the Unix epoch to a local calendar time.
    static std::int64_t ConvertDateTimeToLong(const rt::LocalTime& time);
    // The current Unix time in seconds, from the game's clock.
    static std::int64_t NowUnixSeconds();
    // hh:mm:ss, each part with a leading zero below 10; hours may grow past two digits.
    static std::string TimeToString(long long seconds);
    // Today's local date as "yyyy:MM:dd".
    static std::string getSystemYearMousthDate();
    // 0..9 as the Chinese numeral; empty text otherwise.
    static std::string NumberToString(int num);
    // Folds an index into 1..num (id itself when id <= num).
    static int getIdIndex(int id, int num);
    // True with `percent` % chance (a whole number from 0..99 below percent).
    static bool Range0_100(float percent);

    static float DirAngleJudge(const glm::vec3& dir1, const glm::vec3& dir2);
    static glm::vec3 InverseVector3(const glm::vec3& dir1) { return -dir1; }
    // `v` turned about the vertical by `angle` degrees (+z toward +x), flattened and normalised.
    static glm::vec3 AngleToDir(const glm::vec3& v, float angle);
    // Normalised copy; the zero vector stays zero.
    static glm::vec3 SafeNormalize(const glm::vec3& v);
};
