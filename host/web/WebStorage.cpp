#include "WebStorage.h"

#include <emscripten/emscripten.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

int g_synced = 0;
bool g_inFlight = false;

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void velquor_web_sync_done(int ok) {
    g_inFlight = false;
    if (ok) {
        ++g_synced;
    }
}

namespace web {

WebStorage::WebStorage(std::string folder) : folder_(std::move(folder)) {
    synced_ = signature();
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
