// The host the game sees in the window: the real clock less the suspended
// spans, the audio device, the desktop's services.
#pragma once

#include <cstdint>

#include "platform/host.h"
#include "platform/sdl/desktop_services.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/suspension.h"

namespace kav {

class WindowHost : public Host {
public:
    WindowHost(DisplaySize display, PacingClock& clock, DesktopServiceSettings services);

    std::uint64_t millis() override { return clock_.millis(real_.nowUs()); }
    std::uint64_t lastFrameUs() override { return clock_.lastFrameUs(); }
    bool suspended() override { return suspension_.suspended(); }
    std::uint64_t entropy() override;
    DisplaySize display() override { return display_; }
    SoundOut& sound() override { return audio_; }
    Services& services() override { return services_; }
    DesktopServices& desktopServices() { return services_; }

    Suspension& suspension() { return suspension_; }
    void beginFrame() { clock_.beginFrame(real_.nowUs()); }
    // Around the wait while suspended: that time is no game time.
    void stopClock() { clock_.stop(real_.nowUs()); }
    void startClock() { clock_.go(real_.nowUs()); }

private:
    DisplaySize display_;
    PacingClock& real_;
    GameClock clock_;
    Suspension suspension_;
    SdlAudio audio_;
    DesktopServices services_;
};

}  // namespace kav
