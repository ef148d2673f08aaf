// The automation backend: the whole game with no window and no audio device,
// one frame at a time on command, answering in JSON. Tests drive it in-process;
// `--headless` wraps it with the command reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_interface.h"
#include "platform/host.h"
#include "platform/views/event_log.h"
#include "platform/views/json_views.h"

namespace kav {

class FontCache;
class OffscreenRenderer;

struct AutomationOptions {
    int displayW = 800, displayH = 1280;
    std::uint64_t seed = 1;
    std::filesystem::path dataDir;
    std::filesystem::path fontPath;  // needed for text sizes and screenshots
};

// The clock's total is kept within 2^53 microseconds (about 285 years), so that
// it never wraps and every clock value reads back exactly as a double.
inline constexpr std::uint64_t kMaxClockUs = 9007199254740992ull;
// A frame lasts at most a day.
inline constexpr std::uint64_t kMaxFrameUs = 86400000000ull;

class Automation : public Host, private SoundOut, private Services {
public:
    Automation(AutomationOptions options, const GameMaker& makeGame);
    ~Automation() override;

    GameInterface& game() { return *game_; }
    World& world() { return game_->world(); }
    std::uint64_t frames() const { return frames_; }

    // Commands. Those that can fail return an error message, empty on success;
    // a failed command changes nothing.
    std::string step(std::uint64_t n = 1);  // runs nothing when the clock cannot fit n frames
    std::string touch(int point, double x, double y);
    std::string drag(int point, double x, double y);
    std::string release(int point);
    void tap(double x, double y);
    std::string tapOn(const std::string& kind, int n = 0);
    std::string setFrameUs(std::uint64_t us);
    void setSuspended(bool s) { suspended_ = s; }
    void setSignedIn(bool s) { signedIn_ = s; }
    // The seed of the reseeding draws from now on, as --seed gives it.
    void setSeed(std::uint64_t seed) { options_.seed = seed; }

    // What the printing commands print.
    Json state();
    std::string entities(const std::string& kind, Json& out);  // empty kind: all
    Json draw();
    Json events();  // and forgets them
    Json cameras();
    std::string screenshot(const std::string& file, Json& out);

    // Host
    std::uint64_t millis() override { return totalUs_ / 1000; }
    std::uint64_t lastFrameUs() override { return frameUs_; }
    bool suspended() override { return suspended_; }
    std::uint64_t entropy() override;
    DisplaySize display() override { return {options_.displayW, options_.displayH}; }
    SoundOut& sound() override { return *this; }
    Services& services() override { return *this; }
    void settingsWritten(const std::string& section, const std::string& key,
                         double value) override;

private:
    // SoundOut
    void play(const std::string& name) override;
    void stop(const std::string& name) override;
    // Services
    void adsInit(const std::string& id) override;
    void interstitialLoad() override;
    void interstitialShow() override;
    void bannerAdd(const std::string& id, int sizeType) override;
    double bannerWidth() override;
    double bannerHeight() override;
    void bannerMove(double x, double y) override;
    void bannerRemove() override;
    bool signedIn() override;
    void signIn() override;
    void postScore(const std::string& id, double score) override;
    void showLeaderboards() override;
    void openUrl(const std::string& address) override;

    Json header();
    FontCache& fonts();

    AutomationOptions options_;
    std::unique_ptr<GameInterface> game_;
    std::uint64_t frames_ = 0;
    std::uint64_t totalUs_ = 0;
    std::uint64_t frameUs_ = 16667;
    std::uint64_t entropyDraws_ = 0;
    bool suspended_ = false;
    bool signedIn_ = false;
    struct PointState {
        bool down = false, pressed = false, releaseAfter = false;
        double x = 0, y = 0;
    } points_[5];
    EventLog events_;
    std::unique_ptr<FontCache> fonts_;
    std::unique_ptr<OffscreenRenderer> offscreen_;
};

}  // namespace kav
