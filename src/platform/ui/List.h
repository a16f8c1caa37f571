#pragma once
// Lists: items made from one item component, filled by an item renderer.
//
// A virtual list (the default) keeps only the items that can be seen (plus
// one line) and hands them new indices as it scrolls: scrolling reuses the
// same item widgets and allocates nothing. A non-virtual list makes one item
// per index. Dragging inside the list scrolls it, with inertia after release;
// children are clipped to the list's rectangle.

#include "platform/ui/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace rt::ui {

enum class ListLayout { SingleColumn, SingleRow, FlowHorizontal, FlowVertical };

class List : public Panel {
public:
    using ItemRenderer = std::function<void(int index, Widget* item)>;

    List();
    ~List() override;
    const char* KindName() const override { return "List"; }

    // The item component ("ui://package/component").
    std::string defaultItem;
    ListLayout layout = ListLayout::SingleColumn;
    float lineGap = 0, columnGap = 0;
    int lineCount = 1;  // items per line in flow layouts
    bool isVirtual() const { return virtual_; }
    void setVirtual(bool on);

    ItemRenderer itemRenderer;
    EventList<Widget*> onClickItem;

    int numItems() const { return numItems_; }
    // Sets the count and renders the items in view (every item when not virtual).
    void setNumItems(int n);
    // Renders the items in view again (data changed).
    void RefreshVirtualList();

    // Scroll position along the scrolling axis, 0..maxScroll().
    float scrollPos() const { return scroll_; }
    void setScrollPos(float p);
    float maxScroll() const;
    void ScrollToView(int index);
    bool scrollEnabled = true;
    bool vertical() const { return layout == ListLayout::SingleColumn || layout == ListLayout::FlowHorizontal; }

    // The item widget showing `index`, or nullptr when it is out of view.
    Widget* GetItem(int index) const;
    // Item index shown by a child item widget, or -1.
    int ItemIndexOf(const Widget* item) const;
    int ItemsCreated() const { return static_cast<int>(pool_.size()); }

    // Touch scrolling, driven by the stage.
    void BeginDrag();
    void DragBy(float delta);
    void EndDrag(float velocity);
    bool dragging() const { return dragging_; }
    bool moving() const { return dragging_ || velocity_ != 0.0f; }
    void Advance(float dt);

    glm::vec2 itemSize() const { return itemSize_; }

protected:
    void DrawSelf(Canvas2D& canvas, float alpha) override;
    void OnSizeChanged() override;

private:
    struct Slot {
        Widget* widget = nullptr;
        int index = -1;
    };
    Widget* MakeItem();
    void Layout();
    void PlaceItem(Widget* w, int index) const;
    float LineExtent() const;
    int ItemsPerLine() const;

    bool virtual_ = true;
    int numItems_ = 0;
    float scroll_ = 0.0f;
    float velocity_ = 0.0f;
    bool dragging_ = false;
    bool registered_ = false;
    glm::vec2 itemSize_{100.0f, 100.0f};
    bool itemSizeKnown_ = false;
    std::vector<Slot> pool_;
    std::vector<char> wanted_;  // scratch, sized once per pool growth
};

}  // namespace rt::ui
