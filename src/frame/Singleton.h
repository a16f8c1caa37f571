#pragma once
// A generic single-instance component with a duplicate check: a second
// instance destroys its own object; the first one survives scene changes.

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

template <typename T>
class Singleton : public rt::Component {
public:
    static rt::Ref<T> Instance;

    void OnCreate() override {
        if (Instance && Instance.Get() != static_cast<T*>(this)) {
            rt::Destroy(&object());
            return;
        }
        Instance = static_cast<T*>(this);
        object().SetPersistent();
    }
};

template <typename T>
rt::Ref<T> Singleton<T>::Instance;
