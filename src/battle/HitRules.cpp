#include "battle/HitRules.h"
