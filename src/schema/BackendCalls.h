#pragma once
// Every call the game makes to its backend, written once: the path both sides
// use, how the parameters travel, their names in the order they are sent, and
// what the answer carries. The client's request layer sends a call from its
// entry (NetManager::Send<calls::MallBuy>(done, values...), which checks the
// number of values when it compiles); the server's dispatch table takes each
// handler under an entry (srv::rules::Add), and a path no entry names is not
// a call. This header needs nothing but the standard library, so the server
// includes it too.
//
// Adding a call: one line in ARENA_BACKEND_CALLS, its handler in its family's
// file on the server (added with the entry), and the caller on the client.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace calls {

// How the parameters travel (both in the address and as the body).
enum class Form : unsigned char {
    Query,    // name=value pairs, percent-encoded
    Encoded,  // "_r=", four filler characters, then Base64 of a JSON object of strings
};

// What an accepted answer carries besides "code" and "message".
enum class Answer : unsigned char {
    Login,    // the token, "table_version", "app_setting" and every account section
    Tables,   // "configs": the configuration document
    Account,  // the sections the call changed and the call's own members ("play_id", "rewards", ...)
};

// The parameter names of a call, in the order they are sent.
struct Params {
    std::array<std::string_view, 11> names{};
    std::size_t count = 0;
    constexpr Params(std::initializer_list<std::string_view> list) {
        for (std::string_view n : list) names[count++] = n;
    }
    constexpr const std::string_view* begin() const { return names.data(); }
    constexpr const std::string_view* end() const { return names.data() + count; }
};

struct Call {
    std::string_view name;  // the entry's name, for logs and tests
    std::string_view path;  // "mall/buy": what the server dispatches on
    Form form;
    // "t" (the device's Unix seconds) goes first, before the parameters.
    bool stamped;
    // The server plays it; a call the server does not offer is refused with
    // "该功能暂未开放" (older clients still send some of them).
    bool offered;
    // The client's address for it carries a second '/' after the base, as it
    // always has ("base//mall/buy"); the server collapses repeated slashes.
    bool doubledSlash;
    Answer answer;
    Params params;
};

// X(Name, "path", Form, stamped, offered, doubledSlash, Answer, "param"...)
// "t" is not listed: `stamped` says it is sent. Every call but the login also
// sends the login token in front ("token=...&"), which is not a parameter
// either (the table call sends it a second time, as its first parameter).
#define ARENA_BACKEND_CALLS(X)                                                                                        \
    X(Login, "user/login", Query, false, true, false, Login, "code", "nickname", "avatar", "gender", "country",     \
      "province", "city", "device", "share_id", "scene", "v")                                                      \
    X(ConfigTable, "config/table", Query, false, true, false, Tables, "token", "version", "v")                       \
    X(UserAuth, "user/auth", Query, true, true, false, Account, "nickname", "avatar", "gender", "country",           \
      "province", "city")                                                                                           \
    X(GameStart, "game/start", Encoded, true, true, false, Account, "stage")                                        \
    X(GameEnd, "game/play", Encoded, true, true, false, Account, "play_id", "win", "stage", "kill", "item", "exp",  \
      "reward_entities", "drop_ids")                                                                                \
    X(Sign, "sign/sign", Encoded, true, true, false, Account, "reward_item", "reward_num", "video")                  \
    X(ThemeBuy, "theme/buy", Encoded, true, true, false, Account, "id", "consume_entities")                          \
    X(ThemeEquip, "theme/equip", Query, true, true, false, Account, "id")                                           \
    X(ThemeFission, "theme/fission", Encoded, true, false, false, Account, "id", "channel")                          \
    X(FissionShare, "fission/share", Query, true, false, false, Account)                                            \
    X(GameRevival, "game/revival", Encoded, true, false, false, Account)                                            \
    X(TreasureClick, "treasure/click", Query, true, false, false, Account)                                          \
    X(AttrUpgrade, "attr/upgrade", Encoded, true, false, true, Account)                                             \
    X(Lottery, "lottery/lottery", Encoded, true, true, false, Account, "consume_entities", "channel")                \
    X(FissionVideo, "fission/vd", Encoded, true, true, true, Account, "reward_item", "reward_num", "channel")       \
    X(FissionDeduct, "fission/deduct", Encoded, true, true, true, Account, "item", "num")                            \
    X(ClientSet, "client/set", Query, true, true, true, Account, "key", "val", "type")                              \
    X(ClientGet, "client/get", Query, true, true, true, Account)                                                    \
    X(MallBuy, "mall/buy", Encoded, true, true, true, Account, "id", "consume_entities", "channel")                 \
    X(MallRefresh, "mall/refresh", Encoded, true, true, true, Account, "consume_entities", "channel")               \
    X(BoxOpen, "box/open", Encoded, true, true, true, Account, "id", "index", "channel")                            \
    X(RankingGet, "ranking/get", Encoded, true, true, true, Account, "flag", "n")                                   \
    X(AchievementRewards, "achievement/getRewards", Query, true, true, true, Account, "type")                       \
    X(FissionDrop, "fission/drop", Encoded, true, true, true, Account, "reward_entities", "drop_ids",               \
      "consume_entities", "channel")                                                                                \
    X(LevelReward, "fission/levelreward", Query, true, true, true, Account, "level")

#define ARENA_BACKEND_CALL_ENTRY(Name, path, form, stamped, offered, slash, answer, ...) \
    inline constexpr Call Name{#Name, path, Form::form, stamped, offered, slash, Answer::answer, Params{__VA_ARGS__}};
ARENA_BACKEND_CALLS(ARENA_BACKEND_CALL_ENTRY)
#undef ARENA_BACKEND_CALL_ENTRY

#define ARENA_BACKEND_CALL_POINTER(Name, ...) &Name,
// Every call, in the order of the list.
inline constexpr const Call* kAll[] = {ARENA_BACKEND_CALLS(ARENA_BACKEND_CALL_POINTER)};
#undef ARENA_BACKEND_CALL_POINTER

// The entry of `path` ("mall/buy", no leading slash); nullptr when no call has it.
constexpr const Call* Find(std::string_view path) {
    for (const Call* c : kAll) {
        if (c->path == path) return c;
    }
    return nullptr;
}

}  // namespace calls
