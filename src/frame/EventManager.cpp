/*
 * Keeps two listener tables, one for game states and one for display events, and calls their
 * handlers synchronously in registration order. GameRun also records the current state, while
 * GameEventRun changes no state and skips listeners whose owner has been destroyed. Both tables
 * are file-wide and have no lock, so registering and raising must stay on one thread.
 */
#include "frame/EventManager.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct DisplayEntry {
    EventDele dele;
    rt::Ref<rt::Object> owner;  // reads empty once the owner is destroyed
    // Kept apart from owner because an empty reference alone cannot tell a destroyed owner from
    // one that was never given.
    bool hasOwner = false;
};

std::map<GameStatType, std::vector<EventDele>> EventDeleDic;
GameStatType mCurGameStat = GameStatType::LoadPrefabs;
// Entries in registration order; a removal closes the gap.
std::map<GameEventType, std::vector<DisplayEntry>> UserInfoEventDeleDic;

}  // namespace

GameStatType EventManager::CurGameStat() { return mCurGameStat; }

std::size_t EventManager::ListenerCount(GameStatType type) {
    auto it = EventDeleDic.find(type);
    return it == EventDeleDic.end() ? 0 : it->second.size();
}

std::size_t EventManager::ListenerCount(GameEventType type) {
    auto it = UserInfoEventDeleDic.find(type);
    return it == UserInfoEventDeleDic.end() ? 0 : it->second.size();
}

const char* EnumName(GameStatType t) {
    // Indexed by the enum's numeric value, so the names must follow the enumerators' order; a
    // value past the table gives "?".
    static const char* const kNames[] = {"LoadPrefabs", "LoadPrefabs_Ok", "LoginServer", "InitMap",
                                         "StartGame",   "RunGame",        "PauseGame",   "ContinueGame",
                                         "AfreshGame",  "EndGame",        "EndGame_Ok",  "ResultGame"};
    auto i = static_cast<std::size_t>(t);
    return i < std::size(kNames) ? kNames[i] : "?";
}

const char* EnumName(GameEventType t) {
    static const char* const kNames[] = {"GameIn_touch",          "GameIn_SetBar",       "GameIn_HP",
                                         "GameIn_HPMove",         "GameIn_XuLiBar",      "GameIn_LevelExp",
                                         "GameIn_Roguelike",      "GameIn_SkillRole",    "GameIn_SkillRoleNumber",
                                         "GameIn_ShowRoleNumber", "GameIn_PropsTiShi",   "GameIn_PropsBeHit",
                                         "Update_AllSceneMoney",  "LanguageChanged",     "GameIn_Squeeze"};
    auto i = static_cast<std::size_t>(t);
    return i < std::size(kNames) ? kNames[i] : "?";
}

float BarSizeForDistance(bool isMainRole, float d) {
    if (isMainRole) return 1.0f;
    if (d > 20.0f) return 0.3f;
    // Linear between the two ends, meeting both without a jump: 5 gives 1.0, 12.5 gives 0.3 + 0.7
    // * 7.5 / 15 = 0.65, and 20 gives 0.3.
    if (d >= 5.0f) return 0.3f + 0.7f * (20.0f - d) / 15.0f;
    return 1.0f;
}

// Unlike GameEventOn, this accepts duplicates: a handler added twice runs twice, and each GameOff
// removes only the earliest copy.
void EventManager::GameOn(GameStatType type, EventDele dele) { EventDeleDic[type].push_back(dele); }

void EventManager::GameOff(GameStatType type, EventDele dele) {
    auto& list = EventDeleDic[type];
    auto it = std::find(list.begin(), list.end(), dele);
    if (it != list.end()) list.erase(it);
}

void EventManager::GameRun(GameStatType type, EventArg obj) {
    // Set before the dispatch, so handlers that ask CurGameStat see the new state.
    mCurGameStat = type;
    auto& list = EventDeleDic[type];
    // By index, re-reading the length: a handler added during the dispatch is
    // called in it; one removed shifts the later ones forward.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Copied out first, because a handler that registers another can reallocate the list while
        // it is running.
        EventDele d = list[i];
        d(obj);
    }
}

bool EventManager::GameEventOn(GameEventType type, rt::Object* caller, EventDele dele) {
    auto& entries = UserInfoEventDeleDic[type];
    for (const auto& e : entries) {
        // Only the handler is compared, not the caller, so the same handler under a second owner
        // is refused as well.
        if (e.dele == dele) {
            rt::LogError(rt::Cat("事件重复注册-->>>", EnumName(type)));
            return false;
        }
    }
    entries.push_back({dele, rt::Ref<rt::Object>(caller), caller != nullptr});
    return true;
}

void EventManager::GameEventOff(GameEventType type, rt::Object* /*caller*/, EventDele dele) {
    auto& entries = UserInfoEventDeleDic[type];
    auto it = std::find_if(entries.begin(), entries.end(), [&](const DisplayEntry& e) { return e.dele == dele; });
    if (it != entries.end()) entries.erase(it);
}

void EventManager::GameEventRun(GameEventType type, EventArg obj) {
    auto& entries = UserInfoEventDeleDic[type];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DisplayEntry& e = entries[i];
        // Skipped entries stay in the list, and ListenerCount still counts them, until
        // GameEventOff removes them.
        if (!e.hasOwner || !e.owner) continue;  // no owner, or the owner is gone
        // Copied before the call, since the reference e may dangle once the handler adds or
        // removes a listener.
        EventDele d = e.dele;
        d(obj);
    }
}

void EventManager::ResetForTests() {
    EventDeleDic.clear();
    UserInfoEventDeleDic.clear();
    mCurGameStat = GameStatType::LoadPrefabs;
}
