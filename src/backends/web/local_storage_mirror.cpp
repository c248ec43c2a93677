/*
 * Carries the settings between the browser's local storage and one file. The constructor writes
 * the stored entry over the file and notes the file's inode, size and modification time. Sync
 * stats the file again and copies it out when one of the three differs. KeepAside stands apart
 * from that bookkeeping and stores another file under its own name.
 */
#include "backends/web/local_storage_mirror.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "backends/web/web_js.h"

namespace backends::web {
namespace {

bool ReadAll(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    // An empty file sets the failbit on s, not on the result: str() is then empty and the read
    // still counts as done.
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

LocalStorageMirror::LocalStorageMirror(std::filesystem::path file) : mFile(std::move(file)) {
    std::error_code ec;
    std::filesystem::create_directories(mFile.parent_path(), ec);
    if (char* stored = bf_storage_get(SETTINGS_ENTRY)) {
        std::ofstream out(mFile, std::ios::binary | std::ios::trunc);
        out << stored;
        std::free(stored);
        if (!out) std::fprintf(stderr, "blockfall: cannot put the stored settings in place; starting with defaults\n");
    }
    struct stat st {};
    if (::stat(mFile.c_str(), &st) == 0) {
        // What is there now came from local storage: nothing to copy back yet.
        mSeenIno = static_cast<unsigned long long>(st.st_ino);
        mSeenSize = static_cast<long long>(st.st_size);
        mSeenMtime = static_cast<long long>(st.st_mtime);
    }
}

void LocalStorageMirror::Sync() {
    struct stat st {};
    if (::stat(mFile.c_str(), &st) != 0) return;
    // st_mtime counts whole seconds, so two saves of equal length within one second differ by
    // inode alone.
    if (static_cast<unsigned long long>(st.st_ino) == mSeenIno && static_cast<long long>(st.st_size) == mSeenSize &&
        static_cast<long long>(st.st_mtime) == mSeenMtime)
        return;
    // A refused copy (storage full or blocked) is reported by the page and tried again at the next save.
    std::string text;
    // The marks below are updated even when the copy fails, so a refused file is not offered again
    // on each call.
    if (ReadAll(mFile, text)) bf_storage_set(SETTINGS_ENTRY, text.c_str());
    mSeenIno = static_cast<unsigned long long>(st.st_ino);
    mSeenSize = static_cast<long long>(st.st_size);
    mSeenMtime = static_cast<long long>(st.st_mtime);
}

void LocalStorageMirror::KeepAside(const std::filesystem::path& aside) {
    std::string text;
    if (!ReadAll(aside, text)) return;
    const std::string entry = "blockfall/" + aside.filename().string();
    if (bf_storage_set(entry.c_str(), text.c_str()))
        std::fprintf(stderr, "blockfall: the unreadable settings were kept in local storage as '%s'\n", entry.c_str());
}

}  // namespace backends::web
