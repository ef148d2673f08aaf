#include "platform/gfx/frame_scale.h"

#include "support/box_average.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace kav {
namespace {

using test::Rgba;

ConstPixelRows in(const Rgba& im) { return {im.px.data(), im.w, im.h, static_cast<std::ptrdiff_t>(im.w) * 4}; }
PixelRows out(Rgba& im) { return {im.px.data(), im.w, im.h, static_cast<std::ptrdiff_t>(im.w) * 4}; }

Rgba noise(int w, int h, unsigned seed) {
    Rgba im(w, h);
    std::mt19937 rng(seed);
    for (std::uint8_t& b : im.px) b = static_cast<std::uint8_t>(rng());
    return im;
}

// Against the plain averaging: within one step of 255 everywhere (the weights
// are kept to 1/4096), exact where every weight is. Each case runs twice
// through one scaler, the plans kept from the first time.
TEST(FrameScaler, AveragesAsThePlainReferenceDoes) {
    struct Case {
        int sw, sh, dw, dh;
        bool exact;  // the coverage fractions are whole 1/4096ths
    } const cases[] = {
        {8, 8, 4, 4, true},         // halved
        {16, 12, 4, 3, true},       // quartered
        {7, 5, 3, 2, false},        // odd fractions both ways
        {100, 160, 81, 129, false},  // a window of about 0.8 of the canvas
        {100, 160, 56, 90, false},  // about 0.56
        {9, 1, 2, 1, false},        // one row, shrunk across only
        {3, 7, 3, 2, false},        // across one to one, down shrunk
        {5, 3, 64, 2, false},       // across enlarged (nearest), down shrunk
        {30, 4, 7, 9, false},       // across shrunk, down enlarged
        {40, 40, 3, 3, false},      // to under a tenth: many taps
        {6, 6, 6, 6, true},         // one to one: a copy
        {5, 4, 12, 9, true},        // enlarged both ways: SDL's nearest picks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
        const Rgba src = noise(c.sw, c.sh, static_cast<unsigned>(c.sw * 131 + c.dw));
        const Rgba want = test::referenceScale(src, c.dw, c.dh);
        FrameScaler scaler;
        for (int pass = 0; pass < 2; ++pass) {
            Rgba got(c.dw, c.dh);
            scaler.scale(in(src), out(got));
            EXPECT_LE(test::worstDifference(got, want), c.exact ? 0 : 1);
        }
    }
}

// A flat colour stays exactly that colour however it is shrunk: the weights
// of every output pixel add up to exactly one.
TEST(FrameScaler, FlatColourStaysExact) {
    for (auto [sw, sh, dw, dh] : {std::array{800, 1280, 645, 1032}, std::array{800, 1280, 450, 720},
                                  std::array{801, 3, 13, 2}}) {
        Rgba src(sw, sh);
        for (std::size_t i = 0; i < src.px.size(); ++i)
            src.px[i] = static_cast<std::uint8_t>(i % 4 == 0 ? 255 : i % 4 == 1 ? 7 : i % 4 == 2 ? 128 : 0);
        Rgba got(dw, dh);
        FrameScaler().scale(in(src), out(got));
        for (std::size_t i = 0; i < got.px.size(); ++i)
            ASSERT_EQ(got.px[i], src.px[i % 4]) << sw << "x" << sh << " to " << dw << "x" << dh;
    }
}

// What the averaging mends: shrunk by picking pixels, a row or column of
// the pixel font one pixel thick could vanish outright. Averaged, every canvas
// row and column lit alone still shows at no less than about a third of its
// brightness (a display pixel covers 1.24 canvas pixels and a lit one may be
// split between two). The canvas's 800 x 1280 into a 645 x 1032 window, down
// a strip of it and across one.
TEST(FrameScaler, NoRowOrColumnVanishes) {
    struct Strip {
        int sw, sh, dw, dh;
        bool rows;
    } const strips[] = {{6, 1280, 5, 1032, true}, {800, 6, 645, 5, false}};
    for (const Strip& st : strips) {
        FrameScaler scaler;
        Rgba src(st.sw, st.sh), got(st.dw, st.dh);
        const int lines = st.rows ? st.sh : st.sw;
        for (int l = 0; l < lines; ++l) {
            std::fill(src.px.begin(), src.px.end(), 0);
            for (int k = 0; k < (st.rows ? st.sw : st.sh); ++k)
                (st.rows ? src.at(k, l, 1) : src.at(l, k, 1)) = 255;
            scaler.scale(in(src), out(got));
            ASSERT_GE(*std::max_element(got.px.begin(), got.px.end()), 100)
                << (st.rows ? "row " : "column ") << l;
        }
    }
}

}  // namespace
}  // namespace kav
