#pragma once
// A development aid for screenshots and manual checks of the views: at given
// frames it shows a toast and opens a dialog through the view manager, as the
// game's own flows would. Scenes name it:
//   { "type": "UIShowcase", "toastFrame": 40, "toast": "网络异常,请重试", "popFrame": 80, "pop": "UIPauseView" }
// "popData" is handed to the dialog as its record's DataStr.

#include "platform/core/Component.h"

#include <string>

class UIShowcase : public rt::CloneableComponent<UIShowcase> {
public:
    static constexpr const char* kTypeName = "UIShowcase";
    std::string TypeName() const override { return kTypeName; }
    bool Load(const rt::Json& props, std::string& error) override;
    void OnUpdate() override;

    int toastFrame = -1;
    std::string toast;
    int popFrame = -1;
    std::string pop;
    std::string popData;

private:
    int frames_ = 0;
};
