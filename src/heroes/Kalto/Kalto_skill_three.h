#pragma once
// Kalto's skill three: a spin carrying two blades (children 0 and 1 of the
// skill-three anchor) that knock fighters flying, each at most once per full
// turn; the hero moves by body velocity and the player steers it by drag
// (opponents keep going and bounce off walls). Ends by its timer, the clip's
// end event or teardown; a second start while spinning is ignored.

#include "battle/RoleSkillBase.h"
#include "platform/core/Object.h"

#include <glm/vec3.hpp>

#include <vector>

class Kalto_skill_three_Fx;
namespace rt {
class Transform;
}

class Kalto_skill_three : public RoleSkillBase {
public:
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
    void Skill_Stay() override;
    void Skill_end() override;
    void Mouse_DownFun() override;
    void Mouse_MoveFun() override;
    void Mouse_UpFun() override;

    float mSkill_spTimer = 0;
    rt::Ref<rt::SceneObject> mHTLParent;
    Kalto_skill_three_Fx* mSkillFx_CS = nullptr;
    std::vector<rt::Ref<rt::SceneObject>> mAllHTLList;
    std::vector<Kalto_skill_three_Fx*> mAllHTL_CS_List;
    rt::Ref<rt::SceneObject> mSkilll_Three_1;
    glm::vec3 mCurRotate{0.0f};
};
