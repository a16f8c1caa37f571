#pragma once
// The managers' instance pattern. A manager is a component on a scene object
// and keeps its one instance in a static field. Managers are made by boot
// (src/app/Boot.h, in its stated order), or carried by the boot scene; this
// header only finds them:
//   - Instance()/getMe(): the stored instance, else an object carrying the
//     component (a scene's own). A missing manager is a fault of start-up:
//     it logs "manager missing-->>><type>" and throws MissingManager. It
//     never creates one: a manager made in the middle of a match would run
//     its start-up there (for the boot object, the whole game's).
//   - Existing(): the same lookup, nullptr when the running program has no
//     such manager (code that only reports to an optional manager).
//   - on creation the component stores itself (replacing whatever was there)
//     and marks its object to survive scene changes.
//
//   class DataManager : public rt::Component, public ManagerInstance<DataManager> {
//       static constexpr const char* kTypeName = "DataManager";
//       void OnCreate() override { StoreInstance(this); }
//   };

#include "platform/core/Engine.h"

#include <stdexcept>
#include <string>

class MissingManager : public std::logic_error {
public:
    explicit MissingManager(const std::string& typeName);
    const std::string& typeName() const { return typeName_; }

private:
    std::string typeName_;
};

// Logs the missing manager and throws MissingManager.
[[noreturn]] void ReportMissingManager(const char* typeName);

template <typename T>
class ManagerInstance {
public:
    static T* Instance() {
        if (T* t = Existing()) return t;
        ReportMissingManager(T::kTypeName);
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

private:
    static rt::Ref<T> _instance;
};

template <typename T>
rt::Ref<T> ManagerInstance<T>::_instance;
