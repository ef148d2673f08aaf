// The settings file refuses field records beyond what the fields can measure:
// those bounds must stay above every distance the fields really give.
#include <gtest/gtest.h>

#include <cmath>

#include "field/discus_art.h"
#include "field/longjump_art.h"
#include "state/records.h"

namespace kav {
namespace {

TEST(FieldRecordBounds, NoPointOfTheSectorMeasuresBeyondTheDiscusBound) {
    double farthest = 0;
    // The legal sector's shape covers the field picture's square and no more.
    const int left = static_cast<int>(discus::kFieldAt.x), top = static_cast<int>(discus::kFieldAt.y);
    for (int py = top; py < top + discus::kFieldSize; ++py)
        for (int px = left; px < left + discus::kFieldSize; ++px)
            if (discus::inSector(px, py))
                farthest = std::max(farthest, std::hypot(px - discus::kCentre.x,
                                                         py - discus::kCentre.y));
    ASSERT_GT(farthest, 0);
    double metres = (farthest - discus::kRimOuter) / discus::kPixelsPerMetre;
    EXPECT_LT(metres, kMaxDiscusDistance);
    EXPECT_GT(metres, 0.9 * kMaxDiscusDistance) << "the bound should follow the field";
}

TEST(FieldRecordBounds, TheEndOfThePitMeasuresWithinTheLongJumpBound) {
    double metres = (longjump::kPitEnd - longjump::kBoard) / longjump::kPixelsPerMetre;
    EXPECT_LT(metres, kMaxLongJumpDistance);
    EXPECT_GT(metres, 0.9 * kMaxLongJumpDistance);
}

}  // namespace
}  // namespace kav
