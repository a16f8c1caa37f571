// The battle page's charging cue: while the player's hero charges, the icon
// of the skill a release would fire now sits beside its bar, with the level
// it reached; below the first level the first skill's icon shows faded (a
// release there fires nothing).

#include "ui/UIGameInView.h"

#include "battle/BirthRoleData.h"
#include "battle/RoleBase.h"
#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "platform/ui/Widgets.h"

void UIGameInView::ShowChargeCue(rt::ui::Panel* bar, const std::string& id, float charge) {
    auto* cue = bar ? bar->GetChild<rt::ui::Panel>("ChargeCue") : nullptr;
    if (!cue) return;
    if (charge <= 0) {
        cue->setVisible(false);
        mChargeCueLevel = -1;
        return;
    }
    if (mChargeCueHero != id) {
        // The hero's own skill icons, named after its model as in the lobby.
        mChargeCueHero = id;
        for (auto& url : mChargeCueURL) url.clear();
        auto rec = RoleManager::Instance()->GetBirthRoleDataById(id);
        DataManager* dm = DataManager::Instance();
        if (SkinDataPtr s = dm && rec ? dm->GetSkinPrefabByRoleType(static_cast<int>(rec->roleKing)) : nullptr)
            for (int n = 0; n < 3; ++n) mChargeCueURL[n] = GetItemURL(s->prefab + "_skill_" + std::to_string(n + 1));
        mChargeCueLevel = -1;
    }
    const int level = charge >= RoleBase::kChargeLevelThree ? 3
                      : charge >= RoleBase::kChargeLevelTwo ? 2
                      : charge >= RoleBase::kChargeLevelOne ? 1
                                                            : 0;
    cue->setVisible(!mChargeCueURL[0].empty());
    if (level == mChargeCueLevel) return;
    mChargeCueLevel = level;
    cue->setAlpha(level > 0 ? 1.0f : 0.45f);
    if (rt::ui::Widget* icon = cue->GetChild("icon")) icon->setIcon(mChargeCueURL[std::max(level, 1) - 1]);
    if (rt::ui::Widget* l = cue->GetChild("level")) l->setText(level > 0 ? std::to_string(level) : std::string());
}
