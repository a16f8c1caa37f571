#pragma once
// A developer aid until the lobby and match views exist: as soon as the
// login is done and the hero templates are loaded, set the match up exactly
// as the match view does (clear the map, the roster's set-up) and start it.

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

// Creates the object that runs the quick match; stage -1 plays the account's stage.
void StartQuickMatch(int stage = -1);
