#pragma once
// The settings file in the browser's local storage. The game keeps its settings with the
// desktop's JSON settings store, on a file in the page's memory file system; this copies
// the file in from local storage before the store opens it, and back out after each save
// (the store saves by renaming a new file into place, so a new file means a new save).
// The entry holds exactly what the desktop's settings.json would.
#include <filesystem>
#include <string>

namespace backends::web {

class LocalStorageMirror {
public:
    static constexpr const char* SETTINGS_ENTRY = "blockfall/settings.json";

    // Writes the stored entry (if any) to `file`, making its folder.
    explicit LocalStorageMirror(std::filesystem::path file);

    // Copies the file to local storage when it changed since the last copy.
    void Sync();
    // A file the store kept aside (unreadable at start) goes to local storage too, so it is
    // not lost with the page.
    void KeepAside(const std::filesystem::path& aside);

private:
    std::filesystem::path mFile;
    unsigned long long mSeenIno = 0;
    long long mSeenSize = -1;
    long long mSeenMtime = -1;
};

}  // namespace backends::web
