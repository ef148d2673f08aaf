/*
 * Holds an opaque 8-bit colour, white unless set, with a palette of named values and a blend
 * between two colours.
 */
#pragma once

#include <cstdint>

namespace kav {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255;
    friend bool operator==(Color, Color) = default;
};

namespace colors {
inline constexpr Color white{255, 255, 255};
inline constexpr Color black{0, 0, 0};
inline constexpr Color cyan{0, 255, 255};
inline constexpr Color magenta{255, 0, 255};
inline constexpr Color yellow{255, 255, 0};
inline constexpr Color green{0, 255, 0};
inline constexpr Color red{255, 0, 0};
inline constexpr Color blue{0, 0, 255};
inline constexpr Color brown{96, 42, 0};
inline constexpr Color purple{128, 0, 128};
inline constexpr Color darkGreen{0, 128, 0};
inline constexpr Color lightGrey{192, 192, 192};
}  // namespace colors

// Linear blend from a to b; t in [0, 1].
inline Color mix(Color a, Color b, double t) {
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    auto ch = [t](std::uint8_t p, std::uint8_t q) {
        // The difference is taken as an int, so a falling channel works too. Adding 0.5 before the
        // cast rounds to nearest: 0 to 255 at t = 0.5 gives 127.5, stored as 128.
        return static_cast<std::uint8_t>(p + (q - p) * t + 0.5);
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

}  // namespace kav
