/*
 * Stands in as the game's host, sound output and services, and moves the game only on command.
 * Touch commands just edit points_; nothing reaches the game until step() advances the clock,
 * copies the points into the world and runs a frame. What the game asks of its outputs is logged
 * in events_ with the frame number, and the view commands turn the current world into JSON. Fonts
 * and the offscreen renderer are built on first use.
 */
#include "platform/headless/automation.h"

#include "platform/gfx/fonts.h"
#include "platform/gfx/screenshot.h"
#include "platform/portable/utf8_path.h"
#include "platform/runtime/world.h"

namespace kav {

namespace {

std::string badPoint(int point) {
    return point < 0 || point >= kTouchPoints ? "touch point out of 0-4" : "";
}

}  // namespace

Automation::Automation(AutomationOptions options, const GameMaker& makeGame)
    : options_(std::move(options)) {
    // The game gets this object as its host while game_ is still null, so world() and game() work
    // only once makeGame has returned. Whatever start() logs carries frame 0.
    game_ = makeGame(*this);
    game_->start();
}

// Defined here because the header only forward-declares FontCache and OffscreenRenderer, and
// unique_ptr needs the whole type to delete one. Members go in reverse order, so the renderer is
// destroyed before the fonts it was given.
Automation::~Automation() = default;

FontCache& Automation::fonts() {
    // Built on the first draw() or screenshot(), so a run that uses neither needs no font path.
    if (!fonts_) fonts_ = std::make_unique<FontCache>(pathToUtf8(options_.fontPath));
    return *fonts_;
}

// The count goes up before use, so the first draw is number 1, as seededEntropy counts. setSeed()
// does not restart it: after two draws, a new seed begins with its third.
std::uint64_t Automation::entropy() {
    // A function of the seed and of how many reseeds came before.
    return seededEntropy(options_.seed, ++entropyDraws_);
}

std::string Automation::step(std::uint64_t n) {
    // Dividing the time left avoids the overflow that n * frameUs_ could meet. With 50000 us left
    // and frames of 16667 us the quotient is 2, so a step of 3 is refused before any frame runs.
    // frameUs_ is at least 1, so the division is defined.
    if (n > 0 && (kMaxClockUs - totalUs_) / frameUs_ < n)
        return "the clock would pass its limit of " + std::to_string(kMaxClockUs) +
               " us; at most " + std::to_string((kMaxClockUs - totalUs_) / frameUs_) +
               " more frames of " + std::to_string(frameUs_) + " us";
    World& w = world();
    for (std::uint64_t i = 0; i < n; ++i) {
        // Clock and count move before the frame runs, so the game sees the time at the frame's
        // end: 16 ms in the first default frame, whose events are logged as frame 1.
        totalUs_ += frameUs_;
        ++frames_;
        for (int p = 0; p < kTouchPoints; ++p)
            w.touches[p] = {points_[p].down, points_[p].pressed, points_[p].x, points_[p].y};
        // Only the last frame's list can be looked at.
        game_->frame(i + 1 == n ? FrameDraw::Drawn : FrameDraw::Skipped);
        // A press lasts for one frame. A tap is also lifted here, once the game has seen it down.
        for (PointState& p : points_) {
            p.pressed = false;
            if (p.releaseAfter) p.down = p.releaseAfter = false;
        }
    }
    return "";
}

std::string Automation::setFrameUs(std::uint64_t us) {
    if (us < 1 || us > kMaxFrameUs)
        return "frame duration out of range 1-" + std::to_string(kMaxFrameUs) + ", got " +
               std::to_string(us);
    frameUs_ = us;
    return "";
}

std::string Automation::touch(int point, double x, double y) {
    if (auto e = badPoint(point); !e.empty()) return e;
    // In order: down, pressed, releaseAfter, x, y. A touch therefore cancels the automatic lift of
    // a tap not yet stepped.
    points_[point] = {true, true, false, x, y};
    return "";
}

std::string Automation::drag(int point, double x, double y) {
    if (auto e = badPoint(point); !e.empty()) return e;
    if (!points_[point].down) return "touch point " + std::to_string(point) + " is not down";
    points_[point].x = x;
    points_[point].y = y;
    return "";
}

std::string Automation::release(int point) {
    if (auto e = badPoint(point); !e.empty()) return e;
    // A point pressed and released before the same frame still counts as
    // pressed in it.
    points_[point].down = false;
    points_[point].releaseAfter = false;
    return "";
}

// Takes over point 0, whatever it was doing. The game sees the tap in the next stepped frame, and
// the point is up after it.
void Automation::tap(double x, double y) { points_[0] = {true, true, true, x, y}; }

std::string Automation::tapOn(const std::string& kind, int n) {
    KindId k = world().kinds().find(kind);
    if (k == kNoKind) return "unknown kind '" + shown(kind) + "'";
    if (n < 0) return "entity index out of range";
    Entity* e = world().nth(k, n);
    if (!e) return "no active entity " + kind + " " + std::to_string(n);
    auto b = world().box(*e);
    if (!b) return kind + " has no collision box";
    // The box includes its right and bottom pixels, so the far edge lies one further. For left 10
    // and right 19 the middle is (10 + 19 + 1) / 2 = 15.
    tap((b->left + b->right + 1) / 2, (b->top + b->bottom + 1) / 2);
    return "";
}

Json Automation::header() {
    Json j;
    j["frame"] = frames_;
    return j;
}

Json Automation::state() { return stateJson(*game_, frames_, millis()); }

std::string Automation::entities(const std::string& kind, Json& out) {
    return entitiesJson(world(), frames_, kind, out);
}

Json Automation::draw() {
    Json out = header();
    out["draw"] = drawJson(world().drawList(), world().sprites(), fonts());
    return out;
}

Json Automation::events() {
    Json out = header();
    events_.take(out);
    return out;
}

Json Automation::cameras() {
    Json out = header();
    addCamerasJson(world(), display(), out);
    return out;
}

std::string Automation::screenshot(const std::string& file, Json& out) {
    // The file system would stop reading the name at the NUL.
    if (file.find('\0') != std::string::npos) return "the file name holds a NUL byte";
    std::string error;
    if (!offscreen_) offscreen_ = std::make_unique<OffscreenRenderer>(world().sprites(), fonts());
    if (!offscreen_->savePng(world().drawList(), options_.displayW, options_.displayH, file,
                             &error))
        return error.empty() ? "cannot write " + shown(file) : error;
    out = header();
    out["screenshot"] = file;
    out["width"] = options_.displayW;
    out["height"] = options_.displayH;
    return "";
}

// ---------------------------------------------------------------- outputs

void Automation::settingsWritten(const std::string& section, const std::string& key,
                                 double value) {
    events_.settings(frames_, section, key, value);
}

void Automation::play(const std::string& name) { events_.sound(frames_, "play", name); }
void Automation::stop(const std::string& name) { events_.sound(frames_, "stop", name); }

void Automation::adsInit(const std::string& id) { events_.service(frames_, "ads_init", &id); }
void Automation::interstitialLoad() { events_.service(frames_, "interstitial_load"); }
void Automation::interstitialShow() { events_.service(frames_, "interstitial_show"); }
void Automation::bannerAdd(const std::string& id, int sizeType) {
    events_.service(frames_, "banner_add", &id, {static_cast<double>(sizeType)});
}
// A fixed 320 by 50 whatever banner was added, so layout that depends on it repeats from run to
// run. The question itself is logged too.
double Automation::bannerWidth() {
    events_.service(frames_, "banner_width");
    return 320;
}
double Automation::bannerHeight() {
    events_.service(frames_, "banner_height");
    return 50;
}
void Automation::bannerMove(double x, double y) {
    events_.service(frames_, "banner_move", nullptr, {x, y});
}
void Automation::bannerRemove() { events_.service(frames_, "banner_remove"); }
bool Automation::signedIn() {
    events_.service(frames_, "signed_in");
    return signedIn_;
}
void Automation::signIn() {
    events_.service(frames_, "sign_in");
    // Signing in succeeds at once: the next signedIn() answers true, until setSignedIn(false).
    signedIn_ = true;
}
void Automation::postScore(const std::string& id, double score) {
    events_.service(frames_, "post_score", &id, {score});
}
void Automation::showLeaderboards() { events_.service(frames_, "show_leaderboards"); }
void Automation::openUrl(const std::string& address) {
    events_.service(frames_, "open_url", &address);
}

}  // namespace kav
