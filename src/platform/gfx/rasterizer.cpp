/*
 * Turns draw lists into SDL renderer calls and avoids repeating work when frames are alike.
 * renderFrame compares its lists with copies kept from the last frame and draws nothing if they
 * match; otherwise draw walks the calls, setting view_ and clip_ as the camera changes, and
 * drawCall sets color_ and picks the shape. fromLayer can put a kept texture in place of a
 * camera's leading calls, and planRedraw can then limit the rest to damaged rectangles through
 * mask_. The shape helpers read view_, clip_ and color_, so these must be set first.
 */
#include "platform/gfx/rasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/portable/maths.h"

namespace kav {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Halves go up on both sides of zero (2.5 to 3, -2.5 to -2), where lround would send them away
// from it. A shift by whole pixels therefore never changes a rounded size.
int snap(double v) { return static_cast<int>(std::floor(v + 0.5)); }

SDL_Rect snapRect(double l, double t, double r, double b) {
    int L = snap(std::min(l, r)), R = snap(std::max(l, r));
    int T = snap(std::min(t, b)), B = snap(std::max(t, b));
    return {L, T, R - L, B - T};
}

Uint8 alpha8(double a) {
    return static_cast<Uint8>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
}

// Degrees folded into [0, 360).
double fold(double a) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below. A tiny negative angle plus 360
    // can round to 360 itself, which is why callers test for near 360 as well as near 0.
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360 : a;
}

bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

// Segments for a circle of surface radius r: short enough to look round.
int segmentsFor(double r) { return std::clamp(static_cast<int>(std::ceil(2 * kPi * r / 4)), 12, 256); }

}  // namespace

Rasterizer::Rasterizer(SDL_Renderer* renderer, const SpriteStore& sprites, FontCache& fonts)
    : r_(renderer), sprites_(sprites), fonts_(fonts) {
    // Room for the roundest circle, so that no frame grows them.
    constexpr std::size_t kMost = 256;
    // The ring outline needs the most: for 256 segments, two points of two doubles make 1024
    // coordinates, with 1536 indices and 512 vertices. The extra point in points_ repeats the
    // first to close an outline. kMost has to follow the upper limit in segmentsFor, or the
    // vectors grow during a frame.
    xy_.reserve(4 * kMost + 2);
    idx_.reserve(6 * kMost);
    points_.reserve(kMost + 1);
    verts_.reserve(2 * kMost + 1);
}

// The textures belong to r_, so the renderer must still exist when this runs.
Rasterizer::~Rasterizer() {
    for (auto& frames : spriteTex_)
        for (SpriteTex& t : frames)
            if (t.texture) SDL_DestroyTexture(t.texture);
    for (Scaled& s : scaled_) SDL_DestroyTexture(s.kept);
    for (Layer& l : layers_)
        if (l.texture) SDL_DestroyTexture(l.texture);
    fonts_.releaseTextures(r_);
}

// Draws one list per call: first the base with clearFirst set, then optionally a list over it
// without. A base equal to the kept one is put off through skipped_, and is drawn after all if a
// list over it follows.
void Rasterizer::render(const DrawList& list, bool clearFirst) {
    // With settled_ invalid, fromLayer copies its whole region instead of the damaged parts, and
    // damageWhole_ marks the whole target as changed.
    settled_.valid = false;
    damageWhole_ = true;
    SDL_Texture* target = SDL_GetRenderTarget(r_);
    if (clearFirst) {
        // Equal lists are not enough: once something was drawn over the base, kept_ is BaseOver
        // and the target no longer shows the base alone, so it has to be drawn again.
        skipped_ = kept_ == Kept::Base && target == keptTarget_ && keptBase_.sameAs(list);
        if (skipped_) return;
        draw(list, true);
        keptBase_.copyFrom(list);
        keptTarget_ = target;
        kept_ = Kept::Base;
        return;
    }
    if (skipped_) {
        // The kept frame is under what is drawn next: nothing may blend twice.
        draw(keptBase_, true);
        skipped_ = false;
    }
    draw(list, false);
    kept_ = Kept::BaseOver;
}

// Draws a base and an optional list over it as one frame. Returns false, with the target untouched
// and damage_ empty, when both match what the target already shows; otherwise damage_ or
// damageWhole_ tells what changed.
bool Rasterizer::renderFrame(const DrawList& base, const DrawList* over) {
    SDL_Texture* target = SDL_GetRenderTarget(r_);
    // Without a list over the base, the last frame must have had none either, so taking an overlay
    // away counts as a change.
    bool same = target == keptTarget_ && keptBase_.sameAs(base) &&
                (over ? kept_ == Kept::BaseOver && keptOver_.sameAs(*over) : kept_ == Kept::Base);
    skipped_ = false;
    damage_.clear();
    damageWhole_ = !same;
    if (same) return false;
    // Set before the base is drawn, because planRedraw runs inside that draw and has to plan both
    // lists together: a change in the base can make an overlay call need drawing again, and the
    // reverse.
    over_ = over;
    settling_ = false;
    mask_ = nullptr;
    draw(base, true);
    const bool masked = mask_ != nullptr;
    // Copied after the draw, not before: fromLayer and planRedraw compare the new list with
    // keptBase_ as the last frame left it. Copied earlier, everything would look unchanged.
    keptBase_.copyFrom(base);
    keptTarget_ = target;
    kept_ = Kept::Base;
    if (over) {
        // The plan made during the base draw marked the overlay's calls too. If there was no plan,
        // the base was painted in full and the overlay must be drawn in full over it.
        mask_ = masked ? &redrawOver_ : nullptr;
        draw(*over, false);
        keptOver_.copyFrom(*over);
        kept_ = Kept::BaseOver;
    }
    mask_ = nullptr;
    over_ = nullptr;
    // fromLayer sets settling_ when it records the frame in settled_. If it did not, settled_
    // still describes an older frame that is no longer on the target.
    if (!settling_) settled_.valid = false;
    return true;
}

namespace {

// Rectangles merged where they touch or lie close, so that few are left; a
// rectangle merged holds all it stood for.
void merge(std::vector<SDL_Rect>& rs) {
    constexpr int kNear = 8;
    constexpr std::size_t kMost = 24;
    // A rectangle that has grown may now lie close to one it was tested against before, so the
    // passes repeat until one merges nothing.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t a = 0; a < rs.size(); ++a)
            for (std::size_t b = a + 1; b < rs.size(); ++b) {
                const SDL_Rect& p = rs[a];
                const SDL_Rect& q = rs[b];
                // A gap of up to 8 pixels still merges: with p from 0 to 10, a q starting at 18 is
                // joined and one starting at 19 is left, provided they are also close vertically.
                if (p.x > q.x + q.w + kNear || q.x > p.x + p.w + kNear || p.y > q.y + q.h + kNear ||
                    q.y > p.y + p.h + kNear)
                    continue;
                SDL_UnionRect(&rs[a], &rs[b], &rs[a]);
                // The last rectangle fills the gap at b, and b steps back so that the moved one is
                // tested as well. Order in the vector does not matter.
                rs[b] = rs.back();
                rs.pop_back();
                again = true;
                --b;
            }
    }
    // More than 24 rectangles left are replaced by one box around them, which bounds the number of
    // copies at the price of repainting more.
    if (rs.size() > kMost) {
        for (std::size_t k = 1; k < rs.size(); ++k) SDL_UnionRect(&rs[0], &rs[k], &rs[0]);
        rs.resize(1);
    }
}

}  // namespace

void Rasterizer::draw(const DrawList& list, bool clearFirst) {
    // Gives fromLayer the last base list to look for calls that stayed the same, or null when
    // nothing has been kept yet.
    previous_ = kept_ == Kept::None ? nullptr : &keptBase_;
    SDL_RenderSetClipRect(r_, nullptr);
    // Cleared when something first draws: a kept layer over the whole target
    // makes the clear needless.
    clearPending_ = clearFirst;
    clip_ = {0, 0, 0, 0};
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);

    int current = -1;
    bool drawn = false;  // anything on the target since the clear
    for (std::size_t i = 0; i < list.size(); ++i) {
        const DrawCall& c = list[i];
        int cam = static_cast<int>(c.camera);
        // The lists' cameras are indexed 0 and 1; a call with another index has no view to draw
        // through and is dropped.
        if (cam < 0 || cam > 1) continue;
        const CameraView& cv = list.cameras[cam];
        if (!cv.visible || cv.source.width <= 0 || cv.source.height <= 0 || cv.port.width <= 0 ||
            cv.port.height <= 0)
            continue;
        if (cam != current) {
            current = cam;
            // Origin of the source, origin of the port, then the scale from canvas to target: a
            // source 320 wide shown in a port 640 wide gives a horizontal scale of 2.
            view_ = {cv.source.left, cv.source.top, cv.port.left, cv.port.top,
                     cv.port.width / cv.source.width, cv.port.height / cv.source.height};
            SDL_Rect clip = snapRect(cv.port.left, cv.port.top, cv.port.left + cv.port.width,
                                     cv.port.top + cv.port.height);
            SDL_RenderSetClipRect(r_, &clip);
            clip_ = clip;
            if (clearFirst) {
                // Tried where the camera changes, so at the start of a run of its calls. !drawn
                // tells fromLayer that nothing but the clear would lie beneath. A result of 0
                // means the calls are drawn one by one below.
                if (std::size_t n = fromLayer(list, i, cam, !drawn)) {
                    // The loop's own ++i counts the last of the n calls. The next call has the
                    // same camera, so no second layer is tried for this run.
                    i += n - 1;
                    drawn = true;
                    continue;
                }
            }
        }
        if (mask_ && !(*mask_)[i]) continue;  // as the last frame left it
        // Must come before drawCall: clearNow paints the whole target and leaves the draw colour
        // black, while drawCall sets its own colour.
        clearNow();
        drawCall(c);
        drawn = true;
    }
    SDL_RenderSetClipRect(r_, nullptr);
    // A list from which nothing was drawn still has to leave a cleared target. When the clear was
    // done, made needless or not asked for, this does nothing.
    clearNow();
}

// Clears at most once per draw, with the clip lifted for the clear and then put back. clip_ is
// empty until a camera has been set up, and an empty one is not restored.
void Rasterizer::clearNow() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    if (clip_.w > 0 && clip_.h > 0) SDL_RenderSetClipRect(r_, &clip_);
}

void Rasterizer::drawCall(const DrawCall& c) {
    {
        // color_ stays set while the call is drawn; triangles, sprite, text and scaledFromCache
        // read it.
        color_ = {c.color.r, c.color.g, c.color.b, alpha8(c.alpha)};
        // Alpha is tested after rounding to a byte: 0.001 * 255 = 0.255 rounds to 0, so such a
        // call ends here.
        if (color_.a == 0) return;
        SDL_SetRenderDrawColor(r_, color_.r, color_.g, color_.b, color_.a);
        // An opaque fill blends to its own colour, so it is written straight:
        // the software renderer's blended fill goes pixel by pixel.
        const bool opaqueFill = color_.a == 255 && (c.op == DrawOp::Rect || c.op == DrawOp::Gauge);
        if (opaqueFill) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        switch (c.op) {
            case DrawOp::Rect: rect(c); break;
            case DrawOp::Gauge: gauge(c); break;
            case DrawOp::Line: line(c); break;
            case DrawOp::Circle: circle(c); break;
            case DrawOp::Triangle: triangle(c); break;
            case DrawOp::Sprite: sprite(c); break;
            case DrawOp::Text: text(c); break;
        }
        // draw sets the blend mode once for the whole list, so the next call relies on finding it
        // back at BLEND.
        if (opaqueFill) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    }
}

// Where a call can put pixels, in target coordinates, before any margin: its
// box, and for a turned text or sprite the anchor it turns about. False for a
// sprite that is not there.
bool Rasterizer::extent(const DrawCall& c, Extent& e) {
    e.turned = false;
    e.ax = e.ay = 0;
    switch (c.op) {
        case DrawOp::Text: {
            int w = 0, h = 0;
            fonts_.measure(c.font, c.text, w, h);
            double sw = w * view_.kx, sh = h * view_.ky;
            e.ax = view_.x(c.v[0]), e.ay = view_.y(c.v[1]);
            // The box hangs on the anchor by alignment: text 40 wide, centred on 100, runs from 80
            // to 120. text() places its strings by the same rule, and the two must stay in step.
            e.l = e.ax - (c.halign == HAlign::Center ? sw / 2 : c.halign == HAlign::Right ? sw : 0);
            e.t = e.ay - (c.valign == VAlign::Middle ? sh / 2 : c.valign == VAlign::Bottom ? sh : 0);
            e.r = e.l + sw, e.b = e.t + sh;
            double a = fold(c.angle);
            e.turned = !(near(a, 0) || near(a, 360));
            return true;
        }
        case DrawOp::Sprite: {
            if (c.sprite < 0 || static_cast<std::size_t>(c.sprite) >= sprites_.size() ||
                sprites_.frameCount(c.sprite) == 0)
                return false;
            const Sprite& s = sprites_.get(c.sprite);
            const Image& img = s.frames[static_cast<std::size_t>(sprites_.wrapFrame(c.sprite, c.frame))];
            double x = c.v[0], y = c.v[1];
            // The image's origin lands on (x, y). With x = 100, an origin at 8, a width of 16 and
            // a scale of -1, x0 is 108 and x1 is 92, so the ends are sorted before use.
            double x0 = x - s.originX * c.xscale, x1 = x + (img.width() - s.originX) * c.xscale;
            double y0 = y - s.originY * c.yscale, y1 = y + (img.height() - s.originY) * c.yscale;
            e.l = view_.x(std::min(x0, x1)), e.t = view_.y(std::min(y0, y1));
            e.r = view_.x(std::max(x0, x1)), e.b = view_.y(std::max(y0, y1));
            e.ax = view_.x(x), e.ay = view_.y(y);
            double a = fold(c.angle);
            e.turned = !(near(a, 0) || near(a, 360));
            return true;
        }
        default: {
            // Points held in v: a circle's centre, a triangle's three corners, or two ends or
            // corners for the rest. A circle is padded by its radius, the others by their width.
            int n = c.op == DrawOp::Circle ? 1 : c.op == DrawOp::Triangle ? 3 : 2;
            double pad = std::fabs(c.op == DrawOp::Circle ? c.v[2] : c.width);
            double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
            for (int k = 0; k < n; ++k) {
                l = std::min(l, c.v[2 * k]), r = std::max(r, c.v[2 * k]);
                t = std::min(t, c.v[2 * k + 1]), b = std::max(b, c.v[2 * k + 1]);
            }
            // Slack in canvas units, with one more on the far side because a rect's far corner
            // names a pixel that is itself drawn. Corners 0 and 9 with width 1 give -3 to 13.
            l -= pad + 2, t -= pad + 2, r += pad + 3, b += pad + 3;
            e.l = view_.x(l), e.t = view_.y(t), e.r = view_.x(r), e.b = view_.y(b);
            return true;
        }
    }
}

// Can the call put any pixel inside the clip? Only calls that surely cannot
// say no.
bool Rasterizer::mayShow(const DrawCall& c) {
    Extent e;
    if (!extent(c, e)) return false;
    if (c.op != DrawOp::Text && c.op != DrawOp::Sprite)
        return e.r > clip_.x && e.l < clip_.x + clip_.w && e.b > clip_.y && e.t < clip_.y + clip_.h;
    // Two pixels of margin per side allow for the rounding done when the picture is placed: 10.3
    // to 20.6 becomes 8 to 23.
    SDL_Rect box{static_cast<int>(std::floor(e.l)) - 2, static_cast<int>(std::floor(e.t)) - 2,
                 static_cast<int>(std::ceil(e.r - e.l)) + 4, static_cast<int>(std::ceil(e.b - e.t)) + 4};
    return overlapsClip(box, e.turned, e.ax, e.ay);
}

// Puts the layer's texture on the target in place of the calls from i on and returns how many
// calls it stood for, or 0 if the caller must draw them itself. A layer is built from leading
// calls that match the last frame's, and is used again as long as they and its setting stay the
// same.
std::size_t Rasterizer::fromLayer(const DrawList& list, std::size_t i, int cam, bool cleared) {
    // Under the layer lies either the clear or an opaque picture over the
    // whole port: what the target held before cannot show through.
    SDL_Rect dst{0, 0, 0, 0};
    bool backdrop = opaqueSprite(list[i], dst);
    if (!backdrop && !cleared) return 0;
    SDL_Texture* target = SDL_GetRenderTarget(r_);
    int tw = 0, th = 0;
    Uint32 format = surfaceFormat_;
    if (target ? SDL_QueryTexture(target, &format, nullptr, &tw, &th) != 0
               : SDL_GetRendererOutputSize(r_, &tw, &th) != 0)
        return 0;
    SDL_Rect whole{0, 0, tw, th}, region, covered;
    // No layer without a known pixel format for the texture, or when the port lies wholly off the
    // target. region is the visible part of the port.
    if (format == 0 || !SDL_IntersectRect(&clip_, &whole, &region)) return 0;
    // The opaque picture must cover the whole visible region; a strip left bare would show
    // whatever the layer's texture held there.
    if (backdrop && (!SDL_IntersectRect(&region, &dst, &covered) || !SDL_RectEquals(&covered, &region)))
        backdrop = false;
    if (!backdrop && !cleared) return 0;
    // Copied over the whole target, the layer leaves nothing of the clear
    // (a backdrop's layer is opaque over its region too).
    const bool coversAll = SDL_RectEquals(&region, &whole);
    // The layer will be copied over region alone, so the rest of the target needs its clear now,
    // while that target is still the current one. When region is the whole target, the clear stays
    // pending, and a return of 0 leaves it for draw to do.
    if (!coversAll) clearNow();
    std::size_t end = i;
    while (end < list.size() && static_cast<int>(list[end].camera) == cam) ++end;
    // The next call of this camera that can show, from j on.
    auto nextShown = [&](const DrawList& l, std::size_t j, std::size_t stop) {
        while (j < stop && !mayShow(l[j])) ++j;
        // Calls that cannot show are stepped over on both sides of a comparison, so a change
        // outside the port does not cost the layer.
        return j;
    };
    const CameraView& view = list.cameras[cam];
    Layer& L = layers_[cam];
    std::size_t j = i;  // past the last call the layer stands for
    // The texture's pixels depend on everything compared here. A layer built over a backdrop was
    // not cleared first, so it needs a backdrop again, while one built on the clear needs a
    // cleared target.
    bool same = L.valid && L.camera == cam && L.view == view && SDL_RectEquals(&L.clip, &clip_) &&
                (L.backdrop ? backdrop : cleared) &&
                L.target == target && L.w == tw && L.h == th && L.format == format;
    // Matches the layer's calls in order. For a layer of A and B, the list A, one call off the
    // port, B, C ends with j = i + 3, so the hidden call is counted as covered and C is left to
    // draw.
    for (std::size_t k = 0; same && k < L.n; ++k) {
        j = nextShown(list, j, end);
        same = j < end && list[j] == L.calls[k];
        ++j;
    }
    if (!same) {
        // What has not changed since the last frame is likely to stay.
        const DrawList* prev = previous_;
        // A camera that moved since the last frame puts the same calls elsewhere, so equal calls
        // would not mean equal pixels.
        if (!prev || !(prev->cameras[cam] == view)) return 0;
        std::size_t p = 0, pend;
        while (p < prev->size() && static_cast<int>((*prev)[p].camera) != cam) ++p;
        pend = p;
        while (pend < prev->size() && static_cast<int>((*prev)[pend].camera) == cam) ++pend;
        std::size_t n = 0;
        j = i;
        // Walks this list and the last one side by side and stops at the first visible call that
        // differs. j ends just past the last match.
        for (std::size_t a = i, q = p;;) {
            a = nextShown(list, a, end);
            q = nextShown(*prev, q, pend);
            if (a >= end || q >= pend || !(list[a] == (*prev)[q])) break;
            ++n;
            j = ++a;
            ++q;
        }
        // For one matching call, a layer would only trade one draw for a texture copy.
        if (n < 2) return 0;
        if (L.texture && (L.w != tw || L.h != th || L.format != format)) {
            SDL_DestroyTexture(L.texture);
            L.texture = nullptr;
        }
        if (!L.texture) {
            L.texture = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_TARGET, tw, th);
            if (!L.texture) return 0;
            // The layer replaces what it is copied onto; blending would mix in the old pixels.
            SDL_SetTextureBlendMode(L.texture, SDL_BLENDMODE_NONE);
        }
        L.valid = false;
        // The number changes with each rebuild, so settled_ can tell that the last frame stood on
        // other pixels even though the texture is the same. valid is already false, so a failure
        // below cannot leave an outdated layer in use.
        ++L.generation;
        if (SDL_SetRenderTarget(r_, L.texture) != 0) return 0;
        // Over a backdrop no clear is needed: the opaque picture paints the whole region, and
        // nothing outside region is copied out.
        if (!backdrop) {
            // As the frame's own clear left the target.
            SDL_RenderSetClipRect(r_, nullptr);
            SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
            SDL_RenderClear(r_);
        }
        // The clip does not follow a change of render target, so it is set here and again after
        // switching back.
        SDL_RenderSetClipRect(r_, &clip_);
        L.n = 0;
        for (std::size_t k = i; k < j; ++k)
            if (mayShow(list[k])) {
                drawCall(list[k]);
                // calls is not shrunk when a shorter layer is built; L.n says how many entries
                // count, and the ones beyond it are kept for reuse.
                if (L.n == L.calls.size()) L.calls.emplace_back();
                keepRoom(L.calls[L.n].text, list[k].text.size());
                L.calls[L.n] = list[k];
                ++L.n;
            }
        SDL_SetRenderTarget(r_, target);
        SDL_RenderSetClipRect(r_, &clip_);
        L.valid = true;
        L.backdrop = backdrop;
        L.camera = cam;
        L.view = view;
        L.clip = clip_;
        L.target = target;
        L.w = tw;
        L.h = th;
        L.format = format;
    }
    if (coversAll) clearPending_ = false;
    // Partial redraw reasons about this layer and the calls after it, so the layer must cover the
    // whole target and no other camera may draw in the list.
    if (trackDamage_ && coversAll && onlyCamera(list, cam)) {
        // The frame is this layer and calls over it. Over the same layer as
        // the last frame, only the calls that changed, and those that overlap
        // them, are drawn again, onto the layer's pixels where they reach.
        const bool onLast = settled_.valid && settled_.target == target && settled_.camera == cam &&
                            settled_.generation == L.generation;
        if (onLast && planRedraw(list, j, tw, th)) {
            for (const SDL_Rect& part : damage_) SDL_RenderCopy(r_, L.texture, &part, &part);
            damageWhole_ = false;
            // The damaged parts now show the bare layer again. draw will skip unmarked calls,
            // whose pixels are still on the target, and draw the marked ones in list order.
            mask_ = &redrawBase_;
        } else {
            SDL_RenderCopy(r_, L.texture, &region, &region);
        }
        // Written after planRedraw, which still needs the last frame's tail from settled_.
        settled_.valid = true;
        settled_.target = target;
        settled_.camera = cam;
        settled_.generation = L.generation;
        settled_.tail = j;
        settling_ = true;
        return j - i;
    }
    SDL_RenderCopy(r_, L.texture, &region, &region);
    return j - i;
}

// Gives the part of the clip a call may touch, in out, and returns false if there is none. Too
// large a box costs extra repainting, while one too small would leave old pixels behind.
bool Rasterizer::reach(const DrawCall& c, SDL_Rect& out) {
    // Boxes as wide as mayShow's and a margin more for the renderer's rounding.
    constexpr int kMargin = 3;
    Extent e;
    if (!extent(c, e)) return false;
    double l = e.l, t = e.t, r = e.r, b = e.b;
    const bool turned = e.turned;
    const double ax = e.ax, ay = e.ay;
    // A turned picture stays inside the circle about its anchor through the farthest corner: a 30
    // by 40 box anchored at a corner has a radius of 50 and so reaches 50 pixels each way.
    if (turned) {
        double rr = 0;
        for (double x : {l, r})
            for (double y : {t, b}) rr = std::max(rr, maths::hypot(x - ax, y - ay));
        l = ax - rr, r = ax + rr, t = ay - rr, b = ay + rr;
    }
    // With an infinite or undefined coordinate no box can be worked out, so the call is taken to
    // touch the whole clip.
    if (!(std::isfinite(l) && std::isfinite(t) && std::isfinite(r) && std::isfinite(b))) {
        out = clip_;
        return clip_.w > 0 && clip_.h > 0;
    }
    // Far-off boxes are clamped before they become ints.
    auto at = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    SDL_Rect box{at(std::floor(l)) - kMargin, at(std::floor(t)) - kMargin, 0, 0};
    // Measured from box.x, which already includes the left margin: 10 to 20 gives x = 7 and w =
    // 16, so the box ends at 23.
    box.w = at(std::ceil(r)) + kMargin - box.x;
    box.h = at(std::ceil(b)) + kMargin - box.y;
    return SDL_IntersectRect(&box, &clip_, &out) == SDL_TRUE;
}

// reach for call k of a list under that list's own camera, with the port cut to the target. A
// camera that draw would pass over gives false.
bool Rasterizer::reachAt(const DrawList& list, std::size_t k, int tw, int th, SDL_Rect& out) {
    const DrawCall& c = list[k];
    int cam = static_cast<int>(c.camera);
    if (cam < 0 || cam > 1) return false;
    const CameraView& cv = list.cameras[cam];
    if (!cv.visible || cv.source.width <= 0 || cv.source.height <= 0 || cv.port.width <= 0 ||
        cv.port.height <= 0)
        return false;
    // extent and reach read view_ and clip_, so these are swapped for the call's camera and put
    // back below. planRedraw runs in the middle of draw, which goes on using them.
    const View view = view_;
    const SDL_Rect clip = clip_;
    view_ = {cv.source.left, cv.source.top, cv.port.left, cv.port.top,
             cv.port.width / cv.source.width, cv.port.height / cv.source.height};
    const SDL_Rect whole{0, 0, tw, th};
    SDL_Rect port = snapRect(cv.port.left, cv.port.top, cv.port.left + cv.port.width,
                             cv.port.top + cv.port.height);
    bool any = SDL_IntersectRect(&port, &whole, &clip_) == SDL_TRUE && reach(c, out);
    view_ = view;
    clip_ = clip;
    return any;
}

// Decides what to repaint over an unchanged layer: fills damage_ with rectangles and marks the
// calls to draw again in redrawBase_ and redrawOver_. Needs keptBase_, keptOver_ and settled_ as
// the last frame left them. On false the caller copies the whole layer and sets no mask.
bool Rasterizer::planRedraw(const DrawList& list, std::size_t from, int tw, int th) {
    // The calls over the layer, this frame's and the last's side by side.
    const DrawList& last = keptBase_;
    const std::size_t lastFrom = settled_.tail;
    const DrawList* lastOver = kept_ == Kept::BaseOver ? &keptOver_ : nullptr;
    if (lastFrom > last.size()) return false;
    items_.clear();
    // One mark per call, under the same index draw uses. Both vectors get their size here and must
    // not be resized later, since the plan's items point into them.
    redrawBase_.assign(list.size(), 0);
    redrawOver_.assign(over_ ? over_->size() : 0, 0);
    // Calls of now[nowFrom..] against then[thenFrom..]: one for one where
    // there are as many, else the same calls leading and trailing; the rest
    // changed. `seen`: the lists' cameras are the same.
    auto pairUp = [&](const DrawList* now, std::size_t nowFrom, std::vector<char>& marks,
                      const DrawList* then, std::size_t thenFrom, bool seen) {
        const std::size_t n = now ? now->size() - nowFrom : 0, m = then ? then->size() - thenFrom : 0;
        std::size_t lead = 0, trail = 0;
        // With equal counts, call k is taken to be the same thing as before, so a sprite that
        // moved is one changed pair. Otherwise, A B C D becoming A X B C D gives lead = 1 and
        // trail = 3, and X alone counts as new.
        if (n == m) {
            lead = n;
        } else if (seen) {
            while (lead < std::min(n, m) && (*now)[nowFrom + lead] == (*then)[thenFrom + lead]) ++lead;
            // Stopping at lead + trail = min(n, m) keeps a call from being paired from both ends.
            while (lead + trail < std::min(n, m) &&
                   (*now)[nowFrom + n - 1 - trail] == (*then)[thenFrom + m - 1 - trail])
                ++trail;
        }
        auto pair = [&](std::size_t k, std::size_t q) {
            PlanItem it;
            it.hasNow = reachAt(*now, nowFrom + k, tw, th, it.now);
            it.hasThen = reachAt(*then, thenFrom + q, tw, th, it.then);
            // If the lists' cameras differ, equal calls may land on different pixels, so the pair
            // is redrawn whatever the comparison would say.
            it.redraw = !seen || !((*now)[nowFrom + k] == (*then)[thenFrom + q]);
            it.mark = &marks[nowFrom + k];
            items_.push_back(it);
        };
        for (std::size_t k = 0; k < lead; ++k) pair(k, k);
        for (std::size_t k = 0; k < trail; ++k) pair(n - 1 - k, m - 1 - k);
        for (std::size_t k = lead; k + trail < n; ++k) {
            PlanItem it;
            it.hasNow = reachAt(*now, nowFrom + k, tw, th, it.now);
            it.redraw = true;
            it.mark = &marks[nowFrom + k];
            items_.push_back(it);
        }
        // A call that is gone has nothing to mark, but the place it covered must be repainted.
        for (std::size_t q = lead; q + trail < m; ++q) {
            PlanItem it;
            it.hasThen = reachAt(*then, thenFrom + q, tw, th, it.then);
            it.redraw = true;
            items_.push_back(it);
        }
    };
    // The base can count as seen: settled_ matched this layer's generation, and the view is part
    // of what makes a layer match.
    pairUp(&list, from, redrawBase_, &last, lastFrom, true);
    const bool overSeen = over_ && lastOver && over_->cameras[0] == lastOver->cameras[0] &&
                          over_->cameras[1] == lastOver->cameras[1];
    // A missing list counts as empty, so an overlay that has just been taken away leaves its old
    // boxes as damage.
    pairUp(over_, 0, redrawOver_, lastOver, 0, overSeen);
    // What changed, old and new; then whatever overlaps it, until nothing more does.
    damage_.clear();
    for (const PlanItem& it : items_)
        if (it.redraw) {
            // Both places are needed: a sprite moving right uncovers pixels at its old place and
            // paints some at its new one.
            if (it.hasNow) damage_.push_back(it.now);
            if (it.hasThen) damage_.push_back(it.then);
        }
    for (;;) {
        for (bool grew = true; grew;) {
            grew = false;
            for (PlanItem& it : items_) {
                // A call drawn partly over restored pixels must be redrawn whole, and its own box
                // then becomes damage too: restoring the layer there keeps translucent paint from
                // blending twice.
                if (it.redraw || !it.hasNow) continue;
                for (const SDL_Rect& d : damage_)
                    if (SDL_HasIntersection(&it.now, &d)) {
                        it.redraw = grew = true;
                        // push_back may move the vector's storage, so the loop over damage_ has to
                        // end right here.
                        damage_.push_back(it.now);
                        break;
                    }
            }
        }
        // Merged boxes cover ground that no single call did and may now touch further calls. The
        // search runs again until a merge removes no rectangle.
        const std::size_t before = damage_.size();
        merge(damage_);
        if (damage_.size() == before) break;
    }
    for (const PlanItem& it : items_)
        if (it.mark) *it.mark = it.redraw ? 1 : 0;
    return true;
}

// Does nothing of the list draw but in camera cam?
bool Rasterizer::onlyCamera(const DrawList& list, int cam) const {
    for (std::size_t k = 0; k < list.size(); ++k) {
        int c = static_cast<int>(list[k].camera);
        // Calls draw would skip, for an unknown index or a hidden or empty camera, do not count
        // against cam.
        if (c == cam || c < 0 || c > 1) continue;
        const CameraView& cv = list.cameras[c];
        if (cv.visible && cv.source.width > 0 && cv.source.height > 0 && cv.port.width > 0 &&
            cv.port.height > 0)
            return false;
    }
    return true;
}

// Canvas edges go to the surface and are snapped there. A span can vanish: 10.1 to 10.4 on the
// surface rounds to no width and draws nothing.
void Rasterizer::fillSpan(double l, double t, double r, double b) {
    SDL_Rect rc = snapRect(view_.x(l), view_.y(t), view_.x(r), view_.y(b));
    if (rc.w > 0 && rc.h > 0) SDL_RenderFillRect(r_, &rc);
}

// Rect corners are pixels, both drawn: the span runs to the far corner's
// right/bottom edge.
void Rasterizer::rect(const DrawCall& c) {
    double l = std::min(c.v[0], c.v[2]), r = std::max(c.v[0], c.v[2]) + 1;
    double t = std::min(c.v[1], c.v[3]), b = std::max(c.v[1], c.v[3]) + 1;
    // An outline no more than two pixels across has no inside, so it is filled: corners 4 and 5
    // give r - l = 2.
    if (c.filled || r - l <= 2 || b - t <= 2) {
        fillSpan(l, t, r, b);
        return;
    }
    // Four strips that do not overlap, so a translucent border blends once.
    fillSpan(l, t, r, t + 1);
    fillSpan(l, b - 1, r, b);
    // The sides leave out the rows taken by the top and bottom strips.
    fillSpan(l, t + 1, l + 1, b - 1);
    fillSpan(r - 1, t + 1, r, b - 1);
}

void Rasterizer::gauge(const DrawCall& c) {
    double l = std::min(c.v[0], c.v[2]), r = std::max(c.v[0], c.v[2]) + 1;
    double t = std::min(c.v[1], c.v[3]), b = std::max(c.v[1], c.v[3]) + 1;
    // Corners 0 and 99 span 100 pixels, so an amount of 25 fills 25 of them. Amounts outside 0 to
    // 100 are clamped and cannot run past the bar.
    double fill = (r - l) * std::clamp(c.amount, 0.0, 100.0) / 100;
    if (c.fillFrom == FillFrom::Left)
        fillSpan(l, t, l + fill, b);
    else
        fillSpan(r - fill, t, r, b);
}

// Decides between SDL's one-pixel lines and filled shapes by the width on the surface, taking the
// smaller scale: a width of 1 is thin at scale 1 and no longer thin at scale 2.
bool Rasterizer::thin(double w) const { return w * std::min(view_.kx, view_.ky) < 1.5; }

void Rasterizer::line(const DrawCall& c) {
    // Line ends name pixels: the line runs through their centres.
    double xy[4] = {c.v[0] + 0.5, c.v[1] + 0.5, c.v[2] + 0.5, c.v[3] + 0.5};
    if (thin(c.width))
        thinLines(xy, 2, false);
    else
        band(xy[0], xy[1], xy[2], xy[3], c.width);
}

void Rasterizer::circle(const DrawCall& c) {
    double cx = c.v[0], cy = c.v[1], r = c.v[2];
    if (r <= 0) return;
    // The count follows the radius on the surface, not on the canvas: 20 pixels give 2 * pi * 20 /
    // 4 = 31.4, so 32 segments.
    int n = segmentsFor(r * std::max(view_.kx, view_.ky));
    xy_.clear();
    idx_.clear();
    if (c.filled) {
        xy_.push_back(cx);
        xy_.push_back(cy);
        for (int i = 0; i < n; ++i) {
            double a = 2 * kPi * i / n;
            xy_.push_back(cx + r * maths::cos(a));
            xy_.push_back(cy + r * maths::sin(a));
            // A fan of triangles from the centre, point 0. The modulo joins the last segment back
            // to point 1.
            idx_.insert(idx_.end(), {0, 1 + i, 1 + (i + 1) % n});
        }
        triangles(xy_.data(), n + 1, idx_.data(), static_cast<int>(idx_.size()));
    } else if (thin(1)) {
        // Pixels just inside the rim, so the outline covers the filled disc's edge.
        double rr = std::max(0.0, r - 0.5);
        for (int i = 0; i < n; ++i) {
            double a = 2 * kPi * i / n;
            xy_.push_back(cx + rr * maths::cos(a));
            xy_.push_back(cy + rr * maths::sin(a));
        }
        thinLines(xy_.data(), n, true);
    } else {
        // A ring one canvas pixel wide.
        for (int i = 0; i < n; ++i) {
            double a = 2 * kPi * i / n;
            for (double rr : {r, std::max(0.0, r - 1)}) {
                xy_.push_back(cx + rr * maths::cos(a));
                xy_.push_back(cy + rr * maths::sin(a));
            }
            // The outer point of segment i has index 2i and the inner one 2i + 1. Two triangles
            // fill the piece up to the next pair, and the modulo closes the ring.
            int o = 2 * i, p = 2 * ((i + 1) % n);
            idx_.insert(idx_.end(), {o, p, o + 1, o + 1, p, p + 1});
        }
        triangles(xy_.data(), 2 * n, idx_.data(), static_cast<int>(idx_.size()));
    }
}

// The corners are used as given, without the half pixel that line() adds to its ends.
void Rasterizer::triangle(const DrawCall& c) {
    if (c.filled) {
        static const int idx[3] = {0, 1, 2};
        triangles(c.v, 3, idx, 3);
    } else if (thin(1)) {
        thinLines(c.v, 3, true);
    } else {
        for (int i = 0; i < 3; ++i) {
            int j = (i + 1) % 3;
            band(c.v[2 * i], c.v[2 * i + 1], c.v[2 * j], c.v[2 * j + 1], 1);
        }
    }
}

void Rasterizer::band(double x1, double y1, double x2, double y2, double w) {
    double dx = x2 - x1, dy = y2 - y1, len = maths::hypot(dx, dy);
    double nx, ny, ex = 0, ey = 0;
    if (len == 0) {
        // A dot: a w-wide square.
        nx = 0, ny = w / 2, ex = w / 2;
    } else {
        // Half the width along the unit normal, so the band lies evenly on both sides of the line.
        nx = -dy / len * w / 2, ny = dx / len * w / 2;
    }
    // With no direction to follow, ex widens the shape along x instead: a dot of width 4 at (10,
    // 10) covers 8 to 12 both ways.
    double q[8] = {x1 - ex + nx, y1 - ey + ny, x2 + ex + nx, y2 + ey + ny,
                   x2 + ex - nx, y2 + ey - ny, x1 - ex - nx, y1 - ey - ny};
    static const int idx[6] = {0, 1, 2, 2, 3, 0};
    triangles(q, 4, idx, 6);
}

void Rasterizer::thinLines(const double* xy, int n, bool closed) {
    points_.clear();
    // floor, not snap: the point belongs to the pixel that contains it, so a line end at 3.5, the
    // centre of pixel 3, stays in pixel 3 at scale 1.
    for (int i = 0; i < n; ++i)
        points_.push_back({static_cast<int>(std::floor(view_.x(xy[2 * i]))),
                           static_cast<int>(std::floor(view_.y(xy[2 * i + 1])))});
    if (closed) points_.push_back(points_.front());
    // A line whose ends fall in one pixel is drawn as a point.
    if (points_.size() == 2 && points_[0].x == points_[1].x && points_[0].y == points_[1].y)
        SDL_RenderDrawPoint(r_, points_[0].x, points_[0].y);
    else
        SDL_RenderDrawLines(r_, points_.data(), static_cast<int>(points_.size()));
}

// n counts points, each two doubles in xy, and ni counts indices. Corners are snapped to whole
// surface pixels, so shapes that share a corner meet there exactly.
void Rasterizer::triangles(const double* xy, int n, const int* idx, int ni) {
    verts_.clear();
    for (int i = 0; i < n; ++i) {
        SDL_Vertex v{};
        v.position = {static_cast<float>(snap(view_.x(xy[2 * i]))),
                      static_cast<float>(snap(view_.y(xy[2 * i + 1])))};
        v.color = color_;
        verts_.push_back(v);
    }
    SDL_RenderGeometry(r_, nullptr, verts_.data(), n, idx, ni);
}

// Would anything of dst, turned or not about the surface point (ax, ay), land inside the clip? A picture wholly outside a camera's port costs
// the renderer a full scaled copy for nothing.
bool Rasterizer::overlapsClip(const SDL_Rect& dst, bool turned, double ax, double ay) const {
    double l = dst.x, t = dst.y, r = dst.x + dst.w, b = dst.y + dst.h;
    if (turned) {
        // Turned any way about the anchor, it stays within the circle through
        // its farthest corner (a pixel wider for the renderer's rounding).
        double rr = 0;
        for (double x : {l, r})
            for (double y : {t, b}) rr = std::max(rr, maths::hypot(x - ax, y - ay));
        rr += 2;
        l = ax - rr, r = ax + rr, t = ay - rr, b = ay + rr;
    }
    // The comparisons are strict: a box that merely touches the clip's edge covers none of its
    // pixels.
    return r > clip_.x && l < clip_.x + clip_.w && b > clip_.y && t < clip_.y + clip_.h;
}

// Draws a texture into a surface box, turned by angle about (ax, ay). The caller sets the
// texture's blend mode, colour and alpha beforehand.
void Rasterizer::copy(SDL_Texture* tex, double l, double t, double r, double b, double ax,
                      double ay, double angle, int flip) {
    double a = fold(angle);
    if (near(a, 180)) {
        // Half a turn as both flips on the rectangle reflected through the
        // anchor: exact, and clear of the software renderer's rotation path.
        double nl = 2 * ax - r, nr = 2 * ax - l, nt = 2 * ay - b, nb = 2 * ay - t;
        l = nl, r = nr, t = nt, b = nb;
        // Toggled rather than set, so a picture that was already mirrored comes out unmirrored on
        // that axis.
        flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
        a = 0;
    }
    SDL_Rect dst = snapRect(l, t, r, b);
    if (dst.w <= 0 || dst.h <= 0) return;
    auto f = static_cast<SDL_RendererFlip>(flip);
    bool upright = near(a, 0) || near(a, 360);
    if (!overlapsClip(dst, !upright, ax, ay)) return;
    if (upright) {
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopy(r_, tex, nullptr, &dst);
        else
            SDL_RenderCopyEx(r_, tex, nullptr, &dst, 0, nullptr, f);
        return;
    }
    // SDL takes the turning point relative to the box's corner, so the anchor is snapped and then
    // shifted by it.
    SDL_Point centre{snap(ax) - dst.x, snap(ay) - dst.y};
    // SDL turns clockwise.
    SDL_RenderCopyEx(r_, tex, nullptr, &dst, -a, &centre, f);
}

// Makes the texture on first use and returns the kept one afterwards. The id and frame must
// already be in range, as the callers check. A failed creation is not recorded, so the next call
// tries again.
Rasterizer::SpriteTex Rasterizer::spriteTexture(SpriteId id, int frame) {
    auto sid = static_cast<std::size_t>(id);
    if (spriteTex_.size() <= sid) spriteTex_.resize(sprites_.size());
    auto& frames = spriteTex_[sid];
    auto fi = static_cast<std::size_t>(frame);
    if (frames.size() <= fi) frames.resize(static_cast<std::size_t>(sprites_.frameCount(id)));
    if (frames[fi].texture) return frames[fi];

    const Image& img = sprites_.get(id).frames[fi];
    if (img.width() <= 0 || img.height() <= 0) return {};
    // RGBA32 is the byte order R, G, B, A whatever the machine's endianness,
    // which is how Image keeps its pixels.
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       img.width(), img.height());
    if (!t) return {};
    SDL_UpdateTexture(t, nullptr, img.pixels().data(), img.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    bool opaque = true;
    const auto& px = img.pixels();
    // Looks at the alpha bytes and stops at the first that is not 255. The answer is kept with the
    // texture, so the pixels are scanned once.
    for (std::size_t i = 3; i < px.size() && opaque; i += 4) opaque = px[i] == 255;
    frames[fi] = {t, opaque};
    return frames[fi];
}

// Shows a scaled picture from a kept, target-sized copy, made on first need. Returns true when the
// call is dealt with, also when none of it is visible, and false when the caller has to scale the
// picture itself.
bool Rasterizer::scaledFromCache(SDL_Texture* tex, const Image& image, const SDL_Rect& dst, int flip) {
    SDL_Texture* target = SDL_GetRenderTarget(r_);
    int tw = 0, th = 0;
    if (target ? SDL_QueryTexture(target, nullptr, nullptr, &tw, &th) != 0
               : SDL_GetRendererOutputSize(r_, &tw, &th) != 0)
        return false;
    SDL_Rect whole{0, 0, tw, th}, seen, region;
    if (!SDL_IntersectRect(&dst, &clip_, &seen) || !SDL_IntersectRect(&seen, &whole, &region))
        return true;  // none of it shows

    auto sameRect = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    Scaled* hit = nullptr;
    // An entry fits only the same box, clip, flip and target size, so a picture that moves or
    // changes scale needs a new copy.
    for (Scaled& s : scaled_)
        if (s.source == tex && s.flip == flip && s.targetW == tw && s.targetH == th &&
            sameRect(s.dst, dst) && sameRect(s.clip, clip_))
            hit = &s;
    if (!hit) {
        if (scaled_.size() < kScaledLimit) {
            scaled_.push_back({});
            hit = &scaled_.back();
        } else {
            // With the store full, the entry used longest ago gives way. Its texture is kept if
            // the target size still fits.
            hit = &*std::min_element(scaled_.begin(), scaled_.end(),
                                     [](const Scaled& a, const Scaled& b) { return a.used < b.used; });
        }
        if (hit->kept && (hit->targetW != tw || hit->targetH != th)) {
            SDL_DestroyTexture(hit->kept);
            hit->kept = nullptr;
        }
        if (!hit->kept) {
            hit->kept = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, tw, th);
            if (!hit->kept) {
                hit->source = nullptr;
                return false;
            }
            SDL_SetTextureBlendMode(hit->kept, SDL_BLENDMODE_NONE);
        }
        *hit = {tex, dst, clip_, flip, tw, th, hit->kept, 0};
        // The copy as it would have been made, onto opaque black so the
        // result is the picture's own pixels whatever the blend's alpha rule.
        if (SDL_SetRenderTarget(r_, hit->kept) != 0) {
            // tex is not null here, so an entry without a source can never match a later search
            // and its unfinished picture is not shown.
            hit->source = nullptr;
            return false;
        }
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        SDL_RenderSetClipRect(r_, &clip_);
        // Scaled through a copy of the picture: once scaled, a software
        // texture keeps taking the slow scaling blitter even for 1:1 copies.
        SDL_Texture* once = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                              image.width(), image.height());
        if (once) {
            SDL_UpdateTexture(once, nullptr, image.pixels().data(), image.width() * 4);
            SDL_SetTextureBlendMode(once, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(once, SDL_ScaleModeNearest);
            if (flip == SDL_FLIP_NONE)
                SDL_RenderCopy(r_, once, nullptr, &dst);
            else
                SDL_RenderCopyEx(r_, once, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
            SDL_DestroyTexture(once);
        }
        // target may itself be a layer that fromLayer is building, so the earlier target is
        // restored rather than the window.
        SDL_SetRenderTarget(r_, target);
        SDL_RenderSetClipRect(r_, &clip_);
        // The clear above changed the renderer's colour, so the current call's colour is put back.
        SDL_SetRenderDrawColor(r_, color_.r, color_.g, color_.b, color_.a);
    }
    hit->used = ++useClock_;
    // The copy has the target's size and the picture already sits at its final place, so source
    // and destination are the same rectangle and nothing is scaled.
    SDL_RenderCopy(r_, hit->kept, &region, &region);
    return true;
}

// Tells whether a call is an upright, untinted picture without any transparency, and if so where
// it lands. fromLayer uses it to find a backdrop, which can stand in for the clear.
bool Rasterizer::opaqueSprite(const DrawCall& c, SDL_Rect& dst) {
    if (c.op != DrawOp::Sprite || c.sprite < 0 || static_cast<std::size_t>(c.sprite) >= sprites_.size())
        return false;
    if (!(c.color == colors::white) || alpha8(c.alpha) != 255 || c.xscale == 0 || c.yscale == 0)
        return false;
    double a = fold(c.angle);
    if (!(near(a, 0) || near(a, 360)) || sprites_.frameCount(c.sprite) == 0) return false;
    int f = sprites_.wrapFrame(c.sprite, c.frame);
    if (!spriteTexture(c.sprite, f).opaque) return false;
    const Sprite& s = sprites_.get(c.sprite);
    const Image& img = s.frames[static_cast<std::size_t>(f)];
    double x = c.v[0], y = c.v[1];
    double x0 = x - s.originX * c.xscale, x1 = x + (img.width() - s.originX) * c.xscale;
    double y0 = y - s.originY * c.yscale, y1 = y + (img.height() - s.originY) * c.yscale;
    // Worked out exactly as in sprite(), so the box tested here is the box painted there.
    dst = snapRect(view_.x(std::min(x0, x1)), view_.y(std::min(y0, y1)), view_.x(std::max(x0, x1)),
                   view_.y(std::max(y0, y1)));
    return dst.w > 0 && dst.h > 0;
}

void Rasterizer::sprite(const DrawCall& c) {
    if (c.sprite < 0 || static_cast<std::size_t>(c.sprite) >= sprites_.size()) return;
    if (sprites_.frameCount(c.sprite) == 0 || c.xscale == 0 || c.yscale == 0) return;
    int f = sprites_.wrapFrame(c.sprite, c.frame);
    SpriteTex st = spriteTexture(c.sprite, f);
    SDL_Texture* tex = st.texture;
    if (!tex) return;
    const Sprite& s = sprites_.get(c.sprite);
    const Image& img = s.frames[static_cast<std::size_t>(f)];
    double x = c.v[0], y = c.v[1];
    // Canvas span of the scaled image with its origin at (x, y); a negative
    // scale mirrors it about the origin.
    double x0 = x - s.originX * c.xscale, x1 = x + (img.width() - s.originX) * c.xscale;
    double y0 = y - s.originY * c.yscale, y1 = y + (img.height() - s.originY) * c.yscale;
    // The box is sorted below and has lost the sign of the scale, so mirroring is carried by the
    // flip flags alone.
    int flip = (c.xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (c.yscale < 0 ? SDL_FLIP_VERTICAL : 0);
    double l = view_.x(std::min(x0, x1)), t = view_.y(std::min(y0, y1));
    double r = view_.x(std::max(x0, x1)), b = view_.y(std::max(y0, y1));
    double a = fold(c.angle);
    // Opaque, untinted and upright: written straight, since blending opaque
    // paint gives the same bytes; scaled, it comes from a kept copy.
    if (st.opaque && color_.r == 255 && color_.g == 255 && color_.b == 255 && color_.a == 255 &&
        (near(a, 0) || near(a, 360))) {
        SDL_Rect dst = snapRect(l, t, r, b);
        if (dst.w <= 0 || dst.h <= 0) return;
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        // Scaled pictures go to the cache, and unscaled, unflipped ones are copied without
        // blending. An unscaled mirrored picture, or a failed cache, goes on to the general path
        // below.
        if (dst.w != img.width() || dst.h != img.height()) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            if (scaledFromCache(tex, img, dst, flip)) return;
        } else if (flip == SDL_FLIP_NONE) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(r_, tex, nullptr, &dst);
            return;
        }
    }
    // The texture is shared by all calls that show this frame, and an earlier one may have left
    // another blend mode or tint on it.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, color_.r, color_.g, color_.b);
    SDL_SetTextureAlphaMod(tex, color_.a);
    copy(tex, l, t, r, b, view_.x(x), view_.y(y), c.angle, flip);
}

void Rasterizer::text(const DrawCall& c) {
    double a = fold(c.angle);
    // The glyph atlas serves upright text at scale 1 that fromAtlas accepts. Anything else, or an
    // atlas without a texture, is drawn from a texture of the whole string further down.
    if (near(view_.kx, 1) && near(view_.ky, 1) && (near(a, 0) || near(a, 360)) && !c.text.empty() &&
        fonts_.fromAtlas(c.font, c.text)) {
        FontCache::Atlas at = fonts_.atlas(r_, c.font);
        if (at.texture) {
            double ax = view_.x(c.v[0]), ay = view_.y(c.v[1]);
            double w = static_cast<double>(at.advance) * static_cast<double>(c.text.size()), h = at.h;
            double l = ax - (c.halign == HAlign::Center ? w / 2 : c.halign == HAlign::Right ? w : 0);
            double t = ay - (c.valign == VAlign::Middle ? h / 2 : c.valign == VAlign::Bottom ? h : 0);
            // Whole advances from one snapped corner: the string's own render
            // lands on the same pixels.
            SDL_Rect dst = snapRect(l, t, l + at.advance, t + h);
            SDL_SetTextureColorMod(at.texture, color_.r, color_.g, color_.b);
            SDL_SetTextureAlphaMod(at.texture, color_.a);
            for (char ch : c.text) {
                // A space has nothing to copy and just moves the box on by one advance. The lookup
                // relies on fromAtlas having accepted the text, since i is used as a column
                // without a check.
                if (ch != ' ') {
                    auto i = std::string_view(FontCache::kAtlasChars).find(ch);
                    SDL_Rect src{static_cast<int>(i) * at.advance, 0, at.advance, at.h};
                    SDL_RenderCopy(r_, at.texture, &src, &dst);
                }
                // Stepping in whole pixels avoids rounding each letter by itself: with an advance
                // of 8 and a left edge at 10.3, the letters start at 10, 18 and 26.
                dst.x += at.advance;
            }
            return;
        }
    }
    TextTexture tt = fonts_.texture(r_, c.font, c.text);
    if (!tt.texture) return;
    double ax = view_.x(c.v[0]), ay = view_.y(c.v[1]);
    // The string's texture is stretched by the view's scale here, and the alignment is taken from
    // the stretched size. copy then does any turning about the anchor.
    double w = tt.w * view_.kx, h = tt.h * view_.ky;
    double l = ax - (c.halign == HAlign::Center ? w / 2 : c.halign == HAlign::Right ? w : 0);
    double t = ay - (c.valign == VAlign::Middle ? h / 2 : c.valign == VAlign::Bottom ? h : 0);
    SDL_SetTextureColorMod(tt.texture, color_.r, color_.g, color_.b);
    SDL_SetTextureAlphaMod(tt.texture, color_.a);
    copy(tt.texture, l, t, l + w, t + h, ax, ay, c.angle, SDL_FLIP_NONE);
}

}  // namespace kav
