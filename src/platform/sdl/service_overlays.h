// What the desktop's services show over the game: the leaderboard screen, the
// house banner and the house full-screen card. Each is drawn in canvas
// coordinates onto the game's own frame, in the game's look, and says which
// presses it takes so that those never reach the game beneath.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/draw_list.h"
#include "platform/host.h"
#include "platform/runtime/world.h"

namespace kav {

// How display pixels and the visible canvas meet, as the game fitted them.
struct OverlayFrame {
    ViewFit fit;
    DisplaySize display;
    double canvasX(double displayX) const { return fit.xpos + displayX * fit.vw / display.w; }
    double canvasY(double displayY) const { return displayY * fit.vh / display.h; }
    double left() const { return fit.xpos; }
    double right() const { return fit.xpos + fit.vw; }
    double bottom() const { return fit.vh; }
};

// A board as a service console defines it: races fastest first, field events
// longest first.
enum class ScoreFormat { Seconds, RaceClock, Metres };
std::string scoreText(double score, ScoreFormat format);

// Only what the pixel face can draw, at most `limit` characters.
std::string shownName(const std::string& name, std::size_t limit);

struct BoardView {
    std::string title;
    struct Row {
        std::string name, score;
    };
    std::vector<Row> rows;
};

class LeaderboardScreen {
public:
    void open(std::string player, std::vector<BoardView> boards);
    bool isOpen() const { return open_; }
    // Any press closes the screen; true when the screen took it.
    bool press();
    void close() { open_ = false; }
    void draw(Canvas& c, const OverlayFrame& f) const;

private:
    bool open_ = false;
    std::string player_;
    std::vector<BoardView> boards_;
};

// A short notice at the top after a sign-in, as the service's own welcome; it
// takes no presses.
class SignInNotice {
public:
    void show(std::string player) {
        player_ = std::move(player);
        framesLeft_ = kFrames;
    }
    bool shown() const { return framesLeft_ > 0; }
    void draw(Canvas& c) const;
    // Each frame the overlays are shown is one frame of its time.
    void frameShown() {
        if (framesLeft_ > 0) --framesLeft_;
    }
    static constexpr int kFrames = 150;

private:
    std::string player_;
    int framesLeft_ = 0;
};

// A strip of the size the service reports, where the game moved it.
class HouseBanner {
public:
    explicit HouseBanner(std::string text) : text_(std::move(text)) {}
    void add(double w, double h);
    void move(double x, double y) { x_ = x, y_ = y; }
    void remove() { shown_ = false; }
    bool shown() const { return shown_; }
    double width() const { return shown_ ? w_ : 0; }
    double height() const { return shown_ ? h_ : 0; }
    // A press on the strip belongs to the advert.
    bool press(double cx, double cy, const OverlayFrame& f) const;
    void draw(Canvas& c, const OverlayFrame& f) const;

private:
    std::string text_;
    bool shown_ = false;
    double x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};

struct HouseCardText {
    std::string title;
    std::vector<std::string> lines;
    std::string action;
};

// The full-screen card: it takes every press while it stands, and one on its
// close mark dismisses it.
class HouseCard {
public:
    explicit HouseCard(HouseCardText text) : text_(std::move(text)) {}
    void show() { shown_ = true; }
    void close() { shown_ = false; }
    bool shown() const { return shown_; }
    bool press(double cx, double cy);
    void draw(Canvas& c, const OverlayFrame& f) const;

    // The close mark's centre on the canvas; presses within kCloseReach of it
    // on both axes close the card.
    static constexpr double kCloseX = 680, kCloseY = 200, kCloseReach = 60;

private:
    HouseCardText text_;
    bool shown_ = false;
};

}  // namespace kav
