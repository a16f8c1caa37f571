#pragma once
// The arena map of the match: layers, props, effects.

#include "frame/Instance.h"
#include "platform/core/Component.h"

class MapManager : public rt::Component, public ManagerInstance<MapManager> {
public:
    static constexpr const char* kTypeName = "MapManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override { StoreInstance(this); }

    // Resolves the collision layer numbers (start-up).
    void InitMap() {}
    // Reads the match settings and starts loading the mission's map.
    void StartLoadMapConfig() {}
};
