#include "engine/TextureCache.h"

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

// The worker threads and their queue. Two: while one decodes the largest
// picture (the atlas), the smaller ones asked for after it go through the
// other instead of waiting behind it.
class TextureCache::Decoder {
  public:
    static constexpr int kWorkers = 2;

    ~Decoder() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();  // their futures report that decoding was given up
        }
        wake_.notify_all();
        for (auto& worker : workers_) worker.join();
    }

    std::future<Texture::Decoded> decode(const std::string& path) {
        std::packaged_task<Texture::Decoded()> job([path] { return Texture::decodeFile(path); });
        std::future<Texture::Decoded> result = job.get_future();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
            if (workers_.size() < kWorkers) workers_.emplace_back([this] { work(); });
        }
        wake_.notify_one();
        return result;
    }

  private:
    void work() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            std::packaged_task<Texture::Decoded()> job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
        lock.unlock();
        // SDL keeps its error messages per thread, and frees them by itself
        // only for threads it made.
        SDL_TLSCleanup();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<Texture::Decoded()>> queue_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

struct TextureCache::Pending {
    std::future<Texture::Decoded> pixels;
    int width = 0;  // from the header; 0 when it could not be read
    int height = 0;
};

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() { clear(); }

void TextureCache::preload(const std::string& name) {
    if (textures_.count(name) || pending_.count(name)) return;
    std::string path = FileUtils::instance().fullPathFor(name);
    if (path.empty()) return;
    if (!decoder_) decoder_ = std::make_unique<Decoder>();
    Pending pending;
    Texture::pngSize(path, pending.width, pending.height);
    pending.pixels = decoder_->decode(path);
    pending_[name] = std::move(pending);
}

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    std::shared_ptr<Texture> texture;
    auto pending = pending_.find(name);
    if (pending != pending_.end()) {
        Pending& p = pending->second;
        if (p.width > 0) {
            texture = Texture::whenDecoded(name, p.width, p.height, std::move(p.pixels));
        } else {
            // Without a size from the header there is nothing to hand out
            // before the pixels.
            texture = Texture::fromDecoded(p.pixels.get(), name);
        }
        pending_.erase(pending);
    } else {
        std::string path = FileUtils::instance().fullPathFor(name);
        if (path.empty()) {
            logOnce(LogLevel::Warning, "texture", "picture not found: " + name);
        } else {
            texture = Texture::fromFile(path);
        }
    }
    // Remember failures too, so a missing file is looked for only once.
    textures_[name] = texture;
    return texture;
}

void TextureCache::clear() {
    // The workers stop before the pictures they would hand over are dropped.
    decoder_.reset();
    pending_.clear();
    textures_.clear();
}

}  // namespace engine
