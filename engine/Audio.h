#pragma once
// Sound effects. The game asks for an effect by its file's full path and gets
// it played on a free mixer channel; files are loaded once and kept. A machine
// without a sound device, a muted (headless) run or a file that cannot be read
// costs nothing but a log line: the game goes on silently. Every request is
// written to a log that tests read to check which effects the game asked for.
// Used from the main thread only.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine {

class Audio {
  public:
    struct PlayedEffect {
        std::string path;
        bool loop = false;
        float pitch = 1;
        float pan = 0;
        float gain = 1;
        bool operator==(const PlayedEffect&) const = default;
    };

    static Audio& instance();

    // Opens the sound device. False when there is none or the player is muted;
    // play() then only records.
    bool open();
    void close();
    bool isOpen() const { return open_; }

    // A muted player records requests but neither opens the device nor plays.
    void setMuted(bool muted);
    bool muted() const { return muted_; }

    // Loads the file now rather than on its first play. Needs an open device.
    void preload(const std::string& path);

    // Plays the effect; returns its channel, or -1 when nothing sounds.
    // pan runs from -1 (left) to 1 (right), gain from 0 to 1.
    int play(const std::string& path, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
    void stopAll();

    const std::vector<PlayedEffect>& playedLog() const { return log_; }
    void clearLog() { log_.clear(); }

  private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    using Chunk = std::unique_ptr<Mix_Chunk, ChunkFree>;

    Audio() = default;
    ~Audio();
    Mix_Chunk* chunk(const std::string& path);
    static void shape(int channel, float pan, float gain);

    bool open_ = false;
    bool muted_ = false;
    // A file that failed to load stays here as a null chunk so it is tried once.
    std::unordered_map<std::string, Chunk> chunks_;
    std::vector<PlayedEffect> log_;
};

}  // namespace engine
