// Sound output through SDL2_mixer, playing the sounds synthesised at start-up
// off the way to the first frame: one job per sound, on a worker thread where
// there are threads, else one per frame of the loading scene.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/portable/background_jobs.h"

struct Mix_Chunk;  // keeps SDL out of everyone who includes this

namespace kav {

class SdlAudio : public SoundOut {
public:
    // Starts synthesising the sounds; the device is not opened yet. Caller:
    // no worker, loadWhenReady synthesises them one by one.
    explicit SdlAudio(BackgroundJobs::Runner runner = BackgroundJobs::Runner::Worker);
    ~SdlAudio() override;

    // Opens the audio device, once. The window calls it when its first frame
    // is up; the first play calls it if nothing did. A machine without audio
    // leaves the object silent rather than failing: play and stop do nothing.
    void open();
    // Once a frame: without a worker, synthesises the next sound; after open,
    // loads those whose synthesis is done. Never waits. A play of a sound not
    // yet synthesised waits for it (synthesising it at once if need be).
    void loadWhenReady();

    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(const std::string& name) override;
    void stop(const std::string& name) override;

    // Whether a device was opened and sounds will be heard.
    bool available() const { return open_; }

private:
    void load(std::size_t i);

    struct Sound {
        std::vector<std::uint8_t> wav;  // the chunk was loaded from this
        Mix_Chunk* chunk = nullptr;
        std::vector<int> channels;      // where it was last started
        bool loaded = false;            // tried, at least
    };

    // In soundNames() order; each job fills its sound's wav, read only once
    // the job is done.
    std::vector<Sound> sounds_;
    std::size_t loaded_ = 0;
    bool tried_ = false;
    bool subsystem_ = false;
    bool open_ = false;
    BackgroundJobs synthesis_;
};

}  // namespace kav
