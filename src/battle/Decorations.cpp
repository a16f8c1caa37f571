/*
 * Drives the map's decorations, each in its own way: the emission pulse steps on a timer, grass
 * reacts to trigger events, and water moves in the frame update. A breakable obstacle is a small
 * state machine: a hard enough hit disarms it and starts a routine that waits, lets a running
 * KnockSlide finish and then calls the shatter tool. Fragments come back through a message and are
 * removed after a delay.
 */
#include "battle/Decorations.h"

#include "battle/CrateKnock.h"
#include "battle/MapManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/shatter/ShatterTool.h"

#include <cmath>
#include <vector>

// ---- emission pulse ---------------------------------------------------------

bool Map_1_plane::Load(const rt::Json& props, std::string& error) {
    for (auto [key, out] : {std::pair{"startColor", &mStartColor}, std::pair{"endColor", &mEndColor}}) {
        if (!props.contains(key)) continue;
        const rt::Json& v = props[key];
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            return error = std::string("\"") + key + "\" must be three numbers", false;
        *out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }
    return true;
}

// The channel rates are taken from the two colours once, here, so a later change of either colour
// moves the limits in Step but not the speeds.
void Map_1_plane::OnCreate() {
    mSp_R = mStartColor.x - mEndColor.x;
    mSp_G = mStartColor.y - mEndColor.y;
    mSp_B = mStartColor.z - mEndColor.z;
    mTick = Tick::New();
    rt::Ref<Map_1_plane> self(this);
    // The callback holds a checked reference instead of a bare this, so a tick that arrives after
    // the component has gone does nothing.
    mTick->setCallBack([self] {
        if (self) self->Step();
    });
    mTick->start();
}

void Map_1_plane::OnStart() {
    if (auto* r = object().GetComponent<rt::MeshRenderer>()) {
        // Step tests this pointer before use, so without a renderer the colour keeps pulsing but
        // is not shown.
        mMat = &r->material();
    } else if (NeedsMaterial()) {
        rt::LogWarn(rt::Cat("Map_1_plane: ", object().name(), " has no renderer"));
    }
}

void Map_1_plane::OnDestroy() {
    if (mTick) mTick->onDispose();
    mTick.reset();
    mMat = nullptr;
}

void Map_1_plane::Step() {
    if (!isActiveAndEnabled()) return;
    deltaTime = mTick ? mTick->DelayTimes() : 0.03f;
    // A direction of 1 heads for the start colour and -1 for the end colour. With the default
    // colours, red gains 1 × 0.5 × 0.03 = 0.015 a step, so one way takes about 67 steps, or 2
    // seconds.
    mCurColor.x += mSp_R * mSp * deltaTime * mDir;
    mCurColor.y += mSp_G * mSp * deltaTime * mDir;
    mCurColor.z += mSp_B * mSp * deltaTime * mDir;
    // The start colour serves as the upper limit in each channel and the end colour as the lower.
    // The first channel to pass its limit snaps all three to that colour and turns the pulse
    // round, so rounding errors do not build up.
    if (mCurColor.x > mStartColor.x || mCurColor.y > mStartColor.y || mCurColor.z > mStartColor.z) {
        mCurColor = mStartColor;
        mDir = -1;
    } else if (mCurColor.x < mEndColor.x || mCurColor.y < mEndColor.y || mCurColor.z < mEndColor.z) {
        mCurColor = mEndColor;
        mDir = 1;
    }
    if (mMat) mMat->SetColor("_EmissionColor", rt::Color{mCurColor.x, mCurColor.y, mCurColor.z, 1.0f});
}

// ---- grass ------------------------------------------------------------------

void Map_Cao::SetAlpha(float a) {
    // The patch's tufts are drawn by child renderers; all of them fade together.
    mRenderers.clear();
    object().GetComponentsInChildren(mRenderers, true);
    for (rt::MeshRenderer* r : mRenderers) {
        rt::Color c = r->material().color();
        c.a = a;
        r->material().setColor(c);
    }
}

void Map_Cao::OnTriggerEnter(rt::Collider* other) {
    if (other && other->layer() == MapManager::Instance()->RayLayer_role()) SetAlpha(0.4f);
}

void Map_Cao::OnTriggerExit(rt::Collider* other) {
    if (other && other->layer() == MapManager::Instance()->RayLayer_role()) SetAlpha(1.0f);
}

// ---- water ------------------------------------------------------------------

void Map_WaterPlane::OnStart() {
    mCurVect = glm::vec2(0.0f);
    if (auto* r = object().GetComponent<rt::MeshRenderer>()) r->material().setMainTextureOffset(mCurVect);
}

void Map_WaterPlane::OnUpdate() {
    mCurVect += mDir * mSp;
    // Keeps the offset small so that the tiny steps are not lost to float rounding. As 360 is a
    // whole number, the wrap does not show on a repeating texture.
    mCurVect.x = std::fmod(mCurVect.x, 360.0f);
    mCurVect.y = std::fmod(mCurVect.y, 360.0f);
    if (auto* r = object().GetComponent<rt::MeshRenderer>()) r->material().setMainTextureOffset(mCurVect);
}

// ---- breakable obstacle -------------------------------------------------------

float ShatterOnCollision::deltaTime() { return rt::Time::deltaTime(); }

bool ShatterOnCollision::Load(const rt::Json& props, std::string& error) {
    // Both keys are checked before either is stored, so a bad value leaves the component as it
    // was.
    for (const char* key : {"requiredForce", "cooldownTime"}) {
        if (!props.contains(key)) continue;
        if (!props[key].is_number()) {
            error = std::string("\"") + key + "\" must be a number";
            return false;
        }
    }
    if (props.contains("requiredForce")) requiredForce = props["requiredForce"].get<float>();
    if (props.contains("cooldownTime")) cooldownTime = props["cooldownTime"].get<float>();
    return true;
}

// The age is left out, so a copy starts its cooldown from 0. The armed flag and the force are
// carried over, which is how a fragment copied from a fired obstacle stays disarmed.
std::unique_ptr<rt::Component> ShatterOnCollision::Clone() const {
    auto c = std::make_unique<ShatterOnCollision>();
    c->requiredForce = requiredForce;
    c->cooldownTime = cooldownTime;
    c->mIsCanCollider = mIsCanCollider;
    return c;
}

void ShatterOnCollision::OnCreate() {
    // Each fragment carries a copy of this component (already fired); the tool
    // hands the fragment over to it.
    OnMessage(rt::ShatterTool::kFragmentMessage, [this](const std::string&) { SetDestroyCloneSp(&object()); });
}

void ShatterOnCollision::OnCollisionEnterFun(const glm::vec3& /*point*/, float force) {
    if (timeSinceInstantiated <= cooldownTime || force < requiredForce || !mIsCanCollider) return;
    // Disarmed before the routine starts, so a second hit during the wait cannot begin another
    // shatter, and the copies made for the fragments are already disarmed.
    mIsCanCollider = false;
    requiredForce = 10000000.0f;
    StartRoutine(ShatterAfter(0.1f));
}

rt::Routine ShatterOnCollision::ShatterAfter(float seconds) {
    co_await rt::WaitSeconds(seconds);
    // A knocked obstacle breaks where its slide ends.
    while (const KnockSlide* slide = object().GetComponent<KnockSlide>()) {
        // A finished slide can remain on the object, so its presence alone must not keep the
        // routine waiting. It is looked up afresh on each pass, as it may be added or removed
        // meanwhile.
        if (!slide->Sliding()) break;
        co_await rt::NextFrame();
    }
    // Without a shatter tool on the object the knock only pushes.
    if (auto* tool = object().GetComponent<rt::ShatterTool>()) tool->Shatter(transform().position());
}

rt::Routine ShatterOnCollision::DestroyAfter(rt::Ref<rt::SceneObject> obj, float seconds) {
    co_await rt::WaitSeconds(seconds);
    // The object may have been destroyed during the wait, which leaves the reference empty.
    if (obj) rt::Destroy(obj.Get());
}

void ShatterOnCollision::SetDestroyCloneSp(rt::SceneObject* fragment) {
    if (!fragment) return;
    // A fragment never shatters again: its shatter and texture-mapping parts go.
    for (const auto& c : fragment->components()) {
        const std::string kind = c->TypeName();
        if (kind == rt::ShatterTool::kTypeName || kind == "TextureMapping") rt::Destroy(c.get());
    }
    // The routine runs on this component, not on the fragment passed in; for a fragment's own
    // message the two share one object.
    StartRoutine(DestroyAfter(fragment, 3.0f));
}

// Removes the whole object after the same delay as a fragment, without breaking it: it is disarmed
// first, then treated as its own fragment.
void ShatterOnCollision::SetDestroyTime() {
    mIsCanCollider = false;
    requiredForce = 10000000.0f;
    SetDestroyCloneSp(&object());
}

void RegisterDecorationComponents() {
    // The registered name is the same constant that TypeName returns, so lookups by either agree.
    rt::ComponentRegistry::Register<Map_1_plane>(Map_1_plane::kTypeName);
    rt::ComponentRegistry::Register<JianTou_yun>(JianTou_yun::kTypeName);
    rt::ComponentRegistry::Register<Map_Cao>(Map_Cao::kTypeName);
    rt::ComponentRegistry::Register<Map_WaterPlane>(Map_WaterPlane::kTypeName);
    rt::ComponentRegistry::Register<ShatterOnCollision>(ShatterOnCollision::kTypeName);
    rt::ComponentRegistry::Register<RenderImage>(RenderImage::kTypeName);
}
