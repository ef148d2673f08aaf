/*
 * Turns drawing requests into records instead of drawing them. Each Canvas method adds one
 * DrawCall to its list, stamped with the current camera, and whole lists can then be compared or
 * copied. Records and their text storage are kept and written over, so that steady frames need
 * little or no new memory.
 */
#include "platform/gfx/draw_list.h"

#include <algorithm>

namespace kav {

// The enumerator is the index, so the names must stay in the order of Font, one for each.
const char* fontName(Font f) {
    static const char* const names[kFontCount] = {"fnt_Joystix_12", "fnt_Joystix_18",
                                                  "fnt_Joystix_24", "fnt_Joystix_30",
                                                  "fnt_Joystix_36"};
    return names[static_cast<int>(f)];
}

// Room for the longest line a screen writes, so that a record's text can
// change from frame to frame without going back to the heap.
constexpr std::size_t kTextRoom = 64;

void keepRoom(std::string& s, std::size_t n) {
    // Growth goes straight to at least 64 characters: a text of 30 that does not fit reserves 64,
    // and one of 100 reserves 100.
    if (n > s.capacity()) s.reserve(std::max(n, kTextRoom));
}

bool DrawList::sameAs(const DrawList& o) const {
    if (count_ != o.count_ || surfaceW != o.surfaceW || surfaceH != o.surfaceH ||
        !(cameras[0] == o.cameras[0]) || !(cameras[1] == o.cameras[1]))
        return false;
    // Only the first count_ records are live; those after them may be left from a longer list and
    // must not be compared.
    for (std::size_t i = 0; i < count_; ++i)
        if (!(calls_[i] == o.calls_[i])) return false;
    return true;
}

void DrawList::copyFrom(const DrawList& o) {
    if (this == &o) return;
    surfaceW = o.surfaceW;
    surfaceH = o.surfaceH;
    cameras[0] = o.cameras[0];
    cameras[1] = o.cameras[1];
    // Storage grows but is never cut back, so a shorter list keeps its spare records, and their
    // texts' room, for later.
    if (calls_.size() < o.count_) calls_.resize(o.count_);
    for (std::size_t i = 0; i < o.count_; ++i) {
        // Makes the room before the assignment, which might otherwise reserve just enough for this
        // text and have to grow again for a longer one.
        keepRoom(calls_[i].text, o.calls_[i].text.size());
        calls_[i] = o.calls_[i];
    }
    count_ = o.count_;
}

// Sets just the fields shared by the simple shapes; the caller fills in the rest on the reference
// it gets back.
DrawCall& Canvas::push(DrawOp op, Color c, double alpha) {
    DrawCall& d = list_.push();
    d.op = op;
    d.camera = camera_;
    d.color = c;
    d.alpha = alpha;
    return d;
}

void Canvas::text(double x, double y, std::string_view s, Font f, Color c, HAlign h,
                  VAlign v, double angle, double alpha) {
    // Every field written once, the text into the storage it kept.
    DrawCall& d = list_.pushUnset();
    d.op = DrawOp::Text;
    d.camera = camera_;
    d.color = c;
    d.filled = true;
    d.alpha = alpha;
    d.v[0] = x, d.v[1] = y, d.v[2] = d.v[3] = d.v[4] = d.v[5] = 0;
    d.width = 1;
    if (s.size() > d.text.capacity()) keepRoom(d.text, s.size());
    d.text.assign(s.data(), s.size());
    d.font = f;
    d.halign = h;
    d.valign = v;
    d.angle = angle;
    d.sprite = kNoSprite;
    d.frame = 0;
    d.xscale = d.yscale = 1;
    d.amount = 0;
    d.fillFrom = FillFrom::Left;
}

void Canvas::rect(double x1, double y1, double x2, double y2, Color c, bool filled,
                  double alpha) {
    DrawCall& d = push(DrawOp::Rect, c, alpha);
    // What the slots of v mean depends on op: two opposite corners here, two ends for a line, a
    // centre and radius for a circle, three points for a triangle.
    d.v[0] = x1, d.v[1] = y1, d.v[2] = x2, d.v[3] = y2;
    d.filled = filled;
}

void Canvas::line(double x1, double y1, double x2, double y2, double width, Color c,
                  double alpha) {
    DrawCall& d = push(DrawOp::Line, c, alpha);
    d.v[0] = x1, d.v[1] = y1, d.v[2] = x2, d.v[3] = y2;
    d.width = width;
}

void Canvas::circle(double x, double y, double r, Color c, bool filled, double alpha) {
    DrawCall& d = push(DrawOp::Circle, c, alpha);
    d.v[0] = x, d.v[1] = y, d.v[2] = r;
    d.filled = filled;
}

void Canvas::triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                      Color c, bool filled, double alpha) {
    DrawCall& d = push(DrawOp::Triangle, c, alpha);
    d.v[0] = x1, d.v[1] = y1, d.v[2] = x2, d.v[3] = y2, d.v[4] = x3, d.v[5] = y3;
    d.filled = filled;
}

void Canvas::sprite(SpriteId s, int frame, double x, double y, double xscale, double yscale,
                    double angle, Color tint, double alpha) {
    // As in text(), the fields a sprite has no use for are written too, since pushUnset leaves
    // that to its caller. A field added to DrawCall needs a line in both methods.
    DrawCall& d = list_.pushUnset();
    d.op = DrawOp::Sprite;
    d.camera = camera_;
    d.color = tint;
    d.filled = true;
    d.alpha = alpha;
    d.v[0] = x, d.v[1] = y, d.v[2] = d.v[3] = d.v[4] = d.v[5] = 0;
    d.width = 1;
    d.text.clear();
    d.font = Font::J24;
    d.halign = HAlign::Left;
    d.valign = VAlign::Top;
    d.angle = angle;
    d.sprite = s;
    d.frame = frame;
    d.xscale = xscale;
    d.yscale = yscale;
    d.amount = 0;
    d.fillFrom = FillFrom::Left;
}

void Canvas::gauge(double x1, double y1, double x2, double y2, double amount, FillFrom from,
                   Color low, Color high) {
    // Clamped before use, so the recorded amount and the colour agree. Half full from blue to red
    // gives 128, 0, 128.
    if (amount < 0) amount = 0;
    if (amount > 100) amount = 100;
    DrawCall& d = push(DrawOp::Gauge, mix(low, high, amount / 100.0), 1);
    d.v[0] = x1, d.v[1] = y1, d.v[2] = x2, d.v[3] = y2;
    d.amount = amount;
    d.fillFrom = from;
}

}  // namespace kav
