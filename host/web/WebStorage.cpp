#include "WebStorage.h"

#include <emscripten/emscripten.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

int g_synced = 0;
bool g_inFlight = false;
web::WebStorage* g_storage = nullptr;

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void velquor_web_sync_done(int ok) {
    g_inFlight = false;
    if (g_storage == nullptr) {
        return;
    }
    if (!ok) {
        g_storage->retryLater(); // at the next frame's check
        return;
    }
    ++g_synced;
    // What changed while this write-back ran goes next, even when no frame follows.
    g_storage->syncIfChanged();
}

// 1 when every change has been written back (the harness waits for it before a reload).
extern "C" EMSCRIPTEN_KEEPALIVE int velquor_web_storage_idle() {
    return g_storage != nullptr && !g_inFlight && !g_storage->changed() ? 1 : 0;
}

namespace web {

WebStorage::WebStorage(std::string folder) : folder_(std::move(folder)) {
    synced_ = signature();
    g_storage = this;
}

WebStorage::~WebStorage() {
    if (g_storage == this) {
        g_storage = nullptr;
    }
}

void WebStorage::retryLater() {
    synced_.clear();
}

bool WebStorage::changed() const {
    return signature() != synced_;
}

int WebStorage::syncedCount() {
    return g_synced;
}

// Names, sizes and change times of the folder's files: what a save changes.
std::string WebStorage::signature() const {
    std::vector<std::string> entries;
    if (DIR* dir = opendir(folder_.c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            struct stat st {};
            if (name == "." || name == ".." || stat((folder_ + "/" + name).c_str(), &st) != 0) {
                continue;
            }
            entries.push_back(name + ":" + std::to_string(st.st_size) + ":" +
                              std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec));
        }
        closedir(dir);
    }
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const auto& e : entries) {
        all += e + "\n";
    }
    return all;
}

void WebStorage::syncIfChanged() {
    if (g_inFlight) {
        return;
    }
    std::string now = signature();
    if (now == synced_) {
        return;
    }
    synced_ = std::move(now);
    g_inFlight = true;
    EM_ASM({
        FS.syncfs(false, function(err) {
            if (err) console.error("velquor: could not write the data folder to the browser's storage: " + err);
            _velquor_web_sync_done(err ? 0 : 1);
        });
    });
}

} // namespace web
