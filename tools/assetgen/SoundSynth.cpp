/*
 * Builds each effect by adding decaying sines and filtered noise into a zeroed float buffer at
 * kRate samples per second, and writes such a buffer out as a WAV file. The buffer's length is
 * fixed when it is created: the mixing helpers add from their start time to its end and never grow
 * it, so the fade must come last, over the finished mix. Sums may pass 1 on the way, since levels
 * are scaled only when the file is written.
 */
#include "assetgen/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "assetgen/Noise.h"

namespace assetgen {

namespace {

// Adds a sine partial that starts at `start` seconds and dies away with the
// time constant `decay`.
void partial(std::vector<float>& out, double start, double frequency, double amplitude, double decay) {
    size_t first = size_t(start * SoundSynth::kRate);
    for (size_t i = first; i < out.size(); ++i) {
        double t = double(i - first) / SoundSynth::kRate;
        // Ramps the level up over the first 1.5 ms, about 66 samples, to soften the onset.
        double attack = std::min(1.0, t / 0.0015);
        out[i] += float(amplitude * attack * std::exp(-t / decay) * std::sin(2 * M_PI * frequency * t));
    }
}

// A burst of noise, smoothed by a one-pole low-pass of the given strength.
void burst(std::vector<float>& out, double start, double amplitude, double decay, double smoothing,
           uint32_t seed) {
    Random random(seed);
    size_t first = size_t(start * SoundSynth::kRate);
    double state = 0;
    for (size_t i = first; i < out.size(); ++i) {
        double t = double(i - first) / SoundSynth::kRate;
        // Moves the state by a share of 1 - smoothing towards each new random value. At 0.55 it
        // covers 45% of the gap, so a higher smoothing gives duller and quieter noise.
        state += (random.range(-1, 1) - state) * (1 - smoothing);
        out[i] += float(amplitude * std::exp(-t / decay) * state);
    }
}

void fadeOut(std::vector<float>& out, double seconds) {
    size_t n = std::min(out.size(), size_t(seconds * SoundSynth::kRate));
    // Runs backwards from the last sample, which is multiplied by 0, so the sound does not end in
    // a step. With n at 0 the loop is skipped and nothing is divided by it.
    for (size_t i = 0; i < n; ++i) out[out.size() - 1 - i] *= float(i) / float(n);
}

std::vector<float> silence(double seconds) {
    return std::vector<float>(size_t(seconds * SoundSynth::kRate), 0.f);
}

void knock(std::vector<float>& out, double start, uint32_t seed) {
    partial(out, start, 170, 1.0, 0.045);
    partial(out, start, 520, 0.5, 0.02);
    partial(out, start, 1150, 0.25, 0.01);
    burst(out, start, 0.6, 0.008, 0.55, seed);
}

}  // namespace

std::vector<float> SoundSynth::click() {
    auto out = silence(0.08);
    partial(out, 0, 1900, 0.6, 0.008);
    partial(out, 0, 640, 0.8, 0.016);
    burst(out, 0, 0.5, 0.004, 0.3, 3);
    fadeOut(out, 0.01);
    return out;
}

std::vector<float> SoundSynth::clank() {
    // The modes of a struck metal bar, a slight detuning for shimmer.
    auto out = silence(0.42);
    const double f0 = 392;
    const double ratios[] = {1, 2.756, 5.404, 8.933};
    const double amplitudes[] = {1, 0.55, 0.35, 0.2};
    const double decays[] = {0.16, 0.09, 0.05, 0.03};
    for (int i = 0; i < 4; ++i) {
        partial(out, 0, f0 * ratios[i], amplitudes[i], decays[i]);
        partial(out, 0, f0 * ratios[i] * 1.004, amplitudes[i] * 0.5, decays[i]);
    }
    burst(out, 0, 0.5, 0.005, 0.2, 5);
    fadeOut(out, 0.04);
    return out;
}

std::vector<float> SoundSynth::building() {
    auto out = silence(0.74);
    knock(out, 0.0, 7);
    knock(out, 0.18, 8);
    knock(out, 0.36, 9);
    // A bright two-note chime: the work is under way.
    partial(out, 0.5, 784, 0.45, 0.09);
    partial(out, 0.5, 1175, 0.3, 0.07);
    partial(out, 0.5, 1568, 0.12, 0.05);
    fadeOut(out, 0.05);
    return out;
}

bool SoundSynth::writeWav(const std::string& path, std::vector<float> samples, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    // Empty or silent input gets a gain of 0 instead of a division by zero.
    float gain = loudest > 0 ? peak / loudest : 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto put = [&](uint32_t value, int bytes) {
        // WAV fields are little-endian, so the lowest byte goes first on any host.
        for (int i = 0; i < bytes; ++i) out.put(char((value >> (8 * i)) & 0xff));
    };
    uint32_t dataSize = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of header remain, plus the samples.
    put(36 + dataSize, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    out.write("data", 4);
    put(dataSize, 4);
    // The cast through int16_t keeps the two's complement bits: -1 becomes -32767, stored as
    // 0x8001.
    for (float s : samples) put(uint16_t(int16_t(std::lround(std::clamp(s * gain, -1.f, 1.f) * 32767))), 2);
    return bool(out);
}

}  // namespace assetgen
