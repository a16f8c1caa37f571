#pragma once
// Small components the map content places on its objects: surfaces that pulse
// their emission, grass that turns see-through while a fighter stands in it,
// water whose texture drifts, and breakable obstacles.

#include "frame/Tick.h"
#include "platform/core/Canvas2D.h"
#include "platform/core/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace rt {
class MeshRenderer;
class Material;
}  // namespace rt

// Pulses the first material's "_EmissionColor" between two colours on its own
// 30 ms tick. Template form: { "type": "Map_1_plane", "startColor": [r, g, b],
// "endColor": [r, g, b] } (both optional: magenta to black).
class Map_1_plane : public rt::Component {
public:
    static constexpr const char* kTypeName = "Map_1_plane";
    std::string TypeName() const override { return kTypeName; }
    bool Load(const rt::Json& props, std::string& error) override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void Step();

    rt::Material* mMat = nullptr;
    glm::vec3 mStartColor{1, 0, 1};
    glm::vec3 mEndColor{0, 0, 0};
    glm::vec3 mCurColor{0, 0, 0};
    float mSp = 0.5f;
    float mSp_R = 0, mSp_G = 0, mSp_B = 0;
    float mDir = 1;
    std::shared_ptr<Tick> mTick;
    float deltaTime = 0.03f;
    float TimeDeltaTime = 0.0167f;

protected:
    // Whether a missing material is worth a log line (the indicator's cloud may have none).
    virtual bool NeedsMaterial() const { return true; }
};

// The aiming indicator's cloud: the same pulse in orange.
class JianTou_yun : public Map_1_plane {
public:
    static constexpr const char* kTypeName = "JianTou_yun";
    std::string TypeName() const override { return kTypeName; }
    JianTou_yun() { mStartColor = glm::vec3(1.0f, 168.0f / 255.0f, 0.0f); }

protected:
    bool NeedsMaterial() const override { return false; }
};

// Grass: see-through (alpha 0.4) while a fighter is inside its trigger.
class Map_Cao : public rt::Component {
public:
    static constexpr const char* kTypeName = "Map_Cao";
    std::string TypeName() const override { return kTypeName; }
    void OnTriggerEnter(rt::Collider* other) override;
    void OnTriggerExit(rt::Collider* other) override;
    void SetAlpha(float a);

private:
    std::vector<rt::MeshRenderer*> mRenderers;  // kept: a fighter walking through allocates nothing
};

// Water: the main texture's offset drifts every frame.
class Map_WaterPlane : public rt::Component {
public:
    static constexpr const char* kTypeName = "Map_WaterPlane";
    std::string TypeName() const override { return kTypeName; }
    void OnStart() override;
    void OnUpdate() override;

    glm::vec2 mDir{1, 1};
    float mSp = 0.0004f;
    glm::vec2 mCurVect{0, 0};
};

// A breakable obstacle: a hard enough knock after its first second shatters it
// 0.1 s later, or where its knock's slide ends if that is later (through the
// rt::ShatterTool on the same object, if it has one).
// Each fragment inherits this component in its fired state and is handed to
// it (SetDestroyCloneSp): it can never shatter again and goes 3 s later.
class ShatterOnCollision : public rt::Component {
public:
    static constexpr const char* kTypeName = "ShatterOnCollision";
    std::string TypeName() const override { return kTypeName; }
    bool Load(const rt::Json& props, std::string& error) override;
    std::unique_ptr<rt::Component> Clone() const override;
    void OnCreate() override;
    void OnUpdate() override { timeSinceInstantiated += deltaTime(); }

    void OnCollisionEnterFun(const glm::vec3& point, float force);
    void SetDestroyCloneSp(rt::SceneObject* fragment);
    void SetDestroyTime();

    float requiredForce = 1.0f;
    float cooldownTime = 1.0f;
    float timeSinceInstantiated = 0.0f;
    bool mIsCanCollider = true;

private:
    static float deltaTime();
    rt::Routine ShatterAfter(float seconds);
    rt::Routine DestroyAfter(rt::Ref<rt::SceneObject> obj, float seconds);
};

// A marker with no behaviour.
class RenderImage : public rt::Component {
public:
    static constexpr const char* kTypeName = "RenderImage";
    std::string TypeName() const override { return kTypeName; }
};

void RegisterDecorationComponents();
