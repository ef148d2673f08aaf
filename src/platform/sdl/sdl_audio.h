// Sound output through SDL's own audio device, playing the sounds synthesised
// at start-up off the way to the first frame: one job per sound, on a worker
// thread where there are threads, else one per frame of the loading scene. The
// mixing is a few lines of our own: the game plays whole samples, never
// music, never a format to decode.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/portable/background_jobs.h"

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
    // converts those whose synthesis is done to the device's format. Never
    // waits. A play of a sound not yet synthesised waits for it (synthesising
    // it at once if need be).
    void loadWhenReady();

    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(const std::string& name) override;
    void stop(const std::string& name) override;

    // Whether a device was opened and sounds will be heard.
    bool available() const { return open_; }
    // How many channels are sounding now.
    int playing() const;

private:
    void load(std::size_t i);
    static void mixInto(void* self, std::uint8_t* stream, int len);

    struct Sound {
        std::vector<std::uint8_t> wav;  // as synthesised, converted from in load
        std::vector<std::uint8_t> pcm;  // in the device's format; empty if not loadable
        bool loaded = false;            // tried, at least
    };
    // A sound being played: where in it the device has got to. Written by
    // play and stop under the device's lock, read by its callback.
    struct Channel {
        const std::vector<std::uint8_t>* pcm = nullptr;
        std::size_t at = 0;
        bool sounding() const { return pcm && at < pcm->size(); }
    };

    // In soundNames() order; each job fills its sound's wav, read only once
    // the job is done.
    std::vector<Sound> sounds_;
    std::vector<Channel> channels_;
    std::size_t loaded_ = 0;
    std::uint32_t device_ = 0;
    std::uint16_t format_ = 0;  // the device's
    std::uint8_t deviceChannels_ = 0;
    std::uint8_t silence_ = 0;
    int rate_ = 0;
    bool tried_ = false;
    bool subsystem_ = false;
    bool open_ = false;
    BackgroundJobs synthesis_;
};

}  // namespace kav
