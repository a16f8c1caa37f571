#include "net/NetAccount.h"

#include "data/Tool.h"
#include "net/NetManager.h"
#include "platform/core/Json.h"
#include "platform/core/KeptFile.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/http/SecureRandom.h"

#include <random>

NetAccount& NetAccount::CurAccount() {
    static NetAccount instance;
    return instance;
}

std::string NetAccount::MakeDeviceCode(std::int64_t unixSeconds) {
    // The code is the account's only key, so its random part must not be
    // guessable: 16 digits from the system's secure source.
    std::string random = rt::SecureRandomDigits(16);
    if (random.empty()) {
        rt::LogWarn("安全随机源不可用,改用系统随机设备");
        std::random_device device;
        std::uniform_int_distribution<int> digit(0, 9);
        for (int i = 0; i < 16; ++i) random += static_cast<char>('0' + digit(device));
    }
    return "nimb_" + std::to_string(unixSeconds) + random;
}

namespace {
// The device code is the account's login: the log keeps its readable head
// ("nimb_" and the seconds) and hides the random part.
std::string ShownCode(const std::string& code) {
    if (code.size() <= 15) return code;
    return code.substr(0, 15) + std::string(code.size() - 15, '*');
}
}  // namespace

namespace {
// The device code is the account: it is kept in its own small file beside the
// preferences (written atomically, with a backup copy), so losing or damaging
// the preferences never costs the player the account.
rt::KeptFile IdentityFile() { return rt::KeptFile(rt::Paths::Join(rt::Paths::Data(), NetAccount::kIdentityFile)); }

std::string ReadIdentity() {
    auto text = IdentityFile().Read();
    if (!text) return {};
    auto json = rt::ParseJsonObject(*text);
    auto it = json ? json->find(NetAccount::kDeviceCodeKey) : rt::Json().end();
    if (!json || it == json->end() || !it->is_string()) return {};
    return it->get<std::string>();
}

void WriteIdentity(const std::string& code) {
    rt::Paths::EnsureDir(rt::Paths::Data());
    rt::Json j = rt::Json::object();
    j[NetAccount::kDeviceCodeKey] = code;
    if (!IdentityFile().Write(rt::Dump(j))) rt::LogError(rt::Cat("账号身份文件写入失败-->>>", IdentityFile().Path()));
}
}  // namespace

void NetAccount::InitLoginParams() {
    rt::KeyValueStore& store = rt::KeyValueStore::Default();
    std::string code = ReadIdentity();
    const std::string stored = store.GetString(kDeviceCodeKey);
    bool fresh = false;
    if (code.empty() && !stored.empty()) {
        // Installs from before the identity file kept the code only in the store.
        code = stored;
        WriteIdentity(code);
    } else if (code.empty()) {
        code = MakeDeviceCode(Tool::NowUnixSeconds());
        WriteIdentity(code);
        fresh = true;
    }
    if (!stored.empty() && stored != code) {
        rt::LogWarn("偏好设置中的设备码与账号身份文件不同,以身份文件为准");
    }
    // The store keeps its copy under the usual key as well.
    if (stored != code) store.SetString(kDeviceCodeKey, code);
    rt::LogInfo(rt::Cat(fresh ? "生成测试账号。。。。。。。新用户" : "生成测试账号。。。。。。。老用户", ShownCode(code)));
    Code = code;
}

void NetAccount::CreateAccountData(const std::string& loginText) {
    CurAccountData = AccountData(loginText);
    mHasAccountData = true;
}

void NetAccount::MergeAccountData(const std::string& text) {
    if (!mHasAccountData) {
        CreateAccountData(text);
        return;
    }
    CurAccountData.UpdateAccountData(text);
}

void NetAccount::SetAccountData(const std::string& text, NetCallback completecb) {
    if (!mHasAccountData) {
        CreateAccountData(text);
        CheckLocalConfig(std::move(completecb));
        return;
    }
    CurAccountData.UpdateAccountData(text);
    if (completecb) completecb("");
}

void NetAccount::CheckLocalConfig(NetCallback completecb) {
    rt::KeyValueStore& store = rt::KeyValueStore::Default();
    std::string cached = store.GetString(m_LocalConfigKey);
    std::string version = store.GetString(m_LocalConfigVer);
    const std::string& wanted = CurAccountData.MTable_version();
    // A cache that failed to load is passed over by the retry that follows
    // (and replaced by what the backend sends); it is never deleted here.
    const bool passOver = mCacheFailed;
    mCacheFailed = false;
    if (cached.empty() || version != wanted || passOver) {
        rt::LogInfo(rt::Cat("请求配置表-->>>版本", wanted, ",本地版本", version.empty() ? "无" : version));
        m_CheckLocalConfigCallFun = std::move(completecb);
        NetManager::Instance()->Send<calls::ConfigTable>(
            [](const CallResult& r) {
                if (r.ok) {
                    CurAccount().CheckLocalConfig_completecb(r);
                } else {
                    CurAccount().CheckLocalConfig_errorcb(r);
                }
            },
            CurAccountData.MToken(), wanted, wanted);
        return;
    }
    rt::LogInfo(rt::Cat("读取本地配置表-->>>版本", version));
    if (!CurAccountData.GetSeverConfig(cached)) {
        // The cache stays: it is replaced when the backend reports another version.
        rt::LogError("本地配置表加载失败");
        mCacheFailed = true;
        if (NetManager* net = NetManager::Instance()) net->LoginFailed("本地配置表加载失败");
        return;
    }
    if (completecb) completecb("");
}

void NetAccount::CheckLocalConfig_completecb(const CallResult& answer) {
    std::string configs = answer.Text("configs");
    rt::KeyValueStore& store = rt::KeyValueStore::Default();
    store.SetString(m_LocalConfigKey, configs);
    store.SetString(m_LocalConfigVer, CurAccountData.MTable_version());
    if (!CurAccountData.GetSeverConfig(configs)) {
        rt::LogError("配置表加载失败");
        if (NetManager* net = NetManager::Instance()) net->LoginFailed("配置表加载失败");
        return;
    }
    NetCallback done = std::move(m_CheckLocalConfigCallFun);
    m_CheckLocalConfigCallFun = nullptr;
    if (done) done("");
}

void NetAccount::CheckLocalConfig_errorcb(const CallResult& /*answer*/) {
    rt::LogError("未加载到配置表");
    if (NetManager* net = NetManager::Instance()) net->LoginFailed("未加载到配置表");
}

void NetAccount::ForgetAccountData() {
    CurAccountData = AccountData();
    mHasAccountData = false;
    m_CheckLocalConfigCallFun = nullptr;
}

void NetAccount::ResetForTests() {
    *this = NetAccount();
}
