#pragma once
// A developer aid: as soon as the login is done and the hero templates are
// loaded, start a game as the lobby's start button does (MatchStart: the
// game start, then the match view). A --stage beyond the configuration's
// missions ends the run with code 2.

#include "frame/EventManager.h"
#include "platform/core/Component.h"

class QuickMatch : public rt::Component {
public:
    static constexpr const char* kTypeName = "QuickMatch";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override;
    void OnDestroy() override;

    void LoadPrefabs_Ok(EventArg) { mPrefabs = true; }
    void LoginServer_Ok(EventArg) { mLogin = true; }

private:
    rt::Routine Run();
    bool mPrefabs = false;
    bool mLogin = false;
};

// Creates the object that runs the quick match; stage -1 plays the account's
// stage, hero -1 the account's equipped skin.
void StartQuickMatch(int stage = -1, int hero = -1);
