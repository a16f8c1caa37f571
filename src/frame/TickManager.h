#pragma once
// Turns the per-frame update into the timers' fixed steps: one pass per frame
// over every timer, from the last to the first, with the frame's elapsed whole
// milliseconds of game time.

#include "frame/Instance.h"
#include "frame/Tick.h"
#include "platform/core/Component.h"

#include <memory>
#include <vector>

// Marker interface of the timer manager.
class ITickManager {
public:
    virtual ~ITickManager() = default;
};

class TickManager : public rt::Component, public ITickManager, public ManagerInstance<TickManager> {
public:
    static constexpr const char* kTypeName = "TickManager";
    std::string TypeName() const override { return kTypeName; }

    void OnCreate() override { StoreInstance(this); }
    void OnUpdate() override { Pass(); }

    void addTick(std::shared_ptr<Tick> tick) { m_TickList.push_back(std::move(tick)); }
    // One pass, reading the game clock.
    void Pass();
    // One pass with a given clock reading in seconds (the frame loop passes game time).
    void PassAt(double now);

    std::vector<std::shared_ptr<Tick>> m_TickList;
    double m_LastTime = 0.0;
};
