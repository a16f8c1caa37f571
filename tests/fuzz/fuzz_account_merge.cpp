// Fuzz target: a login answer followed by further answers (lines of the input)
// merged into the account snapshot, then every read the game makes.

#include "data/AccountData.h"
#include "platform/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once, on the first input, so logging is switched off for the whole
    // process without repeating the calls.
    static const bool quiet = [] {
        rt::SetLogToStderr(false);
        rt::SetLogLevel(rt::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    // The input has no terminating zero, so the size must be passed.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    std::size_t end = text.find('\n');
    // Without a newline, end is npos and the whole text becomes the login answer.
    AccountData account(text.substr(0, end));
    // For "A\nB", A builds the account and B updates it. A trailing newline adds one update with
    // empty text.
    while (end != std::string::npos) {
        start = end + 1;
        end = text.find('\n', start);
        account.UpdateAccountData(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    for (int t = 0; t <= 31; ++t) account.GetUser(static_cast<Account_UserType>(t));
    account.GetSign(Account_User_SignType::sign_days);
    account.GetUser_Mall(Account_User_MallType::buyed);
    account.GetUser_BaseStr(Account_User_BaseType::nickname);
    account.GetUser_Client("musicIsUse");
    account.GetUser_Base_Avatar();
    account.GetUser_Base_NickName();
    account.HasThemeById(1);
    account.HasEquipThemeBySkinType(1);
    account.GetUser_attrsByKey("a");
    account.GetUser_itemsById(1);
    // Reading the size touches the entries instead of just fetching the list.
    for (auto& entry : account.GetUser_boxList()) (void)entry.size();
    account.GetApp_setting("GameEndTime");
    return 0;
}
