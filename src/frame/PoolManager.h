#pragma once
// Hands out live copies of templates by name and takes them back for reuse.
// A returned copy is parked inactive under the pool's object, out of sight at
// (0, -100, 0), rather than destroyed; fetching and returning warm copies
// creates no objects.

#include "frame/Instance.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class SceneObject;
class Transform;
}  // namespace rt

// A game component that stays on its pooled object between uses and re-arms
// itself, instead of being added afresh each time (skill effects). The pool
// counts it as the object's first behaviour: rather than destroying it, the
// pool tells it that its object came back.
class PoolKeptBehaviour {
public:
    virtual ~PoolKeptBehaviour() = default;
    virtual void OnPoolReturn() {}
};

class PoolManager : public rt::Component, public ManagerInstance<PoolManager> {
public:
    static constexpr const char* kTypeName = "PoolManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override;

    // Layer number of "UI": idle copies found there (moved by a lobby view) are discarded.
    int mUILayer = -1;
    // Template name to its idle copies, oldest first. Looked up by any text
    // form of the name, so that a fetch by a literal builds no string.
    std::map<std::string, std::vector<rt::Ref<rt::SceneObject>>, std::less<>> PrefabsDic;

    // Creates the empty pool table (start-up).
    void InitPool();
    // A live copy of template `name` under the battle root, active as asked;
    // nullptr when the template is not loaded.
    rt::SceneObject* GetPrefabs(std::string_view name, bool isActive);
    // Takes a copy back; nothing for nullptr.
    void RemovePrefabs(rt::SceneObject* obj);

    // Idle copies of a name (tests, tools).
    std::size_t IdleCount(std::string_view name) const;
    // Copies made from templates so far, of every name: the pool grows
    // only while more copies are out at once than ever before (benchmarks).
    long long CopiesMade() const { return mCopiesMade; }

    // The game's own components count as behaviour scripts; the runtime's
    // kinds (renderers, colliders, bodies, animators, players) do not.
    static bool IsBehaviourScript(const rt::Component& c);
    // The root under which fetched copies are placed. The battle's map hands
    // its root in (SetBattleRoot) when it is created; the pool never asks for
    // it. With no root, or a source that answers none, copies go to the top
    // of the scene.
    using BattleRootSource = std::function<rt::Transform*()>;
    static void SetBattleRoot(BattleRootSource source);
    static rt::Transform* BattleRoot();

private:
    long long mCopiesMade = 0;
    // Destroys the object's first behaviour; a kept one is told instead
    // (`returning`: the object is going back to the pool).
    static void RemoveFirstBehaviour(rt::SceneObject& obj, bool returning);
};
