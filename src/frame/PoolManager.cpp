/*
 * Moves copies between use under the battle root and rest under this object, with the object's
 * name as the link: GetPrefabs names a copy after its template and RemovePrefabs files it under
 * the name it then has. A fetch uses up idle copies first and turns to ResourcesManager only when
 * none is usable. Both directions pass through RemoveFirstBehaviour, which handles one behaviour
 * at most.
 */
#include "frame/PoolManager.h"

#include "frame/ResourcesManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace {
const glm::vec3 kParkedPosition(0.0f, -100.0f, 0.0f);

// A function-local static is built on first use, so a source can be set before any pool exists.
PoolManager::BattleRootSource& RootSource() {
    static PoolManager::BattleRootSource source;
    return source;
}
}  // namespace

void PoolManager::OnCreate() {
    StoreInstance(this);
    mUILayer = rt::Layers::NameToLayer("UI");
}

void PoolManager::InitPool() { PrefabsDic.clear(); }

bool PoolManager::IsBehaviourScript(const rt::Component& c) {
    // Runtime kinds live in namespace rt; everything else on an object is the game's.
    const char* mangled = typeid(c).name();
    // Relies on the Itanium names of GCC and Clang: a class Foo in rt gives "N2rt3FooE", a global
    // PoolManager gives "11PoolManager".
    return std::strncmp(mangled, "N2rt", 4) != 0;
}

void PoolManager::RemoveFirstBehaviour(rt::SceneObject& obj, bool returning) {
    for (const auto& c : obj.components()) {
        if (!IsBehaviourScript(*c)) continue;
        // A kept behaviour also ends the search, so later behaviours stay untouched; on a fetch it
        // is simply left in place.
        if (auto* kept = dynamic_cast<PoolKeptBehaviour*>(c.get())) {
            if (returning) kept->OnPoolReturn();
            return;
        }
        rt::Destroy(c.get());
        return;
    }
}

void PoolManager::SetBattleRoot(BattleRootSource source) { RootSource() = std::move(source); }

rt::Transform* PoolManager::BattleRoot() { return RootSource() ? RootSource()() : nullptr; }

rt::SceneObject* PoolManager::GetPrefabs(std::string_view name, bool isActive) {
    rt::SceneObject* copy = nullptr;
    auto it = PrefabsDic.find(name);
    if (it != PrefabsDic.end()) {
        auto& idle = it->second;
        while (!idle.empty() && !copy) {
            // Each entry leaves the list before it is judged, so dead, dying and UI-layer copies
            // are dropped for good and the loop ends.
            rt::SceneObject* o = idle.front().Get();
            idle.erase(idle.begin());
            if (!o || o->destroyPending()) continue;
            if (o->layer() == mUILayer) {
                rt::Destroy(o);
                continue;
            }
            copy = o;
        }
    }
    if (!copy) {
        ResourcesManager* res = ResourcesManager::Instance();
        const rt::Template* t = res ? res->GetPrefabs(std::string(name)) : nullptr;
        if (!t || !rt::Engine::Current()) return nullptr;
        copy = rt::Engine::Current()->Instantiate(*t);
        if (!copy) return nullptr;
        ++mCopiesMade;
    }
    // Named after the template so that it goes back to the same list.
    if (copy->name() != name) copy->setName(std::string(name));
    copy->SetActive(isActive);
    // Out from under the pool's (persistent) object in any case.
    copy->transform().SetParent(BattleRoot(), true);
    RemoveFirstBehaviour(*copy, false);
    return copy;
}

void PoolManager::RemovePrefabs(rt::SceneObject* obj) {
    if (!obj || obj->destroyPending()) return;
    obj->SetActive(false);
    RemoveFirstBehaviour(*obj, true);
    obj->transform().SetParent(&transform(), true);
    obj->transform().setPosition(kParkedPosition);
    auto& idle = PrefabsDic[obj->name()];
    // An object returned twice keeps a single entry; two entries would let two fetches hand out
    // the same copy.
    for (const auto& r : idle) {
        if (r.Get() == obj) return;
    }
    idle.emplace_back(obj);
}

std::size_t PoolManager::IdleCount(std::string_view name) const {
    auto it = PrefabsDic.find(name);
    if (it == PrefabsDic.end()) return 0;
    // Entries whose object is gone stay listed until a fetch pops them, so only live references
    // are counted.
    return static_cast<std::size_t>(std::count_if(it->second.begin(), it->second.end(),
                                                  [](const rt::Ref<rt::SceneObject>& r) { return bool(r); }));
}
