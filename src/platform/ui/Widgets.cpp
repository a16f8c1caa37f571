/*
 * Measures, lays out and draws the concrete widgets, and keeps buttons, progress bars and text
 * inputs in step with their children, controllers and the stage. Texts cache their measured size
 * and their fitted style; setters clear those caches, and a draw or layout pass fills them again.
 * Each DrawSelf works in the widget's own space, from 0,0 to its size, and multiplies the alpha it
 * is handed into copies of the colours, so stored colours don't fade from frame to frame. Buttons
 * and progress bars find their parts by child name and carry on when one is absent. A progress bar
 * needs Bind before its bar child is resized.
 */
#include "platform/ui/Widgets.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controller.h"
#include "platform/ui/Package.h"
#include "platform/ui/Stage.h"
#include "platform/ui/TextFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rt::ui {

// ---- text -------------------------------------------------------------------

int Utf8Length(const std::string& s) {
    // Continuation bytes have the form 10xxxxxx, so counting the other bytes counts code points:
    // "aé" is three bytes and gives 2.
    int n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

// Walks the text one character at a time and breaks lines between any two characters, not at word
// ends. At size 20, "ab" is 11 + 11 = 22 units wide.
glm::vec2 FallbackMeasureText(const std::string& utf8, const TextStyle& style, float wrapWidth) {
    float lineW = 0, maxW = 0;
    int lines = 1;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length: 110 means two bytes, 1110 three, any
        // other non-ASCII byte four.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        i += static_cast<std::size_t>(len);
        if (c == '\n') {
            maxW = std::max(maxW, lineW);
            lineW = 0;
            ++lines;
            continue;
        }
        float adv = style.size * (len == 1 ? 0.55f : 1.0f);
        // The lineW > 0 test keeps a character wider than wrapWidth on the current empty line;
        // without it, a blank line would be counted before it.
        if (wrapWidth > 0 && lineW + adv > wrapWidth && lineW > 0) {
            maxW = std::max(maxW, lineW);
            lineW = 0;
            ++lines;
        }
        lineW += adv;
    }
    maxW = std::max(maxW, lineW);
    // lines starts at 1, so an empty text still has the height of one line.
    return {maxW, static_cast<float>(lines) * style.size * style.lineSpacing};
}

glm::vec2 MeasureText(const std::string& utf8, const TextStyle& style, float wrapWidth) {
    if (Canvas2D* c = GetCanvas()) return c->MeasureText(utf8, style, wrapWidth);
    return FallbackMeasureText(utf8, style, wrapWidth);
}

void Label::setText(const std::string& t) {
    // An unchanged text keeps both caches, so setting the same label every frame costs no new
    // measurement.
    if (t == text_) return;
    text_ = t;
    // Both flags must be cleared before FitToText, which would otherwise size the box from the old
    // text's cached measurement.
    measured_ = false;
    shownFitted_ = false;
    if (autoSize) FitToText();
}

glm::vec2 Label::TextSize() {
    if (!measured_) {
        textSize_ = MeasureText(text_, style_, style_.wrap ? width() : 0.0f);
        measured_ = true;
    }
    return textSize_;
}

// A wrapping label keeps its width, since that is what the lines were broken at, and only its
// height follows the text.
void Label::FitToText() {
    glm::vec2 s = TextSize();
    if (style_.wrap) {
        setSize(width(), s.y);
    } else {
        setSize(s.x, s.y);
    }
}

void Label::LayOutSelf(float /*alpha*/) {
    // Picks up style edits: mutableStyle() clears measured_ but doesn't resize the box, so the fit
    // waits for the next draw or layout pass.
    if (autoSize && !measured_) FitToText();
}

const TextStyle& Label::ShownStyle() {
    const glm::vec2 box{width(), height()};
    if (autoSize) return style_;
    // The box is compared as well as the flag, because resizing the label doesn't clear
    // shownFitted_. An auto-sized label skips fitting, as its box follows the text.
    if (!shownFitted_ || box != shownFor_) {
        shown_ = FitTextStyle(text_, style_, box);
        shownFor_ = box;
        shownFitted_ = true;
    }
    return shown_;
}

float Label::PixelsPerUnit() const {
    // The first two columns are where the label's unit x and y axes land on the stage, so their
    // lengths give the scale even under rotation. Scales of 0.5 and 1 with a content scale of 2
    // give 1 pixel per unit.
    const glm::mat3 m = GlobalMatrix();
    // The smaller of the two axes' lengths: a label squeezed one way reads by that.
    const float sx = glm::length(glm::vec2(m[0][0], m[0][1])), sy = glm::length(glm::vec2(m[1][0], m[1][1]));
    return std::min(sx, sy) * Stage::Get().contentScale();
}

float Label::LegibleFontSize(float size) const {
    const float ppu = PixelsPerUnit();
    // A label scaled to nothing has no legible size; returning here avoids dividing by zero.
    if (ppu <= 0) return size;
    // At 0.5 pixels per unit the floor is 12 / 0.5 = 24 units, so a size of 18 becomes 24 and a
    // size of 30 stays.
    return std::max(size, kMinTextPixels / ppu);
}

void Label::DrawSelf(Canvas2D& canvas, float alpha) {
    // Comes first because it may resize the box that the lines below read, and before the empty
    // check so that an emptied auto-sized label is refitted too.
    Label::LayOutSelf(alpha);
    if (text_.empty()) return;
    TextStyle st = style_;  // the colours as set now; size and wrapping as fitted
    const TextStyle& fitted = ShownStyle();
    // Fitted to the box, and never below the smallest size the screen shows legibly.
    st.size = LegibleFontSize(fitted.size);
    st.wrap = fitted.wrap;
    st.color.a *= alpha;
    st.outlineColor.a *= alpha;
    canvas.DrawText(text_, {0, 0, width(), height()}, st);
}

// ---- images -----------------------------------------------------------------

void Image::setFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

namespace {

// Nine-slice: borders in image pixels, drawn at the same size in local units.
void DrawNine(Canvas2D& canvas, const PackageImage& img, const float b[4], const Rect& dst, const Color& tint) {
    float iw = img.size.x, ih = img.size.y;
    if (iw <= 0 || ih <= 0) return;
    // Borders are held to half the target, so opposite ones never overlap: a left border of 30 in
    // a 40-wide box is drawn 20 wide. The texture coordinates below keep the full 30 pixels, so
    // the corner is squeezed rather than cropped.
    float l = std::min(b[0], dst.w * 0.5f), t = std::min(b[1], dst.h * 0.5f);
    float r = std::min(b[2], dst.w * 0.5f), bo = std::min(b[3], dst.h * 0.5f);
    float xs[4] = {dst.x, dst.x + l, dst.x + dst.w - r, dst.x + dst.w};
    float ys[4] = {dst.y, dst.y + t, dst.y + dst.h - bo, dst.y + dst.h};
    float us[4] = {0, b[0] / iw, 1 - b[2] / iw, 1};
    float vs[4] = {0, b[1] / ih, 1 - b[3] / ih, 1};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            Rect d{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // A zero border leaves an empty row or column of cells. With only left and right
            // borders, just the middle row is drawn.
            if (d.w <= 0 || d.h <= 0) continue;
            canvas.DrawImage(img.id, d, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, tint);
        }
    }
}

// A point on the rectangle's edge in direction `angle` (radians, 0 up, clockwise) from the centre.
glm::vec2 EdgePoint(float w, float h, float angle) {
    // Stretches a unit direction until it meets the nearer pair of sides. For a 100 x 50 box and a
    // quarter turn, tx is 50 and ty is huge, giving (100, 25), the middle of the right side.
    float dx = std::sin(angle), dy = -std::cos(angle);
    float hx = w * 0.5f, hy = h * 0.5f;
    // A direction parallel to a pair of sides never meets them; the huge distance lets std::min
    // pick the other pair without a division by zero.
    float tx = std::abs(dx) > 1e-6f ? hx / std::abs(dx) : 1e30f;
    float ty = std::abs(dy) > 1e-6f ? hy / std::abs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return {hx + dx * t, hy + dy * t};
}

}  // namespace

void Image::DrawSelf(Canvas2D& canvas, float alpha) {
    // The amount counts only when a fill method is set, so an unfilled image is drawn whole
    // whatever fillAmount_ holds.
    if (fillMethod != FillMethod::None && fillAmount_ <= 0.0f) return;
    Color tint = color_;
    tint.a *= alpha;
    PackageImage* img = image_.Get();
    ImageId id = img ? img->id : 0;
    if (!image_.url().empty() && !id) return;  // missing resource: nothing (logged once)
    float w = width(), h = height();
    float f = fillAmount_;
    switch (fillMethod) {
        case FillMethod::None:
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            // dst and uv are cropped by the same share, so filling uncovers the picture instead of
            // squeezing it. At width 200, f = 0.25 and origin 1, dst covers x 150 to 200 and uv
            // 0.75 to 1.
            Rect dst{0, 0, w, h}, uv{0, 0, 1, 1};
            if (fillMethod == FillMethod::Horizontal) {
                dst.w = w * f;
                uv.w = f;
                if (fillOrigin == 1) {
                    dst.x = w - dst.w;
                    uv.x = 1 - f;
                }
            } else if (fillMethod == FillMethod::Vertical) {
                dst.h = h * f;
                uv.h = f;
                if (fillOrigin == 1) {
                    dst.y = h - dst.h;
                    uv.y = 1 - f;
                }
            }
            if (!id) {
                // No id at this point means an empty URL, as an unresolved one has already
                // returned: this is the plain colour rectangle.
                canvas.FillRect(dst, tint);
            } else if (fillMethod == FillMethod::None && (scale9[0] > 0 || scale9[1] > 0 || scale9[2] > 0 || scale9[3] > 0)) {
                // Borders set on the widget win over those that come with the package image.
                DrawNine(canvas, *img, scale9, dst, tint);
            } else if (fillMethod == FillMethod::None && img && (img->scale9[0] > 0 || img->scale9[1] > 0)) {
                DrawNine(canvas, *img, img->scale9, dst, tint);
            } else {
                canvas.DrawImage(id, dst, uv, tint);
            }
            break;
        }
        case FillMethod::Radial360: {
            // A fan from the centre along the edge, swept from the origin side.
            constexpr int kMaxSeg = 48;
            Vertex2D verts[kMaxSeg * 3];
            // Segments grow with the fill: 0.25 gives 12. setFillAmount holds f to at most 1, so
            // segs can't exceed kMaxSeg and overrun verts.
            int segs = std::max(1, static_cast<int>(std::ceil(f * kMaxSeg)));
            // Each step of fillOrigin is a quarter turn clockwise from the top.
            float start = static_cast<float>(fillOrigin) * 1.5707963f;
            float sweep = f * 6.2831853f * (fillClockwise ? 1.0f : -1.0f);
            glm::vec2 c(w * 0.5f, h * 0.5f);
            int n = 0;
            for (int i = 0; i < segs; ++i) {
                float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(segs);
                float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(segs);
                glm::vec2 p0 = EdgePoint(w, h, a0), p1 = EdgePoint(w, h, a1);
                glm::vec2 pts[3] = {c, p0, p1};
                for (auto& p : pts) {
                    verts[n].pos = p;
                    // Texture coordinates come from the position in the box, so the picture stays
                    // still while the fan sweeps over it. A zero width or height gives 0 instead
                    // of a division by zero.
                    verts[n].uv = {w > 0 ? p.x / w : 0, h > 0 ? p.y / h : 0};
                    verts[n].color = tint;
                    ++n;
                }
            }
            canvas.DrawTriangles(id, verts, n);
            break;
        }
    }
}

ImageId Loader::image() {
    PackageImage* img = image_.Get();
    return img ? img->id : 0;
}

void Loader::DrawSelf(Canvas2D& canvas, float alpha) {
    PackageImage* img = image_.Get();
    // Unlike Image, a loader with no image draws nothing, not even a colour rectangle.
    if (!img || !img->id) return;
    Color tint = color_;
    tint.a *= alpha;
    Rect dst{0, 0, width(), height()};
    if (keepAspect && img->size.x > 0 && img->size.y > 0 && dst.w > 0 && dst.h > 0) {
        // The smaller ratio makes the whole image fit, centred in what is left over. A 200 x 100
        // image in a 100 x 100 box gets k = 0.5 and is drawn 100 x 50 at (0, 25).
        float k = std::min(dst.w / img->size.x, dst.h / img->size.y);
        float w = img->size.x * k, h = img->size.y * k;
        dst = {(dst.w - w) * 0.5f, (dst.h - h) * 0.5f, w, h};
    }
    canvas.DrawImage(img->id, dst, {0, 0, 1, 1}, tint);
}

void Graph::SetNativeObject(rt::SceneObject* object, bool stencil) {
    native_ = object;
    stencil_ = stencil;
}

void Graph::DrawSelf(Canvas2D& canvas, float alpha) {
    // The shape is drawn first, so it lies behind the hosted object. Alpha fades the shape only;
    // DrawObject isn't given it.
    Color c = color_;
    c.a *= alpha;
    if (shape != GraphShape::Empty && c.a > 0) {
        if (shape == GraphShape::Rect) {
            canvas.FillRect({0, 0, width(), height()}, c);
        } else {
            canvas.FillEllipse({0, 0, width(), height()}, c);
        }
    }
    rt::SceneObject* o = native_.Get();
    if (!o || !o->activeInHierarchy()) return;
    // The hosted object keeps its local pose in interface units, y up as in
    // the 3D world; the interface's y runs down, hence the flip.
    const rt::Transform& t = o->transform();
    // Read from right to left: scale, rotate, translate, then flip. As the flip is applied last it
    // mirrors the position too, so a local position of (50, -40) lands at (50, 40), below the top
    // edge.
    const glm::mat4 model = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f)) *
                            glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.0f), t.localScale());
    if (stencil_) canvas.PushClip({0, 0, width(), height()});
    canvas.DrawObject(*o, model);
    if (stencil_) canvas.PopClip();
}

// ---- button -----------------------------------------------------------------

Button::Button() { opaque = true; }

void Button::setTitle(const std::string& t) {
    // Kept here as well as in the child, so title() answers even for a button without a "title"
    // child.
    title_ = t;
    if (Widget* w = GetChild("title")) w->setText(t);
}

void Button::setIcon(const std::string& url) {
    icon_ = url;
    if (Widget* w = GetChild("icon")) w->setIcon(url);
}

void Button::setSelected(bool on) {
    selected_ = on;
    if (Controller* c = GetController("button")) {
        int page = c->PageIndex(on ? "selected" : "up");
        // A controller without the wanted page stays on its current one.
        if (page >= 0) c->setSelectedIndex(page);
    }
}

void Button::SetPressed(bool down) {
    pressScale = down ? downScale : 1.0f;
    if (Controller* c = GetController("button")) {
        // Release goes back to the page that selected_ calls for, and setSelected switches the
        // page itself, so the button ends on the same page whether release or click is handled
        // first.
        int page = c->PageIndex(down ? "down" : (selected_ ? "selected" : "up"));
        if (page >= 0) c->setSelectedIndex(page);
    }
}

void Button::Clicked() {
    // Check toggles and Radio only turns on; clearing the other buttons of a radio group isn't
    // done here.
    if (mode == ButtonMode::Check) setSelected(!selected_);
    if (mode == ButtonMode::Radio) setSelected(true);
}

// ---- progress bar -----------------------------------------------------------

void ProgressBar::Bind() {
    // Records the bar's full size, which Refresh scales from. It must run while the bar still has
    // its package size: after a Refresh has shrunk the bar, the reduced size would be taken as
    // full. "bar" wins over "bar_v" when both exist.
    if (Widget* bar = GetChild("bar")) {
        barFullWidth_ = bar->width();
        barFullHeight_ = bar->height();
    } else if (Widget* barV = GetChild("bar_v")) {
        vertical_ = true;
        barFullWidth_ = barV->width();
        barFullHeight_ = barV->height();
    }
    // Applies the value and limits set before binding, which Refresh couldn't yet show on the bar.
    Refresh();
}

void ProgressBar::setValue(double v) {
    value_ = v;
    Refresh();
}

void ProgressBar::setMax(double m) {
    max_ = m;
    Refresh();
}

void ProgressBar::setMin(double m) {
    min_ = m;
    Refresh();
}

void ProgressBar::Refresh() {
    double range = max_ - min_;
    // With min 20, max 60 and value 30 the ratio is 10 / 40 = 0.25. An empty or reversed range
    // gives 0 rather than a division by zero.
    double ratio = range > 0 ? std::clamp((value_ - min_) / range, 0.0, 1.0) : 0.0;
    Widget* bar = GetChild(vertical_ ? "bar_v" : "bar");
    // The full sizes start at -1, so until Bind has found a bar its size is left alone.
    if (bar && barFullWidth_ >= 0) {
        auto* img = dynamic_cast<Image*>(bar);
        if (img && img->fillMethod != FillMethod::None) {
            // A filled image keeps its size and changes only its fill amount.
            img->setFillAmount(static_cast<float>(ratio));
        } else if (vertical_) {
            bar->setSize(barFullWidth_, barFullHeight_ * static_cast<float>(ratio));
        } else {
            bar->setSize(barFullWidth_ * static_cast<float>(ratio), barFullHeight_);
        }
    }
    if (Widget* title = GetChild("title")) {
        char buf[64];
        switch (titleType) {
            // The small addition makes up for floating-point error: 0.29 * 100 comes out just
            // under 29 and would be floored to 28.
            case ProgressTitle::Percent: std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::floor(ratio * 100 + 1e-9))); break;
            // The value is printed as set, not clamped: 120 of 100 reads "120/100" while the bar
            // stays full.
            case ProgressTitle::ValueAndMax: std::snprintf(buf, sizeof buf, "%g/%g", value_, max_); break;
            case ProgressTitle::Value: std::snprintf(buf, sizeof buf, "%g", value_); break;
            case ProgressTitle::Max: std::snprintf(buf, sizeof buf, "%g", max_); break;
        }
        title->setText(buf);
    }
}

// ---- text input -------------------------------------------------------------

void TextInput::setFocused(bool on) {
    // focused_ is set before the stage is told, so a nested call with the same state returns here
    // instead of recursing.
    if (focused_ == on) return;
    focused_ = on;
    if (on) {
        Stage::Get().SetFocus(this);
    } else if (Stage::Get().focus() == this) {
        // Reached only if this input still holds the focus, so losing it to another widget doesn't
        // clear the new one.
        Stage::Get().SetFocus(nullptr);
    }
}

// Appends whole characters to a copy and stores it once, so onChanged is called at most once per
// call, and not when nothing was added. Line breaks are dropped, even in a wrapping input.
void TextInput::Type(const std::string& utf8) {
    std::string t = text();
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        if (c == '\n' || c == '\r') {
            i += len;
            continue;
        }
        // Checked before each character, in code points; once the limit is reached, the rest of
        // the typed text is dropped.
        if (maxLength > 0 && Utf8Length(t) >= maxLength) break;
        t.append(utf8, i, len);
        i += len;
    }
    if (t != text()) {
        setText(t);
        onChanged.Call();
    }
}

void TextInput::Backspace() {
    std::string t = text();
    if (t.empty()) return;
    // Steps back over continuation bytes to the lead byte, so a whole character goes. In "aé" (61
    // C3 A9) i moves from 2 to 1, and erasing from there leaves "a".
    std::size_t i = t.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
    t.erase(i);
    setText(t);
    onChanged.Call();
}

// Tests the same condition as DrawSelf, so a pass without drawing settles the same box.
void TextInput::LayOutSelf(float alpha) {
    // The prompt is drawn without measuring; the text as a label is.
    if (text().empty() && !promptText.empty()) return;
    Label::LayOutSelf(alpha);
}

void TextInput::DrawSelf(Canvas2D& canvas, float alpha) {
    if (text().empty() && !promptText.empty()) {
        TextStyle st = style();
        st.color = promptColor;
        st.color.a *= alpha;
        canvas.DrawText(promptText, {0, 0, width(), height()}, st);
    } else {
        Label::DrawSelf(canvas, alpha);
    }
    if (focused_) {
        // A caret after the text, blinking twice a second.
        double t = rt::Time::time();
        // Shown in the first half of each second: visible at 3.2, hidden at 3.7.
        if (std::fmod(t, 1.0) < 0.5) {
            glm::vec2 s = TextSize();
            // Capped so that a text wider than the box leaves the caret at the right edge.
            float x = std::min(s.x, width() - 2.0f);
            Color c = style().color;
            c.a *= alpha;
            canvas.FillRect({x + 1, (height() - style().size) * 0.5f, 2.0f, style().size}, c);
        }
    }
}

}  // namespace rt::ui
