#include "platform/sdl/stretch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace kav {
namespace {

SDL_Surface* surface(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
}

// Every pixel different, so a column or row taken from the wrong place shows.
void fillDistinct(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) row[x] = static_cast<std::uint32_t>(y * 4096 + x);
    }
}

struct Case {
    int srcW, srcH, winW, winH;
    SDL_Rect to;
};

// Where no axis shrinks, the same pixels as SDL's own nearest stretch; where
// one does, the frame scaler's average. Either on the same places, and
// nothing outside the rectangle touched.
TEST(Stretcher, PutsTheScaledFrameInItsPlace) {
    const Case cases[] = {
        {800, 1280, 1000, 1600, {0, 0, 1000, 1600}},   // up
        {800, 1280, 675, 1081, {0, 0, 675, 1080}},     // a spare row below
        {800, 1280, 800, 1280, {0, 0, 800, 1280}},     // one to one
        {7, 5, 64, 13, {3, 1, 61, 12}},                // tiny and lopsided
        {800, 1280, 450, 720, {0, 0, 450, 720}},       // down
        {800, 1280, 900, 700, {231, 0, 437, 700}},     // letterboxed, odd sizes
        {7, 5, 64, 3, {3, 1, 61, 2}},                  // across up, down shrunk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcW << "x" << c.srcH << " into " << c.to.w << "x"
                                        << c.to.h << "+" << c.to.x << "+" << c.to.y);
        SDL_Surface* src = surface(c.srcW, c.srcH);
        SDL_Surface* ours = surface(c.winW, c.winH);
        SDL_Surface* want = surface(c.winW, c.winH);
        ASSERT_TRUE(src && ours && want);
        fillDistinct(src);
        SDL_FillRect(ours, nullptr, 0xABCDEF);
        SDL_FillRect(want, nullptr, 0xABCDEF);
        if (c.to.w >= c.srcW && c.to.h >= c.srcH) {
            SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
            SDL_Rect to = c.to;
            ASSERT_EQ(SDL_BlitScaled(src, nullptr, want, &to), 0) << SDL_GetError();
        } else {
            FrameScaler().scale(
                {static_cast<const std::uint8_t*>(src->pixels), src->w, src->h, src->pitch},
                {static_cast<std::uint8_t*>(want->pixels) + c.to.y * want->pitch + c.to.x * 4,
                 c.to.w, c.to.h, want->pitch});
        }
        Stretcher s;
        s.stretch(*src, *ours, c.to);
        s.stretch(*src, *ours, c.to);  // the plans kept from the first time
        for (int y = 0; y < c.winH; ++y)
            ASSERT_EQ(std::memcmp(static_cast<std::uint8_t*>(ours->pixels) + y * ours->pitch,
                                  static_cast<std::uint8_t*>(want->pixels) + y * want->pitch,
                                  static_cast<std::size_t>(c.winW) * 4),
                      0)
                << "row " << y;
        SDL_FreeSurface(src);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(want);
    }
}

}  // namespace
}  // namespace kav
