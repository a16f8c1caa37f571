#pragma once
// Every remote tunable the game reads from the login's "app_setting", written
// once: its key (the document's spelling), its shape, its default, its range
// and what it tunes. The account snapshot reads them into one typed struct
// (RemoteTunables) whenever an answer brings "app_setting" (the login does), so
// the camera, the fighter, the map and the views read fields, never keys; and
// config-check checks a settings document against the same list
// (cfg::CheckAppSettings), so what the game reads and what the tool accepts
// cannot drift apart.
//
// The game takes a value only as config-check would accept it: of its shape
// (plain numbers, a list with all its pieces), within its range and passing
// the key's own rule. Anything else (absent, empty, malformed, out of range)
// leaves the whole default, and the tunable says which it was (Given), so a
// view can log the fallback where it uses it.
//
// Adding a tunable: one line in ARENA_REMOTE_TUNABLES, then read the field
// where it is used. Nothing else names the key.

#include "schema/ConfigFields.h"
#include "platform/core/Json.h"

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace tunables {

// A "min:max" pair of whole numbers ("1:4").
struct Span {
    int min = 0;
    int max = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

using Floats2 = std::array<float, 2>;
using Floats3 = std::array<float, 3>;
using Ints2 = std::array<int, 2>;

// Whether a tunable's value came from the settings.
enum class Given : unsigned char {
    Absent,  // no such key, or empty text: the default
    Bad,     // text that is not (wholly) a value of the shape, or out of range: the default (in the slots not read)
    Read,    // read whole
};

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// Why a value is refused, in the document's language and in English (both
// empty: it passes).
struct Reason {
    std::string zh, en;
    bool Refused() const { return !zh.empty(); }
};

// A rule of one key beyond shape and range.
template <typename T>
using Rule = Reason (*)(const T& value);

// Rules some keys add (defined in RemoteTunables.cpp).
Reason CameraDoesNotYaw(const Floats3& angles);
Reason FollowRateUpToOne(const Floats2& teleport);
Reason WholeNumber(const float& value);
Reason MinNotAboveMax(const Span& span);
Reason PaidInCoinsOrDiamonds(const std::string& entry);

// X(field, "key", type, default, min, max, rule, blank, "what it tunes")
// min and max bound every number of the value (both ends included); text
// shapes have none. `std::string` is an entity entry ("code:amount"), `bool`
// a switch ("1" on). `blank`: empty text is allowed (and means "none").
#define ARENA_REMOTE_TUNABLES(X)                                                                                       \
    X(planeTweenTime, "PlaneTweenTime", float, 0.0f, 0, kNoLimit, nullptr, true,                                       \
      "seconds a pop view grows from nothing to full size (empty: no growth)")                                         \
    X(cameraFollow, "canera_follow", tunables::Floats3, (tunables::Floats3{0.0f, -9.0f, 8.0f}), -kNoLimit, kNoLimit, nullptr, false,              \
      "battle camera's offset from the hero it follows (x;y;z)")                                                       \
    X(cameraEulerAngles, "camera_eulerAngles", tunables::Floats3, (tunables::Floats3{50.0f, 0.0f, 0.0f}), -kNoLimit, kNoLimit,             \
      CameraDoesNotYaw, false, "battle camera's rotation in degrees (x;y;z; touch directions assume y = 0)")                  \
    X(cameraFieldView, "camera_fieldView", float, 0.0f, 1, kNoLimit, WholeNumber, false,                                      \
      "battle camera's field of view in degrees (the default 0 keeps the camera's own)")                               \
    X(shakeTimeRange, "shakeTimeRange", tunables::Floats2, (tunables::Floats2{0.2f, 0.3f}), -kNoLimit, kNoLimit, nullptr, false,                  \
      "camera shake on a hit: seconds;strength")                                                                       \
    X(cameraTeleport, "camerTeleport", tunables::Floats2, (tunables::Floats2{0.2f, 0.9f}), -kNoLimit, kNoLimit, FollowRateUpToOne, false,         \
      "camera catching up after a dash: seconds;follow rate (0 < rate <= 1)")                                          \
    X(vibrateTime, "Handheld_Vibrate_Time", float, 0.3f, -kNoLimit, kNoLimit, nullptr, false,                                 \
      "seconds the phone vibrates on a hit")                                                                           \
    X(atkDelayTime, "AtkDelayTime", tunables::Ints2, (tunables::Ints2{3, 3}), 0, kNoLimit, nullptr, false,                                        \
      "ticks before a skill's hit and before its effect (skill;effect)")                                               \
    X(mapPropLengthPro, "MapProp_LengthPro", float, 0.3f, 0, 1, nullptr, false,                                               \
      "share of the arena's size within which pickups are placed")                                                     \
    X(roleRotateSp, "RoleRotateSp", float, 30.0f, -kNoLimit, kNoLimit, nullptr, false, "fighters' turning speed (checked; no fighter reads it today)")             \
    X(roleAtkMinPro, "RoleAtk_minPro", float, 0.2f, 0, 1, nullptr, false,                                                     \
      "share of an attack that always gets through the defence")                                                       \
    X(mouseJudgeMinDist, "MouseJupdeMinDist", float, 50.0f, 0, kNoLimit, nullptr, false,                                      \
      "drag length in pixels at or below which the hero stops walking")                                                \
    X(gameEndTime, "GameEndTime", int, 2, 0, kNoLimit, nullptr, false,                                                        \
      "seconds between a match's end and its result page")                                                             \
    X(matchTime, "MatckTime", tunables::Span, (tunables::Span{1, 4}), 0, kNoLimit, MinNotAboveMax, false,                                         \
      "matchmaking: seconds between two opponents joining (min:max)")                                                  \
    X(failCountDown, "FailCountDown", int, 5, 1, kNoLimit, nullptr, false,                                                    \
      "seconds the fail dialog counts down before it leaves")                                                          \
    X(mainBgSp, "MainBgSp", tunables::Floats2, (tunables::Floats2{3.0f, 1.0f}), -kNoLimit, kNoLimit, nullptr, false,                              \
      "lobby background layers' scroll speeds (front;back), taken only as a pair")                                     \
    X(rankList, "RankList", int, 0, 1, kNoLimit, nullptr, false, "entries the leaderboard asks for")                          \
    X(lotteryMoney, "LotteryMoney", std::string, "", -kNoLimit, kNoLimit, PaidInCoinsOrDiamonds, false,                       \
      "price of a wheel draw (1000 or 2000:amount)")                                                                   \
    X(signIsCheck, "SignIsCheck", bool, false, -kNoLimit, kNoLimit, nullptr, false,                                           \
      "sign-in dialog shows the doubling check box (\"1\")")                                                             \
    X(confirmDiamonds, "ConfirmDiamonds", int, 50, 0, kNoLimit, nullptr, false,                                                \
      "diamond price from which a purchase asks to be confirmed first (0: every one)")                                 \
    X(confirmCoins, "ConfirmCoins", int, 2000, 0, kNoLimit, nullptr, false,                                                    \
      "coin price from which a purchase asks to be confirmed first (0: every one)")                                 \
    X(crateKnock, "CrateKnock", tunables::Floats2, (tunables::Floats2{1.2f, 4.0f}), 0, 10, nullptr, false,                     \
      "a knocked crate's slide: units per unit of knock strength;most units")                                          \
    X(matchTimeLimit, "MatchTimeLimit", int, 180, 30, 1800, nullptr, false,                                                   \
      "seconds of a match before the safe area starts to shrink")                                                      \
    X(squeezeTime, "SqueezeTime", int, 60, 5, 600, nullptr, false,                                                            \
      "seconds the safe area takes to shrink from the whole arena to nothing")                                         \
    X(squeezeDamage, "SqueezeDamage", tunables::Floats2, (tunables::Floats2{0.03f, 0.01f}), 0.001, 1, nullptr, false,          \
      "outside the safe area, share of maximum hit points lost per second as it starts;share added each second after")

// The fields' positions, for Given().
enum class Key : unsigned char {
#define ARENA_REMOTE_TUNABLE_KEY(field, ...) field,
    ARENA_REMOTE_TUNABLES(ARENA_REMOTE_TUNABLE_KEY)
#undef ARENA_REMOTE_TUNABLE_KEY
        Count
};
inline constexpr std::size_t kCount = static_cast<std::size_t>(Key::Count);

// One line of the list, without its type.
struct Entry {
    std::string_view field;
    std::string_view key;  // as the settings spell it
    double min, max;
    bool blank;  // empty text allowed
    std::string_view description;
};

#define ARENA_REMOTE_TUNABLE_ENTRY(field, key, type, value, lo, hi, rule, blank, what) \
    Entry{#field, key, lo, hi, blank, what},
inline constexpr Entry kEntries[kCount] = {ARENA_REMOTE_TUNABLES(ARENA_REMOTE_TUNABLE_ENTRY)};
#undef ARENA_REMOTE_TUNABLE_ENTRY

// The defaults, by field name (tunables::kDefault_gameEndTime); an entry's
// default is its text.
template <typename T>
struct DefaultOf {
    using type = T;
};
template <>
struct DefaultOf<std::string> {
    using type = std::string_view;
};
#define ARENA_REMOTE_TUNABLE_DEFAULT(field, key, T, value, ...) \
    inline constexpr DefaultOf<T>::type kDefault_##field = value;
ARENA_REMOTE_TUNABLES(ARENA_REMOTE_TUNABLE_DEFAULT)
#undef ARENA_REMOTE_TUNABLE_DEFAULT

}  // namespace tunables

// The remote tunables of the current login, typed. Built from "app_setting";
// each field holds the value read or its default.
struct RemoteTunables {
#define ARENA_REMOTE_TUNABLE_FIELD(field, key, type, value, ...) type field = type(tunables::kDefault_##field);
    ARENA_REMOTE_TUNABLES(ARENA_REMOTE_TUNABLE_FIELD)
#undef ARENA_REMOTE_TUNABLE_FIELD

    // Reads every tunable of the list from `settings` (key → text form).
    static RemoteTunables From(const rt::Json& settings);

    tunables::Given Given(tunables::Key key) const { return given_[static_cast<std::size_t>(key)]; }
    // The setting's text as it came ("" when absent), for log lines.
    const std::string& Text(tunables::Key key) const { return texts_[static_cast<std::size_t>(key)]; }

private:
    std::array<tunables::Given, tunables::kCount> given_{};
    std::array<std::string, tunables::kCount> texts_{};
};

namespace cfg {
// Checks a settings object ("app_setting": key → text) against the list:
// every key present, of its shape, within its range, passing its rule. One
// issue per key that fails. Returns true when none did.
bool CheckAppSettings(const rt::Json& settings, IssueList& issues);
}  // namespace cfg
