/*
 * Builds, runs and tears down the battlefield of one match. StartLoadMapConfig copies the tunables
 * and starts a coroutine that fetches the map, finds its spawn points, places props, measures the
 * arena and starts the safe zone; LoadMap then spawns the player's hero and LoadAiRole the
 * opponents. SetRoleScript gives them their fighters and lists them in mAllRoleList, which
 * ClearMap empties. During the match, prop pickups trigger restocking and OnUpdate returns timed
 * effects to the pool. InitMap has to run first, because the rays and masks use the layer numbers
 * it resolves.
 */
#include "battle/MapManager.h"

#include "battle/CameraManager.h"
#include "battle/CrateKnock.h"
#include "battle/Decorations.h"
#include "battle/RoleBase.h"
#include "battle/RoleManager.h"
#include "battle/SafeZone.h"
#include "battle/SkinTint.h"
#include "data/DataManager.h"
#include "frame/PoolManager.h"
#include "net/NetAccount.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "schema/ConfigFields.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Succeeds only when the number reaches the end of the text, so "12x" and "" both fail; on failure
// `out` keeps its old value.
bool ParseInt(const std::string& s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0') return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0') return false;
    out = v;
    return true;
}

}  // namespace

void MapManager::OnCreate() {
    StoreInstance(this);
    // Created on first use, so a cleared map gets a fresh root with its next copy.
    rt::Ref<MapManager> self(this);
    // The captured reference is tested on every call, so the pool gets nullptr as its root once
    // the manager is gone.
    PoolManager::SetBattleRoot([self]() -> rt::Transform* {
        rt::SceneObject* root = self ? self->MapParent() : nullptr;
        return root ? &root->transform() : nullptr;
    });
}

void MapManager::InitMap() {
    mRayLayer_wall_not = rt::Layers::NameToLayer("wall_not");
    mRayLayer_wall_obstacle = rt::Layers::NameToLayer("wall_obstacle");
    mRayLayer_obstacle_move = rt::Layers::NameToLayer("obstacle_move");
    mRayLayer_props = rt::Layers::NameToLayer("props");
    mRayLayer_roguelike = rt::Layers::NameToLayer("roguelike");
    mRayLayer_camera_obstacle = rt::Layers::NameToLayer("camera_obstacle");
    mRayLayer_role = rt::Layers::NameToLayer("Role");
}

rt::LayerMask MapManager::Mask(std::initializer_list<int> layers) {
    rt::LayerMask m = 0;
    for (int l : layers) m |= rt::Layers::Bit(l);
    return m;
}

rt::SceneObject* MapManager::MapParent() {
    // The root is cached after the first lookup. ClearMap resets the cache, which sends the next
    // call through the search and creation again.
    if (!mMapParent) mMapParent = rt::FindObject("MapParent");
    if (!mMapParent) {
        rt::SceneObject* root = rt::CreateObject("MapParent");
        root->transform().setPosition(glm::vec3(0.0f));
        mMapParent = root;
    }
    return mMapParent.Get();
}

void MapManager::StartLoadMapConfig() {
    const RemoteTunables& t = NetAccount::CurAccount().CurAccountData.Tunables();
    mAtkDelayTime_skill = t.atkDelayTime[0];
    mAtkDelayTime_fx = t.atkDelayTime[1];
    mMapProp_LengthPro = t.mapPropLengthPro;
    mCrateKnock = t.crateKnock;
    // The tunables are copied before the routine starts, because it reads mSqueeze when it starts
    // the zone and MapProp_Remove reads mMapProp_LengthPro all match long.
    mSqueeze = squeeze::Rules::From(t);
    StartRoutine(LoadMapRoutine(RoleManager::Instance()->MMissionConfig().map));
}

void MapManager::PlaceAt(rt::SceneObject* obj, const rt::Transform& point) {
    obj->transform().setPosition(point.position());
    obj->transform().setRotation(point.rotation());
}

// The name is taken by value because the coroutine goes on after its caller has returned.
rt::Routine MapManager::LoadMapRoutine(std::string mapName) {
    rt::SceneObject* map = PoolManager::Instance()->GetPrefabs(mapName, true);
    if (!map) {
        rt::LogError(rt::Cat("地图加载失败--》》》", mapName));
        co_return;
    }
    mMapObject = map;
    co_await rt::NextFrame();
    // ClearMap may have run during the frame's wait and reset mMapObject; without this test the
    // routine would go on with the raw `map` pointer of a destroyed map.
    if (!mMapObject) co_return;
    map->transform().setPosition(glm::vec3(0.0f));
    map->transform().setRotation(glm::quat(1, 0, 0, 0));
    rt::Transform* main = map->transform().Find("mainRole");
    rt::Transform* ai = map->transform().Find("AiRole");
    rt::Transform* props = map->transform().Find("RoleProps");
    mMainRolePoint = main ? &main->object() : nullptr;
    mAiRolePoint = ai ? &ai->object() : nullptr;
    mMapObject_Props = props ? &props->object() : nullptr;
    // A missing spawn point is logged but does not stop the load: LoadMap and LoadAiRole each skip
    // their part when their point is null.
    if (!main || !ai) rt::LogError(rt::Cat("地图缺少出生点--》》》", mapName));

    // Parsed before MapProp_Create, which draws its ids from these weights.
    mMapPropsProDic = ParsePropsPro(RoleManager::Instance()->MMissionConfig().propsPro);
    if (props) {
        // The number of spawn points is the full stock that MapProp_Remove measures against; -1 in
        // the other branch turns restocking off.
        mMapProp_Length = props->childCount();
        mMapObject_PropsDic.clear();
        MapProp_Create();
    } else {
        mMapProp_Length = -1;
    }
    // The map has just been moved, so physics must take over the new transforms before the rays
    // below measure its walls.
    rt::Physics::SyncTransforms();
    mArenaRadius = MeasureArenaRadius();
    // Adds the zone only when the map copy has none, so a copy that already carries one just
    // begins again.
    if (!map->GetComponent<SafeZone>()) map->AddComponent<SafeZone>();
    map->GetComponent<SafeZone>()->Begin(mSqueeze, map->transform().position(), mArenaRadius);
    LoadMap();
}

// Casts 72 level rays, 5 degrees apart, from one unit above the map's middle and keeps the
// shortest hit. With hits at 18 and 14 the radius is 14; with no hit `nearest` stays infinite and
// the open-arena radius is used.
float MapManager::MeasureArenaRadius() const {
    const glm::vec3 middle = (mMapObject ? mMapObject->transform().position() : glm::vec3(0.0f)) + glm::vec3(0, 1, 0);
    const rt::LayerMask walls = Mask({mRayLayer_wall_not});
    float nearest = rt::Physics::kInfinity;
    constexpr int kRays = 72;
    for (int i = 0; i < kRays; ++i) {
        const float a = 6.28318530718f * static_cast<float>(i) / kRays;
        auto hit = rt::Physics::Raycast(middle, {std::cos(a), 0.0f, std::sin(a)}, 200.0f, walls,
                                        rt::QueryTriggers::Ignore);
        if (hit) nearest = std::min(nearest, hit->distance);
    }
    return std::isfinite(nearest) ? nearest : kOpenArenaRadius;
}

SafeZone* MapManager::Zone() const { return mMapObject ? mMapObject->GetComponent<SafeZone>() : nullptr; }

void MapManager::LoadMap() {
    mAllRoleList.clear();
    RoleManager* roster = RoleManager::Instance();
    MissionConfig& mission = roster->MMissionConfig();
    const AccountData& account = NetAccount::CurAccount().CurAccountData;
    DataManager* data = DataManager::Instance();
    if (mMainRolePoint) {
        // Skin types are the hero's role type plus 1000. If the equipped skin has no data, the
        // skin listed for the role type is used.
        int skinId = account.HasEquipThemeBySkinType(mission.mMainRoleType + 1000);
        auto skin = data->GetSkinDataById(skinId);
        if (!skin) skin = data->GetSkinPrefabByRoleType(mission.mMainRoleType);
        rt::SceneObject* hero = skin ? PoolManager::Instance()->GetPrefabs(skin->prefab, true) : nullptr;
        // Set before LoadAiRole runs, because the opponents' skin choice avoids this model. It is
        // empty when the hero could not be fetched, and then no opponent skin is excluded.
        mMainRolePrefab = hero ? skin->prefab : std::string();
        if (hero) {
            PlaceAt(hero, mMainRolePoint->transform());
            mMainRoleSp = hero;
            if (CameraManager* cam = CameraManager::Instance()) cam->SetFollow(hero);
            const AiNameConfig& me = roster->MainRoleNameConfig();
            auto rec = SetRoleScript(hero, mission.mMainRoleType, me._name, me._icon_pkgName, me._icon_resName, true);
            if (rec) roster->SetMMainRoleId(rec->_id);
        } else {
            rt::LogError(rt::Cat("玩家角色模板缺失--》》》", skin ? skin->prefab : std::to_string(skinId)));
        }
    }
    // Runs even when the player's hero failed to load, so the opponents still appear.
    LoadAiRole();
}

MapManager::OpponentSkin MapManager::PickOpponentSkin(const std::vector<std::shared_ptr<SkinData>>& skins,
                                                      const std::string& playerPrefab,
                                                      const std::function<int(int)>& draw) {
    int others = 0;
    // Counting the usable skins first lets a single draw index them directly, without redrawing
    // when the player's skin comes up.
    for (const auto& s : skins) others += s && s->prefab != playerPrefab ? 1 : 0;
    if (others == 0) {
        if (skins.empty()) return {};
        // Reached when no skin differs from the player's. It is marked for tinting only if the
        // player's model is known.
        return {skins[static_cast<std::size_t>(draw(static_cast<int>(skins.size())))], !playerPrefab.empty()};
    }
    int n = draw(others);
    for (const auto& s : skins) {
        if (!s || s->prefab == playerPrefab) continue;
        // With skins a, b, c and the player in b, two remain. A draw of 1 passes a, skips b
        // without counting it and returns c.
        if (n-- == 0) return {s, false};
    }
    return {};
}

std::shared_ptr<SkinData> MapManager::AiRoleRandomSkin(int roleType, bool* tinted) {
    const SkinGroup* group = DataManager::Instance()->GetSkinDataBySkinType(roleType + 1000);
    if (!group || group->empty()) return nullptr;
    std::vector<std::shared_ptr<SkinData>> skins;
    for (std::size_t i = 0; i < group->size(); ++i) skins.push_back(group->At(i).second);
    const OpponentSkin pick =
        PickOpponentSkin(skins, mMainRolePrefab, [](int n) { return rt::Rng().Range(0, n); });
    if (tinted) *tinted = pick.tinted;
    return pick.skin;
}

void MapManager::LoadAiRole() {
    if (!mAiRolePoint) return;
    RoleManager* roster = RoleManager::Instance();
    const auto& entries = roster->MAiNameConfigList();
    rt::Transform& points = mAiRolePoint->transform();
    // Entry i belongs to spawn point i and the shorter list ends the loop. An entry that fails
    // leaves its own point empty; later ones do not move up.
    for (int i = 0; i < points.childCount() && i < static_cast<int>(entries.size()); ++i) {
        const AiNameConfig& entry = entries[static_cast<std::size_t>(i)];
        bool tinted = false;
        auto skin = AiRoleRandomSkin(entry._roleType, &tinted);
        if (!skin) {
            rt::LogError(rt::Cat("对手皮肤缺失--》》》", entry._roleType));
            continue;
        }
        rt::SceneObject* copy = PoolManager::Instance()->GetPrefabs(skin->prefab, true);
        if (!copy) continue;
        if (tinted) SkinTint::Apply(*copy, {kOpponentTint[0], kOpponentTint[1], kOpponentTint[2], 1.0f});
        PlaceAt(copy, *points.GetChild(i));
        SetRoleScript(copy, entry._roleType, entry._name, entry._icon_pkgName, entry._icon_resName, false);
    }
}

std::shared_ptr<BirthRoleData> MapManager::SetRoleScript(rt::SceneObject* obj, int roleType,
                                                         const std::string& playerName, const std::string& icon_pck,
                                                         const std::string& icon_res, bool isMain) {
    // An object that already carries a fighter loses it before the new hero's fighter is added.
    if (RoleBase* old = obj->GetComponent<RoleBase>()) {
        rt::Destroy(old);
    }
    RoleBase* fighter = RoleBase::AddHero(*obj, roleType);
    if (!fighter) return nullptr;
    auto rec = RoleManager::Instance()->SetBirthRoleIdAndData(obj, roleType, playerName,
                                                             static_cast<RoleKingType>(roleType), icon_pck, icon_res,
                                                             isMain);
    // The fighter is configured with the id the roster has just given out, so the record must be
    // made first.
    fighter->SetRoleConfig(isMain, rec->_id);
    mAllRoleList.push_back(obj);
    return rec;
}

// Reads "id:weight" pieces split by semicolons and stores running sums: "1:50;2:30" gives {1, 50}
// and {2, 80}. A malformed piece is skipped and adds nothing to the sum.
std::vector<std::pair<int, float>> MapManager::ParsePropsPro(const std::string& propsPro) {
    std::vector<std::pair<int, float>> out;
    float sum = 0.0f;
    for (std::string_view piece : cfg::SplitPieces(propsPro, ';')) {
        if (piece.empty()) continue;
        auto parts = cfg::SplitPieces(piece, ':');
        if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) continue;
        int id = 0;
        float w = 0.0f;
        if (!ParseInt(std::string(parts[0]), id) || !ParseFloat(std::string(parts[1]), w)) continue;
        sum += w;
        out.emplace_back(id, sum);
    }
    return out;
}

int MapManager::PropsConfigIDFor(const std::vector<std::pair<int, float>>& weights, int r) {
    for (const auto& [id, cumulative] : weights) {
        // With sums 50 and 80, a draw of 49 gives the first id, 50 to 79 the second, and 80 or
        // more gives -1. Weights that add up to less than 100 thus leave some points without a
        // prop.
        if (cumulative > static_cast<float>(r)) return id;
    }
    return -1;
}

int MapManager::PropsConfigID() { return PropsConfigIDFor(mMapPropsProDic, rt::Rng().Range(0, 100)); }

// Visits every spawn point and draws once for each free one, so the same method does the first
// placing and the later restocking.
void MapManager::MapProp_Create() {
    if (!mMapObject_Props) return;
    rt::Transform& points = mMapObject_Props->transform();
    for (int i = 0; i < points.childCount(); ++i) {
        rt::SceneObject* point = &points.GetChild(i)->object();
        bool taken = false;
        for (const auto& [prop, at] : mMapObject_PropsDic) {
            if (at.Get() == point) {
                taken = true;
                break;
            }
        }
        if (taken) continue;
        int id = PropsConfigID();
        // No id drawn: the point stays empty until a later restock draws for it again.
        if (id < 0) continue;
        auto cfg = DataManager::Instance()->GetPropsConfigData(static_cast<PropsType>(id));
        if (!cfg) continue;
        rt::SceneObject* prop = PoolManager::Instance()->GetPrefabs(cfg->_prefab, true);
        if (!prop) continue;
        PlaceAt(prop, point->transform());
        mMapObject_PropsSon = prop;
        // Keeping the point beside the prop is what marks it taken; erasing the pair in
        // MapProp_Remove frees it.
        mMapObject_PropsDic.emplace_back(prop, point);
    }
}

// Takes the prop off the list and restocks when too few are left; the object itself is not
// returned to the pool here. A prop that is not listed changes nothing.
void MapManager::MapProp_Remove(rt::SceneObject* prop) {
    if (mMapProp_Length < 0) return;
    auto it = std::find_if(mMapObject_PropsDic.begin(), mMapObject_PropsDic.end(),
                           [prop](const auto& placed) { return placed.first == prop; });
    if (it == mMapObject_PropsDic.end()) return;
    mMapObject_PropsDic.erase(it);
    // With 10 points and a share of 0.5, a fifth prop left does not restock, but 4 < 5 does.
    if (static_cast<float>(mMapObject_PropsDic.size()) < mMapProp_LengthPro * static_cast<float>(mMapProp_Length)) {
        MapProp_Create();
    }
}

void MapManager::ClearMap() {
    if (mMapObject || !mAllRoleList.empty()) rt::LogInfo("清理战场-->>>角色数 ", mAllRoleList.size());
    // The camera lets go before the hero it follows is returned to the pool.
    if (CameraManager* cam = CameraManager::Instance()) cam->StopFollow();
    for (auto it = mAllRoleList.rbegin(); it != mAllRoleList.rend(); ++it) {
        // Fighters go back to the pool before the battle root is destroyed.
        if (*it) PoolManager::Instance()->RemovePrefabs(it->Get());
    }
    mAllRoleList.clear();
    if (mMapObject) rt::Destroy(mMapObject.Get());
    // The reset also ends a LoadMapRoutine still waiting for its next frame.
    mMapObject.Reset();
    if (mMapParent) rt::Destroy(mMapParent.Get());
    mMapParent.Reset();
    mMapObject_PropsDic.clear();
    mMainRoleSp.Reset();
    mMainRolePrefab.clear();
}

void MapManager::ShowFx(const glm::vec3& pos, const std::string& name, float time) {
    rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(name, true);
    // An effect the pool cannot supply is simply not shown.
    if (!fx) return;
    fx->transform().setPosition(pos);
    DelayDestroyObj(fx, time);
}

void MapManager::CreateBeHitFx(const glm::vec3& pos, const std::string& name, float time) {
    ShowFx(pos + glm::vec3(0.0f, 1.5f, 0.0f), name, time);
}

void MapManager::CreateFx(const glm::vec3& pos, const std::string& name, float time) {
    ShowFx(pos + glm::vec3(0.0f, 0.1f, 0.0f), name, time);
}

void MapManager::DelayDestroyObj(rt::SceneObject* obj, float time) {
    if (!obj) return;
    // Stores an absolute game time, so entries need no countdown. A time of zero or less is due at
    // the next check.
    mTimedReturns.push_back({obj, rt::Time::time() + static_cast<double>(time)});
}

void MapManager::OnUpdate() {
    if (mTimedReturns.empty()) return;
    const double now = rt::Time::time();
    PoolManager* pool = PoolManager::Instance();
    // Returning may start effects that add entries; walk by index and close
    // the gaps in place.
    std::size_t kept = 0;
    // At time 3 with deadlines 5, 2 and 7, the first stays, the second is returned and the third
    // moves to index 1; the resize then cuts the list to 2. The size is read anew each turn, so
    // entries added meanwhile are visited too.
    for (std::size_t i = 0; i < mTimedReturns.size(); ++i) {
        if (mTimedReturns[i].at > now) {
            if (kept != i) mTimedReturns[kept] = std::move(mTimedReturns[i]);
            ++kept;
            continue;
        }
        // Moved out of the list before the call, since an added entry may reallocate the vector
        // and invalidate references into it.
        rt::Ref<rt::SceneObject> done = std::move(mTimedReturns[i].obj);
        if (done) pool->RemovePrefabs(done.Get());
    }
    mTimedReturns.resize(kept);
}

void MapManager::Obstacle_moveBeHitFly(rt::SceneObject* obj, const glm::vec3& dir, float sp) {
    if (!obj) return;
    // Out of the probed layers: a knocked obstacle is never knocked again.
    obj->setLayer(0);
    const glm::vec3 flat(dir.x, 0.0f, dir.z);
    const float len = glm::length(flat);
    const glm::vec3 from = obj->transform().position();
    glm::vec3 to = from;
    // A purely vertical direction has no flat part to normalise; the obstacle then slides nowhere,
    // but a breakable one is still told of the blow.
    if (len > 1e-6f) {
        const glm::vec3 unit = flat / len;
        const float want = crate_knock::Travel(sp, mCrateKnock);
        const rt::LayerMask blockers = Mask({mRayLayer_wall_not, mRayLayer_wall_obstacle, mRayLayer_obstacle_move});
        // `want` is the travel for this strength, and ClearAhead is given the blocking layers to
        // find how much of it is free.
        to = from + unit * crate_knock::ClearAhead(*obj, unit, want, blockers);
    }
    KnockSlide* slide = obj->GetComponent<KnockSlide>();
    if (!slide) slide = obj->AddComponent<KnockSlide>();
    slide->Start(from, to, crate_knock::kSlideSeconds);
    if (auto* shatter = obj->GetComponent<ShatterOnCollision>()) {
        // The force grows with strength: at the default 4000, a strength of 2 passes 8000.
        shatter->OnCollisionEnterFun(from, static_cast<float>(mBoxAddForce) * sp);
    }
}
