#pragma once
// The mall page: two products paid by a video and one bought outright at the
// top, the fragment offer the backend picks (with its refresh), and the shelf
// of coins bought with diamonds. Every purchase is the backend's; the page
// redraws from the account after each answer and keeps no counts of its own.

#include "schema/ConfigRecords.h"
#include "frame/EventManager.h"
#include "ui/LobbyPieces.h"
#include "ui/UIViewBase.h"

#include <map>
#include <string>
#include <vector>

namespace rt::ui {
class List;
}

// The fragment offer of a "suipian_products" text (a JSON array of ids), in order.
std::vector<int> MallOfferOf(const std::string& text);
// Product id -> times bought, from a "buyed" text (a JSON object; "[]" or
// anything else is none). Members with an empty name or value are skipped.
std::map<int, int> MallBoughtOf(const std::string& text);
// How many more of `product` may be bought today (never below 0).
int MallRemaining(const MallProductConfig& product, const std::map<int, int>& bought);
// Whether a shelf item's "c_state" page answers clicks (pages 0, 1 and 2 do).
bool MallShelfPageClickable(int page);
// Whether a product's reward holds a reward box (an entity 13000 + box id).
bool MallGivesBox(const MallProductConfig& product);
// The place of the mall's item a shelf is ("MallBottom": coins for diamonds;
// "MallRight": the diamond video); empty for the top.
const char* MallShelfPlace(lobby::MallShelf shelf);

class UIMallView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;

    void InitViewFun();
    void SetGcomp_MallTop_Update(EventArg arg = {});
    void UpdateMallData();
    void Update_AllMallFun();

    // A purchase: at once, or after a watched video (ShowRewardVideoAdCallBack).
    // One at a time: presses while a purchase or refresh is under way do nothing.
    void NET_mall_buyFun(int mallId, const std::string& consume_entities, bool isUseVideo);
    void NET_mall_refreshFun(const std::string& consume_entities);
    void ShowRewardVideoAdCallBack(const std::string& text) override;
    // Scrolls the page to `shelf` and gives its place a short pulse; the top
    // scrolls back to the start.
    void ShowShelf(lobby::MallShelf shelf);

    std::vector<int> Mall_Suipian_ProductsList;
    std::map<int, int> Mall_buyedDic;
    std::vector<MallProductConfig> mShelfProducts;
    int RewardVideo_mallId = 0;
    std::string RewardVideo_consume_entities;
    bool mBusy = false;  // a purchase or refresh is on its way

    rt::Ref<rt::ui::Panel> mMallTop, mMallBottom, mItem;
    rt::Ref<rt::ui::List> mMallList, mOfferList, mShelfList;

private:
    void Send(int mallId, const std::string& consume_entities);
    void DrawVideoProduct(const char* place, int id);
    void DrawPricedProduct(const char* place, int id);
    void DrawOffer(int index, rt::ui::Widget* item);
    void DrawShelf(int index, rt::ui::Widget* item);
    // Shows `button` while `product` is buyable; its first drawing attaches
    // the click, which reads the product it was last drawn with.
    void BindBuy(rt::ui::Widget* button, const MallProductConfig& product, bool isUseVideo);
};
