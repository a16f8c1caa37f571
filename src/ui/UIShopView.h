#pragma once
// The hero and skin shop behind the skins tab: the heroes, the skins of the
// selected hero, the selection as a live model with its statistics and skill
// icons, and one action button that buys or equips through the backend.

#include "data/DataManager.h"
#include "frame/EventManager.h"
#include "platform/ui/List.h"
#include "ui/LobbyPieces.h"
#include "ui/UIViewBase.h"

#include <string>
#include <vector>

// Pages of the action button's "c_state".
enum class ShopBtnPage { Equip = 0, InUse = 1, BuySkin = 4, BuyHero = 5 };

class UIShopView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    void InitViewFun();
    void AddEvent();
    void RemoveEvent();
    void Update_AllSceneMoneyFun(EventArg arg = {});

    void SetGcomp_RoleList();
    void SetGcomp_SkinList();
    // Shows `skins` in the skin list (marking the owned ones).
    void ShowSkins(std::vector<SkinDataPtr> skins);
    // Renders the lists again from AllRoleList / AllSkinList (no rebuild).
    void RenderRoleList();
    void RenderSkinList();
    void ShowStats(int skinId);
    void Update_MC_SetRoleInUI(const std::string& modelName);
    void SetBtnPage(ShopBtnPage page);
    int BtnPage() const;

    void RoleList_iconBtn(int skinId);
    void SkinList_iconBtn(int skinId);
    void STC_BtnFun();
    void SkillBtnFun(int n);
    void NET_theme_BuyFun(int skinId);
    void NET_theme_EquipFun(int skinId);

    // The local price check of a buy: empty when the backend may be asked,
    // else the toast that stops it.
    static std::string BuyShortage(const SkinData& record);
    // A fragment price as the action button shows it: fragments owned, '/',
    // fragments needed ("3/20").
    static std::string FragmentPrice(const SkinData& record);
    // Whether the account can pay for the record (the red hint).
    static bool Affordable(const SkinData& record);
    static bool Owned(int skinId);
    // The skin in use for a hero; its first skin (one log line) when the
    // account names none, or one that is not among the hero's skins.
    static int EquippedSkinId(int roleType);

    int mRoleList_Id = 0;
    int mSkinList_Id = 0;
    int PlayerSelectSkinId = 0;
    std::vector<SkinDataPtr> AllRoleList;
    std::vector<SkinDataPtr> AllSkinList;
    lobby::HeroModel mHeroModel;

    rt::Ref<rt::ui::Panel> mShopTop, mShopBottom, mShopLeft, mShopRight, mShopTopCenter, mShopCenter, mShopCenterBottom;
    rt::Ref<rt::ui::List> mSkinList, mRoleList;
    rt::Ref<rt::ui::Panel> mBtn;
    // A buy or equip is waiting for its answer: the action button and the
    // lists wait too, so a second press can never pay twice.
    bool mRequestPending = false;

private:
    void RenderItem(const SkinData& rec, rt::ui::Widget* item, bool heroItem);
    void MarkOwned(const std::vector<SkinDataPtr>& list);
    std::vector<std::string> mRoleIconUrls, mSkinIconUrls;
    bool mSkillPopShowing = false;
};
