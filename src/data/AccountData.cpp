/*
 * Keeps the player's account as the server sent it, in one table per section, with typed views
 * built from the user section. The constructor reads the members that only a login carries, then
 * passes the same text to UpdateAccountData, which replaces the sections it finds, rebuilds the
 * views through SetUser_InData and then raises the money event. The text getters read the sections
 * directly, and the theme, attribute and item lookups read the views. GetSeverConfig stands apart:
 * it keeps the configuration document and hands it to DataManager.
 */
#include "data/AccountData.h"

#include "schema/ConfigFields.h"
#include "data/DataManager.h"
#include "frame/EventManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// A section arrives as a JSON object or as the text of one.
std::optional<rt::Json> AsObject(const rt::Json& value) {
    if (value.is_object()) return value;
    if (value.is_string()) return cfg::SafeParseObject(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<rt::Json> AsArray(const rt::Json& value) {
    if (value.is_array()) return value;
    if (value.is_string()) return cfg::SafeParseArray(value.get_ref<const std::string&>());
    return std::nullopt;
}

// The default covers an absent key only; a value that is present goes through TextForm whatever it
// holds.
std::string TextOr(const Hashtable& section, const std::string& key, const char* absent) {
    if (const rt::Json* v = section.Value(key)) return rt::TextForm(*v);
    return absent;
}

// Folds ASCII letters only, whatever the locale. The loop stops at the end of the shorter text, so
// the last line must find both at their end: "TRUE" matches "true", "tru" does not.
bool EqualsIgnoreCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && b[i] == '\0';
}

// The derived views need both members; a `user` section without them would
// leave the game without its hero and skins, so such a section is not taken.
bool UserSectionUsable(const rt::Json& user, std::string& why) {
    auto eq = user.find("equip_themes");
    // Asks only whether the member can be read as an object. Its entries are judged one by one in
    // SetUser_InData, which drops the bad ones without refusing the section.
    if (eq == user.end() || !AsObject(*eq)) {
        why = "equip_themes缺失或不是JSON对象";
        return false;
    }
    auto got = user.find("get_themes");
    if (got == user.end() || !AsArray(*got)) {
        why = "get_themes缺失或不是JSON数组";
        return false;
    }
    return true;
}

// Elements 3 and 120 become "3&120"; an empty array gives empty text.
std::string JoinTexts(const rt::Json& array) {
    std::string out;
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i) out += '&';
        out += rt::TextForm(array[i]);
    }
    return out;
}

}  // namespace

AccountData::AccountData(const std::string& loginText) {
    std::optional<rt::Json> login = cfg::SafeParseObject(loginText);
    // When the text gives no object these members keep their initial values, and UpdateAccountData
    // below still runs on the same text.
    if (login) {
        for (const char* key : {"day_first", "token", "table_version", "city_deny", "t"}) {
            if (!login->contains(key)) rt::LogWarn(std::string("登录数据缺少-->>>") + key);
        }
        m_day_first = rt::MemberText(*login, "day_first");
        m_token = rt::MemberText(*login, "token");
        m_table_version = rt::MemberText(*login, "table_version");
        m_city_deny = EqualsIgnoreCase(rt::MemberText(*login, "city_deny"), "true");
        m_t = rt::MemberText(*login, "t");
        std::int64_t t = 0;
        auto [end, ec] = std::from_chars(m_t.data(), m_t.data() + m_t.size(), t);
        // The whole text must be a positive number: "17x" stops before the end and is refused, as
        // is "0". The server time and the steady reading are stored together, because ServerNow
        // needs both from the same moment.
        if (ec == std::errc() && end == m_t.data() + m_t.size() && t > 0) {
            m_tUnix = t;
            m_tSteady = rt::GetClock().SteadySeconds();
        }
    }
    UpdateAccountData(loginText);
    rt::LogInfo("用户id-->>>" + GetUser(Account_UserType::user_id));
}

// Counts on from the login's time by the steady clock, so a change of the device's date does not
// move it. With a login time of 1000 taken at steady 50, a reading of 80 gives 1030. Without a
// usable login time it falls back to the device's own time.
std::int64_t AccountData::ServerNow() const {
    const rt::Clock& c = rt::GetClock();
    if (m_tUnix <= 0) return c.UnixSeconds();
    // Whole seconds passed; the difference of two large steady readings can
    // come out a hair under a whole number (30 as 29.9999999), not a second less.
    const double passed = std::max(0.0, c.SteadySeconds() - m_tSteady);
    return m_tUnix + static_cast<std::int64_t>(std::floor(passed + 1e-6));
}

// Returns false only when the text as a whole cannot be parsed. A section refused further down is
// logged and keeps its old data, while the others are still taken and the result is true.
bool AccountData::UpdateAccountData(const std::string& text) {
    std::string why;
    // Empty text is an empty answer, as the JSON helpers read it.
    std::optional<rt::Json> parsed = text.empty() ? rt::Json::object() : cfg::SafeParseObject(text, &why);
    if (!parsed) {
        rt::LogError("账号数据解析失败-->>>" + why);
        return false;
    }
    const rt::Json* answer = &*parsed;

    struct Section {
        const char* key;
        Hashtable* field;
    };
    const Section sections[] = {
        {"app_setting", &m_app_setting}, {"user", &m_user},           {"user_base", &m_user_base},
        {"user_invite", &m_user_invite}, {"user_sign", &m_user_sign}, {"user_lottery", &m_user_lottery},
        {"user_share", &m_user_share},   {"user_video", &m_user_video}, {"user_mall", &m_user_mall},
        {"user_achievement", &m_user_achievement}};
    // A section is replaced whole, not merged: a member missing from the new one is gone
    // afterwards. A section missing from the answer stays as it was.
    for (const Section& s : sections) {
        auto it = answer->find(s.key);
        if (it == answer->end()) continue;
        std::optional<rt::Json> table = AsObject(*it);
        if (!table) {
            rt::LogError(std::string("账号数据-->>>") + s.key + "不是JSON对象，保留原数据");
            continue;
        }
        if (s.field == &m_user && !UserSectionUsable(*table, why)) {
            rt::LogError("账号数据-->>>user的" + why + "，保留原数据");
            continue;
        }
        *s.field = Hashtable(std::move(*table));
        // The tunables are derived from this section, so they are rebuilt as soon as it is
        // replaced.
        if (s.field == &m_app_setting) m_tunables = RemoteTunables::From(m_app_setting.Json());
    }

    auto client = answer->find("user_client");
    // An empty array counts as nothing sent: the earlier table stays and no error is logged.
    if (client != answer->end() && rt::TextForm(*client) != "[]") {
        if (std::optional<rt::Json> table = AsObject(*client)) {
            m_user_client = Hashtable(std::move(*table));
        } else {
            rt::LogError("账号数据-->>>user_client不是JSON对象，保留原数据");
        }
    }

    // Must come before the event, so that listeners find the new views. If the answer had no user
    // section, the views are rebuilt from the one already held.
    SetUser_InData();
    EventManager::GameEventRun(GameEventType::Update_AllSceneMoney, EventArg());
    return true;
}

// Rebuilds every view from m_user alone. Each is emptied first, so a member that is missing or
// unreadable leaves its view empty rather than stale, and a bad entry is logged and skipped
// without losing its neighbours.
void AccountData::SetUser_InData() {
    const rt::Json& user = m_user.Json();
    mUser_Equip_themesDic.clear();
    if (auto it = user.find("equip_themes"); it != user.end()) {
        if (std::optional<rt::Json> equip = AsObject(*it)) {
            for (auto m = equip->begin(); m != equip->end(); ++m) {
                // JSON member names are text, so both sides go through the integer parser: "1":
                // "102" puts theme 102 under group 1.
                auto group = cfg::ParseStrictInt(m.key());
                auto theme = cfg::ParseStrictInt(rt::TextForm(m.value()));
                if (group && theme) {
                    mUser_Equip_themesDic[*group] = *theme;
                } else {
                    rt::LogWarn("equip_themes成员不是整数-->>>" + m.key());
                }
            }
        }
    }

    mUser_Get_themesDic.clear();
    if (auto it = user.find("get_themes"); it != user.end()) {
        if (std::optional<rt::Json> owned = AsArray(*it)) {
            for (const auto& e : *owned) {
                if (auto id = cfg::ParseStrictInt(rt::TextForm(e))) {
                    mUser_Get_themesDic.push_back(*id);
                } else {
                    rt::LogWarn("get_themes元素不是整数-->>>" + rt::TextForm(e));
                }
            }
        }
    }

    mUser_attrsDic.clear();
    // An empty array here means no attributes, so it is passed over without the warning below. The
    // items are treated the same way.
    if (auto it = user.find("attrs"); it != user.end() && rt::TextForm(*it) != "[]") {
        if (std::optional<rt::Json> attrs = AsObject(*it)) {
            for (auto m = attrs->begin(); m != attrs->end(); ++m) mUser_attrsDic[m.key()] = rt::TextForm(m.value());
        } else {
            rt::LogWarn("attrs不是JSON对象");
        }
    }

    mUser_itemsDic.clear();
    if (auto it = user.find("items"); it != user.end() && rt::TextForm(*it) != "[]") {
        if (std::optional<rt::Json> items = AsObject(*it)) {
            for (auto m = items->begin(); m != items->end(); ++m) {
                auto id = cfg::ParseStrictInt(m.key());
                auto count = cfg::ParseStrictInt(rt::TextForm(m.value()));
                if (id && count) {
                    mUser_itemsDic[*id] = *count;
                } else {
                    rt::LogWarn("items成员不是整数-->>>" + m.key());
                }
            }
        } else {
            rt::LogWarn("items不是JSON对象");
        }
    }

    mUser_boxList.clear();
    auto boxIt = user.find("box");
    // The box view has to stay last in this method, because its early returns would skip anything
    // placed after it.
    if (boxIt == user.end()) return;
    const std::string boxText = rt::TextForm(*boxIt);
    if (boxText == "[]" || boxText.empty()) return;
    if (boxText.front() == '[') {
        // The array may also arrive as text, in which case it is parsed first.
        std::optional<rt::Json> slots = boxIt->is_array() ? std::optional<rt::Json>(*boxIt) : cfg::SafeParseArray(boxText);
        if (!slots) return;
        for (std::size_t i = 0; i < slots->size(); ++i) {
            const rt::Json& slot = (*slots)[i];
            std::string slotText = rt::TextForm(slot);
            if (slotText == "[]" || slotText.empty() || slotText.front() != '[') continue;
            std::optional<rt::Json> parts = AsArray(slot);
            if (!parts) continue;
            // The number in front is the slot's place in the array, with empty slots counted: [[],
            // [3, 120]] gives the single entry "1&3&120".
            mUser_boxList.push_back(std::to_string(i) + "&" + JoinTexts(*parts));
        }
    } else if (boxText.front() == '{') {
        std::optional<rt::Json> slots = AsObject(*boxIt);
        if (!slots) return;
        for (auto m = slots->begin(); m != slots->end(); ++m) {
            std::optional<rt::Json> parts = AsArray(m.value());
            // A slot that is no array (or an empty one) holds no box.
            if (!parts || parts->empty()) continue;
            // In the object form the member name takes the place of the index: "2": [3, 120] gives
            // "2&3&120".
            mUser_boxList.push_back(m.key() + "&" + JoinTexts(*parts));
        }
    }
}

std::string AccountData::GetApp_setting(const std::string& key) const { return TextOr(m_app_setting, key, ""); }

namespace {

// Calls read(piece, slot) for the first n ';'-separated pieces; counts the true answers.
template <typename Read>
int ReadPieces(const std::string& text, int n, Read read) {
    int got = 0;
    std::size_t at = 0;
    // A position equal to the size is a last, empty piece, as after a closing ';'. Once the final
    // piece is read the position lies one past the size, which ends the loop.
    for (int i = 0; i < n && at <= text.size(); ++i) {
        std::size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        // The slot follows the piece's place, not the count of good ones: "1;;3" fills slots 0 and
        // 2, leaves slot 1 as the caller set it and returns 2.
        if (read(text.substr(at, end - at), i)) ++got;
        at = end + 1;
    }
    return got;
}

// Only spaces left after the number.
bool RestIsBlank(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

}  // namespace

int AccountData::ParseFloats(const std::string& text, float* out, int n) {
    return ReadPieces(text, n, [out](const std::string& piece, int i) {
        char* end = nullptr;
        float v = std::strtof(piece.c_str(), &end);
        // strtof also reads "inf" and "nan", so the finite test is needed to keep them out. A
        // refused piece leaves its slot untouched.
        if (end == piece.c_str() || !RestIsBlank(end) || !std::isfinite(v)) return false;
        out[i] = v;
        return true;
    });
}

int AccountData::ParseInts(const std::string& text, int* out, int n) {
    return ReadPieces(text, n, [out](const std::string& piece, int i) {
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old value would
        // refuse a good number.
        errno = 0;
        long v = std::strtol(piece.c_str(), &end, 10);
        // Both range tests are needed: where long is wider than int, a value can fit long without
        // ERANGE and still not fit int. "2.5" is refused too, as ".5" is left over.
        if (end == piece.c_str() || !RestIsBlank(end) || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
        out[i] = static_cast<int>(v);
        return true;
    });
}

int AccountData::GetApp_settingFloats(const std::string& key, float* out, int n) const {
    return ParseFloats(GetApp_setting(key), out, n);
}

int AccountData::GetApp_settingInts(const std::string& key, int* out, int n) const {
    return ParseInts(GetApp_setting(key), out, n);
}

float AccountData::GetApp_settingFloat(const std::string& key, float fallback) const {
    // The fallback is itself the output slot, so a missing or refused value leaves it standing.
    // Only the first piece counts: "2.5;9" gives 2.5.
    GetApp_settingFloats(key, &fallback, 1);
    return fallback;
}

int AccountData::GetApp_settingInt(const std::string& key, int fallback) const {
    GetApp_settingInts(key, &fallback, 1);
    return fallback;
}

std::string AccountData::GetUser(Account_UserType t) const { return TextOr(m_user, MemberName(t), "0"); }

std::string AccountData::GetSign(Account_User_SignType t) const { return TextOr(m_user_sign, MemberName(t), "0"); }

std::string AccountData::GetUser_Mall(Account_User_MallType t) const {
    return TextOr(m_user_mall, MemberName(t), "0");
}

std::string AccountData::GetUser_BaseStr(Account_User_BaseType t) const {
    return TextOr(m_user_base, MemberName(t), "0");
}

std::string AccountData::GetUser_Client(const std::string& key) const {
    // Until a user_client table has been taken, every key reads "0".
    return m_user_client ? TextOr(*m_user_client, key, "0") : "0";
}

std::string AccountData::GetUser_Base_Avatar() const {
    std::string avatar = TextOr(m_user_base, "avatar", "");
    // Text without this marker, such as a picture's web address, is replaced by the default icon.
    if (avatar.find("headIcon_") != std::string::npos) return avatar;
    return "headIcon_0";
}

std::string AccountData::GetUser_Base_NickName() const {
    if (m_user_base.ContainsKey("nickname")) return m_user_base.Text("nickname");
    return "神秘玩家";
}

bool AccountData::HasThemeById(int id) const {
    return std::find(mUser_Get_themesDic.begin(), mUser_Get_themesDic.end(), id) != mUser_Get_themesDic.end();
}

int AccountData::HasEquipThemeBySkinType(int skinType) const {
    auto it = mUser_Equip_themesDic.find(skinType);
    if (it != mUser_Equip_themesDic.end()) return it->second;
    // Also reached when the group's entry was dropped in SetUser_InData for not being an integer.
    rt::LogInfo(rt::Cat("HasEquipThemeBySkinType-->>不包含-->>", skinType));
    return -1;
}

std::string AccountData::GetUser_attrsByKey(const std::string& key) const {
    auto it = mUser_attrsDic.find(key);
    return it == mUser_attrsDic.end() ? "0" : it->second;
}

int AccountData::GetUser_itemsById(int id) const {
    auto it = mUser_itemsDic.find(id);
    return it == mUser_itemsDic.end() ? 0 : it->second;
}

bool AccountData::GetSeverConfig(const std::string& text) {
    std::string why;
    // Empty text is taken as an empty document and still goes on to DataManager.
    std::optional<rt::Json> config = text.empty() ? rt::Json::object() : cfg::SafeParseObject(text, &why);
    if (!config) {
        rt::LogError("配置表文档解析失败-->>>" + why);
        return false;
    }
    // Stored before DataManager is looked up, so the new document replaces the old one even when
    // the loading below fails.
    m_config = Hashtable(std::move(*config));
    DataManager* data = DataManager::Instance();
    if (!data) {
        rt::LogError("配置表加载失败-->>>没有DataManager");
        return false;
    }
    return data->SetDataManager(m_config.Json());
}
