#include "battle/RoleBase.h"

// Skills glue: the fighter's side of the skill framework. The hero classes
// create their three skill objects (RoleSkilBase kinds, one class per file in
// the hero's folder) in InitRoleAllSkill; the fighter's tick steps the
// running one and the attack clips' marked frames start and end them.
