#pragma once
// Opening the reward dialog (UIMallBoxView) with a "rewards" object of an
// answer: entity code → amount. An empty object opens nothing.

#include "platform/core/Json.h"

void OpenBoxGet(const rt::Json& rewards);
