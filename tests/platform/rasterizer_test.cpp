// Draw lists rasterised by the software renderer into memory and read back.
// No SDL video subsystem is started: this is how automation takes screenshots.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/draw_list.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/rasterizer.h"
#include "platform/gfx/screenshot.h"
#include "platform/gfx/sprites.h"
#include "support/png_read.h"

namespace kav {
namespace {

// The environment variable wins over the path built in. The last fallback is relative, so it works
// only when the tests run from the directory that holds assets.
std::string fontPath() {
    if (const char* e = std::getenv("KAV_FONT")) return e;
#ifdef KAV_TEST_FONT
    return KAV_TEST_FONT;
#else
    return "assets/fonts/PressStart2P-Regular.ttf";
#endif
}

// Opened on first use and shared by the tests until the process ends, so textures made for a
// test's own renderer have to be released before that renderer goes.
FontCache& fonts() {
    static FontCache f(fontPath());
    return f;
}

// Expects four bytes per pixel in RGBA32 order, so other surfaces must be converted first. Rows
// are stepped by pitch, which is in bytes; alpha is ignored.
Color at(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};  // RGBA32
}

bool lit(SDL_Surface* s, int x, int y) { return !(at(s, x, y) == colors::black); }

// Bounding box of every non-black pixel; w == 0 when there is none.
struct Ink {
    // Equality covers count as well as the box, so a test that cares only about the extent sets
    // count to 0 on both sides.
    int x = 0, y = 0, w = 0, h = 0, count = 0;
    friend bool operator==(const Ink&, const Ink&) = default;
};

// The box starts inside out (left at w, right at -1) and each lit pixel widens it, so a right edge
// still at -1 means nothing was lit. Both edges are inclusive, hence the + 1: pixels 10 to 19 give
// a width of 10.
Ink ink(SDL_Surface* s) {
    int l = s->w, t = s->h, r = -1, b = -1, n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (lit(s, x, y)) {
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
                ++n;
            }
    if (r < 0) return {};
    return {l, t, r - l + 1, b - t + 1, n};
}

// Lets GoogleTest print a readable box when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Ink& i) {
    return o << "{" << i.x << "," << i.y << " " << i.w << "x" << i.h << " n=" << i.count << "}";
}

// Member order matters: list is built before the canvas that takes it, and sprites before the
// renderer that takes them.
class RasterizerTest : public ::testing::Test {
protected:
    RasterizerTest() : canvas(list), shots(sprites, fonts()) { frame(200, 200); }

    // A surface of w x h with the main camera showing it one to one.
    void frame(int w, int h) {
        // Source and port are the same rectangle, so canvas coordinates can be read as surface
        // pixels. Both cameras are overwritten, so a test that wants its own cameras sets them
        // after this call.
        list.surfaceW = w;
        list.surfaceH = h;
        list.cameras[0] = {true, {0, 0, double(w), double(h)}, {0, 0, double(w), double(h)}};
        list.cameras[1] = {};
    }

    // Renders what the test has queued and empties the list, so each case starts clean. Loops that
    // call frame() only once count on the size and cameras outliving clear(). The surface belongs
    // to shots: tests don't free it, and copy what they need before drawing again.
    SDL_Surface* draw() {
        std::string error;
        EXPECT_TRUE(shots.render(list, &error)) << error;
        list.clear();
        return shots.surface();
    }

    DrawList list;
    Canvas canvas;
    SpriteStore sprites;
    OffscreenRenderer shots;
};

TEST_F(RasterizerTest, RectsIncludeBothCorners) {
    struct Case {
        double x1, y1, x2, y2;
        bool filled;
        // Corners name pixels and may come in either order: 10 to 19 is ten pixels, so the filled
        // square has 100 and its outline 100 - 8 * 8 = 36. Equal corners still light one pixel.
        Ink want;
    } cases[] = {
        {10, 10, 19, 19, true, {10, 10, 10, 10, 100}},
        {19, 19, 10, 10, true, {10, 10, 10, 10, 100}},
        {10, 10, 19, 19, false, {10, 10, 10, 10, 36}},
        {5, 7, 5, 7, true, {5, 7, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        canvas.rect(c.x1, c.y1, c.x2, c.y2, colors::green, c.filled);
        EXPECT_EQ(ink(draw()), c.want) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(RasterizerTest, TranslucentRectBlendsOverWhatIsThere) {
    canvas.rect(0, 0, 9, 9, colors::white);
    canvas.rect(0, 0, 9, 9, colors::red, true, 0.5);
    Color c = at(draw(), 5, 5);
    EXPECT_EQ(c.r, 255);
    // Half red over white leaves 255 * 0.5 = 127.5 of green and blue; the tolerance allows
    // rounding either way.
    EXPECT_NEAR(c.g, 128, 1);
    EXPECT_NEAR(c.b, 128, 1);
}

TEST_F(RasterizerTest, CameraMapsSourceOntoPortAndClipsToIt) {
    struct Case {
        const char* what;
        CameraId camera;
        double x1, y1, x2, y2;
        // In y, 950 lands on 400 + 50 * 3.5 = 575, and two canvas pixels become seven. The whole
        // canvas is far larger than the 200 x 200 view, so its ink must stop at the port's 700 x
        // 700.
        Ink want;
    } cases[] = {
        // 3.5 surface pixels per canvas pixel: canvas 350 -> 50 + 50 * 3.5.
        {"2x2 canvas pixels", CameraId::Main, 350, 950, 351, 951, {225, 575, 7, 7, 49}},
        {"whole canvas", CameraId::Main, 0, 0, 799, 1279, {50, 400, 700, 700, 490000}},
        {"hidden camera", CameraId::Inset, 0, 0, 799, 1279, {}},
    };
    for (const Case& c : cases) {
        frame(800, 1280);
        list.cameras[0] = {true, {300, 900, 200, 200}, {50, 400, 700, 700}};
        // The inset would show the whole canvas if it were visible, so an empty result can come
        // only from its flag.
        list.cameras[1] = {false, {0, 0, 800, 1280}, {0, 0, 800, 1280}};
        canvas.setCamera(c.camera);
        canvas.rect(c.x1, c.y1, c.x2, c.y2, colors::yellow);
        EXPECT_EQ(ink(draw()), c.want) << c.what;
    }
}

TEST_F(RasterizerTest, ShapesLandOnTheirPixels) {
    struct Case {
        const char* what;
        void (*paint)(Canvas&);
        // The thin line lights 10 to 30 with both ends, 21 pixels. The thick one lights 11 to 30
        // on rows 19 to 21, 20 * 3 = 60. A circle of radius 10 at 50 spans 40 to 59, so it is 20
        // wide and not 21.
        Ink want;
    } cases[] = {
        {"thin line names its end pixels",
         [](Canvas& c) { c.line(10, 20, 30, 20, 1, colors::white); }, {10, 20, 21, 1, 21}},
        {"thick line is centred on the pixel row",
         [](Canvas& c) { c.line(10, 20, 30, 20, 3, colors::white); }, {11, 19, 20, 3, 60}},
        {"filled circle", [](Canvas& c) { c.circle(50, 50, 10, colors::white); },
         {40, 40, 20, 20, 0}},
        {"circle outline", [](Canvas& c) { c.circle(50, 50, 10, colors::white, false); },
         {40, 40, 20, 20, 0}},
        {"filled triangle",
         [](Canvas& c) { c.triangle(10, 10, 30, 10, 10, 30, colors::white); }, {10, 10, 19, 19, 0}},
    };
    for (const Case& c : cases) {
        c.paint(canvas);
        Ink got = ink(draw());
        if (c.want.count == 0) got.count = 0;  // round shapes: only the extent is exact
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST_F(RasterizerTest, GaugeFillsFromItsSide) {
    struct Case {
        double amount;
        FillFrom from;
        // The bar is 100 pixels wide, so the amount equals the lit width; filled from the right,
        // 25 starts at 110 - 25 = 85.
        Ink want;
    } cases[] = {
        {25, FillFrom::Left, {10, 10, 25, 10, 250}},
        {25, FillFrom::Right, {85, 10, 25, 10, 250}},
        {100, FillFrom::Right, {10, 10, 100, 10, 1000}},
        {0, FillFrom::Left, {}},
    };
    for (const Case& c : cases) {
        canvas.gauge(10, 10, 109, 19, c.amount, c.from, colors::red, colors::green);
        SDL_Surface* s = draw();
        EXPECT_EQ(ink(s), c.want) << c.amount;
        // An empty gauge has no pixel to sample. Otherwise the colour is uniform at the mix for
        // the amount, so the corner stands for it.
        if (c.want.count) {
            EXPECT_EQ(at(s, c.want.x, c.want.y), mix(colors::red, colors::green, c.amount / 100));
        }
    }
}

// 4x3 white with red, green, blue along the top row; origin (1, 1).
SpriteId addMarker(SpriteStore& store) {
    Image img(4, 3);
    img.fillRect(0, 0, 4, 3, colors::white);
    // Three different colours on one edge make the picture lopsided, so a mirror image, a half
    // turn and a quarter turn can each be told from the others.
    img.plot(0, 0, colors::red);
    img.plot(1, 0, colors::green);
    img.plot(2, 0, colors::blue);
    return store.add("spr_marker", {img}, 1, 1);
}

TEST_F(RasterizerTest, SpritesSitOnTheirOriginTintedAndTurned) {
    SpriteId id = addMarker(sprites);
    struct Pixel {
        int x, y;
        Color c;
    };
    struct Case {
        const char* what;
        double xscale, yscale, angle;
        Color tint;
        // With the origin at (1, 1) and the sprite at 50, the plain picture starts at 49. Doubled,
        // it starts at 50 - 2 = 48 and covers 8 * 6 = 48 pixels, of which the 4 of the red corner
        // turn black, leaving 44.
        Ink want;
        // The box alone cannot show orientation: mirrored and plain are both 4 x 3. The two probes
        // fix where the red and blue ends went.
        Pixel probe[2];
    } cases[] = {
        {"plain", 1, 1, 0, colors::white, {49, 49, 4, 3, 12},
         {{49, 49, colors::red}, {51, 49, colors::blue}}},
        // Cyan takes the red corner to black.
        {"tinted, doubled", 2, 2, 0, colors::cyan, {48, 48, 8, 6, 44},
         {{55, 53, colors::cyan}, {50, 48, {0, 255, 0}}}},
        {"mirrored", -1, 1, 0, colors::white, {47, 49, 4, 3, 12},
         {{50, 49, colors::red}, {48, 49, colors::blue}}},
        {"half turn", 1, 1, 180, colors::white, {47, 48, 4, 3, 12},
         {{50, 50, colors::red}, {48, 50, colors::blue}}},
        {"quarter turn anticlockwise", 1, 1, 90, colors::white, {49, 47, 3, 4, 12},
         {{49, 50, colors::red}, {49, 48, colors::blue}}},
    };
    for (const Case& c : cases) {
        canvas.sprite(id, 0, 50, 50, c.xscale, c.yscale, c.angle, c.tint);
        SDL_Surface* s = draw();
        EXPECT_EQ(ink(s), c.want) << c.what;
        for (const Pixel& p : c.probe)
            EXPECT_EQ(at(s, p.x, p.y), p.c) << c.what << " at " << p.x << "," << p.y;
    }
}

// Frames drawn after others (still layers kept, pictures kept scaled, the
// clear left out) have the very bytes of the same frame drawn afresh: while
// the field and cage stay, as the runner moves, as the cage shakes, when the
// inset zooms out and when the layer's own calls change.
TEST_F(RasterizerTest, KeptLayersGiveTheBytesOfAFreshDraw) {
    frame(400, 300);
    Image field(200, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) field.plot(x, y, Color{Uint8(x), Uint8(y), Uint8(x ^ y)});
    // Holes and two strengths of alpha make the cage's pixels depend on what lies beneath, so
    // drawing over a stale or wrong layer changes bytes.
    Image cage(30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            if ((x + y) % 3) cage.plot(x, y, colors::white, (x % 2) ? 0.5 : 0.95);
    SpriteId fieldId = sprites.add("spr_field", {field}, 0, 0);
    SpriteId cageId = sprites.add("spr_cage", {cage}, 0, 0);
    // Repeated steps let a layer settle before something moves. The cage shifts by 3 and returns,
    // the inset's view grows from 80 to 100, the text changes, and the last step changes all of
    // these at once.
    struct Step {
        double runner, cageX, insetW;
        const char* text;
    } steps[] = {{10, 60, 80, "Go"},  {10, 60, 80, "Go"}, {14, 60, 80, "Go"},  {18, 63, 80, "Go"},
                 {22, 60, 80, "Go"},  {26, 60, 100, "Go"}, {30, 60, 100, "Go"}, {30, 60, 100, "Stop"},
                 {30, 60, 100, "Stop"}, {34, 57, 80, "12M"}};
    for (const Step& st : steps) {
        // The view keeps the port's 4:3 shape, so both axes scale alike: by 2 at a width of 80 and
        // by 1.6 at 100.
        list.cameras[1] = {true, {40, 30, st.insetW, st.insetW * 0.75}, {220, 20, 160, 120}};
        for (CameraId cam : {CameraId::Main, CameraId::Inset}) {
            canvas.setCamera(cam);
            canvas.sprite(fieldId, 0, 0, 0);
            canvas.text(100, 40, st.text, Font::J12, colors::yellow);
            canvas.sprite(cageId, 0, st.cageX, 50);
            canvas.circle(st.runner + 40, 70, 4, colors::red);
        }
        canvas.setCamera(CameraId::Main);
        DrawList copy;
        // Copied before draw(), which empties the list.
        copy.copyFrom(list);
        std::vector<Uint8> kept(static_cast<std::size_t>(400 * 300 * 4));
        SDL_Surface* s = draw();
        std::memcpy(kept.data(), s->pixels, kept.size());
        // A new renderer for each step has kept nothing from earlier frames, so its bytes are the
        // reference.
        OffscreenRenderer fresh(sprites, fonts());
        std::string error;
        ASSERT_TRUE(fresh.render(copy, &error)) << error;
        EXPECT_EQ(std::memcmp(kept.data(), fresh.surface()->pixels, kept.size()), 0)
            << "runner " << st.runner << ", cage " << st.cageX << ", inset " << st.insetW << ", " << st.text;
    }
}

// A frame drawn again only where it changed, over the kept layer, has the
// bytes of the same frame drawn afresh, and outside the rectangles it names
// the bytes of the frame before: as things move, turn, blend over each other
// and over what stays, as text and the list drawn over it change, come and go.
TEST_F(RasterizerTest, FramesDrawnWhereTheyChangedGiveTheBytesOfAFreshDraw) {
    constexpr int W = 320, H = 240;
    frame(W, H);
    Image field(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) field.plot(x, y, Color{Uint8(x), Uint8(y), Uint8(x ^ y)});
    // A chequered pad of clear, half and fully opaque pixels: a patch redrawn without what lies
    // under it, or blended twice, comes out different.
    Image pad(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x / 4 + y / 4) % 2) pad.plot(x, y, colors::white, (x % 3) ? 0.5 : 1.0);
    SpriteId fieldId = sprites.add("spr_field", {field}, 0, 0);
    // The origin is the pad's centre, so it turns in place.
    SpriteId padId = sprites.add("spr_pad", {pad}, 20, 20);
    // This surface lives through all the frames, since a partial redraw builds on the pixels the
    // last frame left.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    std::vector<Uint8> before(static_cast<std::size_t>(W * H * 4));
    int partial = 0;
    {
        // The enclosing block ends before the renderer is destroyed, so the Rasterizer never
        // outlives the renderer it draws with.
        Rasterizer r(renderer, sprites, fonts());
        r.setSurfaceFormat(target->format->format);
        r.trackDamage(true);
        for (int f = 0; f < 24; ++f) {
            DrawList base, over;
            base.surfaceW = over.surfaceW = W;
            base.surfaceH = over.surfaceH = H;
            base.cameras[0] = over.cameras[0] = {true, {0, 0, double(W), double(H)}, {0, 0, double(W), double(H)}};
            Canvas c(base);
            c.sprite(fieldId, 0, 0, 0);
            c.rect(10, 10, 60, 30, colors::blue);
            c.text(160, 12, "Speed", Font::J12, colors::white);
            // A runner crossing the pads, a turning pad, what stays between them.
            c.circle(20 + 11 * f, 120, 6, colors::red, true, 0.7);
            c.sprite(padId, 0, 80, 120);
            c.sprite(padId, 0, 200, 120, 1, 1, f * 17.0, colors::cyan, 0.8);
            c.sprite(padId, 0, 260, 60);
            // Both ends move on different cycles, so the line's bounding box changes in size as
            // well as place.
            c.line(5, 200 - f, 315, 180 + f % 5, 3, colors::green, 0.5);
            c.triangle(30, 220, 60, 235, 45, 200 - (f % 4) * 3, colors::yellow, f % 2 == 0, 0.6);
            c.text(300, 230, "1:0" + std::to_string(f % 10) + ".00" + std::to_string(f % 7),
                   Font::J12, colors::magenta, HAlign::Right, VAlign::Bottom);
            c.gauge(10, 160, 110, 170, f * 4.0, FillFrom::Left, colors::red, colors::green);
            // Present only in frames 5, 11, 17 and 23, so in the frame after, its old place must
            // be repainted though nothing is drawn there now.
            if (f % 6 == 5) c.text(160, 90, "Go", Font::J12, colors::white, HAlign::Center, VAlign::Middle, 180);
            Canvas o(over);
            if (f >= 8 && f < 14) o.rect(100 + f, 40, 220, 80, colors::black, true, 0.5);
            // The second list is passed for frames 8 to 13 only, so frame 14 has to restore what
            // it darkened.
            const DrawList* shown = f >= 8 && f < 14 ? &over : nullptr;
            // Taken before rendering, as the same surface is about to be drawn on.
            std::memcpy(before.data(), target->pixels, before.size());
            ASSERT_TRUE(r.renderFrame(base, shown)) << "frame " << f;
            // SDL may queue its drawing; without the flush the pixels read below could be out of
            // date.
            SDL_RenderFlush(renderer);

            SDL_Surface* afresh = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_Renderer* plain = SDL_CreateSoftwareRenderer(afresh);
            {
                Rasterizer once(plain, sprites, fonts());
                once.renderFrame(base, shown);
                SDL_RenderFlush(plain);
            }
            const auto* got = static_cast<const Uint8*>(target->pixels);
            const bool same = std::memcmp(got, afresh->pixels, before.size()) == 0;
            // Freed before the assertion, which leaves the test at once when it fails.
            SDL_DestroyRenderer(plain);
            SDL_FreeSurface(afresh);
            ASSERT_TRUE(same) << "frame " << f;
            // A whole redraw may change any pixel, so there is no promise about the rest to check.
            if (r.damageWhole()) continue;
            ++partial;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    SDL_Point p{x, y};
                    bool named = false;
                    // The rectangles may overlap; a pixel is named if at least one holds it.
                    for (const SDL_Rect& d : r.damage()) named = named || SDL_PointInRect(&p, &d);
                    const std::size_t i = static_cast<std::size_t>((y * W + x) * 4);
                    if (!named) {
                        ASSERT_EQ(std::memcmp(got + i, before.data() + i, 4), 0)
                            << "frame " << f << " changed " << x << "," << y << " unnamed";
                    }
                }
        }
    }
    // All but the first two (no layer yet, then the layer made) were partial.
    EXPECT_EQ(partial, 22);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST_F(RasterizerTest, TextBoxSitsOnItsAnchor) {
    frame(800, 600);
    int w = 0, h = 0;
    fonts().measure(Font::J24, "HEH", w, h);
    // H and E touch their cell's top and left; the face leaves one pixel of
    // its grid free on the right and bottom.
    const int px = FontCache::pixelSize(Font::J24) / 8;
    struct Case {
        HAlign h;
        VAlign v;
        // Left and top add nothing, centre and middle step back by half the box, right and bottom
        // by all of it, so the anchor sits just past the box's last column and row.
        int left, top;  // box corner relative to the anchor
    } cases[] = {
        {HAlign::Left, VAlign::Top, 0, 0},
        {HAlign::Center, VAlign::Top, -w / 2, 0},
        {HAlign::Center, VAlign::Middle, -w / 2, -h / 2},
        {HAlign::Right, VAlign::Bottom, -w, -h},
    };
    for (const Case& c : cases) {
        canvas.text(400, 300, "HEH", Font::J24, colors::magenta, c.h, c.v);
        SDL_Surface* s = draw();
        Ink got = ink(s);
        // Letters don't fill their box, so only the extent is compared.
        got.count = 0;
        EXPECT_EQ(got, (Ink{400 + c.left, 300 + c.top, w - px, h - px, 0}))
            << int(c.h) << "," << int(c.v);
        EXPECT_EQ(at(s, got.x, got.y), colors::magenta);
    }
}

TEST_F(RasterizerTest, HalfTurnedTextIsThePointReflection) {
    frame(800, 600);
    canvas.text(400, 300, "Ag2", Font::J24, colors::white, HAlign::Left, VAlign::Top);
    // Kept as flags because the second draw() may reuse the surface.
    std::vector<bool> upright;
    SDL_Surface* s = draw();
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) upright.push_back(lit(s, x, y));

    canvas.text(400, 300, "Ag2", Font::J24, colors::white, HAlign::Left, VAlign::Top, 180);
    s = draw();
    int mismatches = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Turning about the edge between pixels 399 and 400 sends pixel x to 799 - x, so 400
            // and 399 change places. Without the - 1 the reflection would be a pixel off.
            int rx = 2 * 400 - 1 - x, ry = 2 * 300 - 1 - y;
            bool want = rx >= 0 && ry >= 0 && rx < s->w && ry < s->h &&
                        upright[static_cast<std::size_t>(ry) * s->w + rx];
            mismatches += want != lit(s, x, y);
        }
    EXPECT_EQ(mismatches, 0);
    // Two blank frames would match as well, so some ink must be there.
    EXPECT_GT(ink(s).count, 0);
}

TEST_F(RasterizerTest, ScreenshotStretchesToTheDisplay) {
    frame(8, 8);
    // Pixels 0 to 3 are four wide; doubled from 8 to 16 they make the 8 x 8 square, 64 pixels,
    // expected below.
    canvas.rect(0, 0, 3, 3, colors::red);
    std::string file = ::testing::TempDir() + "kav_shot.png", error;
    ASSERT_TRUE(shots.savePng(list, 16, 16, file, &error)) << error;
    SDL_Surface* loaded = test::loadPng(file.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    // The loader's format may differ, and ink() reads RGBA32 only.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(png->w, 16);
    EXPECT_EQ(png->h, 16);
    EXPECT_EQ(ink(png), (Ink{0, 0, 8, 8, 64}));
    SDL_FreeSurface(png);
    std::remove(file.c_str());

    // A path that cannot be written must fail, with the path named in the error.
    EXPECT_FALSE(renderToPng(list, sprites, fonts(), 16, 16, "/nonexistent-dir/x.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

TEST(FontCache, LongestLinesFitTheCanvas) {
    struct Case {
        Font font;
        const char* text;
    } cases[] = {
        {Font::J18, "Slide the yellow bar to change power."},
        {Font::J18, "Discus must land within white lines."},
        {Font::J18, "Next False Start Will Disqualify"},
        {Font::J24, "Waiting For Other Player"},
        {Font::J24, "Your best throw was 99.99M"},
        {Font::J36, "Loading..."},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        fonts().measure(c.font, c.text, w, h);
        EXPECT_GT(h, 0) << c.text;
        EXPECT_GT(w, 0) << c.text;
        // 800 is the canvas width; a wider line would lose its ends.
        EXPECT_LE(w, 800) << fontName(c.font) << ": " << c.text;
    }
}

TEST(FontCache, TextTexturesAreReusedAndBounded) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    FontCache& f = fonts();

    TextTexture first = f.texture(r, Font::J30, "12:34");
    ASSERT_NE(first.texture, nullptr);
    // The same font and text must return the very same texture, not an equal one made anew.
    EXPECT_EQ(f.texture(r, Font::J30, "12:34").texture, first.texture);
    int w = 0, h = 0;
    f.measure(Font::J30, "12:34", w, h);
    EXPECT_EQ(w, first.w);
    EXPECT_EQ(h, first.h);

    // A text that changes every frame, of letters the atlas lacks.
    for (int i = 0; i < int(FontCache::kTextureLimit) + 100; ++i)
        f.texture(r, Font::J12, "Lap " + std::to_string(i));
    // Every "Lap" text is different, 100 more than the limit, so the older ones must have been
    // dropped to stay at it.
    EXPECT_EQ(f.textureCount(), FontCache::kTextureLimit);

    // The cache outlives this renderer, and SDL destroys a renderer's textures along with it, so
    // the cache has to let go of them first.
    f.releaseTextures(r);
    EXPECT_EQ(f.textureCount(), 0u);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
}

// Numbers put together from the atlas land on the very bytes of the face's
// own render, scaled as an inset camera scales them; a clock that changes
// every frame keeps reusing the same few textures.
TEST(FontCache, ComposedNumbersMatchTheFacesRender) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 640, 200, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    FontCache& f = fonts();
    // Opened at the cache's own pixel size for J18, so that the two renders can match byte for
    // byte.
    TTF_Font* face = TTF_OpenFont(fontPath().c_str(), FontCache::pixelSize(Font::J18));
    ASSERT_NE(face, nullptr);
    TTF_SetFontHinting(face, TTF_HINTING_MONO);
    // Draws one texture, tinted and scaled, on a coloured ground and copies out the whole surface.
    // The ground shows wrong alpha that black would hide, and x = -7 cuts the text at the left
    // edge, so clipping is compared too.
    auto pixels = [&](SDL_Texture* t, int w, int h, double k) {
        SDL_SetRenderDrawColor(r, 20, 90, 40, 255);
        SDL_RenderClear(r);
        SDL_SetTextureColorMod(t, 255, 200, 0);
        SDL_Rect dst{-7, 11, static_cast<int>(w * k), static_cast<int>(h * k)};
        SDL_RenderCopy(r, t, nullptr, &dst);
        const auto* p = static_cast<const Uint8*>(s->pixels);
        return std::vector<Uint8>(p, p + s->pitch * s->h);
    };
    for (const char* text : {"12.34M", " 70%", "3:59.04", "-8'\""}) {
        TextTexture mine = f.texture(r, Font::J18, text);
        ASSERT_NE(mine.texture, nullptr) << text;
        SDL_Surface* own = TTF_RenderUTF8_Blended(face, text, SDL_Color{255, 255, 255, 255});
        ASSERT_NE(own, nullptr);
        SDL_Texture* theirs = SDL_CreateTextureFromSurface(r, own);
        // Blending and scaling are set by hand so that the textures differ only in how their
        // pixels were made.
        SDL_SetTextureBlendMode(theirs, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(theirs, SDL_ScaleModeNearest);
        EXPECT_EQ(mine.w, own->w) << text;
        EXPECT_EQ(mine.h, own->h) << text;
        // The broken scales matter: at 1.5625 and 3.5 the size is cut to whole pixels, and one
        // column out of place would show.
        for (double k : {1.0, 1.5625, 3.5})
            EXPECT_TRUE(pixels(mine.texture, mine.w, mine.h, k) == pixels(theirs, own->w, own->h, k))
                << text << " at " << k;
        SDL_DestroyTexture(theirs);
        SDL_FreeSurface(own);
    }
    // The loop asks for 90 different texts, 10% to 99%, so a count that stays put shows that none
    // of them took a texture of its own.
    std::size_t before = f.textureCount();
    for (int i = 0; i < 200; ++i)
        EXPECT_NE(f.texture(r, Font::J18, std::to_string(10 + i % 90) + "%").texture, nullptr);
    EXPECT_EQ(f.textureCount(), before);  // nothing from the recently-used window
    TTF_CloseFont(face);
    f.releaseTextures(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
}

// Every build lays a text out one glyph per letter: where a shaping SDL_ttf
// would join f and i (or l) into one ligature glyph, the text is as wide as
// its letters, and drawn as the unjoined pieces side by side.
TEST(FontCache, LettersAreNeverJoinedIntoLigatures) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    FontCache& f = fonts();
    int letter = 0, h = 0;
    // The face gives each letter the same width, so one D measures them all: "ffi" must be three
    // of it, where a joined glyph would be narrower.
    f.measure(Font::J18, "D", letter, h);
    for (const char* text : {"You Have Been Disqualified", "fl", "ffi", "fifl"}) {
        int w = 0;
        f.measure(Font::J18, text, w, h);
        EXPECT_EQ(w, letter * static_cast<int>(std::strlen(text))) << text;
        TextTexture t = f.texture(r, Font::J18, text);
        ASSERT_NE(t.texture, nullptr) << text;
        EXPECT_EQ(t.w, w) << text;
    }
    // Released here because this renderer ends now and the second half makes another.
    f.releaseTextures(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);

    // And the pixels are the letters' own, side by side.
    s = SDL_CreateRGBSurfaceWithFormat(0, 120, 32, 32, SDL_PIXELFORMAT_RGBA32);
    r = SDL_CreateSoftwareRenderer(s);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    // Lays the parts out from the left, each starting where the last one's texture ends, and
    // returns a copy of the surface, so two calls can be compared although they share it.
    auto draw = [&](std::initializer_list<const char*> parts) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        int x = 0;
        for (const char* part : parts) {
            TextTexture t = f.texture(r, Font::J18, part);
            SDL_Rect dst{x, 4, t.w, t.h};
            SDL_RenderCopy(r, t.texture, nullptr, &dst);
            x += t.w;
        }
        const auto* p = static_cast<const Uint8*>(s->pixels);
        return std::vector<Uint8>(p, p + s->pitch * s->h);
    };
    // Drawn whole and letter by letter, the bytes must agree; a ligature of the right width would
    // pass the measuring above but not this.
    EXPECT_TRUE(draw({"fi"}) == draw({"f", "i"}));
    EXPECT_TRUE(draw({"ffl"}) == draw({"f", "f", "l"}));
    f.releaseTextures(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
}

TEST(FontCache, MissingFaceThrowsNamingTheFile) {
    try {
        // The constructor itself must throw. The next line is reached only if it did not, and an
        // exception of an unrelated type passes the handler by and fails the test too.
        FontCache f("/nonexistent/face.ttf");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/face.ttf"), std::string::npos);
    }
}

}  // namespace
}  // namespace kav
