/*
 * Draws the overlays onto the game's frame and decides which presses they take. Each keeps its own
 * shown state and draws nothing while hidden, so draw can be called unconditionally; a hidden one
 * also declines presses. The layout uses fixed canvas coordinates centred on x 400, except for the
 * banner, whose place and size arrive in display pixels and are converted through OverlayFrame.
 * Player names pass through shownName before they reach the canvas, while scores arrive as
 * finished text.
 */
#include "platform/sdl/service_overlays.h"

#include <cmath>
#include <cstdio>

namespace kav {

namespace {

constexpr Color kBrown = colors::brown;
constexpr Color kPanel{24, 12, 0};

// Reaches one pixel past each visible edge, so that fractional edges of the fitted view leave no
// sliver of the game showing.
void cover(Canvas& c, const OverlayFrame& f, Color color) {
    c.rect(f.left() - 1, -1, f.right() + 1, f.bottom() + 1, color);
}

void frameRect(Canvas& c, double l, double t, double r, double b, double w, Color color) {
    c.line(l, t, r, t, w, color);
    c.line(l, b, r, b, w, color);
    c.line(l, t, l, b, w, color);
    c.line(r, t, r, b, w, color);
}

}  // namespace

std::string scoreText(double score, ScoreFormat format) {
    char buf[64];
    // Rounded to whole units before splitting, so a carry reaches every field: 59999.6 on the race
    // clock becomes 60000 and prints 1:00.000, never 0:60.000.
    long long v = std::llround(score);
    switch (format) {
        // Times are in thousandths of a second and distances in hundredths of a metre: 9580 gives
        // 9.580S, 83456 gives 1:23.456 and 895 gives 8.95M.
        case ScoreFormat::Seconds:
            std::snprintf(buf, sizeof buf, "%lld.%03lldS", v / 1000, v % 1000);
            break;
        case ScoreFormat::RaceClock:
            std::snprintf(buf, sizeof buf, "%lld:%02lld.%03lld", v / 60000, v / 1000 % 60, v % 1000);
            break;
        case ScoreFormat::Metres:
            std::snprintf(buf, sizeof buf, "%lld.%02lldM", v / 100, v % 100);
            break;
    }
    return buf;
}

std::string shownName(const std::string& name, std::size_t limit) {
    std::string out;
    for (unsigned char ch : name) {
        if (out.size() == limit) break;
        // The lead byte of a UTF-8 sequence has already become one question mark, so an accented
        // letter of two bytes counts once towards the limit.
        if (ch >= 0x80 && ch < 0xC0) continue;  // the rest of a character already replaced
        out += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?';
    }
    return out.empty() ? "Player" : out;
}

void LeaderboardScreen::open(std::string player, std::vector<BoardView> boards) {
    player_ = std::move(player);
    boards_ = std::move(boards);
    open_ = true;
}

bool LeaderboardScreen::press() {
    if (!open_) return false;
    open_ = false;
    return true;
}

void LeaderboardScreen::draw(Canvas& c, const OverlayFrame& f) const {
    if (!open_) return;
    cover(c, f, colors::black);
    c.text(400, 90, "Leaderboards", Font::J30, colors::white, HAlign::Center, VAlign::Middle);
    c.text(400, 150, "Signed in as " + shownName(player_, 16), Font::J18, colors::cyan,
           HAlign::Center, VAlign::Middle);
    // Two columns by two rows: board 3 has its centre at x 600 and its top at 700. Boards after
    // the fourth are not drawn.
    for (std::size_t b = 0; b < boards_.size() && b < 4; ++b) {
        const BoardView& board = boards_[b];
        double cx = b % 2 ? 600 : 200;
        double top = b < 2 ? 200 : 700;
        c.rect(cx - 190, top, cx + 190, top + 470, kPanel);
        frameRect(c, cx - 190, top, cx + 190, top + 470, 5, kBrown);
        c.text(cx, top + 40, board.title, Font::J18, colors::white, HAlign::Center,
               VAlign::Middle);
        if (board.rows.empty())
            c.text(cx, top + 250, "-", Font::J18, colors::yellow, HAlign::Center, VAlign::Middle);
        for (std::size_t i = 0; i < board.rows.size() && i < 10; ++i) {
            // 18 px a character: rank, 8 of the name, up to 9 of the score.
            double y = top + 90 + 38 * static_cast<double>(i);
            // The columns just fit: 8 name characters from cx - 128 end at cx + 16, where a
            // 9-character score ending at cx + 178 begins. A longer score would run into the name.
            c.text(cx - 140, y, std::to_string(i + 1), Font::J18, colors::white, HAlign::Right,
                   VAlign::Middle);
            c.text(cx - 128, y, shownName(board.rows[i].name, 8), Font::J18, colors::white,
                   HAlign::Left, VAlign::Middle);
            c.text(cx + 178, y, board.rows[i].score, Font::J18, colors::yellow, HAlign::Right,
                   VAlign::Middle);
        }
    }
    c.text(400, 1235, "Tap to close", Font::J18, colors::white, HAlign::Center, VAlign::Middle);
}

void SignInNotice::draw(Canvas& c) const {
    // Drawing uses up none of the notice's time; frameShown does the counting.
    if (framesLeft_ <= 0) return;
    c.rect(130, 30, 670, 110, kPanel);
    frameRect(c, 130, 30, 670, 110, 5, kBrown);
    c.text(400, 70, "Signed in as " + shownName(player_, 16), Font::J18, colors::cyan,
           HAlign::Center, VAlign::Middle);
}

// Leaves the position alone, so move may come before or after it.
void HouseBanner::add(double w, double h) {
    shown_ = true;
    w_ = w;
    h_ = h;
}

bool HouseBanner::press(double cx, double cy, const OverlayFrame& f) const {
    if (!shown_) return false;
    // The strip is kept in display pixels and the press comes in canvas ones. The right and bottom
    // edges are exclusive, matching the last pixel that draw fills.
    return cx >= f.canvasX(x_) && cx < f.canvasX(x_ + w_) && cy >= f.canvasY(y_) &&
           cy < f.canvasY(y_ + h_);
}

void HouseBanner::draw(Canvas& c, const OverlayFrame& f) const {
    if (!shown_) return;
    double l = f.canvasX(x_), t = f.canvasY(y_), r = f.canvasX(x_ + w_) - 1,
           b = f.canvasY(y_ + h_) - 1;
    // The text grows with the strip as the canvas shows it: a display smaller
    // than the canvas shows a strip taller than 50 canvas pixels.
    double k = (b - t + 1) / 50;
    // A 50-pixel strip on a display half the canvas's size covers 100 canvas pixels, so k is 2 and
    // the largest font is used; at equal scale k is 1 and the smallest is.
    Font font = k < 1.4 ? Font::J12 : k < 1.8 ? Font::J18 : Font::J24;
    c.rect(l, t, r, b, kBrown);
    frameRect(c, l + 1, t + 1, r - 1, b - 1, 2 * k, colors::yellow);
    c.rect(l + 4 * k, t + 4 * k, l + 30 * k, t + 20 * k, colors::yellow);
    c.text(l + 17 * k, t + 12 * k, "Ad", font, kBrown, HAlign::Center, VAlign::Middle);
    // Shifted right to centre the text in the space beside the badge, which ends at l + 30 * k.
    c.text((l + r) / 2 + 14 * k, (t + b) / 2, text_, font, colors::white, HAlign::Center,
           VAlign::Middle);
}

bool HouseCard::press(double cx, double cy) {
    if (!shown_) return false;
    // The reach is twice the drawn mark's half-width, so a press at (640, 250) closes the card
    // although it falls outside the box. The closing press is still reported as taken.
    if (std::abs(cx - kCloseX) <= kCloseReach && std::abs(cy - kCloseY) <= kCloseReach)
        shown_ = false;
    return true;
}

void HouseCard::draw(Canvas& c, const OverlayFrame& f) const {
    if (!shown_) return;
    cover(c, f, colors::black);
    c.rect(60, 120, 740, 1160, kPanel);
    frameRect(c, 60, 120, 740, 1160, 8, kBrown);
    c.rect(84, 144, 140, 176, colors::yellow);
    c.text(112, 160, "Ad", Font::J18, kBrown, HAlign::Center, VAlign::Middle);
    // The close mark: a white box with a cross.
    const double m = 30;
    frameRect(c, kCloseX - m, kCloseY - m, kCloseX + m, kCloseY + m, 4, colors::white);
    c.line(kCloseX - 16, kCloseY - 16, kCloseX + 16, kCloseY + 16, 6, colors::white);
    c.line(kCloseX - 16, kCloseY + 16, kCloseX + 16, kCloseY - 16, 6, colors::white);
    c.text(400, 340, text_.title, Font::J36, colors::white, HAlign::Center, VAlign::Middle);
    const Color tones[2] = {colors::cyan, colors::magenta};
    // Seven lines fit above the action: the seventh lands at y 960, the action at 1060.
    for (std::size_t i = 0; i < text_.lines.size(); ++i)
        c.text(400, 480 + 80 * static_cast<double>(i), text_.lines[i], Font::J24, tones[i % 2],
               HAlign::Center, VAlign::Middle);
    c.text(400, 1060, text_.action, Font::J24, colors::yellow, HAlign::Center, VAlign::Middle);
}

}  // namespace kav
