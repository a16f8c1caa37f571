#pragma once
// The login side of the account: holds the current account snapshot, reached as
// NetAccount::CurAccount().CurAccountData. The login flow itself (device code,
// login parameters, the configuration cache) joins this class in its own change.

#include "data/AccountData.h"

#include <string>

class NetAccount {
public:
    // The one instance; created on first use.
    static NetAccount& CurAccount();

    // The current snapshot. Until the login answer arrives it is empty and every
    // getter answers its "absent" value ("0", "headIcon_0", …).
    AccountData CurAccountData;

    bool HasAccountData() const { return mHasAccountData; }
    // First login answer: builds the snapshot from it.
    void CreateAccountData(const std::string& loginText);
    // Later answers: merged into the snapshot (a first answer creates it).
    void MergeAccountData(const std::string& text);

    // Tests: back to the state before the login.
    void ResetForTests();

private:
    NetAccount() = default;
    bool mHasAccountData = false;
};
