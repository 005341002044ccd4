#pragma once
// The game's three sound effects, synthesised: a wooden click for actions,
// a short metallic clank for taps on the village and opening dialogs, and
// hammer knocks ending in a chime for building. Each is well under a second;
// the build encodes the WAV files this writes as MP3.

#include <string>
#include <vector>

namespace assetgen {

class SoundSynth {
  public:
    static constexpr int kRate = 44100;

    static std::vector<float> click();
    static std::vector<float> clank();
    static std::vector<float> building();

    // 16-bit mono PCM at kRate, peak-normalised to `peak` of full scale.
    static bool writeWav(const std::string& path, std::vector<float> samples, float peak = 0.7f);
};

}  // namespace assetgen
