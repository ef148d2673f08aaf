// Prints the portable layer's golden hashes, for builds that run no tests.
#include <cstdio>

#include "portable_golden.h"

int main() {
    const kav::PortableGolden g = kav::portableGolden();
    std::printf("maths %016llx\ntext %016llx\n", static_cast<unsigned long long>(g.maths),
                static_cast<unsigned long long>(g.text));
    return 0;
}
