// The battle page: status bars over the fighters, edge arrows, the joystick,
// charge segments, levels, pickup hints and damage texts.

#include "ui/UIGameInView.h"

#include "battle/RoleManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "frame/TextManager.h"
#include "platform/core/Input.h"
#include "platform/render/Render.h"
#include "platform/ui/Stage.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Widgets.h"
#include "ui/LabelLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Does nothing when the bar is null or the child is missing or not an image, so handlers can pass
// BarOf's result unchecked. Amounts outside 0 to 1 are clamped: 1.2 fills the bar completely.
void SetFill(rt::ui::Panel* bar, const char* child, float amount) {
    if (auto* img = bar ? dynamic_cast<rt::ui::Image*>(bar->GetChild(child)) : nullptr)
        img->setFillAmount(std::clamp(amount, 0.0f, 1.0f));
}

void Show(rt::ui::Panel* bar, const char* child, bool on) {
    if (rt::ui::Widget* w = bar ? bar->GetChild(child) : nullptr) w->setVisible(on);
}

// The "hud.hp_lost" prefix and the damage into `out`, the damage as its
// shortest round-trip decimal; `out` keeps its room, so a damage number
// builds no new string.
const std::string& BeHitText(std::string& out, float damage) {
    char digits[32];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, damage);
    out.assign(TrKept("hud.hp_lost"));
    if (ec == std::errc()) {
        out.append(digits, end);
    } else {
        out.push_back('0');
    }
    return out;
}

// Screen pixels (y down) to the root's own units.
glm::vec2 RootPoint(rt::ui::Panel* root, glm::vec2 pixels) {
    return root->GlobalToLocal(rt::ui::Stage::Get().ToStage(pixels));
}

}  // namespace

// Null means that the fighter has no bar: not yet bound, already dead, or none was free when it
// appeared. Handlers treat that as nothing to draw.
rt::ui::Panel* UIGameInView::BarOf(const std::string& id) const {
    auto it = mRoleIDbyGcompDic.find(id);
    return it == mRoleIDbyGcompDic.end() ? nullptr : it->second.Get();
}

// ---- bars ----------------------------------------------------------------------------

void UIGameInView::GameIn_SetBarFun(EventArg arg) {
    const FighterBarEvent* o = arg.As<FighterBarEvent>();
    if (!o) return;
    const std::string& id = o->mRoleID;
    if (o->mRoleIsDie) {
        if (auto it = mRoleIDbyGcompDic.find(id); it != mRoleIDbyGcompDic.end()) {
            if (rt::ui::Panel* bar = it->second.Get()) bar->setVisible(false);
            // The player's bar is its own; only opponents' bars go back to the free list.
            if (it->second != mMainRoleBar) mGCompList.push_back(it->second);
            mRoleIDbyGcompDic.erase(it);
            mRoleIDbyAniDic.erase(id);
            mBarPlace.erase(id);
            // Emptied, not erased: a running damage number's completion holds the key.
            if (auto hits = mPropsBeHitDic.find(id); hits != mPropsBeHitDic.end()) hits->second.clear();
        }
        if (auto it = mRoleIDbyGcompPaceDic.find(id); it != mRoleIDbyGcompPaceDic.end()) {
            if (rt::ui::Widget* a = it->second.Get()) a->setVisible(false);
            mGCompPaceList.push_back(it->second);
            mRoleIDbyGcompPaceDic.erase(it);
        }
        return;
    }
    if (!mRoleIDbyGcompDic.count(id)) {
        rt::Ref<rt::ui::Panel> bar;
        if (o->mIsMainRole) {
            bar = mMainRoleBar;
        } else if (!mGCompList.empty()) {
            bar = mGCompList.front();
            mGCompList.erase(mGCompList.begin());
        }
        if (bar) {
            mRoleIDbyGcompDic[id] = bar;
            BindBar(bar.Get(), id, o->mIsMainRole);
        }
    }
    if (!o->mIsMainRole && !mRoleIDbyGcompPaceDic.count(id) && !mGCompPaceList.empty()) {
        rt::Ref<rt::ui::Widget> arrow = mGCompPaceList.front();
        mGCompPaceList.erase(mGCompPaceList.begin());
        mRoleIDbyGcompPaceDic[id] = arrow;
        if (rt::ui::Widget* a = arrow.Get()) a->setVisible(false);
    }
}

void UIGameInView::BindBar(rt::ui::Panel* bar, const std::string& id, bool isMainRole) {
    if (!bar) return;
    bar->setVisible(true);
    for (const char* c : {"TimeBar_1Ani", "TimeBar_2Ani", "TimeBar_3Ani", "tishiCom", "beHitCom"}) Show(bar, c, false);
    SetFill(bar, "LevelExp", 0.0f);
    if (rt::ui::Widget* t = bar->GetChild("LevelText")) t->setText("1");
    // The name over the bar is the package's extra: shown when it has the child.
    auto rec = RoleManager::Instance()->GetBirthRoleDataById(id);
    if (rt::ui::Widget* n = bar->GetChild("NameText")) {
        n->setText(rec ? rec->_playerName : std::string());
        // The player's name sits white on its green plate; opponents' are a warm white.
        n->setColor(isMainRole ? rt::Color::FromHex(0xffffffff) : rt::Color::FromHex(0xffe6e0ff));
    }
    // The kill feed shows this fighter's head later: its URL now, with the bar.
    if (rec) HeadIconURL(id, rec->_icon_pck, rec->_icon_res);
    mRoleIDbyAniDic[id] = 0;
}

void UIGameInView::GameIn_HPFun(EventArg arg) {
    const FighterHpEvent* o = arg.As<FighterHpEvent>();
    if (!o) return;
    SetFill(BarOf(o->mRoleID), "HpBar", o->mRoleHPPor);
}

void UIGameInView::GameIn_HPMoveFun(EventArg arg) {
    const FighterBarMoveEvent* o = arg.As<FighterBarMoveEvent>();
    if (!o) return;
    rt::ui::Panel* bar = BarOf(o->mRoleID);
    rt::ui::Panel* root = mUIPlane.Get();
    rt::Camera* cam = rt::Camera::main();
    if (!bar || !root || !cam) return;
    // The anchor: above the fighter's head.
    const glm::vec3 screen = cam->WorldToScreenPoint(o->mRoleWorldPos + glm::vec3(0.0f, kBarLift, 0.0f));
    mScreenPos = RootPoint(root, {screen.x, screen.y});
    // Behind the camera the projection mirrors: push the anchor far off screen instead.
    if (screen.z < 0) mScreenPos = mRootCenterPont + (mRootCenterPont - mScreenPos) * 1000.0f;
    bar->setScale(o->mBarSize, o->mBarSize);
    bar->setXY(mScreenPos.x - bar->width() * 0.5f, mScreenPos.y - bar->height());
    mBarPlace[o->mRoleID] = bar->xy();
    if (o->mIsMainRole) return;
    auto it = mRoleIDbyGcompPaceDic.find(o->mRoleID);
    rt::ui::Widget* arrow = it == mRoleIDbyGcompPaceDic.end() ? nullptr : it->second.Get();
    if (!arrow) return;
    if (LimitPos(arrow, mScreenPos.x, mScreenPos.y)) {
        const glm::vec2 d = mScreenPos - mRootCenterPont;
        const float deg = std::atan(d.x != 0 ? d.y / d.x : (d.y >= 0 ? 1e9f : -1e9f)) * 57.295776f;
        arrow->setRotation(d.x > 0 ? deg + 90.0f : deg - 90.0f);
    }
}

rt::Rect UIGameInView::LabelBox(const rt::ui::Panel& bar, glm::vec2 xy) {
    rt::Rect local{0, 0, bar.width(), bar.height()};
    // The name sticks out of the bar's own rectangle.
    if (const rt::ui::Widget* name = bar.GetChild("NameText"); name && name->visible()) {
        const float x0 = std::min(local.x, name->x()), y0 = std::min(local.y, name->y());
        const float x1 = std::max(local.x + local.w, name->x() + name->width());
        const float y1 = std::max(local.y + local.h, name->y() + name->height());
        local = {x0, y0, x1 - x0, y1 - y0};
    }
    // The bar scales about its pivot, as its own matrix does.
    const glm::vec2 piv = bar.pivot() * bar.size();
    const glm::vec2 s = bar.scale();
    return {xy.x + piv.x + s.x * (local.x - piv.x), xy.y + piv.y + s.y * (local.y - piv.y), s.x * local.w, s.y * local.h};
}

void UIGameInView::OnLateUpdate() { LayOutBars(); }

void UIGameInView::LayOutBars() {
    rt::ui::Panel* root = mUIPlane.Get();
    if (!root) return;
    mLabelBars.clear();
    rt::ui::Panel* mine = nullptr;
    for (auto& [id, ref] : mRoleIDbyGcompDic) {
        rt::ui::Panel* bar = ref.Get();
        auto place = mBarPlace.find(id);
        if (!bar || !bar->visible() || place == mBarPlace.end()) continue;
        bar->setXY(place->second);
        if (ref == mMainRoleBar) {
            mine = bar;
        } else {
            mLabelBars.push_back(bar);
        }
    }
    // Lowest on screen first: a crowd's labels stack upward in the order its fighters stand.
    std::sort(mLabelBars.begin(), mLabelBars.end(), [](const rt::ui::Panel* a, const rt::ui::Panel* b) {
        return a->y() + a->height() > b->y() + b->height();
    });
    if (mine) mLabelBars.insert(mLabelBars.begin(), mine);
    mLabelBoxes.clear();
    for (rt::ui::Panel* bar : mLabelBars) mLabelBoxes.push_back(LabelBox(*bar, bar->xy()));
    label_layout::LayOut(mLabelBoxes, 0.0f, root->height(), kLabelGap);
    for (std::size_t i = 0; i < mLabelBars.size(); ++i) {
        rt::ui::Panel* bar = mLabelBars[i];
        bar->setY(bar->y() + mLabelBoxes[i].y - LabelBox(*bar, bar->xy()).y);
    }
}

bool UIGameInView::LimitPos(rt::ui::Widget* arrow, float x, float y) {
    rt::ui::Panel* root = mUIPlane.Get();
    if (!arrow || !root) return false;
    const float w = root->width(), h = root->height();
    // On a root 1000 wide, x = 990 is in the band and the arrow sits at 980; x = -500 puts it at
    // 20. At x = 500, with y also inside, it is hidden.
    const bool visible = x < kEdge || x > w - kEdge || y < kEdge || y > h - kEdge;
    arrow->setVisible(visible);
    // std::clamp needs its lower bound not above the upper one, so the root must be at least 40
    // units in both directions.
    x = std::clamp(x, kEdge, w - kEdge);
    y = std::clamp(y, kEdge, h - kEdge);
    // The arrow's centre is the point (it turns about its centre).
    arrow->setXY(x - arrow->width() * 0.5f, y - arrow->height() * 0.5f);
    return visible;
}

// ---- joystick ----------------------------------------------------------------------------

void UIGameInView::GameIn_touch(EventArg arg) {
    const TouchEvent* o = arg.As<TouchEvent>();
    if (!o || !o->mIsMainRole) return;
    rt::ui::Panel* area = mTouchBg.Get();
    rt::ui::Panel* root = mUIPlane.Get();
    if (!area || !root) return;
    if (!area->visible() && o->mIsTouch) {
        // The fighter keeps touch positions with y up.
        glm::vec2 p = RootPoint(root, {o->mTouchPos.x, static_cast<float>(rt::Screen::height) - o->mTouchPos.y});
        const float hw = area->width() * 0.5f, hh = area->height() * 0.5f;
        p.x = std::clamp(p.x, mScenSizeScale + hw, std::max(mScenSizeScale + hw, mSceneSize.x - hw - mScenSizeScale));
        p.y = std::clamp(p.y, mScenSizeScale + hh, std::max(mScenSizeScale + hh, mSceneSize.y - hh - mScenSizeScale));
        area->setXY(p.x - hw, p.y - hh);
        area->setVisible(true);
    } else if (area->visible() && !o->mIsTouch) {
        area->setVisible(false);
    }
    if (rt::ui::Widget* knob = mTouchCenter.Get())
        knob->setXY((o->mVect.x + 1.0f) * mTouchParentWight, (1.0f - o->mVect.y) * mTouchParentHight);
}

// ---- charge --------------------------------------------------------------------------------

void UIGameInView::GameIn_ChargeBarFun(EventArg arg) {
    const ChargeBarEvent* o = arg.As<ChargeBarEvent>();
    if (!o) return;
    rt::ui::Panel* bar = BarOf(o->mRoleID);
    if (!bar) return;
    SetChargeBarFun(o->mRoleID, bar, o->mChargeBar, o->mIsMainRole);
    if (o->mIsMainRole) ShowChargeCue(bar, o->mRoleID, o->mChargeBar);
}

void UIGameInView::SetChargeBarFun(const std::string& id, rt::ui::Panel* bar, float c, bool isMainRole) {
    int& s = mRoleIDbyAniDic[id];
    float f1 = 0, f2 = 0, f3 = 0;
    int flash = 0;
    if (c <= 0) {
        s = 0;
    } else if (c <= 1) {
        f1 = c;
    } else if (c <= 2) {
        f1 = 1, f2 = c - 1;
        if (s == 0) s = flash = 1;
    } else if (c < 3) {
        f1 = f2 = 1, f3 = c - 2;
        if (s == 1) s = flash = 2;
    } else {
        f1 = f2 = f3 = 1;
        if (s == 2) s = flash = 3;
    }
    SetFill(bar, "TimeBar_1", f1);
    SetFill(bar, "TimeBar_2", f2);
    SetFill(bar, "TimeBar_3", f3);
    if (flash) FlashSegment(bar, flash, isMainRole);
}

// n runs from 1 to 3 and indexes both tables at n - 1. The highlight image stays up while its
// transition plays; without the transition it is hidden again at once, but the sound still plays.
void UIGameInView::FlashSegment(rt::ui::Panel* bar, int n, bool isMainRole) {
    static const char* const kImages[] = {"TimeBar_1Ani", "TimeBar_2Ani", "TimeBar_3Ani"};
    static const char* const kFlashes[] = {"TimeBar_1A", "TimeBar_2A", "TimeBar_3A"};
    const char* img = kImages[n - 1];
    Show(bar, img, true);
    if (rt::ui::Transition* t = GetTransition(bar, kFlashes[n - 1])) {
        // The transition lives in the bar's tree, so the bar outlives its completion.
        t->Play([bar, img] { Show(bar, img, false); });
    } else {
        Show(bar, img, false);
    }
    SoundManager::Instance()->PlaySound(SoundType::skillMan, isMainRole);
}

// ---- level ---------------------------------------------------------------------------------

void UIGameInView::GameIn_LevelExpFun(EventArg arg) {
    const LevelExpEvent* o = arg.As<LevelExpEvent>();
    if (!o) return;
    rt::ui::Panel* bar = BarOf(o->mRoleID);
    if (!bar) return;
    SetFill(bar, "LevelExp", o->mRoleLevelExp);
    if (rt::ui::Widget* t = bar->GetChild("LevelText")) t->setText(std::to_string(o->mRoleLevelText));
}

// ---- pickup hints and damage texts ------------------------------------------------------------

void UIGameInView::GameIn_PropsTiShi(EventArg arg) {
    const PickupHintEvent* o = arg.As<PickupHintEvent>();
    if (!o || !o->mIsMainRole) return;
    rt::ui::Panel* bar = BarOf(o->mRoleID);
    if (!bar) return;
    mPropsTiShiList.push_back(o->mPropsDesc);
    if (mPropsTiShiList.size() == 1) ShowNextTiShi(bar);
}

void UIGameInView::ShowNextTiShi(rt::ui::Panel* bar) {
    auto* com = bar ? dynamic_cast<rt::ui::Panel*>(bar->GetChild("tishiCom")) : nullptr;
    if (!com) {
        // Dropping the waiting hints matters: a leftover entry would keep the size above 1 at the
        // next pickup, and the chain would never start again.
        mPropsTiShiList.clear();
        return;
    }
    if (mPropsTiShiList.empty()) {
        com->setVisible(false);
        return;
    }
    if (rt::ui::Widget* t = com->GetChild("tishiText")) t->setText(mPropsTiShiList.front());
    com->setVisible(true);
    // The transition lives in the bar's tree, so the bar outlives its
    // completion; two pointers fit the completion's inline storage.
    auto next = [this, bar] {
        mPropsTiShiList.pop_front();
        ShowNextTiShi(bar);
    };
    if (rt::ui::Transition* t = GetTransition(bar, "tishiCom_open")) {
        t->Play(next);
    } else {
        next();
    }
}

void UIGameInView::GameIn_PropsBeHit(EventArg arg) {
    const DamageEvent* o = arg.As<DamageEvent>();
    if (!o) return;
    if (!BarOf(o->mRoleID)) return;
    rt::RingQueue<float>& list = mPropsBeHitDic[o->mRoleID];
    // A burst of hits would keep a fighter's numbers running for seconds after
    // the fight: past the cap a hit joins the newest waiting number, so the
    // numbers shown still add up to what the fighter lost.
    if (list.size() >= kDamageNumbersQueued) {
        list.back() += o->mRoleBeHit;
        return;
    }
    list.push_back(o->mRoleBeHit);
    if (list.size() == 1) ShowNextBeHit(o->mRoleID);
}

void UIGameInView::ShowNextBeHit(const std::string& id) {
    rt::ui::Panel* bar = BarOf(id);
    auto it = mPropsBeHitDic.find(id);
    auto* com = bar ? dynamic_cast<rt::ui::Panel*>(bar->GetChild("beHitCom")) : nullptr;
    if (!com || it == mPropsBeHitDic.end()) {
        if (it != mPropsBeHitDic.end()) it->second.clear();
        return;
    }
    if (it->second.empty()) {
        com->setVisible(false);
        return;
    }
    if (rt::ui::Widget* t = com->GetChild("text")) t->setText(BeHitText(mBeHitText, it->second.front()));
    com->setVisible(true);
    // Two pointers fit the completion's inline storage: starting a damage
    // number allocates nothing. The map's entries live as long as the view.
    const std::string* key = &it->first;
    auto next = [this, key] {
        auto i = mPropsBeHitDic.find(*key);
        if (i == mPropsBeHitDic.end()) return;
        i->second.pop_front();
        ShowNextBeHit(*key);
    };
    // The number rises beside the bar, on the side with more room: a fighter
    // in the right half of the screen gets it on its left.
    rt::ui::Panel* root = mUIPlane.Get();
    const bool left = root && bar->x() + bar->width() * 0.5f > root->width() * 0.5f;
    rt::ui::Transition* rise = left ? GetTransition(bar, "beHitCom_left") : nullptr;
    if (!rise) rise = GetTransition(bar, "beHitCom_open");
    if (rise) {
        rise->Play(next);
    } else {
        next();
    }
}
