#pragma once
// The two-channel event bus: game-flow events (which also remember the current
// game state) and in-battle display events, each carrying its own record
// (frame/DisplayEvents.h).
// Raising calls the listeners at once, on the caller's stack.

#include "platform/core/Object.h"

#include <glm/vec3.hpp>

#include <string>
#include <typeinfo>
#include <vector>

enum class GameStatType {
    LoadPrefabs = 0,
    LoadPrefabs_Ok = 1,
    LoginServer = 2,
    InitMap = 3,
    StartGame = 4,
    RunGame = 5,
    PauseGame = 6,
    ContinueGame = 7,
    AfreshGame = 8,
    EndGame = 9,
    EndGame_Ok = 10,
    ResultGame = 11,
};

enum class GameEventType {
    GameIn_touch = 0,
    GameIn_SetBar = 1,
    GameIn_HP = 2,
    GameIn_HPMove = 3,
    GameIn_ChargeBar = 4,
    GameIn_LevelExp = 5,
    GameIn_Roguelike = 6,
    GameIn_SkillRole = 7,
    GameIn_SkillRoleNumber = 8,
    GameIn_ShowRoleNumber = 9,
    GameIn_PropsTiShi = 10,
    GameIn_PropsBeHit = 11,
    Update_AllSceneMoney = 12,
    LanguageChanged = 13,  // the text table changed language: views show their texts again
    GameIn_Squeeze = 14,   // the match clock: time to the squeeze, or to the safe area's end
};

const char* EnumName(GameStatType t);
const char* EnumName(GameEventType t);

// Overhead bar scale of a fighter at distance d from the player's hero.
float BarSizeForDistance(bool isMainRole, float distance);

// The untyped argument of a handler: a pointer to anything, or nothing.
class EventArg {
public:
    EventArg() = default;
    EventArg(std::nullptr_t) {}
    template <typename T>
    EventArg(T* p) : ptr_(p), type_(&typeid(T)) {}
    template <typename T>
    T* As() const {
        return (ptr_ && *type_ == typeid(T)) ? static_cast<T*>(const_cast<void*>(ptr_)) : nullptr;
    }
    bool empty() const { return ptr_ == nullptr; }

private:
    const void* ptr_ = nullptr;
    const std::type_info* type_ = nullptr;
};

// A handler: one method of one target object. Two handlers are equal when
// they call the same method on the same target, so a handler made afresh for
// unregistering finds the registered one.
//   EventDele::Of<&RoleBase::RunGameFun>(this)
class EventDele {
public:
    EventDele() = default;
    template <auto Method, typename T>
    static EventDele Of(T* target) {
        EventDele d;
        d.target_ = target;
        d.invoke_ = &Trampoline<Method, T>;
        return d;
    }
    void operator()(EventArg arg) const {
        if (invoke_) invoke_(target_, arg);
    }
    explicit operator bool() const { return invoke_ != nullptr; }
    friend bool operator==(const EventDele& a, const EventDele& b) {
        return a.target_ == b.target_ && a.invoke_ == b.invoke_;
    }

private:
    template <auto Method, typename T>
    static void Trampoline(void* target, EventArg arg) {
        (static_cast<T*>(target)->*Method)(arg);
    }
    void* target_ = nullptr;
    void (*invoke_)(void*, EventArg) = nullptr;
};

// The listeners and the current state live in EventManager.cpp, written only there.
class EventManager {
public:
    // The last game-flow event raised (LoadPrefabs before any).
    static GameStatType CurGameStat();
    // Listeners registered now (tests and diagnostics).
    static std::size_t ListenerCount(GameStatType type);
    static std::size_t ListenerCount(GameEventType type);

    static void GameOn(GameStatType type, EventDele dele);
    static void GameOff(GameStatType type, EventDele dele);
    static void GameRun(GameStatType type, EventArg obj = {});

    // False (with an error line) when an equal handler is already registered for `type`.
    static bool GameEventOn(GameEventType type, rt::Object* caller, EventDele dele);
    static void GameEventOff(GameEventType type, rt::Object* caller, EventDele dele);
    static void GameEventRun(GameEventType type, EventArg obj = {});
    // Raises the display event a record belongs to (Record::kType) with it.
    template <typename Record>
    static void Raise(const Record& record) {
        GameEventRun(Record::kType, &record);
    }

    // Forgets every listener and the current state (tests only; the game never clears the bus).
    static void ResetForTests();
};
