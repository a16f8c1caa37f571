#include "net/NetAccount.h"

NetAccount& NetAccount::CurAccount() {
    static NetAccount instance;
    return instance;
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

void NetAccount::ResetForTests() {
    CurAccountData = AccountData();
    mHasAccountData = false;
}
