/*
 * Gives screens their root panel, sorting order, dialog scale-in, entity icons and the reading of
 * rewarded-video answers. MUIPlane is the centre: its first successful call finds or adds the
 * UIPanel and fits the layout, and later calls return the cached root. The sorting order is kept
 * in a member, so OnStart can apply it again. Lookups that find nothing log it and return nullptr,
 * so callers have to test the result.
 */
#include "ui/UIViewBase.h"

#include "data/DataManager.h"
#include "data/Tool.h"
#include "frame/TextManager.h"
#include "net/Helper.h"
#include "net/NetAccount.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controller.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Stage.h"
#include "platform/ui/Transition.h"
#include "platform/ui/UIPanel.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {
constexpr float kDesignWidth = 720.0f;
constexpr float kDesignHeight = 1280.0f;

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower must not be given a negative value, which
    // a plain char above 127 could be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Integer text to int; false for anything else (bad data never throws here).
bool ParseInt(const std::string& text, int& out) {
    // Only leading spaces are skipped: "  42" gives 42, while "", "42 ", "+42" and numbers too
    // large for int fail. After a false result, out may still have been written: "4x" leaves 4 in
    // it.
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}
}  // namespace

RewardAdResult CheckRewardVideoAd(const std::string& text) {
    // Tested before the first character is read, so text[0] exists below and these answers count
    // as not watched instead of ignored.
    if (text.empty() || text == "[]" || text == "{}") return RewardAdResult::NotWatched;
    if (text[0] != '{') return RewardAdResult::Ignored;
    auto table = Tool::AnalayJsonString(text);
    // Text that starts like an object but is not one is as good as no answer.
    if (!table) return RewardAdResult::Ignored;
    // Both keys must be there before their values count. An object with only "shown" is
    // MissingKeys; "True" with "false" is Refused, and "True" with "TRUE" is Watched, as case
    // doesn't matter.
    if (!table->ContainsKey("shown") || !table->ContainsKey("reward")) return RewardAdResult::MissingKeys;
    if (Lower(table->Text("shown")) == "true" && Lower(table->Text("reward")) == "true") return RewardAdResult::Watched;
    return RewardAdResult::Refused;
}


const char* RewardAdToast(RewardAdResult r) {
    switch (r) {
        // One text for the player whatever the proxy's answer was (the cause is the result's kind).
        case RewardAdResult::NotWatched:
        case RewardAdResult::Refused:
        case RewardAdResult::MissingKeys: return TrKept("toast.ad_not_watched");
        case RewardAdResult::Watched:
        case RewardAdResult::Ignored: return "";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

int RequiredTunable(tunables::Key key, int value) {
    const RemoteTunables& t = NetAccount::CurAccount().CurAccountData.Tunables();
    if (t.Given(key) != tunables::Given::Read) {
        // The key's number indexes kEntries, so that table must keep the order of tunables::Key.
        // The value itself is returned unchanged either way.
        rt::LogWarn(rt::Cat("应用设置缺失或无效-->>>", tunables::kEntries[static_cast<std::size_t>(key)].key, " 值:\"",
                            t.Text(key), "\" 使用默认-->>>", value));
    }
    return value;
}

std::string EntityIconResource(int code) {
    DataManager* dm = DataManager::Instance();
    // Integer division makes this 13000 to 25999, so 13005 is box 5. It must stay ahead of the
    // next test, whose own range of 11000 to 21999 overlaps it.
    if (code / 13000 == 1) {
        if (!dm) return {};
        auto box = dm->GetRewardBoxConfig(code - 13000);
        return box ? box->icon : std::string();
    }
    // What is left for items is 11000 to 12999: 11007 is item 7.
    if (code / 11000 == 1) {
        if (!dm) return {};
        auto item = dm->GetItemConfig(code - 11000);
        return item ? item->icon : std::string();
    }
    // Skins get 6000 to 10999, as 11000 and 11999 would also divide to 1 but were taken above.
    if (code / 6000 == 1) {
        if (!dm) return {};
        auto skin = dm->GetSkinDataById(code - 6000);
        return skin ? skin->skinicon : std::string();
    }
    if (code == 2000) return "ThemeIcon_zunshi";
    if (code == 1000) return "ThemeIcon_jinbi";
    return {};
}

// ---- lifecycle ------------------------------------------------------------------

void UIViewBase::OnOpen(const UIViewClass* viewClass) {
    // A null class leaves the earlier copy in place and gives the sorting order 0.
    if (viewClass) {
        mViewClass = *viewClass;
        mHasViewClass = true;
    }
    SetMSortingOrder(viewClass ? viewClass->SortingOrder : 0);
}

void UIViewBase::OnHide(const UIViewClass* viewClass) { SetMSortingOrder(viewClass ? viewClass->SortingOrder : 0); }

void UIViewBase::OnStart() {
    if (rt::ui::UIPanel* p = Panel()) {
        MUIPlane();
        // Applies the kept order again, after MUIPlane has made sure that the root is there and
        // fitted.
        p->setSortingOrder(mSortingOrder);
    }
}

void UIViewBase::SetMSortingOrder(int order) {
    mSortingOrder = order;
    // Called for its side effect: it adds a UIPanel where the template has none, so that Panel()
    // finds one on the next line. The member is set before that and keeps the order even without
    // an object.
    MUIPlane();
    if (rt::ui::UIPanel* p = Panel()) p->setSortingOrder(order);
}

rt::ui::UIPanel* UIViewBase::Panel() const {
    if (!HasObject()) return nullptr;
    return object().GetComponent<rt::ui::UIPanel>();
}

std::string UIViewBase::PackageName() const {
    rt::ui::UIPanel* p = Panel();
    return p ? p->packageName : std::string();
}

rt::ui::Panel* UIViewBase::MUIPlane() {
    // Once the root is cached, the layout isn't fitted again while it exists.
    if (rt::ui::Panel* p = mUIPlane.Get()) return p;
    if (!HasObject()) return nullptr;
    rt::ui::Stage::Get().SetDesignResolution(kDesignWidth, kDesignHeight);
    rt::ui::UIPanel* panel = Panel();
    if (!panel) {
        // A template without a UI panel is logged and gets one, with the view's name as its
        // package.
        rt::ui::Packages::LogOnce("viewpanel:" + mViewName, rt::Cat("视图模板缺少UI面板-->>>视图:", mViewName));
        panel = object().AddComponent<rt::ui::UIPanel>();
        panel->packageName = mViewName;
    }
    rt::ui::Panel* root = panel->ui();
    mUIPlane = root;
    // A root of 1080 by 2400 gives a width factor of 1.5, a design height of 1920 and a height
    // ratio of 2400 / 1920 = 1.25. A root without width gives the ratio 1 instead of a division by
    // zero.
    mSizeWeight = root->width() / kDesignWidth;
    mSizeY = mSizeWeight * kDesignHeight;
    mSizeHight = mSizeY > 0 ? root->height() / mSizeY : 1.0f;
    // The layout is designed for 1280 units of height; each child follows its anchor.
    rt::ui::FitToHeight(*root, mSizeY);
    return root;
}

// ---- icons, texts ---------------------------------------------------------------

std::string UIViewBase::GetItemURL(const std::string& pkgName, const std::string& resName) {
    return rt::ui::Packages::URL(pkgName, resName);
}

std::string UIViewBase::GetItemURL(const std::string& resName) { return GetItemURL("skin", resName); }

void UIViewBase::ShowTextFun(const std::string& /*text*/) {}

void UIViewBase::SetConsume_entiies(const std::string& entry, rt::ui::Widget* loader, rt::ui::Widget* text,
                                    const std::string& prefix) {
    // "2000:50" with the prefix "x" shows the icon of code 2000 and the text "x50". Without a
    // colon the whole entry serves as the code and the amount is empty; the error is logged, but
    // icon and text are still handled.
    auto colon = entry.find(':');
    std::string code = entry.substr(0, colon);
    std::string amount = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
    if (colon == std::string::npos) rt::LogError(rt::Cat("奖励条目格式错误-->>>", entry));
    SetReward_item(code, loader);
    if (text) text->setText(prefix + amount);
}

void UIViewBase::SetReward_item(const std::string& code, rt::ui::Widget* loader) {
    if (!loader) return;
    int c = 0;
    if (!ParseInt(code, c)) {
        rt::LogError(rt::Cat("奖励编码不是整数-->>>", code));
        return;
    }
    std::string res = EntityIconResource(c);
    // An unknown code leaves the loader with the icon it had, as does a code that isn't a number.
    if (res.empty()) return;
    loader->setIcon(GetItemURL(res));
}

std::optional<float> UIViewBase::PlaneTweenSeconds() const {
    const RemoteTunables& t = NetAccount::CurAccount().CurAccountData.Tunables();
    const tunables::Given given = t.Given(tunables::Key::planeTweenTime);
    // An absent setting is passed over in silence; only a malformed one is logged. Callers treat
    // both as no animation.
    if (given == tunables::Given::Absent) return std::nullopt;
    if (given == tunables::Given::Bad) {
        rt::LogError(rt::Cat("PlaneTweenTime 不是数字-->>>", t.Text(tunables::Key::planeTweenTime)));
        return std::nullopt;
    }
    return t.planeTweenTime;
}

void UIViewBase::PlaneTweenScaleZeroToOne(rt::ui::Widget* comp) {
    if (!comp) return;
    const std::optional<float> seconds = PlaneTweenSeconds();
    // Has to come before the scale is set to 0, or a dialog without a scale-in time would stay
    // invisible.
    if (!seconds) return;
    comp->setPivot(0.5f, 0.5f);
    comp->setScale(0.0f, 0.0f);
    rt::ui::Stage::Get().TweenScale(comp, {1.0f, 1.0f}, *seconds);
}

void UIViewBase::PlaneTweenScaleInAfter(rt::ui::Widget* comp, float delay) {
    if (!comp) return;
    const std::optional<float> seconds = PlaneTweenSeconds();
    comp->setPivot(0.5f, 0.5f);
    // Also keeps a zero time away from the division by grow below.
    if (!seconds || *seconds <= 0.0f) {
        comp->setScale(1.0f, 1.0f);
        return;
    }
    comp->setScale(0.0f, 0.0f);
    // With a delay of 0.5 and a grow time of 0.25, total is 0.75: the scale is 0 up to 0.5
    // seconds, one half at 0.625 and 1 at 0.75. A negative delay counts as 0.
    const float grow = *seconds, total = std::max(0.0f, delay) + grow;
    rt::Ref<rt::ui::Widget> w(comp);
    // The tween counts the seconds since now; the widget grows in the last `grow` of them.
    rt::ui::Stage::Get().TweenFloat(
        0.0f, total, total,
        [w, grow, total](float t) {
            // At the end the factor is exactly 1, so rounding can't leave the widget slightly
            // small.
            const float k = t >= total ? 1.0f : std::clamp((t - (total - grow)) / grow, 0.0f, 1.0f);
            if (w) w->setScale(k, k);
        },
        nullptr, comp);
}

bool UIViewBase::RewardVideoAdWatched(const std::string& text) {
    RewardAdResult r = CheckRewardVideoAd(text);
    const char* toast = RewardAdToast(r);
    // The toast text is empty for Watched and Ignored, so those two show nothing; of them only
    // Watched returns true.
    if (*toast) {
        if (UIManager* m = UIManager::Instance()) m->ShowText(toast);
    }
    return r == RewardAdResult::Watched;
}

void UIViewBase::ShowRewardVideoAd() {
    if (!HasObject()) return;
    // The handler is registered once, before the request, however often the view asks. The answer
    // is addressed by the object's name, so without an object nothing is asked.
    if (!HasMessage("ShowRewardVideoAdCallBack"))
        OnMessage("ShowRewardVideoAdCallBack", [this](const std::string& text) { ShowRewardVideoAdCallBack(text); });
    Helper::ShowRewardVideoAd(object().name(), "ShowRewardVideoAdCallBack");
}

// ---- lookups ----------------------------------------------------------------------

void UIViewBase::LogMissingChild(const rt::ui::Panel* parent, const std::string& child, bool wrongKind) {
    std::string parentName = parent ? parent->name() : std::string("(无)");
    // A missing child and one of the wrong kind share this key, so the first of the two to occur
    // decides the logged wording.
    std::string key = "child:" + mViewName + ":" + parentName + ":" + child;
    rt::ui::Packages::LogOnce(key, rt::Cat(wrongKind ? "UI子对象类型不符-->>>包:" : "UI缺少子对象-->>>包:",
                                           PackageName(), " 视图:", mViewName, " 父对象:", parentName,
                                           " 子对象:", child));
}

rt::ui::Transition* UIViewBase::GetTransition(rt::ui::Panel* owner, const std::string& name) {
    // A null owner counts as a missing transition. The owner isn't part of the log key, so the
    // same name in two panels of a view shares one entry.
    rt::ui::Transition* t = owner ? owner->GetTransition(name) : nullptr;
    if (!t) {
        rt::ui::Packages::LogOnce("trans:" + mViewName + ":" + name,
                                  rt::Cat("UI缺少动效-->>>包:", PackageName(), " 视图:", mViewName, " 动效:", name));
    }
    return t;
}

rt::ui::Controller* UIViewBase::GetController(rt::ui::Panel* owner, const std::string& name) {
    // Takes a null owner, so a GetGcomp result can be passed straight in, as ShowSwitch in the
    // profile dialog does.
    rt::ui::Controller* c = owner ? owner->GetController(name) : nullptr;
    if (!c) {
        rt::ui::Packages::LogOnce("ctl:" + mViewName + ":" + name,
                                  rt::Cat("UI缺少控制器-->>>包:", PackageName(), " 视图:", mViewName, " 控制器:", name));
    }
    return c;
}
