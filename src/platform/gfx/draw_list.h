// Every drawing call of a frame goes into a draw list of plain records. The
// window turns each frame's list into pixels; the automation mode keeps it for
// `draw` and rasterises it only when a screenshot asks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/gfx/sprites.h"

namespace kav {

enum class DrawOp : std::uint8_t { Text, Rect, Line, Circle, Triangle, Sprite, Gauge };
enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };
enum class FillFrom : std::uint8_t { Left, Right };

// The game's five text sizes, all drawn with its one pixel face at the pixel
// sizes FontCache::pixelSize gives; the names are those `draw` reports.
enum class Font : std::uint8_t { J12, J18, J24, J30, J36 };
inline constexpr int kFontCount = 5;
const char* fontName(Font f);  // "fnt_Joystix_12", ...

enum class CameraId : std::uint8_t { Main = 0, Inset = 1 };
inline const char* cameraName(CameraId c) { return c == CameraId::Main ? "main" : "inset"; }

struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// A camera as the rasteriser needs it: a source on the canvas, a port on the
// render surface (surface pixels are canvas-sized, one per canvas pixel).
struct CameraView {
    bool visible = false;
    Rect source;
    Rect port;
    bool operator==(const CameraView&) const = default;
};

struct DrawCall {
    DrawOp op = DrawOp::Rect;
    CameraId camera = CameraId::Main;
    Color color;
    bool filled = true;
    double alpha = 1;
    // Coordinates by op: rect/line (x1 y1 x2 y2), circle (x y r), triangle
    // (x1 y1 x2 y2 x3 y3), text/sprite (x y), gauge (x1 y1 x2 y2).
    double v[6] = {0, 0, 0, 0, 0, 0};
    double width = 1;  // line width
    // text
    std::string text;
    Font font = Font::J24;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    double angle = 0;  // degrees, counter-clockwise (text and sprite)
    // sprite
    SpriteId sprite = kNoSprite;
    int frame = 0;
    double xscale = 1, yscale = 1;
    // gauge
    double amount = 0;  // 0..100
    FillFrom fillFrom = FillFrom::Left;

    bool operator==(const DrawCall&) const = default;
};

class DrawList {
public:
    void clear() { count_ = 0; }
    inline DrawCall& push();
    // The next record as it was: the caller sets every field.
    DrawCall& pushUnset() {
        if (count_ == calls_.size()) calls_.emplace_back();
        return calls_[count_++];
    }
    std::size_t size() const { return count_; }
    const DrawCall& operator[](std::size_t i) const { return calls_[i]; }
    // Same calls, cameras and surface: the same pixels.
    bool sameAs(const DrawList& o) const;
    // A copy that keeps this list's storage, so a steady frame allocates nothing.
    void copyFrom(const DrawList& o);

    int surfaceW = 800, surfaceH = 1280;
    CameraView cameras[2];

private:
    // Records are reused from frame to frame, strings keep their storage.
    std::vector<DrawCall> calls_;
    std::size_t count_ = 0;
};

// Kept in the header: every drawing call of every frame comes through here.
inline DrawCall& DrawList::push() {
    if (count_ == calls_.size()) calls_.emplace_back();
    DrawCall& c = calls_[count_++];
    // Every field back to its default, field by field: the text keeps its
    // storage, and no whole record is built and moved each call.
    c.op = DrawOp::Rect;
    c.camera = CameraId::Main;
    c.color = Color{};
    c.filled = true;
    c.alpha = 1;
    for (double& v : c.v) v = 0;
    c.width = 1;
    c.text.clear();
    c.font = Font::J24;
    c.halign = HAlign::Left;
    c.valign = VAlign::Top;
    c.angle = 0;
    c.sprite = kNoSprite;
    c.frame = 0;
    c.xscale = c.yscale = 1;
    c.amount = 0;
    c.fillFrom = FillFrom::Left;
    return c;
}

// Grows a record's text to hold n characters, with room for a line to spare,
// so that a text changing from frame to frame does not go back to the heap.
void keepRoom(std::string& s, std::size_t n);

// What entities draw with. Coordinates are canvas coordinates.
class Canvas {
public:
    explicit Canvas(DrawList& list) : list_(list) {}
    void setCamera(CameraId c) { camera_ = c; }

    void text(double x, double y, std::string_view s, Font f, Color c,
              HAlign h = HAlign::Center, VAlign v = VAlign::Top, double angle = 0,
              double alpha = 1);
    // Corner to corner, both corners inclusive.
    void rect(double x1, double y1, double x2, double y2, Color c, bool filled = true,
              double alpha = 1);
    void line(double x1, double y1, double x2, double y2, double width, Color c,
              double alpha = 1);
    void circle(double x, double y, double r, Color c, bool filled = true, double alpha = 1);
    void triangle(double x1, double y1, double x2, double y2, double x3, double y3, Color c,
                  bool filled = true, double alpha = 1);
    void sprite(SpriteId s, int frame, double x, double y, double xscale = 1,
                double yscale = 1, double angle = 0, Color tint = colors::white,
                double alpha = 1);
    // A bar filled to amount percent, its colour blended from low to high by
    // the fill.
    void gauge(double x1, double y1, double x2, double y2, double amount, FillFrom from,
               Color low, Color high);

private:
    DrawCall& push(DrawOp op, Color c, double alpha);
    DrawList& list_;
    CameraId camera_ = CameraId::Main;
};

// Text size in canvas pixels, as the rasteriser will draw it.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual void measure(Font f, std::string_view text, int& w, int& h) = 0;
};

}  // namespace kav
