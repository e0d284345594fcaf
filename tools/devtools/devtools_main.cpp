// veltrane-devtools: the developer aids, outside the game.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/backend.h"
#include "host/headless/driver.h"
#include "host/headless/headless.h"
#include "host/sdl/sdl_backend.h"
#include "tools/devtools/devtools_shell.h"

namespace {

// The stream is a parameter because requested help is ordinary output on stdout, while a bad
// command line gets the same text on stderr.
void PrintUsage(FILE* out) {
    std::fprintf(out,
                 "Usage: veltrane-devtools viewer [DIR]\n"
                 "       veltrane-devtools menu [DIR]\n"
                 "       veltrane-devtools dialog config|volume|info [DIR]\n"
                 "       veltrane-devtools mask PICTURE OUT\n"
                 "\n"
                 "  viewer  shows bmp/map24.bmp of the game folder DIR (default: the working\n"
                 "          directory); the arrow keys scroll, Enter or Z runs the sprite timing test\n"
                 "  menu    the keyboard title menu (bmp/MOXE.BMP): the down and up arrows\n"
                 "          choose, Enter or Z runs the item\n"
                 "  dialog  one of the menu's dialogs on its own\n"
                 "  mask    writes the 640 x 400 mask of an 8-bit picture (one byte per pixel, 1\n"
                 "          where the pixel has colour 236, or 238 unless the name starts with b)\n");
}

// Returns 2 so that a script can tell a bad command line from the 1 that a failed folder, back end
// or mask gives.
int Usage() {
    PrintUsage(stderr);
    return 2;
}

// A null folder keeps the current working directory. The folder change comes first because the
// tools look for the game's files relative to it.
int RunInFolder(DevTool tool, const char* folder) {
    if (folder && chdir(folder) != 0) {
        std::fprintf(stderr, "veltrane-devtools: cannot open the folder '%s': %s\n", folder, std::strerror(errno));
        return 1;
    }
    std::unique_ptr<host::Backend> backend = host::CreateSdlBackend();
    if (!backend) return 1;
    host::SetBackend(std::move(backend));
    int code = RunDevTool(tool);
    host::SetBackend(nullptr);
    return code;
}

int MakeMask(const char* picture, const char* out) {
    // No window: the picture reader's boxes are printed instead of shown.
    auto backend = std::make_unique<host::HeadlessBackend>();
    // Keep this plain pointer before the move, which leaves `backend` null. It doesn't own the
    // object, so use it only while the back end stays installed.
    host::HeadlessBackend* boxes = backend.get();
    host::SetBackend(std::move(backend));
    std::string error;
    bool ok = WriteMaskFile(picture, out, &error);
    // Runs on success and failure alike, and must stay before the back end is removed, since the
    // records belong to it.
    for (const host::BoxRecord& box : boxes->Boxes())
        std::fprintf(stderr, "veltrane-devtools: %s %s\n", host::QuoteCp949(box.caption).c_str(),
                     host::QuoteCp949(box.text).c_str());
    if (!ok) std::fprintf(stderr, "veltrane-devtools: %s\n", error.c_str());
    host::SetBackend(nullptr);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    // With argc at 2 there is no DIR and the folder is null; at 3 it is argv[2]. A further
    // argument falls through to the usage text.
    if ((command == "viewer" || command == "menu") && argc <= 3)
        return RunInFolder(command == "viewer" ? DevTool::Viewer : DevTool::Menu, argc == 3 ? argv[2] : nullptr);
    // For "dialog volume maps" argc is 4, so `which` is "volume" and the folder is "maps". An
    // unknown dialog name matches no line below and ends at the final Usage().
    if (command == "dialog" && (argc == 3 || argc == 4)) {
        const std::string which = argv[2];
        const char* folder = argc == 4 ? argv[3] : nullptr;
        if (which == "config") return RunInFolder(DevTool::ConfigDialog, folder);
        if (which == "volume") return RunInFolder(DevTool::VolumeDialog, folder);
        if (which == "info") return RunInFolder(DevTool::InfoDialog, folder);
    }
    // Both paths are relative to the starting directory, as this command never changes folder.
    if (command == "mask" && argc == 4) return MakeMask(argv[2], argv[3]);
    return Usage();
}
