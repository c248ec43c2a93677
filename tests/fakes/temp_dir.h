/*
 * Gives tests a scratch folder on the real disk, and raw reads and writes of whole files. A
 * TempDir owns its folder for its own lifetime, and the paths it hands out point to nothing once
 * it is gone.
 */
#pragma once
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fakes {

// A fresh folder under the system temp folder, removed with everything in it
// when the object goes.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        const auto base = std::filesystem::temp_directory_path();
        // create_directory returns false for a folder that already exists, so one left behind
        // under a reused process id is passed over for the next number.
        for (;;) {
            mPath = base / ("blockfall-test-" + std::to_string(::getpid()) + "-" +
                            std::to_string(counter++));
            if (std::filesystem::create_directory(mPath)) break;
        }
    }
    ~TempDir() {
        // With an error_code a failed removal does not throw, which in a destructor would end the
        // program.
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return mPath; }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

    // Names of the entries directly inside, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mPath)) {
            names.push_back(entry.path().filename().string());
        }
        // The iterator's order is unspecified.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path mPath;
};

inline std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace fakes
