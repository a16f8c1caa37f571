/*
 * Gives each account section its own enum, so that a getter such as AccountData::GetUser accepts
 * members of that section and no other. The numbers double as indices into the name arrays behind
 * MemberName, which is why they run from 0 without gaps. Adding, removing or moving a member
 * therefore means the same change at the same position in the matching array.
 */
#pragma once
// Members of the account sections; a member's name is its JSON key in the
// backend's answers (MemberName gives it).

#include <string>

// A new member belongs at the end, here 31, so that the existing numbers and their names stay
// paired.
enum class Account_UserType {
    user_id = 0,
    last_login_ip = 1,
    last_login_time = 2,
    login_times = 3,
    first_game_time = 4,
    last_game_time = 5,
    game_times = 6,
    money = 7,
    vmoney = 8,
    diamond = 9,
    vdiamond = 10,
    max_score = 11,
    revival = 12,
    energy = 13,
    energy_recovery_time = 14,
    video_times = 15,
    last_video_time = 16,
    favorite_times = 17,
    last_favorite_time = 18,
    last_action_time = 19,
    stage = 20,
    equip_themes = 21,
    get_themes = 22,
    progress_themes = 23,
    used_themes = 24,
    attrs = 25,
    items = 26,
    box = 27,
    level = 28,
    exp = 29,
    level_rewarded = 30
};

enum class Account_User_BaseType {
    user_id = 0,
    user_type = 1,
    openid = 2,
    unionid = 3,
    nickname = 4,
    cnickname = 5,
    avatar = 6,
    country = 7,
    province = 8,
    city = 9,
    gender = 10,
    progress = 11,
    scene = 12,
    top_scene = 13,
    invite_user = 14,
    register_time = 15,
    register_ip = 16,
    device = 17
};

enum class Account_User_SignType { user_id = 0, sign_days = 1, sign_time = 2 };

enum class Account_User_MallType { user_id = 0, suipian_products = 1, buyed = 2, refresh_time = 3 };

enum class Account_User_lotteryType {
    user_id = 0,
    free_times = 1,
    share_times = 2,
    video_times = 3,
    diamond_times = 4,
    day_free_times = 5,
    day_share_times = 6,
    day_video_times = 7,
    day_diamond_times = 8,
    refresh_time = 9,
    fail_times = 10
};

// Share and video have the same members but remain two types, which lets overload resolution pick
// a separate name array for each.
enum class Account_User_ShareType { user_id = 0, date = 1, total = 2, detail = 3 };
enum class Account_User_VideoType { user_id = 0, date = 1, total = 2, detail = 3 };

enum class Account_User_InviteType {
    user_id = 0,
    invite_count = 1,
    invite_users = 2,
    expire_time = 3,
    user_rewarded_time = 4,
    number_rewarded_time = 5
};

enum class Account_User_AchievementType { user_id = 0, level = 1, type = 2, progress = 3 };

// Declared for completeness; no section of the game uses it.
enum class Account_User_BuildingType {
    // The record's own id takes 0 here, so user_id is 1 rather than 0 as in the other enums.
    id = 0,
    user_id = 1,
    building_id = 2,
    level = 3,
    functions = 4,
    create_time = 5,
    update_time = 6
};

// JSON key of a member (its enum member name); a value outside the enum gives its number.
std::string MemberName(Account_UserType t);
// A scoped enum does not convert to int by itself, so the argument's type alone selects the
// overload.
std::string MemberName(Account_User_BaseType t);
std::string MemberName(Account_User_SignType t);
std::string MemberName(Account_User_MallType t);
std::string MemberName(Account_User_lotteryType t);
std::string MemberName(Account_User_ShareType t);
std::string MemberName(Account_User_VideoType t);
std::string MemberName(Account_User_InviteType t);
std::string MemberName(Account_User_AchievementType t);
std::string MemberName(Account_User_BuildingType t);
