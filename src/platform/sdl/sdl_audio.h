// Sound output through SDL2_mixer, playing the sounds synthesised at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"

struct Mix_Chunk;  // keeps SDL out of everyone who includes this

namespace kav {

class SdlAudio : public SoundOut {
public:
    // Opens the audio device and loads every sound. A machine without audio
    // leaves the object silent rather than failing: play and stop do nothing.
    SdlAudio();
    ~SdlAudio() override;

    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(const std::string& name) override;
    void stop(const std::string& name) override;

    // Whether a device was opened and sounds will be heard.
    bool available() const { return open_; }

private:
    struct Sound {
        std::vector<std::uint8_t> wav;  // the chunk was loaded from this
        Mix_Chunk* chunk = nullptr;
        std::vector<int> channels;      // where it was last started
    };

    std::map<std::string, Sound, std::less<>> sounds_;
    bool subsystem_ = false;
    bool open_ = false;
};

}  // namespace kav
