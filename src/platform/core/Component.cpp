/*
 * Holds the out-of-line half of Component: the enabled switch, the table of message handlers, and
 * the routine calls, which pass to the current Engine and do nothing without one. The switch
 * shares the enabledNotified_ flag with the engine's create and destroy passes, so each OnDisable
 * answers one earlier OnEnable.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace rt {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before OnCreate, while inactive or once doomed, only the flag changes; RunCreate in the
    // engine sends the OnEnable that a new component is still owed.
    if (!created_ || destroyPending_ || !object_ || !object_->activeInHierarchy()) return;
    if (on && !enabledNotified_) {
        enabledNotified_ = true;
        OnEnable();
    } else if (!on && enabledNotified_) {
        enabledNotified_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyPending_ && object_ && object_->activeInHierarchy();
}

void Component::OnMessage(std::string method, MessageHandler handler) {
    auto shared = std::make_shared<const MessageHandler>(std::move(handler));
    for (auto& [name, h] : messages_) {
        if (name == method) {
            // Registering a method again replaces its handler in place; a call in progress keeps
            // the old one alive through its own shared pointer.
            h = std::move(shared);
            return;
        }
    }
    messages_.emplace_back(std::move(method), std::move(shared));
}

bool Component::HandleMessage(const std::string& method, const std::string& text) {
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        if (messages_[i].first == method) {
            // Held by this call: the handler may register other handlers,
            // itself included, while it runs.
            const std::shared_ptr<const MessageHandler> h = messages_[i].second;
            if (*h) (*h)(text);
            return true;
        }
    }
    return false;
}

bool Component::HasMessage(const std::string& method) const {
    for (const auto& m : messages_) {
        if (m.first == method) return true;
    }
    return false;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* e = Engine::Current();
    if (!e) return {};
    return e->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Engine* e = Engine::Current()) e->StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (Engine* e = Engine::Current()) e->StopRoutines(this);
}

}  // namespace rt
