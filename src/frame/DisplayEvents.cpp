/*
 * A generic lambda stamps the id and side, since the records share those field names but no base
 * type.
 */
#include "frame/DisplayEvents.h"

void FighterDisplayRecords::SetFighter(const std::string& roleId, bool isMainRole) {
    auto set = [&](auto& record) {
        record.mRoleID = roleId;
        record.mIsMainRole = isMainRole;
    };
    set(bar);
    set(hp);
    set(barMove);
    set(touch);
    set(charge);
    set(levelExp);
    set(roguelike);
    set(pickupHint);
    set(damage);
}
