/*
 * Sets up one path of each kind in a temporary folder and checks the status, text and error that
 * ReadRegularFile returns for it under a cap of 1024 bytes.
 */
#include "services/bounded_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fakes/temp_dir.h"

namespace {

using services::ReadRegularFile;
using services::ReadStatus;

TEST(BoundedRead, OnlyARegularFileWithinTheCapIsRead) {
    fakes::TempDir dir;
    fakes::WriteFileBytes(dir / "small", "12345");
    fakes::WriteFileBytes(dir / "empty", "");
    // One byte over the cap used below.
    fakes::WriteFileBytes(dir / "big", std::string(1025, 'x'));
    std::filesystem::create_directory(dir / "folder");
    // A plain open of a pipe with no writer would block, so a reader that did that would hang this
    // test.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "small", dir / "link");
    struct Case {
        std::string path;
        ReadStatus status;
        std::string text;
    };
    const std::vector<Case> cases = {
        {(dir / "small").string(), ReadStatus::Ok, "12345"},
        {(dir / "link").string(), ReadStatus::Ok, "12345"},
        {(dir / "empty").string(), ReadStatus::Ok, ""},
        {(dir / "big").string(), ReadStatus::TooLarge, ""},
        {(dir / "missing").string(), ReadStatus::NotFound, ""},
        {(dir / "small" / "below").string(), ReadStatus::NotFound, ""},
        {(dir / "folder").string(), ReadStatus::Directory, ""},
        {(dir / "pipe").string(), ReadStatus::NotRegular, ""},
        {"/dev/zero", ReadStatus::NotRegular, ""},
    };
    for (const Case& c : cases) {
        const services::BoundedRead r = ReadRegularFile(c.path, 1024);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.text, c.text) << c.path;
        // An error text is present exactly when the status is not Ok.
        EXPECT_EQ(r.error.empty(), c.status == ReadStatus::Ok) << c.path << ": " << r.error;
    }
    // The cap is inclusive: the 1025 bytes refused above are read whole under a cap of 1025.
    EXPECT_EQ(ReadRegularFile(dir / "big", 1025).text.size(), 1025u);
}

}  // namespace
