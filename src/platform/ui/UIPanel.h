#pragma once
// The scene component that shows a package component on the stage while its
// object is active. Templates name it:
//   { "type": "UIPanel", "package": "UIPauseView", "component": "Main", "sortingOrder": 0 }
// The widget tree is built on first use (a template kept inactive never
// builds one). A missing package or component gives an empty root, logged once.
//
// Draw order on the stage: the template's sortingOrder plus the order set by
// code (views get theirs from the view manager).

#include "platform/core/Component.h"
#include "platform/ui/Widget.h"

#include <memory>
#include <string>

namespace rt::ui {

class UIPanel : public rt::CloneableComponent<UIPanel> {
public:
    static constexpr const char* kTypeName = "UIPanel";
    UIPanel() = default;
    UIPanel(const UIPanel& other);
    ~UIPanel() override;
    std::string TypeName() const override { return kTypeName; }
    bool Load(const rt::Json& props, std::string& error) override;

    std::string packageName;
    std::string componentName = "Main";
    // The root takes the stage's size (and follows it).
    bool fitScreen = true;

    // The root component, built on first call.
    Panel* ui();
    bool built() const { return root_ != nullptr; }

    int sortingOrder() const { return order_; }
    void setSortingOrder(int order);
    int templateSortingOrder() const { return baseOrder_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Show(bool on);
    std::unique_ptr<Panel> root_;
    int baseOrder_ = 0;
    int order_ = 0;
    bool shown_ = false;
};

// Registers UIPanel with the component registry.
void RegisterComponents();

}  // namespace rt::ui
