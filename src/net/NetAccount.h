#pragma once
// The login side of the account: the login parameters, the current account
// snapshot (NetAccount::CurAccount().CurAccountData) and the configuration
// cache, which keeps the last document in the local store by its version.

#include "data/AccountData.h"
#include "net/CallResult.h"
#include "net/NetCallback.h"

#include <cstdint>
#include <string>

class NetAccount {
public:
    // The one instance; created on first use.
    static NetAccount& CurAccount();

    // Login parameters, sent as they are ("code" is the device code until the
    // platform gives an identity).
    std::string Code;
    std::string NickName;
    std::string Avatar;
    std::string Gender;
    std::string Country = "中国";
    std::string Province;
    std::string City;
    std::string Device;
    std::string ShareId;
    std::string Scene;
    std::string ver = "1.0.0";

    // The current snapshot. Until the login answer arrives it is empty and every
    // getter answers its "absent" value ("0", "headIcon_0", …).
    AccountData CurAccountData;

    std::string m_LocalConfigKey = "Nimb_LocalConfigKey";
    std::string m_LocalConfigVer = "Nimb_LocalConfigVer";
    static constexpr const char* kDeviceCodeKey = "Nimb_TestCode";
    // The device code's own file in the data folder (and "<name>.bak").
    static constexpr const char* kIdentityFile = "identity.json";
    NetCallback m_CheckLocalConfigCallFun;

    // Reads the device code from its identity file (else its backup copy,
    // else the store's "Nimb_TestCode" of older installs), or makes one; the
    // backend client does this when it is created.
    void InitLoginParams();
    // "nimb_" + Unix seconds + a random part from the system's secure source.
    static std::string MakeDeviceCode(std::int64_t unixSeconds);

    bool HasAccountData() const { return mHasAccountData; }
    // First login answer: builds the snapshot from it.
    void CreateAccountData(const std::string& loginText);
    // Later answers: merged into the snapshot (a first answer creates it).
    void MergeAccountData(const std::string& text);

    // First call (the login answer): builds the snapshot and loads the tables,
    // then `completecb`. Later calls: merge, then `completecb` with empty text.
    void SetAccountData(const std::string& text, NetCallback completecb);
    // Loads the tables from the cache when its version is the login's, else
    // from the backend; `completecb` with empty text once they are built.
    void CheckLocalConfig(NetCallback completecb);
    void CheckLocalConfig_completecb(const CallResult& answer);
    void CheckLocalConfig_errorcb(const CallResult& answer);

    // Drops the snapshot of a login that did not finish, so the next login
    // answer builds it (and loads the tables) afresh.
    void ForgetAccountData();

    // Tests: back to the state before the login.
    void ResetForTests();

private:
    NetAccount() = default;
    bool mHasAccountData = false;
    // The cached document did not load: the next table load asks the backend.
    bool mCacheFailed = false;
};
