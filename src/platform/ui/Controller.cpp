/*
 * Keeps the selected page of a controller and reports changes. Selection by name resolves to an
 * index and goes through setSelectedIndex, which does the range check and notification.
 */
#include "platform/ui/Controller.h"

#include "platform/core/Log.h"
#include "platform/ui/Widget.h"

namespace rt::ui {

// With duplicate names the first match wins.
int Controller::PageIndex(const std::string& page) const {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i] == page) return static_cast<int>(i);
    }
    return -1;
}

void Controller::setSelectedIndex(int index) {
    if (index < 0 || index >= pageCount()) {
        LogError(Cat("UI控制器页码越界-->>>", name_, " 页:", index, " 共:", pageCount()));
        return;
    }
    if (index == selected_) return;
    // Both indices are updated before gears and handlers run, so these read the new state.
    previous_ = selected_;
    selected_ = index;
    if (owner_) owner_->ApplyGears(this);
    onChanged.Call();
}

std::string Controller::selectedPage() const {
    // Covers a controller without pages, where selected_ is still 0.
    if (selected_ < 0 || selected_ >= pageCount()) return {};
    return pages_[static_cast<std::size_t>(selected_)];
}

void Controller::setSelectedPage(const std::string& page) {
    int i = PageIndex(page);
    if (i < 0) {
        LogError(Cat("UI控制器没有此页-->>>", name_, " 页:", page));
        return;
    }
    setSelectedIndex(i);
}

}  // namespace rt::ui
