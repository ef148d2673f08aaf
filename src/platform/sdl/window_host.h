// The host the game sees in the window: the real clock less the suspended
// spans, the audio device, the desktop's services. The millisecond clock moves
// by whole frames, as in the automation mode, so a recorded session replays
// to the same times.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/host.h"
#include "platform/sdl/desktop_services.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/suspension.h"

namespace kav {

class WindowHost : public Host {
public:
    WindowHost(DisplaySize display, PacingClock& clock, DesktopServiceSettings services,
               BrowserLinks::Opener openUrl = {});

    std::uint64_t millis() override { return totalUs_ / 1000; }
    std::uint64_t lastFrameUs() override { return frameUs_; }
    bool suspended() override { return suspension_.suspended(); }
    std::uint64_t entropy() override;
    DisplaySize display() override { return display_; }
    SoundOut& sound() override { return audio_; }
    Services& services() override { return services_; }
    DesktopServices& desktopServices() { return services_; }

    SdlAudio& audio() { return audio_; }

    void settingsWritten(const std::string&, const std::string&, double) override {
        if (settingsWritten_) settingsWritten_();
    }
    // Told after each write to the settings file.
    void onSettingsWritten(std::function<void()> f) { settingsWritten_ = std::move(f); }

    Suspension& suspension() { return suspension_; }
    void beginFrame() {
        clock_.beginFrame(real_.nowUs());
        frameUs_ = std::max<std::uint64_t>(1, clock_.lastFrameUs());
        totalUs_ += frameUs_;
    }
    // Reseeding draws from a seed, as the automation mode makes them, instead
    // of the system's entropy.
    void useSeed(std::uint64_t seed) { seed_ = seed; }
    // Around the wait while suspended: that time is no game time.
    void stopClock() { clock_.stop(real_.nowUs()); }
    void startClock() { clock_.go(real_.nowUs()); }

private:
    DisplaySize display_;
    PacingClock& real_;
    GameClock clock_;
    std::uint64_t frameUs_ = GameClock::kNominalFrameUs;
    std::uint64_t totalUs_ = 0;
    std::optional<std::uint64_t> seed_;
    std::uint64_t draws_ = 0;
    Suspension suspension_;
    SdlAudio audio_;
    DesktopServices services_;
    std::function<void()> settingsWritten_;
};

}  // namespace kav
