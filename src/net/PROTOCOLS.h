#pragma once
// The backend's request paths. Each is appended unchanged to PROTOCOL_URL()
// (the later ones begin with '/', so their addresses carry two slashes after
// the base; the backend collapses them).

#include <string>
#include <string_view>

struct PROTOCOLS {
    // The backend's base address, ending in '/' (a setting).
    static const std::string& PROTOCOL_URL();

    static constexpr const char* user_auth = "user/auth";
    static constexpr const char* Login = "user/login";
    static constexpr const char* game = "game/start";
    static constexpr const char* end = "game/play";
    static constexpr const char* Sign = "sign/sign";
    static constexpr const char* Buy = "theme/buy";
    static constexpr const char* Equip = "theme/equip";
    static constexpr const char* share = "fission/share";
    static constexpr const char* vd = "fission/vd";
    static constexpr const char* revival = "game/revival";
    static constexpr const char* fission = "theme/fission";
    static constexpr const char* themefission = "theme/fission";
    static constexpr const char* treasure = "treasure/click";
    static constexpr const char* Config = "config/table";
    static constexpr const char* Lottery = "lottery/lottery";
    static constexpr const char* Attr = "/attr/upgrade";
    static constexpr const char* fission_vd = "/fission/vd";
    static constexpr const char* fission_deduct = "/fission/deduct";
    static constexpr const char* client_set = "/client/set";
    static constexpr const char* client_get = "/client/get";
    static constexpr const char* mall_buy = "/mall/buy";
    static constexpr const char* mall_refresh = "/mall/refresh";
    static constexpr const char* box_open = "/box/open";
    static constexpr const char* ranking_get = "/ranking/get";
    static constexpr const char* achievement_getRewards = "/achievement/getRewards";
    static constexpr const char* fission_drop = "/fission/drop";
    static constexpr const char* fission_levelreward = "/fission/levelreward";

    // Whether a path travels in the encoded form (Base64 of a JSON object).
    static bool IsEncoded(std::string_view path);
};
