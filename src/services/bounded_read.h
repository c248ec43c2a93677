#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace services {

// Why a capped read of a regular file gave no text.
enum class ReadStatus { Ok,
                        NotFound,
                        Directory,
                        NotRegular,
                        TooLarge,
                        Unreadable };

struct BoundedRead {
    ReadStatus status = ReadStatus::Ok;
    std::string text;   // the whole file when Ok
    std::string error;  // e.g. "is a directory", "is larger than 4 MB"; empty when Ok
    int err = 0;        // errno behind NotFound or Unreadable, else 0
};

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

// Reads `file` (following symlinks) only when it is a regular file of at most `maxBytes`.
// A pipe, a device or a socket is never opened for a blocking read, so it cannot hang.
BoundedRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace services
