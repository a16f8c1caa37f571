#include "battle/RoleBase.h"

#include "battle/MapManager.h"
#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "data/Tool.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "heroes/CameraManager.h"
#include "net/NetAccount.h"
#include "platform/anim/Animator.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/Stage.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdlib>

const char* EnumName(RoleStateType t) {
    static const char* const kNames[] = {"idle",    "move",    "beHit",   "behit_fly", "behit_idle",
                                         "die",     "atk_1",   "atk_2",   "atk_3",     "atk_1_1",
                                         "atk_1_2", "atk_2_1", "atk_2_2", "atk_3_1",   "atk_3_2"};
    auto i = static_cast<std::size_t>(t);
    return i < std::size(kNames) ? kNames[i] : "?";
}

namespace {

constexpr float kStep = 0.03f;

float SettingFloat(const std::string& key, float fallback) {
    std::string text = NetAccount::CurAccount().CurAccountData.GetApp_setting(key);
    if (text.empty()) return fallback;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    return end == text.c_str() ? fallback : v;
}

glm::vec3 Unit(const glm::vec3& v) { return Tool::SafeNormalize(v); }

glm::vec3 Reflect(const glm::vec3& dir, const glm::vec3& normal) {
    return dir - 2.0f * glm::dot(dir, normal) * normal;
}

}  // namespace

RoleBase::RoleBase() = default;
RoleBase::~RoleBase() = default;

// ---- scene links ------------------------------------------------------------

rt::Animator* RoleBase::MCurAni() {
    if (!mCurAni) mCurAni = object().GetComponentInChildren<rt::Animator>(true);
    return mCurAni.Get();
}

rt::Rigidbody* RoleBase::MCurRig() {
    if (!mCurRig) {
        mCurRig = object().GetComponent<rt::Rigidbody>();
        if (mCurRig) mCurRig->setKinematic(false);
    }
    return mCurRig.Get();
}

rt::Collider* RoleBase::MCurColl() {
    if (!mCurColl) mCurColl = object().GetComponent<rt::Collider>();
    return mCurColl.Get();
}

rt::Transform* RoleBase::RayPoint(const char* name) {
    // Without its attachment set the fighter probes from its own origin.
    rt::Transform* t = mRolePoint_Parent ? mRolePoint_Parent->transform().Find(name) : nullptr;
    return t ? t : &transform();
}

rt::Transform* RoleBase::MRay_F_L() { return RayPoint("Ray_F_L"); }
rt::Transform* RoleBase::MRay_F_R() { return RayPoint("Ray_F_R"); }
rt::Transform* RoleBase::MRay_S() { return RayPoint("Ray_S"); }

// ---- life cycle ---------------------------------------------------------------

void RoleBase::OnCreate() {
    PoolManager* pool = PoolManager::Instance();
    auto attach = [&](const std::string& name) -> rt::SceneObject* {
        rt::SceneObject* o = pool->GetPrefrabs(name, true);
        if (!o) return nullptr;
        o->transform().SetParent(&transform(), false);
        o->transform().setLocalPosition(glm::vec3(0.0f));
        o->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        return o;
    };
    mRolePoint_Parent = attach(std::string(EnumName(RoleKing())) + "_rolePoint");
    mPropsPoint_Parent = attach("Props_parentPoint");

    MapManager* map = MapManager::Instance();
    object().setLayer(map->RayLayer_role());
    mRoleMoveRayLayer = MapManager::Mask({map->RayLayer_wall_not(), map->RayLayer_role(), map->RayLayer_wall_obstacle(),
                                          map->RayLayer_props(), map->RayLayer_roguelike(),
                                          map->RayLayer_obstacle_move()});
    mRoleMoveDir = transform().forward();
    MAiDefendMoveDir(mRoleMoveDir);
    mRoleRotateSp = SettingFloat("RoleRotateSp", mRoleRotateSp);
    mRoleAtk_minPro = SettingFloat("RoleAtk_minPro", mRoleAtk_minPro);

    mTick = Tick::New();
    rt::Ref<RoleBase> self(this);
    mTick->setCallBack([self] {
        if (self) self->OnUpdateFun();
    });
    mTick->start();
    AddEvent();
    if (rt::Collider* c = MCurColl()) c->setEnabled(true);
    mCreated = true;
}

void RoleBase::SetRoleConfig(bool _IsMain, const std::string& _id) {
    mRoleIsDie = false;
    mRoleIsEnd = false;
    mRoleID = _id;
    mIsMainRole = _IsMain;
    mGameEventObj.mRoleID = _id;
    mGameEventObj.mIsMainRole = _IsMain;
    InitRoleTalent();
    SetRoleBase();
    InitRoleProp();
    InitRoguelike();
    InitRoleAllSkill();
    if (!mIsMainRole) {
        SetAiConfig();
        return;
    }
    std::string dz = NetAccount::CurAccount().CurAccountData.GetApp_setting("MouseJupdeMinDist");
    if (!dz.empty()) mMouseJupdeMinDist = SettingFloat("MouseJupdeMinDist", mMouseJupdeMinDist);
    RegisterTouch();
}

void RoleBase::SetAiConfig() {
    if (auto cfg = DataManager::Instance()->GetAiConfigDic(RoleKing(), 1)) mAiConfig = *cfg;
}

void RoleBase::SetRoleBase() {
    DataManager* data = DataManager::Instance();
    if (auto cfg = data->GetRoleConfigData(RoleKing())) mRoleConfig = *cfg;
    float atkScale = 1, defScale = 1, hpScale = 1;
    if (!mIsMainRole) {
        const PlayerLevelConfig& row = RoleManager::Instance()->MPlayerLevelConfig();
        atkScale = row.atk_scale;
        defScale = row.defend_scale;
        hpScale = row.hp_scale;
    }
    float t = MRoleTalet(TalentType::HpMax_Add);
    mRoleHp_talent = t;
    mRoleHp = mRoleHpDefend = hpScale * mRoleConfig._Hp * (1 + t);
    mRoleHpDefendClone = mRoleConfig._Hp;
    mRoleMoveSp = mRoleMoveSpDefault = mRoleConfig._moveSp * (1 + MRoleTalet(TalentType::MoveSp_Add));
    mRoleDuanWei_atk_add = 1;
    mRoleDefend = defScale * mRoleConfig._defense;
    mCameraFOV_DownSkill3 = mRoleConfig._CameraFOV_DownSkill3;
    mCameraFOV_Down = mRoleConfig._CameraFOV_Down;
    mCameraFOV_Up = mRoleConfig._CameraFOV_Up;
    mCameraFOV_DownSp = mRoleConfig._CameraFOV_DownSp;
    mCameraFOV_UpSp_start = mRoleConfig._CameraFOV_UpSp_start;
    mCameraFOV_UpSp_add = mRoleConfig._CameraFOV_UpSp_add;
    mCameraFOV_UpSp_add_time = mRoleConfig._CameraFOV_UpSp_add_time;
    mRoleTalent_atk_add = MRoleTalet(TalentType::Atk_Add);
    RoleSkillConfigData* skills[3] = {&mSkillConfig_one, &mSkillConfig_two, &mSkillConfig_three};
    for (int i = 0; i < 3; ++i) {
        if (auto s = data->GetRoleSkillConfigData(RoleKing(), i + 1)) *skills[i] = *s;
        skills[i]->_skill_atk = atkScale * (mRoleConfig._atk * (1 + mRoleTalent_atk_add) * skills[i]->_damage);
    }
    float s = 1 + MRoleTalet(TalentType::SkillPar_Sp);
    float d = mTick ? mTick->DelayTimes() : kStep;
    mRoleSkill_oneTimeSp = s * mSkillConfig_one._skill_rechargeSp * d;
    mRoleSkill_twoTimeSp = s * mSkillConfig_two._skill_rechargeSp * d;
    mRoleSkill_threeTimeSp = s * mSkillConfig_three._skill_rechargeSp * d;
    mSkillRoleTouchStayTimeSp = mRoleSkill_oneTimeSp;
    if (auto stage = data->Getlevel_stage(mRoleLevel + 1)) mRoleLevelExpDefault = stage->exp;
    rt::LogInfo(rt::Cat("玩家血量--->>>", mRoleHp));
}

void RoleBase::SetRoleMoveSpAdd_Acc() {
    mRoleMoveSpAdd = RoleMoveSpAddDefend();
    mRoleMoveSpAcc = 0;
}

void RoleBase::OnStart() {
    mRoleType = RoleStateType::move;  // so that entering idle runs its entry
    MRoleType(RoleStateType::idle);
    mRole_StartPos = transform().position();
    mRole_StartAngle = transform().rotation();
}

bool RoleBase::GameRuns() {
    switch (EventManager::mCurGameStat) {
        case GameStatType::RunGame:
        case GameStatType::ContinueGame:
        case GameStatType::AfreshGame:
        case GameStatType::EndGame: return true;
        default: return false;
    }
}

void RoleBase::OnUpdateFun() {
    if (!GameRuns()) return;
    deltaTime = mTick ? mTick->DelayTimes() : kStep;
    if (!mRoleIsDie && !mRoleIsEnd) {
        if (!mIsMainRole) {
            AiMoushFun();
        } else if (mMouseIsDown) {
            SkillTouchStayTimeFun();
        }
        PropStay();
    }
    const bool ended = EventManager::mCurGameStat == GameStatType::EndGame;
    switch (mRoleType) {
        case RoleStateType::idle:
        case RoleStateType::move:
            if (ended) break;
            Move_ForwardRay(true);
            RoleMoveVelocityFun();
            SetCameraFieldOfView();
            break;
        case RoleStateType::beHit:
            RoleBeHitFun();
            SetCameraFieldOfView();
            break;
        case RoleStateType::behit_fly:
            RoleBeHit_FlyFun();
            SetCameraFieldOfView();
            break;
        case RoleStateType::die: DieBeHitFlyFun(); break;
        case RoleStateType::atk_3:
        case RoleStateType::atk_3_1:
        case RoleStateType::atk_3_2: SetSetCameraFieldOfViewSkill3(); break;
        default: break;
    }
}

void RoleBase::OnUpdate() {
    GameIn_HPMoveFun();
    if (rt::Input::KeyPressed("A")) Set_BeHit_Fly(glm::vec3(1, 0, 0));
}

void RoleBase::GameIn_HPMoveFun() {
    glm::vec3 pos = transform().position();
    float d = 0.0f;
    if (!mIsMainRole) {
        if (rt::SceneObject* main = MapManager::Instance()->MMainRoleSp()) {
            d = glm::length(main->transform().position() - pos);
        }
    }
    mGameEventObj.mRoleWorldPos = pos;
    mGameEventObj.mBarSize = BarSizeForDistance(mIsMainRole, d);
    EventManager::GameEventRun(GameEventType::GameIn_HPMove, &mGameEventObj);
}

void RoleBase::MRoleHp(float add) {
    mRoleHp = std::clamp(mRoleHp + add, 0.0f, mRoleHpDefend);
    mGameEventObj.mRoleHPPor = mRoleHpDefend > 0 ? mRoleHp / mRoleHpDefend : 0.0f;
    EventManager::GameEventRun(GameEventType::GameIn_HP, &mGameEventObj);
}

void RoleBase::MRoleLevelExp(float add) {
    mRoleLevelExp += add;
    mGameEventObj.mRoleLevelExp = mRoleLevelExpDefault > 0 ? mRoleLevelExp / mRoleLevelExpDefault : 0.0f;
    mGameEventObj.mRoleLevelText = mRoleLevel;
    EventManager::GameEventRun(GameEventType::GameIn_LevelExp, &mGameEventObj);
}

float RoleBase::MRoleTalet(TalentType type) const {
    auto it = mRoleTalent.find(type);
    return it == mRoleTalent.end() ? 0.0f : it->second;
}

// ---- states -------------------------------------------------------------------

void RoleBase::MRoleType(RoleStateType s) {
    if (mRoleType == s) return;
    if (mRoleType == RoleStateType::die && mRoleIsDie) return;
    mRoleType = s;
    SetRoleType();
}

void RoleBase::SetRoleType() {
    rt::Animator* ani = MCurAni();
    if (ani) ani->CrossFade(EnumName(mRoleType), 0.2f);
    if (rt::Rigidbody* rig = MCurRig()) {
        rig->setVelocity(glm::vec3(0.0f));
        rig->setKinematic(false);
    }
    auto speed = [&](float s) {
        if (ani) ani->setSpeed(s);
    };
    switch (mRoleType) {
        case RoleStateType::idle: speed(1); RoleType_idleFun(); break;
        case RoleStateType::move:
            mRoleMoveSpAdd = RoleMoveSpAddDefend();
            speed(mRoleConfig._moveAniSp);
            RoleType_moveFun();
            break;
        case RoleStateType::beHit: speed(mRoleConfig._beHitAniSp); RoleType_beHitFun(); break;
        case RoleStateType::behit_fly: speed(mRoleConfig._behit_flyAniSp); RoleType_behit_flyFun(); break;
        case RoleStateType::behit_idle: speed(mRoleConfig._behit_idleAniSp); RoleType_behit_idleFun(); break;
        case RoleStateType::die: speed(1); RoleType_dieFun(); break;
        case RoleStateType::atk_1: speed(mSkillConfig_one._skill_atkAniSp[0]); RoleType_atk_1Fun(); break;
        case RoleStateType::atk_2: speed(mSkillConfig_two._skill_atkAniSp[0]); RoleType_atk_2Fun(); break;
        case RoleStateType::atk_3: speed(mSkillConfig_three._skill_atkAniSp[0]); RoleType_atk_3Fun(); break;
        case RoleStateType::atk_1_1:
        case RoleStateType::atk_1_2: break;
        case RoleStateType::atk_2_1: speed(mSkillConfig_two._skill_atkAniSp[0]); RoleType_atk_2_1Fun(); break;
        case RoleStateType::atk_2_2: speed(mSkillConfig_two._skill_atkAniSp[0]); RoleType_atk_2_2Fun(); break;
        case RoleStateType::atk_3_1: speed(1); RoleType_atk_3_1Fun(); break;
        case RoleStateType::atk_3_2: speed(1); RoleType_atk_3_2Fun(); break;
    }
}

void RoleBase::RoleType_idleFun() {
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

void RoleBase::MUseSkillIndex(int v) {
    mUseSkillIndex = v;
    mCameraFOV_IsUser = true;
    static constexpr RoleStateType kStates[] = {RoleStateType::idle, RoleStateType::atk_1, RoleStateType::atk_2,
                                                RoleStateType::atk_3};
    if (v < 0 || v > 3) return;
    MRoleType(kStates[v]);
}

void RoleBase::MIsEnterSkillAtk(bool v) {
    mIsEnterSkillAtk = v;
    if (!v) mCameraFOV_IsUser = true;
}

// ---- touch ------------------------------------------------------------------------

void RoleBase::RegisterTouch() {
    UnregisterTouch();
    rt::Ref<RoleBase> self(this);
    auto& stage = rt::ui::Stage::Get();
    mTouchIds[0] = stage.onTouchBegin().Add([self](const rt::ui::StageTouch& t) {
        if (!self) return;
        auto& st = rt::ui::Stage::Get();
        rt::ui::Widget* target = st.touchTarget();
        self->onTouchBeginFun(t.screen, st.isTouchOnUI() && target != nullptr, target ? target->name() : "");
    });
    mTouchIds[1] = stage.onTouchMove().Add([self](const rt::ui::StageTouch& t) {
        if (self) self->onTouchMoveFun(t.screen);
    });
    mTouchIds[2] = stage.onTouchEnd().Add([self](const rt::ui::StageTouch& t) {
        if (self) self->onTouchEndFun(t.screen);
    });
}

void RoleBase::UnregisterTouch() {
    auto& stage = rt::ui::Stage::Get();
    if (mTouchIds[0]) stage.onTouchBegin().Remove(mTouchIds[0]);
    if (mTouchIds[1]) stage.onTouchMove().Remove(mTouchIds[1]);
    if (mTouchIds[2]) stage.onTouchEnd().Remove(mTouchIds[2]);
    mTouchIds[0] = mTouchIds[1] = mTouchIds[2] = 0;
}

namespace {
// Window pixels (y down) to the game's screen convention (y up).
glm::vec3 GameScreen(const glm::vec2& p) {
    return {p.x, static_cast<float>(rt::Screen::height) - p.y, 0.0f};
}
}  // namespace

void RoleBase::onTouchBeginFun(const glm::vec2& screenPixels, bool onInterface, const std::string& touched) {
    if (!GameRuns()) return;
    mTouchPos = GameScreen(screenPixels);
    rt::LogDebug(rt::Cat("玩家点击--》》》", onInterface, "aa", touched));
    if (!onInterface) {
        Mouse_DownFun();
        rt::LogDebug(rt::Cat("Mouse_DownFun2222", mMouseIsDown));
    }
}

void RoleBase::onTouchMoveFun(const glm::vec2& screenPixels) {
    if (!GameRuns()) return;
    mTouchPos = GameScreen(screenPixels);
    Mouse_MoveFun();
}

void RoleBase::onTouchEndFun(const glm::vec2& screenPixels) {
    if (!GameRuns()) return;
    mTouchPos = GameScreen(screenPixels);
    Mouse_UpFun();
}

void RoleBase::Mouse_DownFun() {
    mMouseDownPos = mTouchPos;
    mSkillTouchStayTime = 0;
    mMouseIsDown = true;
    mCameraFOV_IsUser = true;
    mSkillRoleTouchStayTimeSp = mRoleSkill_oneTimeSp;
    mGameEventObj.mVect = glm::vec3(0.0f);
    mGameEventObj.mTouchPos = mMouseDownPos;
    mGameEventObj.mIsTouch = true;
    EventManager::GameEventRun(GameEventType::GameIn_touch, &mGameEventObj);
    if (mRoleType != RoleStateType::idle && mRoleType != RoleStateType::move) return;
    ShowRoleDownJianTou(mSkillConfig_one._skill_yuanName, true, 5, 10, 0);
    MRoleType(RoleStateType::idle);
    mRoleIsRotate = true;
    mRoleIsMove = false;
}

void RoleBase::Mouse_MoveFun() {
    if (!mMouseIsDown) return;
    mMouseMovePos = mTouchPos;
    mMouseNormalDir = Unit(mMouseMovePos - mMouseDownPos);
    mGameEventObj.mVect = mMouseNormalDir;
    if (mRoleType == RoleStateType::idle || mRoleType == RoleStateType::move) {
        mRoleRotateDir = glm::vec3(mMouseNormalDir.x, 0.0f, mMouseNormalDir.y);
        RoleRotateFun();
        mRoleMoveDir = mRoleRotateDir;
        mMouseDist = glm::length(mMouseMovePos - mMouseDownPos);
        if (mMouseDist <= mMouseJupdeMinDist) {
            if (mRoleIsMove) {
                mRoleIsMove = false;
                MRoleType(RoleStateType::idle);
            }
            mGameEventObj.mVect = glm::vec3(0.0f);
        } else if (!mRoleIsMove) {
            mRoleIsMove = true;
            MRoleType(RoleStateType::move);
            mRoleIsRotate = true;
        }
    }
    EventManager::GameEventRun(GameEventType::GameIn_touch, &mGameEventObj);
}

void RoleBase::Mouse_UpFun() {
    if (!mMouseIsDown) return;
    mMouseIsDown = false;
    mGameEventObj.mVect = glm::vec3(0.0f);
    mGameEventObj.mIsTouch = false;
    EventManager::GameEventRun(GameEventType::GameIn_touch, &mGameEventObj);
    ShowRoleDownJianTou("", false, 0, 10, 0);
    mRolesKillCanUseFxIsShow = 0;
    CloseRolesKillCanUse();
    if (mRoleType == RoleStateType::idle || mRoleType == RoleStateType::move) {
        mRoleIsRotate = false;
        mRoleIsMove = false;
        const float t = mSkillTouchStayTime;
        mCameraFOV_IsUser = true;
        if (t < mRoleSkill_oneTime) {
            mUseSkillIndex = 0;
            MRoleType(RoleStateType::idle);
        } else {
            // A release enters the attack state even when already in it.
            mUseSkillIndex = t < mRoleSkill_twoTime ? 1 : (t < mRoleSkill_threeTime ? 2 : 3);
            mRoleType = mUseSkillIndex == 1 ? RoleStateType::atk_1
                                            : (mUseSkillIndex == 2 ? RoleStateType::atk_2 : RoleStateType::atk_3);
            SetRoleType();
            if (mIsMainRole) {
                if (CameraManager* cam = CameraManager::Instance()) cam->SetCameraDelay();
            }
        }
    }
    InitSkillTouchStayTime();
    mGameEventObj.mXuLiBar = 0;
    EventManager::GameEventRun(GameEventType::GameIn_XuLiBar, &mGameEventObj);
}

void RoleBase::InitSkillTouchStayTime() {
    mSkillTouchStayTime = 0;
    mSkillRoleTouchStayTimeSp = mRoleSkill_oneTimeSp;
}

void RoleBase::SkillTouchStayTimeFun() {
    if (mIsEnterSkillAtk) return;
    float& c = mSkillTouchStayTime;
    float& r = mSkillRoleTouchStayTimeSp;
    if (r == 0.0f) {
        ShowRoleDownJianTou("", true, mSkillConfig_three._fx_range, 10, 3);
        return;
    }
    if (c < mRoleSkill_oneTime) {
        r = mRoleSkill_oneTimeSp;
        ShowRoleDownJianTou("", true, 5, mSkillConfig_one._skill_yuanSp, 2);
    } else if (c < mRoleSkill_twoTime) {
        ShowRoleDownJianTou(mSkillConfig_one._skill_yuanName, true, mSkillConfig_one._fx_range,
                            mSkillConfig_one._skill_yuanSp, 1);
        if (!mIsMainRole && !mAiSkill_one_Jupde) mAiSkill_one_Jupde = true;
        r = mRoleSkill_twoTimeSp;
        ShowRolesKillCanUse(1);
    } else if (c < mRoleSkill_threeTime) {
        ShowRoleDownJianTou(mSkillConfig_two._skill_yuanName, true, mSkillConfig_two._fx_range,
                            mSkillConfig_two._skill_yuanSp, 1);
        if (!mIsMainRole && !mAiSkill_two_Jupde) mAiSkill_two_Jupde = true;
        r = mRoleSkill_threeTimeSp;
        ShowRolesKillCanUse(2);
    } else {
        ShowRoleDownJianTou(mSkillConfig_three._skill_yuanName, true, mSkillConfig_three._fx_range,
                            mSkillConfig_three._skill_yuanSp, 3);
        if (!mIsMainRole && !mAiSkill_three_Jupde) mAiSkill_three_Jupde = true;
        r = 0;
        c = mRoleSkill_threeTime;
        ShowRolesKillCanUse(3);
    }
    c = c + r * (1 + mSkillRoleTouchStayTimeSpAdd);
    mGameEventObj.mXuLiBar = c;
    EventManager::GameEventRun(GameEventType::GameIn_XuLiBar, &mGameEventObj);
}

// ---- movement -----------------------------------------------------------------------

void RoleBase::RoleMoveVelocityFun() {
    if (!mRoleIsMove) return;
    RoleMoveNumber = deltaTime * (mRoleMoveSp * mRoleMoveSpAdd + mRoleMoveSpAcc);
    mCurPos = glm::vec3(mRoleMoveDir.x * RoleMoveNumber * 50.0f, 0.0f, mRoleMoveDir.z * RoleMoveNumber * 50.0f);
    if (rt::Rigidbody* rig = MCurRig()) {
        if (rig->isKinematic()) rig->setKinematic(false);
        rig->setVelocity(mCurPos);
    }
}

void RoleBase::RoleMoveFun() {
    if (!mRoleIsMove) return;
    RoleMoveNumber = deltaTime * (mRoleMoveSp * mRoleMoveSpAdd + mRoleMoveSpAcc);
    mCurPos = mRoleMoveDir * RoleMoveNumber;
    transform().setPosition(transform().position() + mCurPos);
}

void RoleBase::RoleRotateFun() {
    if (!mRoleIsRotate) return;
    if (glm::length(mRoleRotateDir) <= 0.0f) return;
    transform().setRotation(rt::LookRotation(mRoleRotateDir, glm::vec3(0, 1, 0)));
}

void RoleBase::MRoleRotateDir(const glm::vec3& d) {
    mRoleRotateDir = d;
    const bool was = mRoleIsRotate;
    mRoleIsRotate = true;
    RoleRotateFun();
    mRoleIsRotate = was;
}

void RoleBase::MAiDefendMoveDir(const glm::vec3& d) {
    if (mIsMainRole) return;
    mRoleMoveDir = d;
    MRoleRotateDir(d);
}

// ---- rays ----------------------------------------------------------------------------

bool RoleBase::Move_ForwardRay(bool /*flag*/) {
    return Move_ForwardRay(transform().forward(), mRoleMoveRayLayer, mRoleType, 2.5f);
}

bool RoleBase::Move_ForwardRay(const glm::vec3& forward, rt::LayerMask mask, RoleStateType state, float length) {
    const glm::vec3 left = MRay_F_L()->position();
    const glm::vec3 right = MRay_F_R()->position();
    F_Ray_Dir = forward;
    auto hitL = rt::Physics::Raycast(left, forward, length, mask);
    auto hitR = rt::Physics::Raycast(right, forward, length, mask);
    F_Ray_bo_L = hitL.has_value();
    F_Ray_bo_R = hitR.has_value();
    if (!hitL && !hitR) {
        mSliding = false;
        mLastBumped.Reset();
        return true;
    }
    const rt::RaycastHit& hit = hitL ? *hitL : *hitR;
    if (Ray_PickUp_Props(hit)) return true;
    switch (state) {
        case RoleStateType::idle:
        case RoleStateType::move: Ray_Idle_Move(hit, forward); return true;
        case RoleStateType::beHit:
        case RoleStateType::behit_fly: Ray_BeHit_BehitFly(hit, forward); return true;
        case RoleStateType::atk_1:
        case RoleStateType::atk_1_1:
        case RoleStateType::atk_1_2: return Ray_atk_1(hit, forward);
        case RoleStateType::atk_2:
        case RoleStateType::atk_2_1:
        case RoleStateType::atk_2_2: return Ray_atk_2(hit, forward);
        case RoleStateType::atk_3:
        case RoleStateType::atk_3_1:
        case RoleStateType::atk_3_2: return Ray_atk_3(hit, forward);
        default: return true;
    }
}

bool RoleBase::Ray_PickUp_Props(const rt::RaycastHit& hit) {
    MapManager* map = MapManager::Instance();
    rt::SceneObject& prop = hit.object();
    if (prop.layer() != map->RayLayer_props()) return false;
    SetNewProp(prop.transform().position(), prop.name());
    rt::LogInfo(rt::Cat("拾取道具--》》》", prop.name(), "-->>>", mRoleID));
    map->MapProp_Remove(&prop);
    PoolManager::Instance()->RemovePrefabs(&prop);
    return true;
}

void RoleBase::Ray_Idle_Move(const rt::RaycastHit& hit, const glm::vec3& forward) {
    (void)forward;
    if (RoleColliderOther(hit.collider)) return;
    if (hit.object().layer() == MapManager::Instance()->RayLayer_obstacle_move()) return;
    if (!mIsMainRole && AiMoveForwardJupde(hit)) return;
    Move_OtherRay(hit.normal, F_Ray_Dir);
}

void RoleBase::Ray_BeHit_BehitFly(const rt::RaycastHit& hit, const glm::vec3& forward) {
    if (RoleColliderOther(hit.collider)) return;
    if (PushObstacle(hit)) return;
    Ray_BeHit_Dir = Unit(Reflect(forward, hit.normal));
    mRoleMoveDir = Ray_BeHit_Dir;
    transform().setRotation(rt::LookRotation(-Ray_BeHit_Dir));
    if (!mIsMainRole) MAiDefendMoveDir(Ray_BeHit_Dir);
}

bool RoleBase::PushObstacle(const rt::RaycastHit& hit) {
    MapManager* map = MapManager::Instance();
    if (hit.object().layer() != map->RayLayer_obstacle_move()) return false;
    map->Obstacle_moveBeHitFly(&hit.object(), hit.point - transform().position(), RoleMoveNumber);
    return true;
}

bool RoleBase::Ray_atk_1(const rt::RaycastHit& hit, const glm::vec3& forward) {
    (void)forward;
    if (RoleColliderOther(hit.collider)) return true;
    if (PushObstacle(hit)) return true;
    mRoleMoveDir = glm::vec3(0.0f);
    if (!mIsMainRole) MAiDefendMoveDir(glm::vec3(0.0f));
    return false;
}

bool RoleBase::Ray_atk_2(const rt::RaycastHit& hit, const glm::vec3& forward) { return Ray_atk_1(hit, forward); }

bool RoleBase::Ray_atk_3(const rt::RaycastHit& hit, const glm::vec3& forward) {
    if (RoleColliderOther(hit.collider)) return true;
    if (PushObstacle(hit)) return true;
    rt::LogInfo(rt::Cat("Ray_atk_3-->>", hit.object().layer()));
    mRoleMoveDir = Reflect(forward, hit.normal);
    if (!mIsMainRole) MAiDefendMoveDir(mRoleMoveDir);
    return true;
}

bool RoleBase::RoleColliderOther(rt::Collider* collider) {
    if (!collider || collider->object().layer() != MapManager::Instance()->RayLayer_role()) return false;
    RoleBase* other = collider->object().GetComponent<RoleBase>();
    if (!other || other == this) return false;
    glm::vec3 d = other->transform().position() - transform().position();
    d.y = 0.0f;
    mColliderDir = Unit(d);
    other->Role_BeAtkFun(mRoleID, RoleKing(), 0, 0.0f, mColliderDir);
    if (mLastBumped.Get() != other) {
        rt::LogInfo(rt::Cat("碰撞角色--》》》", mRoleID, "-->>>", other->mRoleID));
        mLastBumped = other;
    }
    if (mIsMainRole) {
        if (CameraManager* cam = CameraManager::Instance()) cam->Shock(false);
    } else {
        SetAiJupdeInit();
        MAiDefendMoveDir(-transform().forward());
    }
    return true;
}

void RoleBase::Move_OtherRay(const glm::vec3& normal, const glm::vec3& dir) {
    glm::vec3 v = Unit(normal + dir);
    S_Angle = glm::dot(Unit(dir), v);
    if (S_Angle <= 0.0f) v = -v;
    auto side = rt::Physics::Raycast(MRay_S()->position(), v, S_Ray_dist, mRoleMoveRayLayer);
    if (mIsMainRole && mRoleIsMove && !mSliding) rt::LogInfo(rt::Cat("沿墙滑行--》》》", mRoleID));
    mSliding = true;
    if (!side) {
        mRoleMoveDir = v;
        return;
    }
    if (mIsMainRole) {
        mRoleMoveDir = glm::vec3(0.0f);
        return;
    }
    glm::vec3 w = v + side->normal;
    w.y = 0.0f;
    mRoleMoveDir = Unit(w);
    MAiDefendMoveDir(mRoleMoveDir);
    SetAiJupdeInit();
}

void RoleBase::Set_BeHit_Fly(const glm::vec3& dir) { (void)dir; }

void RoleBase::Role_BeAtkFun(const std::string& atkId, RoleKingType atkKing, int skillType, float atk,
                             const glm::vec3& dir) {
    // A zero attack (a bump) does nothing; damage and reactions come with combat.
    (void)atkId;
    (void)atkKing;
    (void)skillType;
    (void)atk;
    (void)dir;
}

void RoleBase::RoleMove_ShowFx() {
    if (!mRoleIsMove) return;
    MapManager::Instance()->CreatFx(transform().position(), "Fx_roleMove", 0.5f);
    if (mIsMainRole) {
        if (SoundManager* s = SoundManager::Instance()) s->PlaySound("run", true);
    }
}

// ---- indicator, skill-ready effect, field of view ----------------------------------

void RoleBase::ShowRoleDownJianTou(const std::string& name, bool isShow, float size, float sp, int skillIndex) {
    if (!mIsMainRole || mJianTouRange == size) return;
    const glm::vec3 s = transform().localScale();
    auto perAxis = [&](float v) {
        return glm::vec3(s.x != 0 ? v / s.x : v, s.y != 0 ? v / s.y : v, s.z != 0 ? v / s.z : v);
    };
    if (!mRoleDownJianTou) {
        rt::SceneObject* o = PoolManager::Instance()->GetPrefrabs("roleFeature_jiantou", true);
        if (!o) return;
        o->transform().SetParent(&transform(), false);
        o->transform().setLocalPosition(glm::vec3(0, 0.2f, 0));
        o->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        o->transform().setLocalScale(perAxis(size));
        mRoleDownJianTou = o;
        mJianTouRange = 0;
    }
    rt::SceneObject* ind = mRoleDownJianTou.Get();
    if (name != mRoleDownJianTouName && !name.empty()) {
        mRoleDownJianTouName = name;
        SetRoleDownJianTouName();
    }
    if (isShow) {
        float speed = sp;
        if (ind->activeSelf() && size < mJianTouRange) speed = -std::fabs(sp);
        if (!ind->activeSelf()) {
            ind->SetActive(true);
            mJianTouRange = size;
        }
        mJianTouRange += speed * kStep;
        if ((speed > 0 && mJianTouRange >= size) || (speed < 0 && mJianTouRange <= size)) mJianTouRange = size;
    } else {
        mJianTouRange = size;
        if (ind->activeSelf()) {
            ind->SetActive(false);
            mJianTouRange = 0;
            mRoleDownJianTouName.clear();
        }
    }
    ind->transform().setLocalScale(perAxis(mJianTouRange));
    ShowRoleDownJianTou_CallFun(isShow, skillIndex);
}

void RoleBase::SetRoleDownJianTouName() {
    if (!mRoleDownJianTou) return;
    rt::Transform* holder = mRoleDownJianTou->transform().Find("jiantou");
    if (!holder) return;
    for (rt::Transform* child : holder->children()) child->object().SetActive(child->object().name() == mRoleDownJianTouName);
}

void RoleBase::RemoveRoleDownJianTou() {
    if (mRoleDownJianTou) rt::Destroy(mRoleDownJianTou.Get());
    mRoleDownJianTou.Reset();
}

rt::Routine RoleBase::HideSkillReadyAfter(float seconds) {
    co_await rt::WaitSeconds(seconds);
    if (!mRoleIsDie && mRolesKillCanUseFx && mRolesKillCanUseFx->activeSelf()) mRolesKillCanUseFx->SetActive(false);
}

void RoleBase::ShowRolesKillCanUse(int level) {
    if (!mRolesKillCanUseFx) {
        rt::SceneObject* fx = PoolManager::Instance()->GetPrefrabs("Fx_useSkill", true);
        if (!fx) return;
        fx->transform().SetParent(&transform(), false);
        fx->transform().setLocalPosition(glm::vec3(0.0f));
        mRolesKillCanUseFx = fx;
        mRolesKillCanUseFxIsShow = level;
        StartRoutine(HideSkillReadyAfter(0.5f));
        return;
    }
    if (!mRolesKillCanUseFx->activeSelf() && level != mRolesKillCanUseFxIsShow) {
        mRolesKillCanUseFxIsShow = level;
        mRolesKillCanUseFx->SetActive(true);
        StartRoutine(HideSkillReadyAfter(0.5f));
    }
}

void RoleBase::CloseRolesKillCanUse() {
    if (mRolesKillCanUseFx && mRolesKillCanUseFx->activeSelf()) mRolesKillCanUseFx->SetActive(false);
}

void RoleBase::RemoveRolesKillCanUse() {
    if (mRolesKillCanUseFx) rt::Destroy(mRolesKillCanUseFx.Get());
    mRolesKillCanUseFx.Reset();
}

void RoleBase::SetCameraFieldOfView() {
    if (!mIsMainRole || !mCameraFOV_IsUser) return;
    CameraManager* cm = CameraManager::Instance();
    rt::Camera* cam = cm ? cm->MCamera() : nullptr;
    if (!cam) return;
    float fov = cam->fieldOfView();
    if (mMouseIsDown) {
        mCameraFOV_UpSp_add_timeTing = 0;
        fov += mCameraFOV_DownSp * kStep;
        if (fov >= mCameraFOV_Down) {
            fov = mCameraFOV_Down;
            mCameraFOV_IsUser = false;
        }
    } else {
        mCameraFOV_UpSp_add_timeTing += kStep;
        if (mCameraFOV_UpSp_add_timeTing < mCameraFOV_UpSp_add_time) {
            mCameraFOV_UpSp = mCameraFOV_UpSp_start + mCameraFOV_UpSp_add_timeTing * mCameraFOV_UpSp_add;
        }
        fov -= mCameraFOV_UpSp * kStep;
        if (fov <= mCameraFOV_Up) {
            fov = mCameraFOV_Up;
            mCameraFOV_IsUser = false;
        }
    }
    mCameraFOV = fov;
    cam->setFieldOfView(fov);
}

void RoleBase::SetSetCameraFieldOfViewSkill3() {
    if (!mIsMainRole) return;
    CameraManager* cm = CameraManager::Instance();
    rt::Camera* cam = cm ? cm->MCamera() : nullptr;
    if (!cam) return;
    cam->setFieldOfView(std::min(cam->fieldOfView() + mCameraFOV_DownSp * kStep, mCameraFOV_DownSkill3));
}

// ---- game flow ------------------------------------------------------------------------

void RoleBase::AddEvent() {
    EventManager::GameOn(GameStatType::RunGame, EventDele::Of<&RoleBase::RunGameFun>(this));
    EventManager::GameOn(GameStatType::PauseGame, EventDele::Of<&RoleBase::PauseGameFun>(this));
    EventManager::GameOn(GameStatType::ContinueGame, EventDele::Of<&RoleBase::ContinueGameFun>(this));
    EventManager::GameOn(GameStatType::EndGame, EventDele::Of<&RoleBase::Event_EndGame>(this));
    EventManager::GameOn(GameStatType::AfreshGame, EventDele::Of<&RoleBase::Event_AfreshGame>(this));
}

void RoleBase::RemoveEvent() {
    EventManager::GameOff(GameStatType::RunGame, EventDele::Of<&RoleBase::RunGameFun>(this));
    EventManager::GameOff(GameStatType::PauseGame, EventDele::Of<&RoleBase::PauseGameFun>(this));
    EventManager::GameOff(GameStatType::ContinueGame, EventDele::Of<&RoleBase::ContinueGameFun>(this));
    EventManager::GameOff(GameStatType::EndGame, EventDele::Of<&RoleBase::Event_EndGame>(this));
    EventManager::GameOff(GameStatType::AfreshGame, EventDele::Of<&RoleBase::Event_AfreshGame>(this));
}

void RoleBase::RunGameFun(EventArg) {
    mGameEventObj.mRoleID = mRoleID;
    mGameEventObj.mIsMainRole = mIsMainRole;
    mGameEventObj.mRoleIsDie = mRoleIsDie;
    EventManager::GameEventRun(GameEventType::GameIn_SetBar, &mGameEventObj);
    mGameEventObj.mRoleHPPor = 1;
    mGameEventObj.mXuLiBar = 0;
    GameIn_HPMoveFun();
    EventManager::GameEventRun(GameEventType::GameIn_HP, &mGameEventObj);
    EventManager::GameEventRun(GameEventType::GameIn_XuLiBar, &mGameEventObj);
    MRoleLevelExp(0);
    MRoleType(RoleStateType::idle);
}

void RoleBase::PauseGameFun(EventArg) {
    if (rt::Animator* ani = MCurAni()) {
        mLastAnimatorSp = ani->speed();
        ani->setSpeed(0);
    }
}

void RoleBase::ContinueGameFun(EventArg) {
    if (rt::Animator* ani = MCurAni()) ani->setSpeed(mLastAnimatorSp);
}

void RoleBase::Event_EndGame(EventArg) {
    MRoleType(RoleStateType::idle);
    mRoleIsEnd = true;
    CanOnDestroyFun();
}

void RoleBase::Event_AfreshGame(EventArg) {
    if (rt::Collider* c = MCurColl()) c->setEnabled(true);
    if (mIsMainRole) {
        mRoleIsDie = false;
        mRoleIsEnd = false;
        SetRoleMoveSpAdd_Acc();
        RunGameFun(nullptr);
        mRoleHp = mRoleHpDefend;
        MRoleHp(0);
        mIsEnterSkillAtk = false;
        transform().setPosition(mRole_StartPos);
        transform().setRotation(mRole_StartAngle);
        if (CameraManager* cam = CameraManager::Instance()) cam->SetFollow(&object());
        RoleManager::Instance()->RoleAfreshGame(mRoleID, &object());
        return;
    }
    if (mRoleIsDie) {
        object().SetActive(false);
        PoolManager::Instance()->RemovePrefabs(&object());
        return;
    }
    mMouseIsDown = false;
    mRoleIsDie = false;
    mRoleIsEnd = false;
    MRoleType(RoleStateType::idle);
    CanOnDestroyFun();
}

void RoleBase::CanOnDestroyFun() {
    RemoveRoleDownJianTou();
    RemoveRolesKillCanUse();
    PropEnd();
}

void RoleBase::OnDestroyFun() {
    if (mIsMainRole) UnregisterTouch();
    RemoveEvent();
    if (mTick) mTick->onDispose();
    mTick.reset();
    if (mIsMainRole) {
        if (CameraManager* cam = CameraManager::Instance()) cam->StopFollor();
    }
    if (rt::Collider* c = MCurColl()) c->setEnabled(true);
    CanOnDestroyFun();
}

void RoleBase::OnDestroy() {
    if (mCreated) OnDestroyFun();
}
