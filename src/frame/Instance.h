#pragma once
// The managers' instance pattern. A manager is a component on a scene object
// and keeps its one instance in a static field:
//   - Instance()/getMe(): when the field is empty, look for an existing
//     object carrying the component; when there is none, create an object
//     named after the type and add the component; return the stored instance.
//   - Existing(): the same lookup without the creation; nullptr when the
//     running program has no such manager. For code that only reports to a
//     manager (a match result written for the boot object): creating the
//     boot object there would run the whole start-up again in the middle of
//     a headless battle (pool emptied, templates reloaded, the match state
//     moved on).
//   - on creation the component stores itself (replacing whatever was there)
//     and marks its object to survive scene changes.
//
//   class DataManager : public rt::Component, public ManagerInstance<DataManager> {
//       static constexpr const char* kTypeName = "DataManager";
//       void OnCreate() override { StoreInstance(this); }
//   };

#include "platform/core/Engine.h"

template <typename T>
class ManagerInstance {
public:
    static rt::Ref<T> _instance;

    static T* Instance() {
        if (T* t = Existing()) return t;
        rt::SceneObject* o = rt::CreateObject(T::kTypeName);
        if (!o) return nullptr;  // no runtime (never the case inside the game)
        T* created = o->AddComponent<T>();
        _instance = created;
        return created;
    }
    static T* getMe() { return Instance(); }
    static T* Existing() {
        if (T* t = _instance.Get()) return t;
        if (T* found = rt::FindObjectOfType<T>(true)) {
            _instance = found;
            return found;
        }
        return nullptr;
    }

protected:
    static void StoreInstance(T* self) {
        _instance = self;
        self->object().SetPersistent();
    }
};

template <typename T>
rt::Ref<T> ManagerInstance<T>::_instance;
