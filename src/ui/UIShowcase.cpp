/*
 * Shows a toast and opens a pop view at chosen frame numbers, both read from JSON properties; Load
 * has to run before the frames it names are reached.
 */
#include "ui/UIShowcase.h"

#include "platform/core/Log.h"
#include "ui/UIManager.h"

bool UIShowcase::Load(const rt::Json& props, std::string& error) {
    try {
        toastFrame = props.value("toastFrame", -1);
        toast = props.value("toast", std::string());
        popFrame = props.value("popFrame", -1);
        pop = props.value("pop", std::string());
        popData = props.value("popData", std::string());
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

void UIShowcase::OnUpdate() {
    ++frames_;
    UIManager* m = UIManager::Instance();
    // The frame has already been counted, so an action due while no manager exists is skipped, not
    // postponed.
    if (!m) return;
    if (frames_ == toastFrame && !toast.empty()) m->ShowText(toast);
    if (frames_ == popFrame && !pop.empty()) {
        for (int i = 0; i < kUIViewTypeCount; ++i) {
            auto t = static_cast<UIViewType>(i);
            UIViewClass record;
            record.DataStr = popData;
            if (pop == EnumName(t)) m->OpenPopView(t, &record);
        }
    }
}
