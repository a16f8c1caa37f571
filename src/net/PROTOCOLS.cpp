/*
 * Serves the backend's base address from the current settings and decides, by the path's exact
 * text, which calls travel encoded.
 */
#include "net/PROTOCOLS.h"

#include "net/NetSettings.h"

const std::string& PROTOCOLS::PROTOCOL_URL() { return NetSettings::Current().serverUrl; }

bool PROTOCOLS::IsEncoded(std::string_view path) {
    // "fission/vd" and "/fission/vd" are different texts, so each needs its own entry.
    for (const char* p : {game, end, fission, vd, themefission, Lottery, revival, Attr, fission_deduct, fission_vd,
                          mall_buy, mall_refresh, box_open, ranking_get, Sign, fission_drop, Buy}) {
        if (path == p) return true;
    }
    return false;
}
