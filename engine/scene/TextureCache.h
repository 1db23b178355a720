// Textures by file, loaded once and shared. Loads can run on a background thread; their
// results and call-backs are always delivered on the engine's main thread, inside a frame. The
// cache itself is main-thread only.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class Scheduler;

class TextureCache {
public:
    // Called on the main thread with the texture, or null when the file cannot be loaded.
    using AsyncCallback = std::function<void(Texture2D* texture)>;

    static TextureCache* getInstance();

    // The cached texture of a file, loading it first when needed; null and a log line when the
    // file is missing or is not an image.
    Texture2D* addImage(const std::string& file);
    // A texture from image bytes, cached under key (a texture already cached there wins).
    Texture2D* addImageData(const std::vector<uint8_t>& bytes, const std::string& key);
    // Loads on the loading thread; the call-back runs on the main thread in a later frame, never
    // inside this call, also when the texture is cached already.
    void addImageAsync(const std::string& file, AsyncCallback callback);
    // Drops the call-backs still waiting for file (the load itself goes on and is cached).
    void unbindImageAsync(const std::string& file);
    void unbindAllImageAsync();

    Texture2D* getTextureForKey(const std::string& key) const;
    // key: the file name as given to addImage or its full path.
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    // Drops the textures nothing but the cache holds.
    void removeUnusedTextures();

    std::size_t getTextureCount() const { return textures_.size(); }
    // One line per texture (key, references, size, memory) and a total line.
    std::string getCachedTextureInfo() const;

    // Blocks until every load handed to the loading thread has posted its result to the main
    // thread (tests then run one frame to deliver them).
    void waitForAsyncLoads();

private:
    TextureCache() = default;

    struct PendingCallback {
        std::string fullPath;
        AsyncCallback callback;
    };
    struct LoadRequest {
        std::string fullPath;
        unsigned ticket = 0;
        Scheduler* scheduler = nullptr;
    };

    std::string keyFor(const std::string& file) const;
    void startLoaderIfNeeded();
    void loaderLoop();
    void deliver(const LoadRequest& request, RefPtr<Texture2D> loaded);
    void postCallback(Scheduler* scheduler, AsyncCallback callback, Texture2D* texture);

    std::map<std::string, RefPtr<Texture2D>> textures_;
    // Main thread only: the call-back of each load still under way, by ticket. Each request is
    // its own load, so a result dropped with the posted queue strands nothing.
    std::map<unsigned, PendingCallback> waiting_;
    unsigned nextTicket_ = 1;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<LoadRequest> queue_;
    unsigned loadsInFlight_ = 0;
    std::thread loader_;
};

}  // namespace engine
