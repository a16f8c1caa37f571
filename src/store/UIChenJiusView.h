#pragma once
// The achievements dialog: one row per achievement kind, in the order each
// kind first occurs in the table. A row shows the next level to claim (the
// last one once all are claimed) with its reward, a progress bar of the
// backend's count and a claim button; a claim goes through the backend, whose
// answer brings the new claimed level, and every row is drawn again.
//
// Rows keep their texts between draws, so scrolling the list only copies
// them into the item widgets (nothing is formatted per frame).

#include "schema/ConfigRecords.h"
#include "data/OrderedIndex.h"
#include "ui/UIViewBase.h"

#include <string>
#include <vector>

namespace rt::ui {
class List;
}

// What the row of one kind shows, from its levels (level → record), the
// levels claimed `claimed` and the counted `progress`.
struct ChenJiuRowState {
    const AchievementConfig* record = nullptr;  // the level shown; null when the kind has no levels
    int state = 0;                              // 0 counting, 1 claimable, 2 all claimed
    double bar = 0;                             // 0..100 (more when counted past the requirement)
};
ChenJiuRowState ChenJiuRowOf(const OrderedIndex<int, AchievementConfig>& levels, int claimed, int progress);

class UIChenJiusView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void InitViewFun();
    void SetGcomp_CJCenter();
    void CJC_CloseBtnFun();
    // The back key: closes the dialog as its close button does.
    bool OnBackKey() override {
        CJC_CloseBtnFun();
        return true;
    }
    void List_BtnFun(int kind);

    struct Row {
        int kind = 0;
        int state = 0;
        double bar = 0;
        std::string item;  // the item widget's name, "kind_<k>", so scripts can tap a row's button
        std::string name, icon, rewardIcon, iconText, barText;
    };
    void RenderRow(int index, rt::ui::Widget* item);

    std::vector<int> ChengJiuTypeList;
    std::vector<Row> mRows;
    bool mBusy = false;  // a claim is on its way; further presses wait for it

    rt::Ref<rt::ui::Panel> mCJCenter;
    rt::Ref<rt::ui::List> mList;
};
