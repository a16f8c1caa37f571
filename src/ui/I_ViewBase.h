#pragma once
// The pair of hooks the view manager relies on.

#include "ui/UIViewClass.h"

class I_ViewBase {
public:
    virtual ~I_ViewBase() = default;
    // `viewClass` is none for views opened without a record.
    virtual void OnOpen(const UIViewClass* viewClass) = 0;
    virtual void OnHide(const UIViewClass* viewClass) = 0;
};
