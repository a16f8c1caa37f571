#pragma once
// Controllers: named pages of a component. Selecting a page re-applies every
// gear bound to the controller (visible, position, colour, text, icon of the
// children that the package binds to it).

#include "platform/ui/Events.h"

#include <string>
#include <vector>

namespace rt::ui {

class Panel;

class Controller {
public:
    Controller(std::string name, std::vector<std::string> pages) : name_(std::move(name)), pages_(std::move(pages)) {}

    const std::string& name() const { return name_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<std::string>& pages() const { return pages_; }
    int PageIndex(const std::string& page) const;

    int selectedIndex() const { return selected_; }
    // An index outside the pages is refused with one log line (the page stays).
    void setSelectedIndex(int index);
    std::string selectedPage() const;
    void setSelectedPage(const std::string& page);
    int previousIndex() const { return previous_; }

    EventList<> onChanged;

    Panel* owner() const { return owner_; }

private:
    friend class Panel;
    std::string name_;
    std::vector<std::string> pages_;
    int selected_ = 0;
    int previous_ = -1;
    Panel* owner_ = nullptr;
};

}  // namespace rt::ui
