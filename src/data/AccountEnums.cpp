/*
 * Turns the members of the account enums into the JSON keys of the backend's sections. Each
 * MemberName overload holds a static array of names and hands it, with the enum's number, to
 * NameOf, which does the bounds check and the lookup. Position alone links a member to its text,
 * so every array must list its names in the order of the enum's values in the header.
 */
#include "data/AccountEnums.h"

namespace {

// The array comes in by reference so that its length N is deduced; the limit follows the list and
// no separate count has to be kept.
template <std::size_t N>
std::string NameOf(int v, const char* const (&names)[N]) {
    if (v >= 0 && static_cast<std::size_t>(v) < N) return names[v];
    // With the 31 names of Account_UserType, 30 gives "level_rewarded" while 31 ends here and
    // gives "31".
    return std::to_string(v);
}

}  // namespace

// A name dropped from the middle still compiles but shifts all later ones: without "money" at 7,
// Account_UserType::money would answer "vmoney".
std::string MemberName(Account_UserType t) {
    static const char* const names[] = {
        "user_id",        "last_login_ip",  "last_login_time",    "login_times",      "first_game_time",
        "last_game_time", "game_times",     "money",              "vmoney",           "diamond",
        "vdiamond",       "max_score",      "revival",            "energy",           "energy_recovery_time",
        "video_times",    "last_video_time", "favorite_times",    "last_favorite_time", "last_action_time",
        "stage",          "equip_themes",   "get_themes",         "progress_themes",  "used_themes",
        "attrs",          "items",          "box",                "level",            "exp",
        "level_rewarded"};
    return NameOf(static_cast<int>(t), names);
}

std::string MemberName(Account_User_BaseType t) {
    static const char* const names[] = {"user_id",  "user_type",   "openid",       "unionid",       "nickname",
                                        "cnickname", "avatar",     "country",      "province",      "city",
                                        "gender",   "progress",    "scene",        "top_scene",     "invite_user",
                                        "register_time", "register_ip", "device"};
    return NameOf(static_cast<int>(t), names);
}

std::string MemberName(Account_User_SignType t) {
    static const char* const names[] = {"user_id", "sign_days", "sign_time"};
    return NameOf(static_cast<int>(t), names);
}

std::string MemberName(Account_User_MallType t) {
    static const char* const names[] = {"user_id", "suipian_products", "buyed", "refresh_time"};
    return NameOf(static_cast<int>(t), names);
}

// The day_ names at 5 to 8 follow the same order as the plain counters at 1 to 4.
std::string MemberName(Account_User_lotteryType t) {
    static const char* const names[] = {"user_id",         "free_times",      "share_times",      "video_times",
                                        "diamond_times",   "day_free_times",  "day_share_times",  "day_video_times",
                                        "day_diamond_times", "refresh_time",  "fail_times"};
    return NameOf(static_cast<int>(t), names);
}

std::string MemberName(Account_User_ShareType t) {
    static const char* const names[] = {"user_id", "date", "total", "detail"};
    return NameOf(static_cast<int>(t), names);
}

std::string MemberName(Account_User_VideoType t) {
    static const char* const names[] = {"user_id", "date", "total", "detail"};
    return NameOf(static_cast<int>(t), names);
}

std::string MemberName(Account_User_InviteType t) {
    static const char* const names[] = {"user_id",     "invite_count",       "invite_users",
                                        "expire_time", "user_rewarded_time", "number_rewarded_time"};
    return NameOf(static_cast<int>(t), names);
}

std::string MemberName(Account_User_AchievementType t) {
    static const char* const names[] = {"user_id", "level", "type", "progress"};
    return NameOf(static_cast<int>(t), names);
}

// This array starts with "id" and has "user_id" at 1; the others start with "user_id".
std::string MemberName(Account_User_BuildingType t) {
    static const char* const names[] = {"id", "user_id", "building_id", "level", "functions", "create_time",
                                        "update_time"};
    return NameOf(static_cast<int>(t), names);
}
