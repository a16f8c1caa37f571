#pragma once
// One fighter's statistics for a match: identity, kills, props, experience,
// damage dealt and taken, spawn and death times.

#include "data/GameEnums.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

#include <cstdint>
#include <string>
#include <vector>

struct BirthRoleData {
    std::string _id;
    int _roleType = 0;
    std::string _playerName;
    RoleKingType roleKing = RoleKingType::Kalto;
    std::string _icon_pck;
    std::string _icon_res;
    float _get_exp = 0.0f;
    int _get_item = 0;
    int _roleSkillNumber = 0;
    std::vector<std::string> _roleSkillId;
    std::string _beKill_id;
    float _atk_output = 0.0f;    // damage dealt: what the victims lost, after their defence
    float _beHit_damage = 0.0f;
    bool _isMainRole = false;
    rt::Ref<rt::SceneObject> _obj;
    std::int64_t _startConvertTime = -1;  // Unix seconds at the spawn
    std::int64_t _endConvertTime = -1;    // Unix seconds at the death
    // Seconds of play (the match clock: not while paused, in the background
    // or before the match runs) at the spawn and when it went out (-1: still in).
    double _bornPlay = 0.0;
    double _outPlay = -1.0;
    // Seconds of play survived up to `now` (the match clock's reading).
    double SurvivedPlay(double now) const { return (_outPlay >= 0.0 ? _outPlay : now) - _bornPlay; }

    void SetBirthRoleData(const std::string& icon_pck, const std::string& icon_res) {
        _icon_pck = icon_pck;
        _icon_res = icon_res;
    }
    void SetBirthRoleData(const std::string& beKill_id) { _beKill_id = beKill_id; }
    // Adds the given count but appends one id per call: (1, "a") then (2, "b") leave a count of 3
    // and two ids.
    void SetBirthRoleData(int roleSkillNumber, const std::string& skillOtherId) {
        _roleSkillNumber += roleSkillNumber;
        _roleSkillId.push_back(skillOtherId);
    }
    // Expects the amounts of one event, not totals: (10, 0) then (5, 3) leave 15 dealt and 3
    // taken.
    void SetBirthRoleData(float atk_output, float beHit_damage) {
        _atk_output += atk_output;
        _beHit_damage += beHit_damage;
    }
};
