#pragma once
// Registers the battle's component kinds (scenes place the camera controller).
void RegisterBattleComponents();
