#include "ui/UIManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Package.h"
#include "platform/ui/TextKeys.h"
#include "platform/ui/UIPanel.h"
#include "ui/PurchaseConfirm.h"
#include "ui/RewardAdOverlay.h"
#include "ui/UIEmptyView.h"

#include <algorithm>
#include <iterator>

namespace {
// Indexed by the enum's value, so the order must follow UIViewType. Each name is also the name of
// the view's template, and of its package when the template is absent.
constexpr const char* kViewNames[kUIViewTypeCount] = {
    "UILoadView",    "UIMainView",     "UIGameInView",  "UIResultView",    "UIResultFailView", "UIMatchView",
    "UIPopUpAdView", "UIPauseView",    "UIShopView",    "UITalentView",    "UIMallView",       "UIMallBoxView",
    "UIBoxGetView",  "UIBoxFullView",  "UIRankView",    "UISignView",      "UIChenJiusView",   "UILotteryView",
    "UIUserDataView", "UIUserHeadView", "UIUserNickView", "UIUserDuanWeiView", "UIGuideView",
};

// Views that open as dialogs over the page rather than as a page.
constexpr UIViewType kPopTypes[] = {
    UIViewType::UIResultFailView, UIViewType::UIPauseView,    UIViewType::UIMallBoxView,
    UIViewType::UIBoxGetView,     UIViewType::UIBoxFullView,  UIViewType::UIRankView,
    UIViewType::UISignView,       UIViewType::UIChenJiusView, UIViewType::UILotteryView,
    UIViewType::UIUserDataView,   UIViewType::UIUserHeadView, UIViewType::UIUserNickView,
    UIViewType::UIUserDuanWeiView, UIViewType::UIGuideView,
};

}  // namespace

bool IsPopType(UIViewType t) { return std::find(std::begin(kPopTypes), std::end(kPopTypes), t) != std::end(kPopTypes); }

bool IsValidViewType(UIViewType type) {
    int v = static_cast<int>(type);
    return v >= 0 && v < kUIViewTypeCount;
}

const char* EnumName(UIViewType type) { return IsValidViewType(type) ? kViewNames[static_cast<int>(type)] : ""; }

std::map<UIViewType, UIManager::ViewFactory>& UIManager::Factories() {
    // A static inside the function is built on first use, so views may register while other static
    // objects are still being set up.
    static std::map<UIViewType, ViewFactory> f;
    return f;
}

void UIManager::RegisterView(UIViewType type, ViewFactory factory) {
    if (factory) {
        Factories()[type] = std::move(factory);
    } else {
        Factories().erase(type);
    }
}

bool UIManager::HasRegisteredView(UIViewType type) { return Factories().count(type) != 0; }

void UIManager::OnCreate() {
    StoreInstance(this);
    InitUIManager();
    EventManager::GameEventOn(GameEventType::LanguageChanged, this, EventDele::Of<&UIManager::ShowTextsAgain>(this));
}

void UIManager::OnUpdate() {
    if (rt::Input::KeyPressed("Escape")) BackKey();
}

bool UIManager::BackKey() {
    if (auto* ad = rt::FindObjectOfType<RewardAdOverlay>(true); ad && ad->showing()) {
        ad->CloseBtnFun();
        return true;
    }
    UIViewBase* top = mCurView.Get();
    // Searches from the newest dialog down and takes the first that is still alive; entries whose
    // view is gone are passed over. The page answers only when no dialog is left.
    for (auto t = mPopOrder.rbegin(); t != mPopOrder.rend(); ++t) {
        auto it = mPopDic.find(*t);
        if (UIViewBase* pop = it != mPopDic.end() ? it->second.Get() : nullptr) {
            top = pop;
            break;
        }
    }
    if (!top) return false;
    // A purchase question over the view is answered first: cancelled, never bought.
    if (purchase_confirm::Cancel(top->MUIPlane())) return true;
    return top->OnBackKey();
}

void UIManager::ShowTextsAgain(EventArg) {
    auto again = [](UIViewBase* view) {
        if (!view) return;
        // Retext comes first so that the texts a view composes itself in ShowTexts are written
        // last.
        if (rt::ui::Panel* root = view->MUIPlane()) rt::ui::Retext(*root);
        view->ShowTexts();
    };
    again(mCurView.Get());
    for (auto& [type, view] : mPopDic) again(view.Get());
    again(mUIPopUpAdView.Get());
}

void UIManager::OnStart() {
    if (mStarted) return;
    mStarted = true;
    ShowViewUI(UIViewType::UILoadView, nullptr);
}

void UIManager::OnDestroy() {
    EventManager::GameEventOff(GameEventType::LanguageChanged, this, EventDele::Of<&UIManager::ShowTextsAgain>(this));
    mDetachedViews.clear();
}

void UIManager::InitUIManager() {
    rt::Transform* prefabs = transform().Find("prefabs");
    if (!prefabs) {
        rt::LogError("UIManager 缺少子对象-->>>prefabs");
        return;
    }
    for (rt::Transform* child : prefabs->children()) {
        rt::SceneObject& o = child->object();
        // Templates stay inactive and are never shown themselves; GetPrefabs activates the copy.
        // If two children share a name, the later one is kept.
        o.SetActive(false);
        mCloneDic[o.name()] = &o;
        rt::LogInfo(rt::Cat("视图模板-->>>", o.name()));
    }
}

rt::SceneObject* UIManager::GetPrefabs(const std::string& name) {
    rt::Engine* engine = rt::Engine::Current();
    if (!engine) return nullptr;
    rt::SceneObject* copy = nullptr;
    auto it = mCloneDic.find(name);
    if (it != mCloneDic.end() && it->second) {
        // A screen not built yet opens as a stand-in: its layout package is
        // not made either, which is expected rather than an error.
        for (int t = 0; t < kUIViewTypeCount; ++t) {
            if (name != kViewNames[t] || HasRegisteredView(static_cast<UIViewType>(t))) continue;
            if (auto* panel = it->second->GetComponent<rt::ui::UIPanel>())
                rt::ui::Packages::ExpectMissing(panel->packageName);
        }
        copy = engine->Instantiate(*it->second.Get(), &transform());
    } else {
        rt::LogError(rt::Cat("视图模板缺失-->>>", name));
        // A missing template still gives a usable object: an empty one whose panel takes the
        // view's name as its package name.
        copy = engine->CreateObject(name, &transform());
        auto* panel = copy->AddComponent<rt::ui::UIPanel>();
        panel->packageName = name;
    }
    copy->transform().setLocalPosition({0, 0, 0});
    copy->SetActive(true);
    return copy;
}

UIViewBase* UIManager::SetUIViewBase(UIViewType type, rt::SceneObject* object) {
    if (!IsValidViewType(type) || !object) {
        // With a bad type or no object the caller still gets a view it can call. The manager owns
        // it in mDetachedViews until OnDestroy, as no scene object does.
        mDetachedViews.push_back(std::make_unique<UIViewBase>());
        return mDetachedViews.back().get();
    }
    UIViewBase* view = nullptr;
    auto f = Factories().find(type);
    if (f != Factories().end()) {
        view = f->second(*object);
    } else {
        // Not built yet: a stand-in page or dialog that names itself.
        auto* empty = object->AddComponent<UIEmptyView>();
        empty->mViewType = type;
        empty->mIsPop = IsPopType(type);
        view = empty;
    }
    if (view) view->mViewName = EnumName(type);
    return view;
}

void UIManager::CloseView(UIViewBase* view) {
    if (!view || !view->HasObject()) return;
    rt::SceneObject& o = view->object();
    // Off the stage at once, not at the end of the frame.
    o.SetActive(false);
    rt::Destroy(&o);
}

void UIManager::ShowViewUI(UIViewType type, const UIViewClass* viewClass) {
    if (!IsValidViewType(type)) {
        rt::LogError(rt::Cat("页面类型无效-->>>", static_cast<int>(type)));
        return;
    }
    // The old page is hidden and closed before the new one is built, so two pages never stand side
    // by side. Open dialogs are not closed here.
    if (UIViewBase* cur = mCurView.Get()) {
        mViewClass.SortingOrder = mView_SortingOrderFalse;
        cur->OnHide(&mViewClass);
        CloseView(cur);
        mCurView.Reset();
    }
    rt::SceneObject* o = GetPrefabs(EnumName(type));
    if (!o) return;
    UIViewBase* view = SetUIViewBase(type, o);
    mCurView = view;
    // The data is copied, so the caller's record need not outlive the call. With null the fields
    // from the last page opened stay in place, apart from the sorting order set next.
    if (viewClass) mViewClass = *viewClass;
    mViewClass.SortingOrder = mView_SortingOrder;
    rt::LogInfo(rt::Cat("打开页面-->>>", EnumName(type)));
    view->OnOpen(&mViewClass);
}

void UIManager::OpenPopView(UIViewType type, const UIViewClass* viewClass) {
    if (!IsValidViewType(type)) {
        rt::LogError(rt::Cat("弹窗类型无效-->>>", static_cast<int>(type)));
        return;
    }
    auto it = mPopDic.find(type);
    // A dialog that is already open is reused: OnOpen runs on it again with no OnHide in between.
    if (it != mPopDic.end() && it->second) {
        mCurPop = it->second;
    } else {
        rt::SceneObject* o = GetPrefabs(EnumName(type));
        if (!o) return;
        o->transform().setPosition({0, 0, -10});
        UIViewBase* view = SetUIViewBase(type, o);
        mPopDic[type] = view;
        mCurPop = view;
    }
    // Removing the type first keeps it listed once and moves it to the top: with A and B open,
    // opening A again gives B, A.
    std::erase(mPopOrder, type);
    mPopOrder.push_back(type);
    // The order number rises on each opening and does not fall when a single dialog closes. From a
    // base of 100, A gets 101 and B 102; after A closes, C gets 103. ClosePopView returns it to
    // the base once no dialog is left.
    mPopLast_SortingOrder += 1;
    if (viewClass) mPopClass = *viewClass;
    mPopClass.SortingOrder = mPopLast_SortingOrder;
    rt::LogInfo(rt::Cat("打开弹窗-->>>", EnumName(type), " 层级:", mPopLast_SortingOrder));
    mCurPop->OnOpen(&mPopClass);
}

void UIManager::ClosePopView(UIViewType type, const UIViewClass* /*viewClass*/) {
    auto it = mPopDic.find(type);
    if (it == mPopDic.end()) return;
    // The reference is copied because the erase below destroys the map's own. The entry goes
    // before OnHide runs, so a dialog of the same type opened from there is built anew and not
    // mistaken for the closing one.
    rt::Ref<UIViewBase> view = it->second;
    mPopDic.erase(it);
    std::erase(mPopOrder, type);
    mCurPop = view;
    if (UIViewBase* v = view.Get()) {
        mPopClass.SortingOrder = mPop_SortingOrderFalse;
        v->OnHide(&mPopClass);
        CloseView(v);
    }
    // Checked after OnHide, so a dialog opened from there keeps the count going.
    if (mPopDic.empty()) mPopLast_SortingOrder = mPop_SortingOrder;
}

void UIManager::ShowText(const std::string& text) {
    // The toast view is built on first use and then kept for later texts. It is in neither mPopDic
    // nor mPopOrder, so the back key and ClosePopView pass it by.
    if (!mUIPopUpAdView) {
        rt::SceneObject* o = GetPrefabs("UIPopUpAdView");
        if (!o) return;
        UIViewBase* view = SetUIViewBase(UIViewType::UIPopUpAdView, o);
        mUIPopUpAdView = view;
        view->OnOpen(nullptr);
    }
    mUIPopUpAdView->ShowTextFun(text);
}
