#pragma once
// The talents behind the talents tab: five permanent bonuses, unlocked and
// levelled through the backend (the currency first, then the unlock or the
// new level), with their icons, levels, prices and effects.

#include "data/DataManager.h"
#include "frame/EventManager.h"
#include "platform/ui/List.h"
#include "ui/UIViewBase.h"

#include <string>
#include <vector>

// Pages of a talent item's "c_state".
enum class TalentItemPage { Locked = 0, Upgradable = 1, Max = 2 };

class UITalentView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    void InitViewFun();
    void AddEvent();
    void RemoveEvent();
    void Update_AllSceneMoneyFun(EventArg arg = {});

    void SetGcomp_TalentList();
    void TalentList_Render(int index, rt::ui::Widget* item);
    void TalentList_ShengJiBtnFun(int skinId);
    void TalentList_JieSuoBtnFun(int skinId);

    // The stored level index of a talent (its client key; absent reads 0 = level 1).
    static int StoredLevel(const SkinData& talent);
    // What the talent gives at a level: "攻击力 +15%".
    static std::string EffectText(int talentType, float numValue);
    // The stat a talent type raises ("Attack" for 1 ... "Charge speed" for 5).
    static std::string StatName(int talentType);

    std::vector<SkinDataPtr> AllTalentList;
    rt::Ref<rt::ui::Panel> mTalentTop, mTalentBottom;
    rt::Ref<rt::ui::List> mTalentList;
    // An unlock or upgrade pair is on its way: presses wait for it.
    bool mRequestPending = false;

private:
    void AttachOnce(rt::ui::Widget* button, int skinId, void (UITalentView::*fn)(int));
};
