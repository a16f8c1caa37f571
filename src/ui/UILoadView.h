#pragma once
// The first page: loads the shared package "skin" and shows the background
// load of the main scene, reporting its completion to start-up.

#include "ui/UIViewBase.h"

namespace rt::ui {
class ProgressBar;
}

class UILoadView : public UIViewBase {
public:
    void OnStart() override;
    void OnOpen(const UIViewClass* viewClass) override;
    void OnUpdate() override;

    float MinrValue() const { return inrValue; }

    float inrValue = 0.0f;  // displayed progress 0..1
    float loadPro = 0.0f;   // last raw progress read
    rt::Ref<rt::ui::ProgressBar> mPro_bar;

    // The folder of the UI packages, as the package layer resolves it.
    static constexpr const char* kSkinPackagePath = "skin/skin";
};
