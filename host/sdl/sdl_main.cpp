// The game on SDL2: `veltrane [DIR]` plays the game folder DIR, or the
// working directory.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/backend.h"
#include "host/sdl/sdl_backend.h"
#include "platform/devtools.h"
#include "platform/shell.h"

namespace {

constexpr const char* kVersion = "veltrane 0.1.0";

// Takes the stream so that requested help goes to standard output, while the text after a bad
// argument goes to standard error.
void PrintUsage(FILE* out) {
    std::fprintf(out,
                 "Usage: veltrane [--developer] [DIR]\n"
                 "Plays the game in the game folder DIR (default: the working directory).\n"
                 "The folder holds dat, bmp, wave, k.fnt and the saves; ripped music goes\n"
                 "into its music folder as track03.ogg, track04.ogg, ...\n"
                 "\n"
                 "  --developer  the developer switch: warp and clear commands, debug lines\n"
                 "               on standard error\n"
                 "  --help       show this text\n"
                 "  --version    show the version\n");
}

}  // namespace

// Exit status: 0 after help or version, 2 for a bad argument, 1 when the folder or the display
// cannot be opened, otherwise what WinMain returns.
int main(int argc, char** argv) {
    const char* folder = nullptr;
    // Arguments act in order: "--help x y" prints the help and ends before the surplus y is
    // noticed.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            PrintUsage(stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("%s\n", kVersion);
            return 0;
        }
        if (std::strcmp(arg, "--developer") == 0) {
            g_debugMode = 1;
            continue;
        }
        // One folder at most: with "a b", b is refused. A folder named "-x" has to be given as
        // "./-x".
        if (arg[0] == '-' || folder) {
            std::fprintf(stderr, "veltrane: unexpected argument '%s'\n", arg);
            PrintUsage(stderr);
            return 2;
        }
        folder = arg;
    }
    // Comes before the back end starts, because track files, and a relative VELTRANE_SDL_STATS
    // path, are looked up from the working directory.
    if (folder && chdir(folder) != 0) {
        std::fprintf(stderr, "veltrane: cannot open the folder '%s': %s\n", folder, std::strerror(errno));
        return 1;
    }
    std::unique_ptr<host::Backend> backend = host::CreateSdlBackend();
    // The reason is already on standard error.
    if (!backend) return 1;
    host::SetBackend(std::move(backend));
    // The result is held until the back end has been let go.
    int code = WinMain(0, 0, "", 1);
    host::SetBackend(nullptr);  // closes the window and the audio, writes the statistics
    return code;
}
