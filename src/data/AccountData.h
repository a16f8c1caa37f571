#pragma once
// The game's copy of the account that lives on the backend. The login answer
// builds it and every accepted backend answer is merged into it section by
// section; the game never changes it otherwise. Values are read as texts: "0"
// when the section or the member is absent, so callers can parse it as 0.

#include "data/AccountEnums.h"
#include "data/RemoteTunables.h"
#include "data/Tool.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class AccountData {
public:
    // An empty snapshot: every getter answers its "absent" value.
    AccountData() = default;
    // From the login answer: the five login-only members, then the merge.
    explicit AccountData(const std::string& loginText);

    // Merges one backend answer (see the .cpp for the rules). False, with a log
    // line and no change, when the text is not a JSON object.
    bool UpdateAccountData(const std::string& text);

    const std::string& MToken() const { return m_token; }
    const std::string& MTable_version() const { return m_table_version; }
    const std::string& MDay_first() const { return m_day_first; }
    bool MCity_deny() const { return m_city_deny; }
    const std::string& MT() const { return m_t; }
    // The backend's time now (Unix seconds): the login's "t" carried forward
    // by the steady clock, so setting the device's date or time moves nothing.
    // The device clock when the login carried no usable "t".
    std::int64_t ServerNow() const;

    // Stored sections as hash tables (an empty object when never received).
    const Hashtable& Mapp_setting() const { return m_app_setting; }
    const Hashtable& Muser_lottery() const { return m_user_lottery; }
    const Hashtable& Muser_video() const { return m_user_video; }
    const Hashtable& Mconfig() const { return m_config; }
    const Hashtable& GetUser_Base() const { return m_user_base; }
    const Hashtable& GetUser_Achievement() const { return m_user_achievement; }

    // The remote tunables, typed (data/RemoteTunables.h): read again whenever
    // an answer brings "app_setting" (the login does), defaults before.
    const RemoteTunables& Tunables() const { return m_tunables; }

    // Text of a remote setting; empty when absent (the readers treat absent and
    // empty alike).
    std::string GetApp_setting(const std::string& key) const;
    // Remote settings as numbers: one number, or numbers joined by ';'. A piece
    // that is missing, empty or not wholly a number (spaces aside) is not read:
    // the single readers answer `fallback`, the list readers leave that slot
    // of `out` as it was. The list readers fill out[0..n-1] from the first n
    // pieces and answer how many they read.
    float GetApp_settingFloat(const std::string& key, float fallback) const;
    int GetApp_settingInt(const std::string& key, int fallback) const;
    int GetApp_settingFloats(const std::string& key, float* out, int n) const;
    int GetApp_settingInts(const std::string& key, int* out, int n) const;
    // The same reading of a text already in hand.
    static int ParseFloats(const std::string& text, float* out, int n);
    static int ParseInts(const std::string& text, int* out, int n);

    std::string GetUser(Account_UserType t) const;
    std::string GetSign(Account_User_SignType t) const;
    std::string GetUser_Mall(Account_User_MallType t) const;
    std::string GetUser_BaseStr(Account_User_BaseType t) const;
    std::string GetUser_Client(const std::string& key) const;
    // The avatar when it names an avatar resource ("headIcon_…"), else "headIcon_0".
    std::string GetUser_Base_Avatar() const;
    // The nickname when present, else "神秘玩家".
    std::string GetUser_Base_NickName() const;

    bool HasThemeById(int id) const;
    // The theme id equipped in the group (1 = hero in use, 1000 + hero = its skin); −1 when none.
    int HasEquipThemeBySkinType(int skinType) const;
    std::string GetUser_attrsByKey(const std::string& key) const;
    int GetUser_itemsById(int id) const;
    // The box slot entries "slot&boxId&time"; the stored list itself (the lobby pads it).
    std::vector<std::string>& GetUser_boxList() { return mUser_boxList; }

    // Parses the configuration document into Mconfig and builds the tables from it.
    // False when the text is no JSON object or a table is refused.
    bool GetSeverConfig(const std::string& text);

    // Derived views, rebuilt after every merge.
    const std::map<int, int>& MUser_Equip_themesDic() const { return mUser_Equip_themesDic; }
    const std::vector<int>& MUser_Get_themesDic() const { return mUser_Get_themesDic; }
    const std::map<std::string, std::string>& MUser_attrsDic() const { return mUser_attrsDic; }
    const std::map<int, int>& MUser_itemsDic() const { return mUser_itemsDic; }

private:
    void SetUser_InData();

    std::string m_day_first;
    std::string m_token;
    std::string m_table_version;
    bool m_city_deny = false;
    std::string m_t;
    std::int64_t m_tUnix = 0;     // "t" as a number; 0 when missing or malformed
    double m_tSteady = 0;         // the steady clock when "t" arrived

    Hashtable m_app_setting;
    RemoteTunables m_tunables;
    Hashtable m_user;
    Hashtable m_user_base;
    Hashtable m_user_invite;
    Hashtable m_user_sign;
    Hashtable m_user_lottery;
    Hashtable m_user_share;
    Hashtable m_user_video;
    Hashtable m_user_mall;
    Hashtable m_user_achievement;
    std::optional<Hashtable> m_user_client;  // none until a non-empty client store arrives
    Hashtable m_config;

    std::map<int, int> mUser_Equip_themesDic;
    std::vector<int> mUser_Get_themesDic;
    std::map<std::string, std::string> mUser_attrsDic;
    std::map<int, int> mUser_itemsDic;
    std::vector<std::string> mUser_boxList;
};
