#pragma once
// The staged matchmaking between the game start and the battle page: the
// roster of the coming match is set up at once, the opponents' slots fill one
// by one after random delays ("MatckTime" seconds), a counter shows the
// seconds waited, and one second after the last opponent the battle opens.
// No network traffic: the opponents come from the configuration.

#include "schema/ConfigRecords.h"
#include "ui/UIViewBase.h"

#include <string>
#include <vector>

struct MatchItemClass {
    std::string _name;
    std::string _pkgName;
    std::string _resName;
    float _matchTime = 0;
};

class UIMatchView : public UIViewBase {
public:
    // "MatckTime" when the app settings lack it or it is malformed.
    static constexpr int kDefaultMatchMin = tunables::kDefault_matchTime.min;
    static constexpr int kDefaultMatchMax = tunables::kDefault_matchTime.max;
    // Gap between slots and the second row's offset.
    static constexpr float kSlotGap = 10.0f;
    static constexpr float kSecondRowY = 170.0f;

    void OnOpen(const UIViewClass* viewClass) override;
    void InitViewFun();
    void SetStage(int stage);
    void StageOpponents();
    // Places the slots for `n` opponents (one centred row below 6, else 5 + a centred second row).
    void LayoutSlots(int n);
    // "MatckTime" as min and max seconds; false (defaults kept) when absent or malformed.
    static bool ReadMatchTime(int& min, int& max);

    int matchMin = kDefaultMatchMin;
    int matchMax = kDefaultMatchMax;
    int mTimeTextNumber = 0;
    int mMT_c_stage_macth = -1;
    int mLoadOkNumber = 0;
    std::vector<rt::Ref<rt::ui::Panel>> MB_GCList;
    std::vector<AiNameConfig> mAiNameConfigList;
    std::vector<MatchItemClass> mItems;

    rt::Ref<rt::ui::Panel> mMatchTop, mMatchBottom;
    rt::ui::Controller* mMT_c_stage = nullptr;
    rt::Ref<rt::ui::Widget> mPlayerName, mTimeText;

private:
    void ShowTime();
    rt::Routine CountSeconds();
    rt::Routine FindOpponent(std::size_t slot, float seconds);
    // The portrait icon of the hero and skin the i-th opponent plays; empty
    // when the roster's opponents do not match the slots one for one.
    std::string OpponentPortrait(std::size_t i);
    rt::Routine OpenBattle();
};
