#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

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

TEST_F(SdlAudioTest, DestroyedAtOnceWithTheSynthesisStillGoing) {
    SdlAudio audio;  // its destructor must stop and join the worker
}

}  // namespace
}  // namespace kav
