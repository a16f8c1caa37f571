#include "battle/RoleAi.h"

#include "battle/RoleBase.h"
