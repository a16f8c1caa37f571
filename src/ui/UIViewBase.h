#pragma once
// The base of every screen: the lifecycle hooks the view manager calls, the
// layout adaptation of the root component, dialog scale-in, reward and price
// icons from entity codes, and the rewarded-video result check.

#include "data/RemoteTunables.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/ui/Package.h"
#include "platform/ui/Widget.h"
#include "ui/I_ViewBase.h"
#include "ui/UIViewClass.h"

#include <optional>
#include <string>

namespace rt::ui {
class UIPanel;
}

// What the rewarded-video answer means.
enum class RewardAdResult {
    Watched,          // grant the reward
    NotWatched,       // empty, "[]" or "{}": the "toast.ad_not_watched" text
    Refused,          // "shown"/"reward" not both true: the "toast.ad_not_watched" text
    MissingKeys,      // no "shown" or no "reward": the "toast.ad_not_watched" text
    Ignored,          // not a JSON object: nothing at all
};
RewardAdResult CheckRewardVideoAd(const std::string& text);
// The toast for a result; empty for Watched and Ignored.
const char* RewardAdToast(RewardAdResult r);

// A remote tunable a screen cannot do without, as read at the login: when the
// settings did not give it (absent, malformed, out of range), one log line
// naming the key, its text and the default it keeps.
int RequiredTunable(tunables::Key key, int value);

// The icon resource (package "skin") of an entity code: coins, diamonds, or the
// skin, item or reward-box record's icon. Empty for codes outside the table or
// whose record is missing.
std::string EntityIconResource(int code);

class UIViewBase : public rt::Component, public I_ViewBase {
public:
    UIViewBase() = default;
    std::string TypeName() const override { return mViewName; }

    // 1-8: the overridable operations, in this order.
    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    virtual std::string GetItemURL(const std::string& pkgName, const std::string& resName);
    virtual std::string GetItemURL(const std::string& resName);
    virtual void ShowTextFun(const std::string& text);
    virtual void SetConsume_entiies(const std::string& entry, rt::ui::Widget* loader, rt::ui::Widget* text,
                                    const std::string& prefix);
    virtual void SetReward_item(const std::string& code, rt::ui::Widget* loader);
    virtual void PlaneTweenScaleZeroToOne(rt::ui::Widget* comp);
    // `comp` grows from nothing to its size over the same time as the dialog
    // scale-in, starting `delay` seconds from now (full size at once when the
    // settings give no scale-in time).
    void PlaneTweenScaleInAfter(rt::ui::Widget* comp, float delay);
    // The language changed: the texts the view sets in code, again (package
    // texts with a "textKey" follow on their own, through the view manager).
    virtual void ShowTexts() {}
    // The back key (Escape; a phone's back button arrives as Escape) while
    // this view is the topmost: true when the view acted on it.
    virtual bool OnBackKey() { return false; }

    void OnStart() override;

    // The root component; the first access adapts its layout to the screen.
    rt::ui::Panel* MUIPlane();
    int MSortingOrder() const { return mSortingOrder; }
    void SetMSortingOrder(int order);

    // Applies the rewarded-video result check, toasting its words; true when watched.
    bool RewardVideoAdWatched(const std::string& text);
    // Asks the native proxy for a rewarded video; the answer comes back to
    // ShowRewardVideoAdCallBack on this view's object.
    void ShowRewardVideoAd();
    // The proxy's answer. Views that offer a video override it: apply
    // RewardVideoAdWatched(text), then grant their reward.
    virtual void ShowRewardVideoAdCallBack(const std::string& text) { (void)text; }

    // A named child of `parent` as kind T. A missing (or differently typed)
    // child writes one line naming package, view and child, and answers nullptr.
    template <typename T = rt::ui::Widget>
    T* GetGcomp(rt::ui::Panel* parent, const std::string& child) {
        rt::ui::Widget* w = parent ? parent->GetChild(child) : nullptr;
        T* t = dynamic_cast<T*>(w);
        if (!t) LogMissingChild(parent, child, w != nullptr);
        return t;
    }
    rt::ui::Transition* GetTransition(rt::ui::Panel* owner, const std::string& name);
    rt::ui::Controller* GetController(rt::ui::Panel* owner, const std::string& name);

    // Set by the manager: the view's type name (also its template's name).
    std::string mViewName = "UIViewBase";

    UIViewClass mViewClass;
    bool mHasViewClass = false;
    rt::Ref<rt::ui::Panel> mUIPlane;
    int mSortingOrder = 0;
    float mSizeWeight = 1.0f;
    float mSizeY = 1280.0f;
    float mSizeHight = 1.0f;

protected:
    // The dialog scale-in time ("PlaneTweenTime"); nullopt when the settings
    // lack it, or give something else than a number (logged).
    std::optional<float> PlaneTweenSeconds() const;
    void LogMissingChild(const rt::ui::Panel* parent, const std::string& child, bool wrongKind);
    std::string PackageName() const;
    rt::ui::UIPanel* Panel() const;
};
