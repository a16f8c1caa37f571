#pragma once
// The leaderboard dialog: the ranking answer the lobby fetched (its "rank_list"
// and the player's own "user_rank"), sorted by score, one row per entry with
// place, avatar, nickname and the rank tier the score reaches. The player's
// row is marked in the list and repeated at the foot of the dialog.

#include "ui/UIViewBase.h"

#include <optional>
#include <string>
#include <vector>

namespace rt::ui {
class List;
}

// One leaderboard entry as the backend sends it.
struct RankClass {
    int user_id = 0;
    std::string openid, nickname, avatar;
    float score = 0;  // total experience
    int rank = 0;     // the backend's place; shown only for the player's own row below the list
    bool own = false;  // read from "user_rank": the player's own entry
    // Nothing when `entry` is not an object; missing members keep their defaults.
    static std::optional<RankClass> Read(const rt::Json& entry);
};

// The display order: highest score first; among equal scores the entry
// received later comes first.
std::vector<RankClass> SortRanking(const std::vector<RankClass>& received);
// Place style of display index i (from 0): 1, 2, 3 for the first three, 4 after.
int RankPlaceStyle(int index);
// An avatar resource, or "headIcon_0" for anything that is not one.
std::string RankAvatar(const std::string& avatar);
// The entries of a ranking answer in the order received: the player's own
// first, then "rank_list" (an array, or an object's values) without the
// player's own id. Nothing when the text is not a JSON object.
std::optional<std::vector<RankClass>> ReadRanking(const std::string& answerText, int ownUserId);

class UIRankView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void InitViewFun(const std::string& dataStr);
    void CloseBtnFun();
    // The back key: closes the dialog as its close button does.
    bool OnBackKey() override {
        CloseBtnFun();
        return true;
    }

    // What one row shows, kept so a row scrolled back into view is only copied.
    struct Row {
        std::string place, avatar, name, score, rankIcon, rankName;
        int state = 4, level = 4;  // "c_state" (0: the player's own) and "c_state_level"
    };
    Row MakeRow(const RankClass& e, int index);
    void RenderRow(const Row& row, rt::ui::Widget* item);

    std::vector<RankClass> RankGetList;  // as received
    std::vector<RankClass> RankingList;  // as shown
    std::vector<Row> mRows;
    int User_id = -1;
    int mOwnIndex = -1;  // the player's row in RankingList

    rt::Ref<rt::ui::Panel> mRankCenter;
    rt::Ref<rt::ui::List> mList;
    rt::Ref<rt::ui::Panel> mMyRow;
};
