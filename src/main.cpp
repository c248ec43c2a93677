// Blockfall: picks the run from the command line.
#include <cstdio>

#include "launch/command_line.h"
#include "launch/headless_run.h"
#if BLOCKFALL_HAVE_SDL
#include "launch/desktop_run.h"
#endif

int main(int argc, char** argv) {
    launch::Options o;
    // ParseArgs returns an exit code, zero included, when the run ends here; a negative result
    // means go on with the filled options.
    if (const int rc = launch::ParseArgs(argc, argv, o); rc >= 0) return rc;
    const std::string assets = launch::AssetsRoot(argv[0]);
    if (o.headless) return launch::RunHeadlessCommand(o, assets);
#if BLOCKFALL_HAVE_SDL
    return launch::RunDesktopCommand(o, assets);
#else
    // Reached only when built without SDL and --headless was not given.
    std::fprintf(stderr, "blockfall: this build has no desktop front end; use --headless\n");
    return 2;
#endif
}
