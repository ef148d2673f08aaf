// The answers every build must give alike: the game's own maths and number
// text over a fixed grid of inputs, folded into one hash. The same source is
// compiled for the web and for Windows (tools/cross-check.sh) and checked
// against the desktop's, so it uses nothing but the portable layer.
#pragma once

#include <cstdint>

namespace kav {

struct PortableGolden {
    std::uint64_t maths = 0;
    std::uint64_t text = 0;
};

PortableGolden portableGolden();

}  // namespace kav
