/*
 * Shows a run of numbered items through a pool of widgets, moving each widget by the scroll
 * offset. Changes to the count, scroll position or size all clamp scroll_ to the content and end
 * in Layout, which picks the index range, gives freed slots new indices, calls the renderer for
 * those and places the widgets. The geometry rests on one item size, taken from the first widget
 * made, so that widget has to exist before any range is computed. Layout settings are public
 * fields read on each pass, so a change to them shows only at the next Layout. A released drag
 * registers the list with the stage, and Advance then carries the scroll on until it stops.
 */
#include "platform/ui/List.h"

#include "platform/core/Log.h"
#include "platform/ui/Package.h"
#include "platform/ui/Stage.h"

#include <algorithm>
#include <cmath>

namespace rt::ui {

List::List() {
    clip = true;
    opaque = true;
}

List::~List() {
    // The stage was given a raw pointer to this list, so it must be withdrawn before the object
    // goes.
    if (registered_) Stage::Get().RemoveTicking(this);
}

void List::setVirtual(bool on) {
    if (virtual_ == on) return;
    virtual_ = on;
    // Turning virtual off needs a widget for every index, which this call creates. Turning it on
    // destroys none; surplus widgets stay pooled and hidden.
    setNumItems(numItems_);
}

Widget* List::MakeItem() {
    std::unique_ptr<Widget> w;
    if (!defaultItem.empty()) w = Packages::CreateObjectFromURL(defaultItem);
    if (!w) {
        Packages::LogOnce("list-item:" + name() + defaultItem,
                          Cat("UI列表缺少条目模板-->>>列表:", name(), " 模板:", defaultItem));
        auto p = std::make_unique<Panel>();
        p->setSize(itemSize_);
        w = std::move(p);
    }
    if (!itemSizeKnown_) {
        itemSize_ = w->size();
        // Sizes of at least 1 keep the divisions by item size plus gap in ItemsPerLine above zero
        // when gaps are not negative.
        if (itemSize_.x <= 0) itemSize_.x = 1;
        if (itemSize_.y <= 0) itemSize_.y = 1;
        itemSizeKnown_ = true;
    }
    Widget* raw = AddChild(std::move(w));
    pool_.push_back({raw, -1});
    return raw;
}

int List::ItemsPerLine() const {
    if (layout == ListLayout::SingleColumn || layout == ListLayout::SingleRow) return 1;
    if (lineCount > 0) return lineCount;
    // Fill the cross axis.
    if (layout == ListLayout::FlowHorizontal)
        return std::max(1, static_cast<int>((width() + columnGap) / (itemSize_.x + columnGap)));
    return std::max(1, static_cast<int>((height() + lineGap) / (itemSize_.y + lineGap)));
}

float List::LineExtent() const { return vertical() ? itemSize_.y + lineGap : itemSize_.x + columnGap; }

float List::maxScroll() const {
    if (numItems_ <= 0) return 0;
    int per = ItemsPerLine();
    // Rounds up so a partly filled last line counts: 10 items at 3 per line give 4 lines. With
    // 50-unit items and a gap of 10 the content is 4 * 60 - 10 = 230, as no gap follows the last
    // line; a view of 100 then scrolls up to 130.
    int lines = (numItems_ + per - 1) / per;
    float gap = vertical() ? lineGap : columnGap;
    float content = static_cast<float>(lines) * LineExtent() - gap;
    float view = vertical() ? height() : width();
    return std::max(0.0f, content - view);
}

void List::setScrollPos(float p) {
    scroll_ = std::clamp(p, 0.0f, maxScroll());
    Layout();
}

void List::ScrollToView(int index) {
    if (index < 0 || index >= numItems_) return;
    int line = index / ItemsPerLine();
    float start = static_cast<float>(line) * LineExtent();
    float view = vertical() ? height() : width();
    float ext = vertical() ? itemSize_.y : itemSize_.x;
    // Moves only as far as needed, and not at all when the item is fully in view.
    if (start < scroll_) {
        setScrollPos(start);
    } else if (start + ext > scroll_ + view) {
        setScrollPos(start + ext - view);
    }
}

void List::setNumItems(int n) {
    numItems_ = std::max(0, n);
    // Measures a real item first, because maxScroll and Layout below depend on its size.
    if (!itemSizeKnown_ && numItems_ > 0 && pool_.empty()) MakeItem();
    if (!virtual_) {
        while (static_cast<int>(pool_.size()) < numItems_) MakeItem();
    }
    for (auto& s : pool_) s.index = -1;  // every item is rendered again
    scroll_ = std::clamp(scroll_, 0.0f, maxScroll());
    Layout();
}

void List::RefreshVirtualList() { setNumItems(numItems_); }

void List::PlaceItem(Widget* w, int index) const {
    int per = ItemsPerLine();
    int line = index / per, col = index % per;
    float x = 0, y = 0;
    switch (layout) {
        case ListLayout::SingleColumn: y = static_cast<float>(index) * (itemSize_.y + lineGap) - scroll_; break;
        case ListLayout::SingleRow: x = static_cast<float>(index) * (itemSize_.x + columnGap) - scroll_; break;
        case ListLayout::FlowHorizontal:
            x = static_cast<float>(col) * (itemSize_.x + columnGap);
            y = static_cast<float>(line) * (itemSize_.y + lineGap) - scroll_;
            break;
        case ListLayout::FlowVertical:
            y = static_cast<float>(col) * (itemSize_.y + lineGap);
            x = static_cast<float>(line) * (itemSize_.x + columnGap) - scroll_;
            break;
    }
    w->setXY(x, y);
}

void List::Layout() {
    int first = 0, last = numItems_;  // [first, last)
    if (virtual_ && numItems_ > 0) {
        int per = ItemsPerLine();
        float ext = LineExtent();
        float view = vertical() ? height() : width();
        int firstLine = ext > 0 ? static_cast<int>(std::floor(scroll_ / ext)) : 0;
        // With scroll 130, extent 60 and view 100, the lines are 2 to 3; at 3 per line and 10
        // items the range is [6, 10).
        int lastLine = ext > 0 ? static_cast<int>(std::floor((scroll_ + view) / ext)) : 0;
        first = std::max(0, firstLine * per);
        last = std::min(numItems_, (lastLine + 1) * per);
    }
    int count = std::max(0, last - first);
    if (static_cast<int>(wanted_.size()) < count) wanted_.resize(static_cast<std::size_t>(count));
    std::fill(wanted_.begin(), wanted_.begin() + count, 0);
    // Keep items already showing an index in range; free the rest.
    for (auto& s : pool_) {
        if (s.index >= first && s.index < last) {
            // A 1 marks an index that already has a widget, so the loop below skips it and its
            // content is not rendered again.
            wanted_[static_cast<std::size_t>(s.index - first)] = 1;
        } else {
            s.index = -1;
        }
    }
    std::size_t freeCursor = 0;
    for (int i = 0; i < count; ++i) {
        if (wanted_[static_cast<std::size_t>(i)]) continue;
        while (freeCursor < pool_.size() && pool_[freeCursor].index != -1) ++freeCursor;
        if (freeCursor >= pool_.size()) {
            MakeItem();
            freeCursor = pool_.size() - 1;
        }
        // Taken only after MakeItem, whose push_back can move the pool's storage.
        Slot& s = pool_[freeCursor];
        s.index = first + i;
        s.widget->setVisible(true);
        if (itemRenderer) itemRenderer(s.index, s.widget);
    }
    for (auto& s : pool_) {
        if (s.index < 0) {
            s.widget->setVisible(false);
        } else {
            s.widget->setVisible(true);
            PlaceItem(s.widget, s.index);
        }
    }
}

Widget* List::GetItem(int index) const {
    for (const auto& s : pool_) {
        // Free slots hold -1, so without the sign check a request for -1 would return a hidden
        // widget.
        if (s.index == index && index >= 0) return s.widget;
    }
    return nullptr;
}

int List::ItemIndexOf(const Widget* item) const {
    for (const auto& s : pool_) {
        if (s.widget == item) return s.index;
    }
    return -1;
}

void List::BeginDrag() {
    dragging_ = true;
    velocity_ = 0;
}

void List::DragBy(float delta) {
    if (!scrollEnabled) return;
    setScrollPos(scroll_ - delta);
}

void List::EndDrag(float velocity) {
    dragging_ = false;
    // Content follows the pointer, so scroll runs against it, as in DragBy.
    velocity_ = scrollEnabled ? -velocity : 0.0f;
    if (velocity_ != 0.0f && !registered_) {
        Stage::Get().AddTicking(this);
        registered_ = true;
    }
}

void List::Advance(float dt) {
    // A drag during inertia leaves the list registered but idle; once released with no speed, the
    // next tick unregisters it.
    if (dragging_ || velocity_ == 0.0f) {
        if (!dragging_ && registered_) {
            Stage::Get().RemoveTicking(this);
            registered_ = false;
        }
        return;
    }
    float before = scroll_;
    setScrollPos(scroll_ + velocity_ * dt);
    // Inertia fades to a twentieth in a second; an edge stops it.
    velocity_ *= std::pow(0.05f, dt);
    if (std::abs(velocity_) < 10.0f || scroll_ == before) velocity_ = 0.0f;
}

void List::DrawSelf(Canvas2D& canvas, float alpha) { DrawChildren(canvas, alpha); }

void List::OnSizeChanged() {
    Panel::OnSizeChanged();
    // A larger view lowers maxScroll, which can leave the old position past the end.
    scroll_ = std::clamp(scroll_, 0.0f, maxScroll());
    Layout();
}

}  // namespace rt::ui
