#pragma once
// The nickname editor. A name is checked before it is sent (not empty, not
// only spaces, at most kMaxNickLength characters, not the name in use); the
// backend's own rules and words apply after that.

#include "ui/UIViewBase.h"

#include <string>

class UIUserNickView : public UIViewBase {
public:
    static constexpr int kMaxNickLength = 12;

    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    void InitViewFun();
    void BtnFun();
    void CloseBtnFun();
    // The back key: closes the dialog as its close button does.
    bool OnBackKey() override {
        CloseBtnFun();
        return true;
    }

    // Why `text` cannot be sent as the new nickname (empty: it can). `trimmed`
    // receives the name that would be sent.
    static std::string NickRefusal(const std::string& text, const std::string& current, std::string& trimmed);

    std::string NickName;
    rt::Ref<rt::ui::Panel> mCenter;
    bool mRequestPending = false;
};
