#pragma once
// A fresh engine with helpers that build collider objects by code, and a
// component that records every contact report it receives.

#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "support/TestEngine.h"

#include <memory>
#include <string>
#include <vector>

namespace physics_test {

// Appends "<event> <own object> <other object>" to a shared list.
class Recorder : public rt::Component {
public:
    explicit Recorder(std::shared_ptr<std::vector<std::string>> log, std::string tag = "")
        : log_(std::move(log)), tag_(std::move(tag)) {}
    void OnTriggerEnter(rt::Collider* other) override { Add("enter", other->name()); }
    void OnTriggerExit(rt::Collider* other) override { Add("exit", other->name()); }
    void OnCollisionEnter(const rt::Collision& c) override {
        Add("hit", c.collider->name());
        lastCollision = c;
    }
    rt::Collision lastCollision;

private:
    void Add(const char* what, const std::string& other) {
        log_->push_back(std::string(what) + " " + object().name() + (tag_.empty() ? "" : "#" + tag_) + " " + other);
    }
    std::shared_ptr<std::vector<std::string>> log_;
    std::string tag_;
};

class PhysicsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        log = std::make_shared<std::vector<std::string>>();
    }

    static int L(const char* name) { return rt::Layers::NameToLayer(name); }

    rt::SceneObject* Object(const std::string& name, const glm::vec3& pos, int layer = 0) {
        rt::SceneObject* o = engine->CreateObject(name);
        o->transform().setPosition(pos);
        o->setLayer(layer);
        return o;
    }
    rt::BoxCollider* Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size = glm::vec3(1.0f),
                         int layer = 0, bool trigger = false) {
        rt::SceneObject* o = Object(name, pos, layer);
        auto* c = o->AddComponent<rt::BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return c;
    }
    rt::SphereCollider* Sphere(const std::string& name, const glm::vec3& pos, float r, int layer = 0,
                               bool trigger = false) {
        rt::SceneObject* o = Object(name, pos, layer);
        auto* c = o->AddComponent<rt::SphereCollider>();
        c->setRadius(r);
        c->setTrigger(trigger);
        return c;
    }
    rt::CapsuleCollider* Capsule(const std::string& name, const glm::vec3& pos, float r, float h, int layer = 0) {
        rt::SceneObject* o = Object(name, pos, layer);
        auto* c = o->AddComponent<rt::CapsuleCollider>();
        c->setRadius(r);
        c->setHeight(h);
        return c;
    }
    Recorder* Record(rt::SceneObject* o, const std::string& tag = "") { return o->AddComponent<Recorder>(log, tag); }
    // Frames of exactly one physics step each (0.02f falls a hair short of the
    // step, so frames of exactly that length would now and then run none).
    void Steps(int n) { engine->Run(n, 0.020001f); }

    std::shared_ptr<std::vector<std::string>> log;
};

inline std::vector<std::string> Names(const std::vector<rt::Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->name());
    return out;
}

}  // namespace physics_test
