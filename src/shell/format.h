// How the game writes numbers on screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kav {

// The value rounded to the nearest at its last decimal (halves away from zero),
// with that many decimals (no point when decimals is 0), left-padded with spaces
// to at least `places` digits before the point.
std::string formatNumber(double value, int places, int decimals);

// Milliseconds as seconds with three decimals. The count is rounded to whole
// milliseconds first, so a carry reaches the seconds and never shows 1000 ms.
std::string secondsText(double ms, int places);

// Milliseconds as minutes:seconds.milliseconds, whole hours dropped, seconds
// always two digits and milliseconds three. Rounded to whole milliseconds
// before the split, so 59999.6 reads 1:00.000.
std::string raceTimeText(double ms);

// A plain whole number, as attempt numbers are written.
std::string plainNumber(double value);

// A short text put together on the stack, for the texts a screen builds every
// frame: `c.text(x, y, TextBuilder() << "Record: " << metres(r), ...)`. What
// goes past its room is cut off.
class TextBuilder {
public:
    TextBuilder& operator<<(std::string_view s) {
        std::size_t n = s.size() < sizeof buf_ - size_ ? s.size() : sizeof buf_ - size_;
        s.copy(buf_ + size_, n);
        size_ += n;
        return *this;
    }
    std::string_view view() const { return {buf_, size_}; }
    operator std::string_view() const { return view(); }

private:
    char buf_[120];
    std::size_t size_ = 0;
};

}  // namespace kav
