#pragma once
// The lobby: the profile strip, the rank badge, the equipped hero as a live
// model with its skill icons, the scrolling background, the four timed box
// slots, the menu buttons, the start button and the bottom tabs.

#include "data/DataManager.h"
#include "frame/EventManager.h"
#include "platform/ui/List.h"
#include "ui/LobbyPieces.h"
#include "ui/UIBoxSlot.h"
#include "ui/UIViewBase.h"

#include <array>
#include <string>
#include <vector>

class UIMainView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    void OnUpdate() override;

    void InitView();
    void AddEvent();
    void RemoveEvent();

    // Fills (each also runs on Update_AllSceneMoney where it says so).
    void SetGComp_MainTopBox_Update(EventArg arg = {});
    void SetGcomp_MainTopBox();
    void SetGcomp_MainRight();
    void SetGcomp_MainLeft();
    void SetGcomp_MainCenter();
    void SetGcomp_MainCenter_1();
    void SetGcomp_MainCenter_2();
    void SetGcomp_MainBottom_1();
    void SetGcomp_MainBottom_2();
    void SetGcomp_MainBg();
    // The equipped hero's and skin's names under the model.
    void ShowHeroName(const SkinData& hero, const SkinData* skin);
    // The names and the nickname again in the language now shown.
    void ShowTexts() override;
    // Renders slot `index` of mBoxSlotEntries into its list item.
    void RenderBoxSlot(int index, rt::ui::Widget* item);

    // Buttons.
    void OpenProfile();
    void OpenLottery();
    void OpenSignIn();
    void OpenAchievements();
    void OpenLeaderboard();
    void StartMatch();
    void OpenShop();
    void StayOnLobby();
    void OpenTalents();
    void OpenMall();
    void OpenBoxSlot(const std::string& entry);
    void OpenBoxSlotEarly(const std::string& entry);
    void ShowRewardVideoAdCallBack(const std::string& text) override;

    // The skin shown for the equipped hero: its equipped skin, or its first
    // skin when the account names none or one the tables do not know.
    static SkinDataPtr EquippedHero();
    static SkinDataPtr EquippedSkinOf(const SkinData& hero);
    // The experience bar's percent for level L and experience E (100 past the table).
    static float ExpPercent(int level, float exp);
    // Rank page 1..5 of a level record id.
    static int RankPage(int recordId);

    float MB_BG_1Sp = tunables::kDefault_mainBgSp[0];
    float MB_BG_2Sp = tunables::kDefault_mainBgSp[1];
    std::vector<rt::Ref<rt::ui::Widget>> MB_BG_1List;
    std::vector<rt::Ref<rt::ui::Widget>> MB_BG_2List;
    std::vector<std::string> mBoxSlotEntries;
    std::string RewardVideo_ItemStr;
    lobby::HeroModel mHeroModel;

    rt::Ref<rt::ui::Panel> mMainBg, mMainTopBox, mMainCenter, mMainCenter_1, mMainCenter_2, mMainRight, mMainLeft,
        mMainBottom_1, mMainBottom_2;
    rt::Ref<rt::ui::List> mBoxSlotList;

private:
    std::array<UIBoxSlot, 4> mSlots;
};
