// The frame scaled to the display, over plain buffers of 32-bit pixels, for
// every build. Along an axis that shrinks, a display pixel shows the area
// average of the frame pixels it covers (a box filter), so a one-pixel stroke
// of the pixel font fades a little instead of vanishing; along an axis that
// grows or stays, it shows the nearest frame pixel, the very pixels SDL's own
// stretch picks, so enlarging stays sharp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kav {

// Four bytes a pixel; each byte is averaged alike, whatever the channel order.
struct PixelRows {
    std::uint8_t* pixels = nullptr;
    int w = 0, h = 0;
    std::ptrdiff_t pitch = 0;  // bytes from one row to the next
};

struct ConstPixelRows {
    const std::uint8_t* pixels = nullptr;
    int w = 0, h = 0;
    std::ptrdiff_t pitch = 0;
};

// Weights are in units of 1/kScaleOne: each output pixel's weights along an
// axis add up to exactly one, so a flat colour stays exactly that colour.
// Each is under one (an output pixel of a shrink covers more than any one
// input pixel), so 16 bits hold it.
inline constexpr std::uint32_t kScaleOne = 1u << 16;

// How an axis of `from` pixels maps onto `to`: each output pixel reads `taps`
// input pixels from `first`, with these weights (zero where it covers fewer);
// an axis that is not averaged reads the one pixel at `first`.
struct AxisTaps {
    int from = 0, to = 0;
    bool averaged = false;  // shrinking: area weights, else the nearest pixel
    int taps = 1;
    std::vector<int> first;              // per output pixel
    std::vector<std::uint16_t> weights;  // to * taps, when averaged
};

// The plan of an axis: exact coverage in integers (output pixel i covers
// [i * from, (i + 1) * from) where input pixel j covers [j * to, (j + 1) * to)),
// rounded to weights that keep their exact sum.
AxisTaps planAxis(int from, int to);

class FrameScaler {
public:
    // All of src into all of dst. Plans and the row buffer are kept while the
    // sizes stay, so a steady run allocates nothing.
    void scale(const ConstPixelRows& src, const PixelRows& dst);

private:
    void nearest(const ConstPixelRows& src, const PixelRows& dst);
    void averaged(const ConstPixelRows& src, const PixelRows& dst);
    template <int T>
    void across(const std::uint16_t* down, std::uint8_t* out, std::size_t m);
    void acrossAny(const std::uint16_t* down, std::uint8_t* out, std::size_t m);

    AxisTaps cols_, rows_;
    // Rows of 8.8 fixed-point channels: an input row weighted down the
    // column; what one tap across reads of it, in output order; that tap's
    // weights, one per channel (made with the plan); the sums across.
    std::vector<std::uint16_t> down_, gathered_, tapWeights_, across_;
};

}  // namespace kav
