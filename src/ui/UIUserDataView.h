#pragma once
// The profile dialog: avatar, nickname and rank, the way to the avatar picker
// and the nickname editor, and the music, sound and vibration switches
// (kept in the account's client store, so they follow the account).

#include "frame/EventManager.h"
#include "frame/SoundManager.h"
#include "ui/UIViewBase.h"

#include <string>

class UIUserDataView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    void InitViewFun();
    void AddEvent();
    void RemoveEvent();
    void SetGcomp_Center(EventArg arg = {});
    void ShowTexts() override { SetGcomp_Center(); }

    void iconBtnFun();
    void iconNameBtnFun();
    void CloseBtnFun();
    // The back key: closes the dialog as its close button does.
    bool OnBackKey() override {
        CloseBtnFun();
        return true;
    }
    void musicBtnFun();
    void soundBtnFun();
    void shakeBtnFun();
    // The language button: the next shipped language, at once (every open view follows).
    void NextLanguage();
    // The next match plays the guided first fight again.
    void ReplayGuide();

    // The client-store text of a switch state: "0" on, "1" off.
    static const char* SwitchText(int on) { return on ? "0" : "1"; }

    int musicIsUse = 1;
    int soundIsUse = 1;
    int shakeIsUse = 1;
    rt::Ref<rt::ui::Panel> mCenter;

private:
    using Setter = void (SoundManager::*)(int);
    // Flips a switch: its button page, the sound manager's flag, the client store.
    void Toggle(const char* button, int& state, Setter apply, const char* key, bool sample);
    void ShowSwitch(const char* button, int on);
    void StoreSwitch(const std::string& key, int on);
};
