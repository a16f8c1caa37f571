#pragma once
// Creates and destroys the views: one page view at a time and pop views
// stacked above it, plus the notice view for toasts. The view templates are
// the children of the manager's child object "prefabs", named after UIViewType.

#include "frame/EventManager.h"
#include "frame/Instance.h"
#include "platform/core/Component.h"
#include "ui/UIViewBase.h"
#include "ui/UIViewClass.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UIManager : public rt::Component, public ManagerInstance<UIManager> {
public:
    static constexpr const char* kTypeName = "UIManager";
    std::string TypeName() const override { return kTypeName; }

    void OnCreate() override;
    // When first run: the load view.
    void OnStart() override;
    void OnDestroy() override;
    // Hands a press of the back key to BackKey.
    void OnUpdate() override;

    void InitUIManager();
    // A live copy of the template, under the manager's object, active. A
    // missing template gives an empty object of that name (logged), so the flow goes on.
    rt::SceneObject* GetPrefabs(const std::string& name);
    // Attaches the view component of `type`; a value outside the enum gives a
    // bare view that belongs to no object (kept by the manager).
    UIViewBase* SetUIViewBase(UIViewType type, rt::SceneObject* object);

    void ShowViewUI(UIViewType type, const UIViewClass* viewClass);
    void OpenPopView(UIViewType type, const UIViewClass* viewClass = nullptr);
    void ClosePopView(UIViewType type, const UIViewClass* viewClass = nullptr);
    void ShowText(const std::string& text);
    // The back key: a video stand-in on screen closes early; otherwise the
    // topmost pop view is offered it (UIViewBase::OnBackKey), or the page
    // view when no pop view is open; a purchase question over that view is
    // cancelled instead. A pop view that does not take it keeps it from the
    // page under it. True when someone acted on it.
    bool BackKey();
    // Every open view shows its texts in the language just chosen.
    void ShowTextsAgain(EventArg = {});

    // View kinds by type, registered where the interface's component kinds
    // register (RegisterUIComponents; the store's views with the store's). A
    // type with none opens a stand-in page (or dialog) that names itself. A
    // null factory removes the entry.
    using ViewFactory = std::function<UIViewBase*(rt::SceneObject& object)>;
    static void RegisterView(UIViewType type, ViewFactory factory);
    template <typename T>
    static void RegisterView(UIViewType type) {
        RegisterView(type, [](rt::SceneObject& o) -> UIViewBase* { return o.AddComponent<T>(); });
    }
    static bool HasRegisteredView(UIViewType type);

    std::map<std::string, rt::Ref<rt::SceneObject>> mCloneDic;
    int mView_SortingOrder = 5;
    int mView_SortingOrderFalse = 0;
    int mPop_SortingOrder = 100;
    int mPop_SortingOrderFalse = 1;
    int mPopLast_SortingOrder = 10;
    rt::Ref<UIViewBase> mCurView;
    UIViewClass mViewClass;
    rt::Ref<UIViewBase> mCurPop;
    UIViewClass mPopClass;
    std::map<UIViewType, rt::Ref<UIViewBase>> mPopDic;
    rt::Ref<UIViewBase> mUIPopUpAdView;

private:
    static std::map<UIViewType, ViewFactory>& Factories();
    void CloseView(UIViewBase* view);
    std::vector<std::unique_ptr<UIViewBase>> mDetachedViews;
    // The open pop views in the order they opened (the last is on top).
    std::vector<UIViewType> mPopOrder;
    bool mStarted = false;
};
