#pragma once

#include <string>
#include <vector>

namespace web {

// The data folder lives in the browser's IndexedDB: the page mounts it and reads it back
// before main runs, and this writes it back whenever one of its files changed. Checked once
// a frame, after the step, so a save is on its way to the browser's storage in the frame it
// happened, and never while a file is half written.
class WebStorage {
public:
    explicit WebStorage(std::string folder);
    ~WebStorage();
    WebStorage(const WebStorage&) = delete;
    WebStorage& operator=(const WebStorage&) = delete;
    bool changed() const;
    // A write-back failed: the next check writes everything again.
    void retryLater();
    // Starts a write-back when a file changed since the last one; one at a time, and a change
    // made during a write-back starts another when it ends.
    void syncIfChanged();
    // Write-backs finished so far (the page's harness waits on it).
    static int syncedCount();

private:
    std::string signature() const;
    std::string folder_;
    std::string synced_;
};

} // namespace web
