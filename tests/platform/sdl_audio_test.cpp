#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kav {
namespace {

// SDL's dummy driver: a device that opens anywhere and plays nothing.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(SdlAudioTest, NothingIsOpenedUntilAsked) {
    SdlAudio audio;
    EXPECT_FALSE(audio.available());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    audio.open();
    EXPECT_TRUE(audio.available());
}

TEST_F(SdlAudioTest, APlayBeforeOpenOpensAndWaitsForTheSounds) {
    SdlAudio audio;
    audio.play("snd_Gun");
    ASSERT_TRUE(audio.available());
    EXPECT_EQ(audio.playing(), 1);
}

TEST_F(SdlAudioTest, StopHaltsOnlyItsOwnSound) {
    SdlAudio audio;
    audio.open();
    audio.loadWhenReady();  // whether or not the synthesis is done yet
    audio.play("snd_Win");
    audio.play("snd_Gun");
    EXPECT_EQ(audio.playing(), 2);
    audio.stop("snd_Win");
    EXPECT_EQ(audio.playing(), 1);
}

// As on the web, where no thread starts: the frames synthesise the sounds, and
// a play before then synthesises its own sound at once.
TEST_F(SdlAudioTest, WithoutAWorkerAPlayStillGetsItsSound) {
    SdlAudio audio(BackgroundJobs::Runner::Caller);
    audio.open();
    audio.play("snd_Land");
    EXPECT_EQ(audio.playing(), 1);
    for (int frame = 0; frame < 6; ++frame) audio.loadWhenReady();
    audio.play("snd_Win");
    EXPECT_EQ(audio.playing(), 2);
    audio.stop("snd_Land");
    EXPECT_EQ(audio.playing(), 1);
}

// The window's frames: the device opens and closes on a thread of its own, so
// a frame that asks for it only sees it open some frames later.
void framesUntil(SdlAudio& audio, bool soundsMayCome, bool open) {
    for (int frame = 0; frame < 3000 && audio.available() != open; ++frame) {
        audio.keepFor(soundsMayCome);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(audio.available(), open);
}

TEST_F(SdlAudioTest, OpenOnlyWhileTheSceneMayPlaySounds) {
    SdlAudio audio;
    for (int frame = 0; frame < 2 * SdlAudio::kQuietFrames; ++frame) audio.keepFor(false);
    EXPECT_FALSE(audio.deviceWanted());
    framesUntil(audio, true, true);
    // A scene that may play sounds keeps it however long they take to come.
    for (int frame = 0; frame < 2 * SdlAudio::kQuietFrames; ++frame) audio.keepFor(true);
    EXPECT_TRUE(audio.available());
    // In a silent scene it stays while anything sounds, and closes once
    // nothing has for long enough.
    audio.play("snd_Win");
    for (int frame = 0; frame < SdlAudio::kQuietFrames && audio.playing() > 0; ++frame) audio.keepFor(false);
    audio.stop("snd_Win");
    for (int frame = 0; frame + 1 < SdlAudio::kQuietFrames; ++frame) audio.keepFor(false);
    EXPECT_TRUE(audio.available());
    audio.keepFor(false);
    EXPECT_FALSE(audio.available());
    framesUntil(audio, false, false);
    EXPECT_FALSE(audio.deviceWanted());
    // Opened again, it plays as before.
    framesUntil(audio, true, true);
    audio.play("snd_Gun");
    EXPECT_EQ(audio.playing(), 1);
}

// A play that comes while the device is opening or closing is not lost: it
// starts once the device is open again. The stop of a waiting sound drops it.
TEST_F(SdlAudioTest, APlayWhileTheDeviceOpensOrClosesWaitsForIt) {
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "opening");
        SdlAudio audio;
        if (closing) {
            framesUntil(audio, true, true);
            for (int frame = 0; frame < SdlAudio::kQuietFrames; ++frame) audio.keepFor(false);
        } else {
            audio.keepFor(true);
        }
        ASSERT_FALSE(audio.available());
        audio.play("snd_Land");
        audio.play("snd_Fault");
        audio.stop("snd_Fault");
        EXPECT_EQ(audio.playing(), 1);
        framesUntil(audio, false, true);
        EXPECT_EQ(audio.playing(), 1);
    }
}

TEST_F(SdlAudioTest, DestroyedWhileTheDeviceOpens) {
    SdlAudio audio;
    audio.keepFor(true);  // its destructor must wait for the device's thread
}

TEST_F(SdlAudioTest, DestroyedAtOnceWithTheSynthesisStillGoing) {
    SdlAudio audio;  // its destructor must stop and join the worker
}

}  // namespace
}  // namespace kav
