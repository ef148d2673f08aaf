// Turns a frame's draw list into pixels with an SDL renderer.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/gfx/draw_list.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/sprites.h"

namespace kav {

class Rasterizer {
public:
    // Keeps sprite textures for the renderer's lifetime; destroy the
    // Rasterizer before the renderer.
    Rasterizer(SDL_Renderer* renderer, const SpriteStore& sprites, FontCache& fonts);
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Draws onto the renderer's current target, list.surfaceW x list.surfaceH
    // pixels, cleared to black first unless drawing over what is there.
    // A cleared frame whose list equals the one last drawn alone onto the same
    // target leaves the target as it is; a list drawn over it then draws the
    // kept frame again first.
    void render(const DrawList& list, bool clearFirst = true);
    // A frame and what is drawn over it; false when the target already held
    // exactly these pixels and nothing was drawn.
    bool renderFrame(const DrawList& base, const DrawList* over);
    // The pixel format of the renderer's own surface, for drawing with no
    // target texture; without it, still layers are kept only on target textures.
    void setSurfaceFormat(Uint32 format) { surfaceFormat_ = format; }
    // For a host that shows only what changed: renderFrame then says which
    // rectangles of the target it may have changed, and over a kept layer it
    // restores only what the last frame drew over the layer. The target must
    // keep its pixels from frame to frame (forget() when it cannot).
    void trackDamage(bool on) {
        trackDamage_ = on;
        settled_.valid = false;
    }
    // What the last renderFrame may have changed (rectangles that may
    // overlap); everything when damageWhole().
    const std::vector<SDL_Rect>& damage() const { return damage_; }
    bool damageWhole() const { return damageWhole_; }
    // The target's pixels can no longer be trusted (lost, resized, drawn on).
    void forget() {
        settled_.valid = false;
        kept_ = Kept::None;
        for (Scaled& s : scaled_) s.source = nullptr;
        for (Layer& l : layers_) l.valid = false;
    }

private:
    // Canvas to surface for the camera being drawn.
    struct View {
        double sl = 0, st = 0, pl = 0, pt = 0, kx = 1, ky = 1;
        double x(double cx) const { return pl + (cx - sl) * kx; }
        double y(double cy) const { return pt + (cy - st) * ky; }
    };

    void drawCall(const DrawCall& c);
    void clearNow();  // the frame's clear, if still owed
    struct Extent {
        double l, t, r, b, ax, ay;
        bool turned;
    };
    bool extent(const DrawCall& c, Extent& e);
    bool mayShow(const DrawCall& c);
    // A surface rectangle holding every pixel the call may touch, within the
    // clip; false when there is none.
    bool reach(const DrawCall& c, SDL_Rect& out);
    // The reach of list[k] in its own camera on a tw x th target.
    bool reachAt(const DrawList& list, std::size_t k, int tw, int th, SDL_Rect& out);
    // Over the layer the last frame had, which calls from list[from] on (and
    // of the list drawn over) are drawn again, and where (into damage_);
    // false when the frames cannot be matched call for call.
    bool planRedraw(const DrawList& list, std::size_t from, int tw, int th);
    bool onlyCamera(const DrawList& list, int cam) const;
    // Calls from list[i] on that come from the kept still layer (or make it
    // now); 0 when the camera's calls are drawn one by one.
    std::size_t fromLayer(const DrawList& list, std::size_t i, int cam, bool cleared);
    // An opaque, untinted, upright sprite call and its surface rectangle.
    bool opaqueSprite(const DrawCall& c, SDL_Rect& dst);
    void rect(const DrawCall& c);
    void gauge(const DrawCall& c);
    void line(const DrawCall& c);
    void circle(const DrawCall& c);
    void triangle(const DrawCall& c);
    void sprite(const DrawCall& c);
    void text(const DrawCall& c);

    // Canvas span [l, r) x [t, b), snapped to whole surface pixels.
    void fillSpan(double l, double t, double r, double b);
    // A quad of canvas width w along the canvas segment.
    void band(double x1, double y1, double x2, double y2, double w);
    // 1-px connected lines through canvas points, closed when asked.
    void thinLines(const double* xy, int n, bool closed);
    // Triangles from canvas points; vertices are snapped to whole pixels since
    // the software renderer truncates them anyway.
    void triangles(const double* xy, int n, const int* idx, int ni);
    // Texture onto the surface rectangle (l, t)-(r, b), rotated by angle
    // degrees counter-clockwise about the surface point (ax, ay).
    void copy(SDL_Texture* tex, double l, double t, double r, double b, double ax, double ay,
              double angle, int flip);
    struct SpriteTex {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel fully opaque
    };
    SpriteTex spriteTexture(SpriteId id, int frame);
    // An opaque picture, untinted, scaled onto dst: drawn once through the
    // renderer's own scaling into a kept texture, then copied 1:1 where the
    // clip lets it show. False when it cannot (nothing is drawn then).
    bool scaledFromCache(SDL_Texture* tex, const Image& image, const SDL_Rect& dst, int flip);
    bool thin(double w) const;
    bool overlapsClip(const SDL_Rect& dst, bool turned, double ax, double ay) const;

    void draw(const DrawList& list, bool clearFirst);
    enum class Kept { None, Base, BaseOver };

    SDL_Renderer* r_;
    // What the target holds, as lists.
    Kept kept_ = Kept::None;
    bool skipped_ = false;  // the last cleared frame was left as it was
    SDL_Texture* keptTarget_ = nullptr;
    DrawList keptBase_, keptOver_;
    const SpriteStore& sprites_;
    FontCache& fonts_;
    View view_;
    SDL_Color color_{};
    std::vector<std::vector<SpriteTex>> spriteTex_;
    // Scaled pictures as the target held them: whole-target textures, so the
    // renderer takes the very path (and pixels) the direct copy would.
    struct Scaled {
        SDL_Texture* source = nullptr;
        SDL_Rect dst{}, clip{};
        int flip = 0, targetW = 0, targetH = 0;
        SDL_Texture* kept = nullptr;
        unsigned used = 0;
    };
    static constexpr std::size_t kScaledLimit = 2;
    std::vector<Scaled> scaled_;
    unsigned useClock_ = 0;
    // A camera's leading calls, unchanged since the last frame and starting
    // with an opaque picture over its whole port, drawn once onto a texture
    // of the target's own format and copied from there while they stay.
    struct Layer {
        bool valid = false;
        bool backdrop = false;  // over an opaque picture, else over the clear
        int camera = 0;
        CameraView view;
        SDL_Rect clip{};
        SDL_Texture* target = nullptr;
        int w = 0, h = 0;
        Uint32 format = 0;
        std::vector<DrawCall> calls;  // the first n; records kept for their strings' storage
        std::size_t n = 0;
        SDL_Texture* texture = nullptr;
        unsigned generation = 0;  // counts the times it was drawn afresh
    };
    Layer layers_[2];  // one a camera
    Uint32 surfaceFormat_ = 0;
    // The last frame when it was one layer over the whole target and calls
    // over it: everything outside `reach` holds the layer's own pixels.
    struct Settled {
        bool valid = false;
        SDL_Texture* target = nullptr;
        int camera = 0;
        unsigned generation = 0;
        std::size_t tail = 0;  // the first call drawn over the layer
    };
    bool trackDamage_ = false;
    Settled settled_;
    bool settling_ = false;  // this frame is being settled
    const DrawList* over_ = nullptr;  // drawn after the frame being drawn
    std::vector<SDL_Rect> damage_;
    bool damageWhole_ = true;
    // Which calls are drawn again (by index), of the frame and of what is
    // drawn over it; mask_: the one for the list being drawn, null: all.
    std::vector<char> redrawBase_, redrawOver_;
    const std::vector<char>* mask_ = nullptr;
    struct PlanItem {
        SDL_Rect now{}, then{};  // the call's reach this frame and the last
        bool hasNow = false, hasThen = false, redraw = false;
        char* mark = nullptr;  // its place in a mask
    };
    std::vector<PlanItem> items_;
    bool clearPending_ = false;
    const DrawList* previous_ = nullptr;  // the last frame's list, when known
    SDL_Rect clip_{};
    std::vector<SDL_Vertex> verts_;
    std::vector<SDL_Point> points_;
    std::vector<double> xy_;
    std::vector<int> idx_;
};

}  // namespace kav
