#pragma once
// The records of the display events (GameEventType), one kind per event:
// raised with EventManager::Raise(record), read by a listener with
// arg.As<Record>(). A raiser owns its records and reuses them from raise to
// raise (a fighter keeps one of each, its id and side written once), so a
// raise allocates nothing; listeners read during the call and keep nothing.
// Update_AllSceneMoney carries no record.

#include "frame/EventManager.h"

#include <glm/vec3.hpp>

#include <string>

// A fighter's overhead bar shown or hidden: it joined the match, or fell.
struct FighterBarEvent {
    static constexpr GameEventType kType = GameEventType::GameIn_SetBar;
    std::string mRoleID;
    bool mIsMainRole = false;
    bool mRoleIsDie = false;
};

// A fighter's hit points as a share of its most.
struct FighterHpEvent {
    static constexpr GameEventType kType = GameEventType::GameIn_HP;
    std::string mRoleID;
    bool mIsMainRole = false;
    float mRoleHPPor = 0.0f;
};

// Where a fighter's bar goes this frame, and how large it is drawn.
struct FighterBarMoveEvent {
    static constexpr GameEventType kType = GameEventType::GameIn_HPMove;
    std::string mRoleID;
    bool mIsMainRole = false;
    glm::vec3 mRoleWorldPos{0.0f};
    float mBarSize = 0.0f;
};

// The player's finger: down (where), dragging (the direction), up.
struct TouchEvent {
    static constexpr GameEventType kType = GameEventType::GameIn_touch;
    std::string mRoleID;
    bool mIsMainRole = false;
    bool mIsTouch = false;
    glm::vec3 mTouchPos{0.0f};
    glm::vec3 mVect{0.0f};
};

// How far a fighter's charge is, 0..1.
struct ChargeBarEvent {
    static constexpr GameEventType kType = GameEventType::GameIn_ChargeBar;
    std::string mRoleID;
    bool mIsMainRole = false;
    float mChargeBar = 0.0f;
};

// A fighter's experience toward its next level, and its level.
struct LevelExpEvent {
    static constexpr GameEventType kType = GameEventType::GameIn_LevelExp;
    std::string mRoleID;
    bool mIsMainRole = false;
    float mRoleLevelExp = 0.0f;
    int mRoleLevelText = 0;
};

// The player's hero reached a level that offers an upgrade.
struct RoguelikeEvent {
    static constexpr GameEventType kType = GameEventType::GameIn_Roguelike;
    std::string mRoleID;
    bool mIsMainRole = false;
    int mRoguelike_level = 0;
};

// A fighter picked up a prop: its hint text.
struct PickupHintEvent {
    static constexpr GameEventType kType = GameEventType::GameIn_PropsTiShi;
    std::string mRoleID;
    bool mIsMainRole = false;
    std::string mPropsDesc;
};

// The damage one hit did to a fighter.
struct DamageEvent {
    static constexpr GameEventType kType = GameEventType::GameIn_PropsBeHit;
    std::string mRoleID;
    bool mIsMainRole = false;
    float mRoleBeHit = 0.0f;
};

// Who fell to whom (the kill feed).
struct KillEvent {
    static constexpr GameEventType kType = GameEventType::GameIn_SkillRole;
    std::string mKillRoleId;
    std::string mKillOtherRoleId;
};

// The roster's counts: the killer's kills (when the player's hero) and who is still in.
struct SurvivorsEvent {
    static constexpr GameEventType kType = GameEventType::GameIn_SkillRoleNumber;
    bool mIsMainRole = false;
    int mKillRoleNumber = 0;
    int mResidueRoleNumber = 0;
};

// The match clock (battle/SafeZone.h), raised when the shown second or the
// phase changes: whole seconds left until the safe area starts to shrink, then
// until it is gone; `closed` once it is.
struct SqueezeEvent {
    static constexpr GameEventType kType = GameEventType::GameIn_Squeeze;
    int secondsLeft = 0;
    bool shrinking = false;
    bool closed = false;
};

// The display records one fighter raises, one of each.
struct FighterDisplayRecords {
    FighterBarEvent bar;
    FighterHpEvent hp;
    FighterBarMoveEvent barMove;
    TouchEvent touch;
    ChargeBarEvent charge;
    LevelExpEvent levelExp;
    RoguelikeEvent roguelike;
    PickupHintEvent pickupHint;
    DamageEvent damage;

    // Writes the fighter's id and side into every record.
    void SetFighter(const std::string& roleId, bool isMainRole);
};
