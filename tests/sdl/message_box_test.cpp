// The refused start's box is only tried where a player could see it: never in an off-screen
// or display-less run (tests, CI), where SDL would wait on a box no one can close.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "backends/sdl/message_box.h"

namespace {

class Env {
public:
    Env(const char* name, const char* value) : mName(name) {
        if (const char* old = std::getenv(name)) mOld = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~Env() { mOld ? ::setenv(mName, mOld->c_str(), 1) : ::unsetenv(mName); }

private:
    const char* mName;
    std::optional<std::string> mOld;
};

TEST(MessageBox, IsShownOnlyWhereADisplayCanShowIt) {
    const struct {
        const char* driver;
        const char* display;
        const char* wayland;
        bool shown;
    } cases[] = {
        {nullptr, ":0", nullptr, true},
        {"x11", ":0", nullptr, true},
        {nullptr, nullptr, "wayland-0", true},
        {"offscreen", ":0", nullptr, false},
        {"dummy", ":0", nullptr, false},
        {nullptr, nullptr, nullptr, false},
        {nullptr, "", "", false},
    };
    for (const auto& c : cases) {
        Env driver("SDL_VIDEODRIVER", c.driver), display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(backends::sdl::CanShowMessageBox(), c.shown) << (c.driver ? c.driver : "-") << " " << (c.display ? c.display : "-");
    }
    // Where none can be shown, the call says so at once rather than waiting.
    Env driver("SDL_VIDEODRIVER", "offscreen");
    EXPECT_FALSE(backends::sdl::ShowErrorBox("t", "x"));
}

}  // namespace
