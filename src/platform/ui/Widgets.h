#pragma once
// The widget kinds: texts, images, loaders, shapes, buttons, progress bars and
// text inputs.

#include "platform/core/Object.h"
#include "platform/ui/Package.h"
#include "platform/ui/Widget.h"

#include <string>

namespace rt {
class SceneObject;
}

namespace rt::ui {

// No text is drawn smaller than this: the em in screen pixels (24 design
// units in a 360 x 640 window). Packages size their texts to reach it on
// every supported screen; a label scaled down at run time (a far fighter's
// name) is drawn at this size rather than below it.
constexpr float kMinTextPixels = 12.0f;

class Label : public Widget {
public:
    const char* KindName() const override { return "Label"; }
    std::string text() const override { return text_; }
    void setText(const std::string& t) override;
    Color color() const override { return style_.color; }
    void setColor(const Color& c) override { style_.color = c; }

    const TextStyle& style() const { return style_; }
    TextStyle& mutableStyle() {
        measured_ = false;
        shownFitted_ = false;
        return style_;
    }
    void setFontSize(float s) { mutableStyle().size = s; }
    // `size` (in the label's own units), or larger where it would come out
    // below kMinTextPixels on screen: what a label is drawn at.
    float LegibleFontSize(float size) const;
    // Screen pixels per unit of the label's space (its scales and the stage's).
    float PixelsPerUnit() const;
    // Grows or shrinks the box to the text (width only when not wrapping).
    bool autoSize = false;
    glm::vec2 TextSize();
    // The style the text is drawn with: the label's own, or smaller (and
    // wrapped) where the text does not fit the box (platform/ui/TextFit.h).
    const TextStyle& ShownStyle();

protected:
    void DrawSelf(Canvas2D& canvas, float alpha) override;
    void LayOutSelf(float alpha) override;

private:
    void FitToText();
    std::string text_;
    TextStyle style_;
    glm::vec2 textSize_{0.0f};
    bool measured_ = false;
    TextStyle shown_;
    glm::vec2 shownFor_{-1.0f};  // the box shown_ was fitted to
    bool shownFitted_ = false;   // cleared by a change of text or style
};

// Text measurement when no canvas is installed: a fixed advance per character
// (CJK one em, others 0.55 em), so headless layout stays deterministic.
glm::vec2 FallbackMeasureText(const std::string& utf8, const TextStyle& style, float wrapWidth);
glm::vec2 MeasureText(const std::string& utf8, const TextStyle& style, float wrapWidth);

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// A package image (by URL) or a plain colour rectangle; can be partly filled.
class Image : public Widget {
public:
    const char* KindName() const override { return "Image"; }
    std::string icon() const override { return image_.url(); }
    void setIcon(const std::string& url) override { image_.setUrl(url); }
    Color color() const override { return color_; }
    void setColor(const Color& c) override { color_ = c; }

    FillMethod fillMethod = FillMethod::None;
    // Horizontal/vertical: 0 starts left/top, 1 right/bottom. Radial: 0 top, 1 right, 2 bottom, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f);
    // Nine-slice borders (left, top, right, bottom) in image pixels; all 0: stretched.
    float scale9[4] = {0, 0, 0, 0};

protected:
    void DrawSelf(Canvas2D& canvas, float alpha) override;

private:
    ImageRef image_;
    Color color_{};
    float fillAmount_ = 1.0f;
};

// Shows the package resource at a "ui://package/resource" URL, scaled to fit.
// An unknown URL shows nothing (the package layer logs it once).
class Loader : public Widget {
public:
    const char* KindName() const override { return "Loader"; }
    std::string icon() const override { return image_.url(); }
    void setIcon(const std::string& url) override { image_.setUrl(url); }
    const std::string& url() const { return image_.url(); }
    void setUrl(const std::string& url) { image_.setUrl(url); }
    Color color() const override { return color_; }
    void setColor(const Color& c) override { color_ = c; }
    // Keep the image's aspect ratio inside the box (true) or stretch it.
    bool keepAspect = true;
    // The image the URL resolves to now (0: none).
    ImageId image();

protected:
    void DrawSelf(Canvas2D& canvas, float alpha) override;

private:
    ImageRef image_;
    Color color_{};
};

enum class GraphShape { Empty, Rect, Ellipse };

// A plain shape, or the host of a 3D object drawn inside its rectangle.
class Graph : public Widget {
public:
    const char* KindName() const override { return "Graph"; }
    GraphShape shape = GraphShape::Rect;
    Color color() const override { return color_; }
    void setColor(const Color& c) override { color_ = c; }

    // The 3D object shown in this rectangle (the renderer draws it there with
    // the object's local pose; `stencil` clips it to the rectangle).
    void SetNativeObject(rt::SceneObject* object, bool stencil = true);
    rt::SceneObject* nativeObject() const { return native_.Get(); }
    bool stencil() const { return stencil_; }

protected:
    void DrawSelf(Canvas2D& canvas, float alpha) override;

private:
    Color color_{};
    rt::Ref<rt::SceneObject> native_;
    bool stencil_ = true;
};

enum class ButtonMode { Common, Check, Radio };

// A component with a title (child "title"), an icon (child "icon") and a
// selected state (page "selected"/"up" of its controller "button", when the
// package gives it one). Shrinks slightly while pressed.
class Button : public Panel {
public:
    Button();
    const char* KindName() const override { return "Button"; }
    std::string text() const override { return title(); }
    void setText(const std::string& t) override { setTitle(t); }
    std::string icon() const override { return icon_; }
    void setIcon(const std::string& url) override;
    std::string title() const { return title_; }
    void setTitle(const std::string& t);
    bool selected() const { return selected_; }
    void setSelected(bool on);
    ButtonMode mode = ButtonMode::Common;
    // Pressed feedback: the scale while the finger is down.
    float downScale = 0.95f;

    // Called by the stage.
    void SetPressed(bool down);
    void Clicked();

private:
    std::string title_, icon_;
    bool selected_ = false;
};

enum class ProgressTitle { Percent, ValueAndMax, Value, Max };

// A component whose child "bar" spans value ÷ max of its width (or its fill
// amount when the bar is a filled image) and whose child "title" shows the value.
class ProgressBar : public Panel {
public:
    const char* KindName() const override { return "ProgressBar"; }
    double value() const { return value_; }
    void setValue(double v);
    double max() const { return max_; }
    void setMax(double m);
    double min() const { return min_; }
    void setMin(double m);
    ProgressTitle titleType = ProgressTitle::Percent;
    // Called once the children exist (the package builder does).
    void Bind();
    void Refresh();

private:
    double value_ = 0, max_ = 100, min_ = 0;
    float barFullWidth_ = -1, barFullHeight_ = -1;
    bool vertical_ = false;
};

// A one-line (or wrapped) editable text. A click focuses it; the stage feeds
// typed text and Backspace; Return or a click elsewhere ends editing.
class TextInput : public Label {
public:
    const char* KindName() const override { return "TextInput"; }
    std::string promptText;
    Color promptColor{0.6f, 0.6f, 0.6f, 1.0f};
    int maxLength = 0;  // characters; 0: unlimited
    bool focused() const { return focused_; }
    void setFocused(bool on);
    EventList<> onChanged;
    EventList<> onSubmit;
    // Input from the stage: UTF-8 typed text, or a Backspace.
    void Type(const std::string& utf8);
    void Backspace();

protected:
    void DrawSelf(Canvas2D& canvas, float alpha) override;
    void LayOutSelf(float alpha) override;

private:
    bool focused_ = false;
};

// Counts UTF-8 code points.
int Utf8Length(const std::string& s);

}  // namespace rt::ui
