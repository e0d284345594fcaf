// veltrane-sample-data DIR: writes a complete game folder of our own making.
#include <sys/stat.h>

#include <cerrno>

#include <cstdio>
#include <string>

#include "tools/sample_data/sample_data.h"

namespace {

bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veltrane-sample-data DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    for (const char* sub : {"", "/dat", "/bmp", "/wave"}) {
        if (!MakeFolder(dir + sub)) {
            std::fprintf(stderr, "veltrane-sample-data: cannot create %s%s\n", dir.c_str(), sub);
            return 1;
        }
    }
    // One writer per kind of file, in no particular order.
    bool (*const writers[])(const std::string&) = {
        sample::WritePresentsPicture,
        sample::WriteUiSheets,
        sample::WriteFontFile,
        sample::WriteWaveEffects,
        sample::WriteStageFiles,
        sample::WriteMapSheets,
        sample::WriteMusicTracks,
        sample::WriteMessageScripts,
        sample::WriteEpisode1Scripts,  // appends to the message scripts: after them
        sample::WriteFacePortraits,
        sample::WriteBackgroundPicture,
        sample::WriteEmptySaveIndex,
        sample::WriteTitlePictures,
        sample::WriteMusicRoomPictures,
        sample::WriteDemoPictures,
        sample::WriteEndingFiles,
        sample::WriteBattleSheets,
    };
    for (auto writer : writers) {
        if (!writer(dir)) {
            std::fprintf(stderr, "veltrane-sample-data: writing %s failed\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
