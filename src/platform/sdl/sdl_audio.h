// Sound output through SDL2_mixer, playing the sounds synthesised at start-up
// on a worker thread, off the way to the first frame.
#pragma once

#include <cstdint>
#include <functional>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host.h"

struct Mix_Chunk;  // keeps SDL out of everyone who includes this

namespace kav {

class SdlAudio : public SoundOut {
public:
    // Starts synthesising the sounds; the device is not opened yet.
    SdlAudio();
    ~SdlAudio() override;

    // Opens the audio device, once. The window calls it when its first frame
    // is up; the first play calls it if nothing did. A machine without audio
    // leaves the object silent rather than failing: play and stop do nothing.
    void open();
    // After open, loads the sounds if their synthesis is done; never waits.
    // A play before then waits for it.
    void loadWhenReady() {
        if (tried_ && !loaded_ && synthesized_) load();
    }

    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(const std::string& name) override;
    void stop(const std::string& name) override;

    // Whether a device was opened and sounds will be heard.
    bool available() const { return open_; }

private:
    void load();

    struct Sound {
        std::vector<std::uint8_t> wav;  // the chunk was loaded from this
        Mix_Chunk* chunk = nullptr;
        std::vector<int> channels;      // where it was last started
    };

    std::map<std::string, Sound, std::less<>> sounds_;
    // The worker's results, read only once it has been joined.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> wavs_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> synthesized_{false};
    std::thread synth_;
    bool tried_ = false;
    bool loaded_ = false;
    bool subsystem_ = false;
    bool open_ = false;
};

}  // namespace kav
