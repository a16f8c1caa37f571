#pragma once
// The battlefield of one match: the collision layers every ray uses, the map
// of the current mission, the fighters spawned on it, the prop stock,
// short-lived effects, pushed obstacles and the teardown.

#include "battle/BirthRoleData.h"
#include "battle/SafeZone.h"
#include "schema/ConfigRecords.h"
#include "data/RemoteTunables.h"
#include "frame/Instance.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MapManager : public rt::Component, public ManagerInstance<MapManager> {
public:
    static constexpr const char* kTypeName = "MapManager";
    std::string TypeName() const override { return kTypeName; }
    // Stores the instance and hands the battle root to the pool.
    void OnCreate() override;

    // Resolves the collision layer numbers (start-up).
    void InitMap();

    int RayLayer_wall_not() const { return mRayLayer_wall_not; }
    int RayLayer_wall_obstacle() const { return mRayLayer_wall_obstacle; }
    int RayLayer_obstacle_move() const { return mRayLayer_obstacle_move; }
    int RayLayer_props() const { return mRayLayer_props; }
    int RayLayer_roguelike() const { return mRayLayer_roguelike; }
    int RayLayer_camera_obstacle() const { return mRayLayer_camera_obstacle; }
    int RayLayer_role() const { return mRayLayer_role; }
    // Bit n set for each layer number n.
    static rt::LayerMask Mask(std::initializer_list<int> layers);

    // The battle root: every pooled copy of the battle sits under it.
    rt::SceneObject* MapParent();

    // Reads the match settings and starts loading the mission's map.
    void StartLoadMapConfig();
    void LoadMap();
    void LoadAiRole();
    // The skin an opponent of hero `roleType` wears (PickOpponentSkin over the
    // hero's skins, one draw of the game's random source); tinted when true
    // comes back in `tinted`.
    std::shared_ptr<SkinData> AiRoleRandomSkin(int roleType, bool* tinted = nullptr);
    struct OpponentSkin {
        std::shared_ptr<SkinData> skin;
        bool tinted = false;  // the player's own skin: the copy must be tinted
    };
    // The rule: among a hero's skins `skins` (table order), the one `draw(n)`
    // picks (an index below n) of those whose model is not the player's
    // (`playerPrefab`), so no opponent wears the player's exact hero and
    // skin; when the player's is the hero's only skin, that one, tinted.
    // Always one draw, so a match's later draws do not move with the rule.
    static OpponentSkin PickOpponentSkin(const std::vector<std::shared_ptr<SkinData>>& skins,
                                         const std::string& playerPrefab, const std::function<int(int)>& draw);
    // The colour an opponent's copy of the player's own skin is tinted by.
    static constexpr float kOpponentTint[3] = {0.62f, 0.45f, 0.42f};
    std::shared_ptr<BirthRoleData> SetRoleScript(rt::SceneObject* obj, int roleType, const std::string& playerName,
                                                 const std::string& icon_pck, const std::string& icon_res, bool isMain);

    // Prop stock.
    static std::vector<std::pair<int, float>> ParsePropsPro(const std::string& propsPro);
    // A configuration id by weight for a draw r in 0..99; -1 for none.
    static int PropsConfigIDFor(const std::vector<std::pair<int, float>>& weights, int r);
    int PropsConfigID();
    void MapProp_Create();
    void MapProp_Remove(rt::SceneObject* prop);
    int PropsOnMap() const { return static_cast<int>(mMapObject_PropsDic.size()); }

    void ClearMap();
    void CreateBeHitFx(const glm::vec3& pos, const std::string& name, float time);
    void CreateFx(const glm::vec3& pos, const std::string& name, float time);
    // Returns `obj` to the pool `time` game seconds from now (checked every
    // frame). The list is reused, so a short effect costs no allocation.
    void DelayDestroyObj(rt::SceneObject* obj, float time);
    void OnUpdate() override;
    // Knocks a movable obstacle along `dir` (flattened) with strength `sp`: it
    // slides a bounded way, stopped by what stands ahead (battle/CrateKnock.h),
    // and a breakable one breaks where it stops (ShatterOnCollision).
    void Obstacle_moveBeHitFly(rt::SceneObject* obj, const glm::vec3& dir, float sp);

    // The match clock and safe area of the loaded map (battle/SafeZone.h); nullptr without a map.
    SafeZone* Zone() const;
    // The largest circle about the map's middle that no fixed wall ("wall_not")
    // enters, measured by rays when the map loads; kOpenArenaRadius when no ray meets a wall.
    float ArenaRadius() const { return mArenaRadius; }
    float MeasureArenaRadius() const;
    static constexpr float kOpenArenaRadius = 15.0f;

    rt::SceneObject* MMainRoleSp() const { return mMainRoleSp.Get(); }
    const std::vector<rt::Ref<rt::SceneObject>>& AllRoleList() const { return mAllRoleList; }
    rt::SceneObject* MapObject() const { return mMapObject.Get(); }

    int mRayLayer_wall_not = -1;
    int mRayLayer_wall_obstacle = -1;
    int mRayLayer_obstacle_move = -1;
    int mRayLayer_props = -1;
    int mRayLayer_roguelike = -1;
    int mRayLayer_camera_obstacle = -1;
    int mRayLayer_role = -1;
    // A knock's force against a breakable obstacle's "requiredForce": this × strength.
    int mBoxAddForce = 4000;
    tunables::Floats2 mCrateKnock = tunables::kDefault_crateKnock;
    squeeze::Rules mSqueeze;
    float mArenaRadius = kOpenArenaRadius;
    int mAtkDelayTime_skill = tunables::kDefault_atkDelayTime[0];
    int mAtkDelayTime_fx = tunables::kDefault_atkDelayTime[1];
    float mMapProp_LengthPro = tunables::kDefault_mapPropLengthPro;
    int mMapProp_Length = -1;

    rt::Ref<rt::SceneObject> mMapParent;
    rt::Ref<rt::SceneObject> mMapObject;
    rt::Ref<rt::SceneObject> mMainRolePoint;
    rt::Ref<rt::SceneObject> mAiRolePoint;
    rt::Ref<rt::SceneObject> mMapObject_Props;
    rt::Ref<rt::SceneObject> mMapObject_PropsSon;
    std::vector<std::pair<int, float>> mMapPropsProDic;  // id → cumulative weight, in text order
    // Props on the map with their spawn points, in placing order; the list
    // keeps its room, so placing and picking up allocate nothing once warm.
    std::vector<std::pair<rt::SceneObject*, rt::Ref<rt::SceneObject>>> mMapObject_PropsDic;
    rt::Ref<rt::SceneObject> mMainRoleSp;
    // The model the player's hero wears this match (its skin's prefab).
    std::string mMainRolePrefab;
    std::vector<rt::Ref<rt::SceneObject>> mAllRoleList;

private:
    rt::Routine LoadMapRoutine(std::string mapName);
    struct TimedReturn {
        rt::Ref<rt::SceneObject> obj;
        double at = 0;  // game time
    };
    std::vector<TimedReturn> mTimedReturns;
    void PlaceAt(rt::SceneObject* obj, const rt::Transform& point);
    void ShowFx(const glm::vec3& pos, const std::string& name, float time);
};
