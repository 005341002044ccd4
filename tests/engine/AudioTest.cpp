/*
 * Tests the sound player with a generated WAV and MP3 on SDL's dummy audio driver, so no sound
 * hardware is needed. The tests share the single Audio instance, so the fixture unmutes it and
 * clears its log before and after a test, and closes the device at the end. A play() call returns
 * a mixer channel, or -1 when nothing sounds, and enters the request in the log either way. Tests
 * that need sound call open() themselves and then ask SDL_mixer directly what the channels are
 * doing.
 */
#include "engine/Audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <vector>

#include "support/TempDir.h"

namespace {

using engine::Audio;

// Writes the low byte first, as RIFF files require, whatever the byte order of the machine: 22050
// is 0x5622 and goes out as 0x22, 0x56.
void put16(std::ofstream& out, uint16_t value) { out.put(char(value & 0xff)).put(char(value >> 8)); }
void put32(std::ofstream& out, uint32_t value) {
    put16(out, uint16_t(value & 0xffff));
    put16(out, uint16_t(value >> 16));
}

// A tenth of a second of a 440 Hz tone as 16-bit mono PCM.
void writeWav(const std::string& path) {
    // 22050 / 10 gives 2205 samples, which is 4410 bytes of data.
    const uint32_t rate = 22050, samples = rate / 10;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight leading bytes: 36 bytes of remaining header plus 4410
    // of data is 4446, in a file of 4454.
    put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, samples * 2);
    // The double 2 * M_PI comes first, so i / rate is never an integer division. Going through
    // int16_t keeps negative samples defined: -8000 becomes 57536, its two's complement form.
    for (uint32_t i = 0; i < samples; ++i)
        put16(out, uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))));
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono): with all side
// information zero every frame decodes to silence, which is all a decoder
// needs to prove it reads the format.
void writeMp3(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    // An unpadded frame at this rate has 144 * 128000 / 44100 bytes, rounded down to 417. A wrong
    // length would put the next header where the decoder does not expect it.
    std::vector<char> frame(417, 0);
    frame[0] = char(0xff), frame[1] = char(0xfb), frame[2] = char(0x90), frame[3] = char(0xc0);
    for (int i = 0; i < 40; ++i) out.write(frame.data(), std::streamsize(frame.size()));
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The final 0 keeps a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        audio().setMuted(false);
        audio().clearLog();
        writeWav(wav);
    }
    void TearDown() override {
        audio().close();
        audio().setMuted(false);
        audio().clearLog();
    }
    static Audio& audio() { return Audio::instance(); }

    // Must stay above wav: members are initialised in declaration order, and wav's initialiser
    // calls dir.file().
    testing_support::TempDir dir;
    std::string wav = dir.file("tone.wav");
};

TEST_F(AudioTest, RecordsEveryRequestWithoutADevice) {
    const std::vector<Audio::PlayedEffect> asked = {
        {wav, false, 1, 0, 1},
        {wav, true, 1.5f, -1, 0.25f},
        {dir.file("absent.mp3"), false, 0.5f, 1, 0},
        {wav, false, 1, 7, 3},  // out of range values are recorded as asked
    };
    // No test step has opened the device, so play() answers -1, yet the log must keep the
    // arguments unclamped.
    for (const auto& effect : asked)
        EXPECT_EQ(audio().play(effect.path, effect.loop, effect.pitch, effect.pan, effect.gain), -1);
    // Neither preload() nor stopAll() may add a log entry, or the comparison below fails.
    audio().preload(wav);
    audio().stopAll();
    EXPECT_EQ(audio().playedLog(), asked);
    audio().clearLog();
    EXPECT_TRUE(audio().playedLog().empty());
}

TEST_F(AudioTest, DeviceThatWillNotOpenLeavesAQuietPlayer) {
    // SetUp guarantees the variable exists, so the string is not built from null. The copy is
    // needed because setenv may invalidate the pointer getenv returned.
    std::string driver = std::getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(audio().open());
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    EXPECT_FALSE(audio().isOpen());
    EXPECT_EQ(audio().play(wav), -1);
    EXPECT_EQ(audio().playedLog().size(), 1u);
    EXPECT_TRUE(audio().open());
}

TEST_F(AudioTest, MutedPlayerNeitherOpensNorSounds) {
    audio().setMuted(true);
    EXPECT_FALSE(audio().open());
    EXPECT_EQ(audio().play(wav), -1);

    audio().setMuted(false);
    ASSERT_TRUE(audio().open());
    // Looped, because the tone lasts a tenth of a second and could otherwise end by itself before
    // the check that muting stopped it.
    int channel = audio().play(wav, true);
    ASSERT_GE(channel, 0);
    audio().setMuted(true);
    EXPECT_EQ(Mix_Playing(channel), 0);
    EXPECT_EQ(audio().play(wav), -1);
    // Three requests: one while muted, the looped one that sounded, and one after muting again.
    EXPECT_EQ(audio().playedLog().size(), 3u);
}

TEST_F(AudioTest, PlaysWavAndMp3OnTheDummyDevice) {
    std::string mp3 = dir.file("quiet.mp3");
    writeMp3(mp3);
    ASSERT_TRUE(audio().open());
    audio().preload(mp3);
    int once = audio().play(wav);
    int looped = audio().play(mp3, true);
    ASSERT_GE(once, 0);
    ASSERT_GE(looped, 0);
    EXPECT_NE(once, looped);
    EXPECT_TRUE(Mix_Playing(looped));
    audio().stopAll();
    // Channel -1 asks SDL_mixer for the number of channels playing.
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, GainSetsTheChannelVolume) {
    ASSERT_TRUE(audio().open());
    const struct {
        float gain;
        // Gain is clamped to 0..1 before scaling: 4 gives the full volume, while -1 and NaN give
        // 0.
        int volume;
    } cases[] = {{1, MIX_MAX_VOLUME},
                 {0.5f, MIX_MAX_VOLUME / 2},
                 {0, 0},
                 {4, MIX_MAX_VOLUME},
                 {-1, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        int channel = audio().play(wav, true, 1, -0.5f, c.gain);
        ASSERT_GE(channel, 0) << c.gain;
        // A volume of -1 reads the setting without changing it. The pan of -0.5 must leave it
        // alone.
        EXPECT_EQ(Mix_Volume(channel, -1), c.volume) << c.gain;
        audio().stopAll();
    }
}

TEST_F(AudioTest, UnreadableFilesLogOnceAndPlayNothing) {
    std::string broken = dir.file("broken.mp3");
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(broken) << "not a sound at all";
    std::string missing = dir.file("missing.mp3");
    ASSERT_TRUE(audio().open());
    for (const auto& path : {broken, missing}) {
        testing::internal::CaptureStderr();
        audio().preload(path);
        EXPECT_EQ(audio().play(path), -1);
        EXPECT_EQ(audio().play(path), -1);
        std::string err = testing::internal::GetCapturedStderr();
        size_t first = err.find(path);
        ASSERT_NE(first, std::string::npos) << path;
        // The path may appear once in the output of one preload and two plays, so a failed load
        // has to be remembered.
        EXPECT_EQ(err.find(path, first + 1), std::string::npos) << err;
    }
    // Two files played twice make 4; the preloads do not count.
    EXPECT_EQ(audio().playedLog().size(), 4u);
    EXPECT_GE(audio().play(wav), 0);
}

TEST_F(AudioTest, DropsEffectsWhenEveryChannelIsBusy) {
    ASSERT_TRUE(audio().open());
    // -1 returns the number of channels without changing it. Looped sounds then keep them all
    // busy, and the refused request is still logged: 8 channels would give 9 entries.
    int channels = Mix_AllocateChannels(-1);
    for (int i = 0; i < channels; ++i) ASSERT_GE(audio().play(wav, true), 0);
    EXPECT_EQ(audio().play(wav), -1);
    EXPECT_EQ(audio().playedLog().size(), size_t(channels) + 1);
}

TEST_F(AudioTest, ReopeningReloadsFiles) {
    ASSERT_TRUE(audio().open());
    ASSERT_GE(audio().play(wav, true), 0);
    audio().close();
    EXPECT_FALSE(audio().isOpen());
    // Playing after a close does not reopen the device. The same path must sound again once open()
    // has been called.
    EXPECT_EQ(audio().play(wav), -1);
    ASSERT_TRUE(audio().open());
    EXPECT_GE(audio().play(wav), 0);
}

}  // namespace
