/*
 * Keeps one texture per key, the full path for files, and loads images either at once or on a
 * single background thread. An asynchronous request leaves its callback in waiting_ under a ticket
 * and goes into queue_; the loader reads the file, makes the texture and posts it back, and
 * deliver then caches it and calls the callback. textures_ and waiting_ have no lock and belong to
 * the main thread, while queue_ and loadsInFlight_ are shared and need queueMutex_. queueChanged_
 * serves both the loader waiting for work and waitForAsyncLoads waiting for the end of it.
 */
#include "engine/scene/TextureCache.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// The loading thread reads by full path itself: the file utilities belong to the main thread.
bool readWholeFile(const std::string& fullPath, std::vector<uint8_t>& bytes) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file also counts as read, so the caller has to check for missing bytes itself.
    return !in.bad();
}

// A texture made on the loading thread, held there by nobody else. Its reference count is first
// touched on the main thread, which takes it over (or frees it, when the posted result is
// dropped); reference counts are not safe to share between threads.
class LoadedTexture {
public:
    explicit LoadedTexture(Texture2D* texture) : texture_(texture) {}
    ~LoadedTexture() {
        if (texture_)
            texture_->release();
    }
    LoadedTexture(const LoadedTexture&) = delete;
    LoadedTexture& operator=(const LoadedTexture&) = delete;

    RefPtr<Texture2D> take() {
        // The new reference is taken before the creating one is released, so the count goes 1, 2,
        // 1 and does not touch zero.
        RefPtr<Texture2D> taken(texture_);
        if (texture_)
            texture_->release();
        // Cleared so that the destructor does not release a second time; another take would give
        // an empty pointer.
        texture_ = nullptr;
        return taken;
    }

private:
    Texture2D* texture_;
};

}  // namespace

TextureCache* TextureCache::getInstance() {
    // Never deleted, which the loader thread depends on: it does not end and keeps using the
    // cache's members.
    static TextureCache* cache = new TextureCache();
    return cache;
}

std::string TextureCache::keyFor(const std::string& file) const {
    if (file.empty())
        return {};
    return FileUtils::getInstance()->fullPathForFilename(file);
}

Texture2D* TextureCache::addImage(const std::string& file) {
    const std::string fullPath = keyFor(file);
    if (fullPath.empty()) {
        log("TextureCache: image file \"%s\" not found", file.c_str());
        return nullptr;
    }
    if (auto found = textures_.find(fullPath); found != textures_.end())
        return found->second.get();
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (bytes.empty()) {
        log("TextureCache: image file \"%s\" is empty or unreadable", fullPath.c_str());
        return nullptr;
    }
    return addImageData(bytes, fullPath);
}

Texture2D* TextureCache::addImageData(const std::vector<uint8_t>& bytes, const std::string& key) {
    // An empty key is neither looked up nor stored, so such a texture is not kept by the cache and
    // the caller must hold it.
    if (auto found = textures_.find(key); !key.empty() && found != textures_.end())
        return found->second.get();
    Texture2D* texture = Texture2D::createWithImageData(bytes, key);
    if (!texture)
        return nullptr;
    if (!key.empty())
        textures_[key] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& file, AsyncCallback callback) {
    // Fetched here and carried in the request, so the loading thread need not ask the Director for
    // it.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const std::string fullPath = keyFor(file);
    if (fullPath.empty()) {
        log("TextureCache: image file \"%s\" not found", file.c_str());
        postCallback(scheduler, std::move(callback), nullptr);
        return;
    }
    if (auto found = textures_.find(fullPath); found != textures_.end()) {
        // Even a cached texture is reported through the scheduler, so callers get their answer by
        // the same route as for a real load.
        postCallback(scheduler, std::move(callback), found->second.get());
        return;
    }
    // Requests are told apart by ticket, not path, so two requests for the same file keep their
    // own callbacks.
    const unsigned ticket = nextTicket_++;
    waiting_[ticket] = {fullPath, std::move(callback)};
    startLoaderIfNeeded();
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back({fullPath, ticket, scheduler});
        // Counts queued requests as well as the one being read; raised under the same lock as the
        // push so that a waiter sees both changes together.
        ++loadsInFlight_;
    }
    // All are woken because a waitForAsyncLoads caller may wait on the same condition; waking just
    // one could miss the loader.
    queueChanged_.notify_all();
}

void TextureCache::postCallback(Scheduler* scheduler, AsyncCallback callback, Texture2D* texture) {
    if (!callback)
        return;
    // Keeps the texture alive until the callback has run, even if the cache drops it in the
    // meantime.
    RefPtr<Texture2D> held(texture);
    scheduler->performFunctionInMainThread(
        [callback = std::move(callback), held]() { callback(held.get()); });
}

void TextureCache::startLoaderIfNeeded() {
    // The loader loops forever and is not joined here, so once started it stays joinable and one
    // thread serves all later requests.
    if (loader_.joinable())
        return;
    loader_ = std::thread([this]() { loaderLoop(); });
}

void TextureCache::loaderLoop() {
    for (;;) {
        LoadRequest request;
        {
            std::unique_lock lock(queueMutex_);
            queueChanged_.wait(lock, [this]() { return !queue_.empty(); });
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        // The texture is made here; only the main thread caches it. The posted function owns it,
        // so a result dropped with the posted queue is freed, not leaked.
        std::shared_ptr<LoadedTexture> loaded;
        bool usable = false;
        std::vector<uint8_t> bytes;
        if (readWholeFile(request.fullPath, bytes) && !bytes.empty()) {
            auto* texture = new Texture2D();
            loaded = std::make_shared<LoadedTexture>(texture);
            usable = texture->initWithImageData(bytes, request.fullPath);
        }
        // loaded is moved so that this thread keeps no share of the texture. It is empty when the
        // file could not be read, hence usable is tested before take.
        request.scheduler->performFunctionInMainThread([this, request, usable, loaded = std::move(loaded)]() {
            deliver(request, usable ? loaded->take() : nullptr);
        });
        {
            std::lock_guard lock(queueMutex_);
            // Lowered only after the result is posted, so a waiter that sees zero knows that the
            // results are already with the scheduler.
            --loadsInFlight_;
        }
        queueChanged_.notify_all();
    }
}

void TextureCache::deliver(const LoadRequest& request, RefPtr<Texture2D> loaded) {
    const std::string& fullPath = request.fullPath;
    RefPtr<Texture2D> texture;
    if (loaded) {
        auto found = textures_.find(fullPath);
        if (found != textures_.end()) {
            // An earlier asynchronous request for the same file ends here too; the cached texture
            // is kept and the new one is freed with its last reference.
            texture = found->second;  // a synchronous load got there first
        } else {
            texture = loaded;
            textures_[fullPath] = texture;
        }
    } else {
        log("TextureCache: cannot load image \"%s\"", fullPath.c_str());
    }
    auto waiting = waiting_.find(request.ticket);
    if (waiting == waiting_.end())
        return;
    // Taken out and erased before the call, since the callback may start or unbind other loads and
    // so change waiting_.
    AsyncCallback callback = std::move(waiting->second.callback);
    waiting_.erase(waiting);
    if (callback)
        callback(texture.get());
}

void TextureCache::unbindImageAsync(const std::string& file) {
    const std::string fullPath = keyFor(file);
    for (auto& [ticket, pending] : waiting_) {
        // Only the callback is cleared: the load goes on and deliver still caches its texture. The
        // name as given is compared too, in case it is already the full path.
        if (pending.fullPath == fullPath || pending.fullPath == file)
            pending.callback = nullptr;
    }
}

void TextureCache::unbindAllImageAsync() {
    for (auto& [ticket, pending] : waiting_)
        pending.callback = nullptr;
}

void TextureCache::waitForAsyncLoads() {
    std::unique_lock lock(queueMutex_);
    // Covers reading and posting, not delivery: callbacks run when the scheduler calls the posted
    // functions, which may be after this returns.
    queueChanged_.wait(lock, [this]() { return queue_.empty() && loadsInFlight_ == 0; });
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The exact key comes first, as textures added from memory may have keys that are not files;
    // only then is the key resolved as a file name.
    if (auto found = textures_.find(key); found != textures_.end())
        return found->second.get();
    if (auto found = textures_.find(keyFor(key)); found != textures_.end())
        return found->second.get();
    return nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    // As in getTextureForKey, the exact key wins, and a path is resolved only if nothing was
    // erased.
    if (textures_.erase(key) > 0)
        return;
    const std::string fullPath = keyFor(key);
    if (!fullPath.empty())
        textures_.erase(fullPath);
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        it = it->second.get() == texture ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference, so textures held by sprites or frames stay.
        // erase returns the next entry, which keeps the loop valid.
        it = it->second->getReferenceCount() == 1 ? textures_.erase(it) : std::next(it);
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string info;
    unsigned long totalKilobytes = 0;
    char line[1024];
    for (const auto& [key, texture] : textures_) {
        // Multiplied out before dividing, then rounded down: 1024 x 512 at 32 bpp gives 2048 KB,
        // 10 x 10 gives 0. The total adds up these rounded figures.
        const unsigned long kilobytes = static_cast<unsigned long>(texture->getPixelsWide()) *
                                        static_cast<unsigned long>(texture->getPixelsHigh()) *
                                        static_cast<unsigned long>(texture->getBitsPerPixel()) / 8 / 1024;
        totalKilobytes += kilobytes;
        // The cache's own reference is not counted.
        std::snprintf(line, sizeof line, "\"%s\" references=%u %d x %d @ %d bpp => %lu KB\n", key.c_str(),
                      texture->getReferenceCount() - 1, texture->getPixelsWide(), texture->getPixelsHigh(),
                      texture->getBitsPerPixel(), kilobytes);
        info += line;
    }
    std::snprintf(line, sizeof line, "%zu textures, %lu KB (%.2f MB)", textures_.size(), totalKilobytes,
                  totalKilobytes / 1024.0);
    info += line;
    return info;
}

}  // namespace engine
