#include "portable_golden.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// The web's and Windows' builds of the same grid must give these same hashes
// (tools/cross-check.sh); a change here changes replays on every build.
TEST(PortableGolden, MathsAndNumberTextGiveTheSameBitsOnEveryBuild) {
    const PortableGolden g = portableGolden();
    EXPECT_EQ(g.maths, 0xeaedfeda9eeab8b2ull);
    EXPECT_EQ(g.text, 0x630e50032a7bb366ull);
}

}  // namespace
}  // namespace kav
