// Sound output through SDL's own audio device, playing the sounds synthesised
// at start-up off the way to the first frame: one job per sound, on a worker
// thread where there are threads, else one per frame of the loading scene. The
// mixing is a few lines of our own: the game plays whole samples, never
// music, never a format to decode.
//
// An open device costs a thread that wakes every buffer, paused or not (and a
// sound server's stream), so where there are threads the window keeps it open
// only while sounds may come: it opens on a thread of its own as a scene that
// plays sounds begins, ahead of them, and closes the same way once a silent
// scene has shown for a few seconds with nothing sounding.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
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

    // Opens the audio device now, on this thread, if it is not open; the first
    // play calls it if nothing did. A machine without audio leaves the object
    // silent rather than failing: play and stop do nothing.
    void open();
    // Once a frame from the window's first frame on: whether the scene showing
    // may play sounds. Without threads, opens the device, once, and keeps it.
    // With them, starts SDL's audio the first time, opens the device off this
    // thread while sounds may come and closes it, off this thread too, after
    // kQuietFrames (five seconds) of a silent scene with nothing sounding. A play while the
    // device opens or closes is kept and starts once it is open.
    void keepFor(bool soundsMayCome);
    static constexpr int kQuietFrames = 300;
    // Once a frame: without a worker, synthesises the next sound; after open,
    // converts those whose synthesis is done to the device's format. Never
    // waits. A play of a sound not yet synthesised waits for it (synthesising
    // it at once if need be).
    void loadWhenReady();

    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(const std::string& name) override;
    void stop(const std::string& name) override;

    // Whether a device is open and sounds will be heard.
    bool available() const { return open_; }
    // Whether a device is open or its thread is opening one.
    bool deviceWanted() const { return open_ || opening_; }
    // How many channels are sounding now, with the plays waiting for the device.
    int playing() const;

private:
    bool startSubsystem();
    // On whichever thread runs it; false where no device opens.
    bool openDevice();
    void load(std::size_t i);
    void play(std::size_t i);
    // On the main thread: the device's thread's result taken once it is done.
    void collect(bool wait);
    void startOpening();
    void startClosing();
    // The device is open: the plays that waited for it start.
    void opened();
    void fail();
    int sounding() const;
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
    bool tried_ = false;      // SDL's audio started, or failed to
    bool subsystem_ = false;  // started
    bool failed_ = false;     // no device opens: silent for good
    bool open_ = false;       // a device is open and no thread is at work on it
    bool opening_ = false;    // the device's thread is opening it
    bool closing_ = false;    // the device's thread is closing it
    bool reopen_ = false;     // a play came while it was closing
    bool deviceFormat_ = false;  // the format below was set by a first open
    int quietFrames_ = 0;
    std::vector<std::size_t> waiting_;  // plays that came while it was not open
    std::thread deviceThread_;  // opening or closing it, where there are threads
    std::atomic<bool> deviceDone_{false};
    std::atomic<bool> deviceOk_{false};
    bool threaded_ = false;  // the device opens and closes on a thread of its own
    BackgroundJobs synthesis_;
};

}  // namespace kav
