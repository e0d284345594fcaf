// The whole sample game folder: every writer in turn.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "tools/sample_data/sample_data.h"

namespace sample {
namespace {

bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

}  // namespace

bool WriteSampleGame(const std::string& dir) {
    for (const char* sub : {"", "/dat", "/bmp", "/wave"})
        if (!MakeFolder(dir + sub)) return false;
    // One writer per kind of file; order matters only where a writer says so.
    bool (*const writers[])(const std::string&) = {
        WritePresentsPicture,
        WriteUiSheets,
        WriteFontFile,
        WriteWaveEffects,
        WriteStageFiles,
        WriteMapSheets,
        WriteMusicTracks,
        WriteMessageScripts,
        WriteEpisode1Scripts,  // appends to the message scripts: after them
        WriteEndingScripts,    // appends too
        WriteEpisode2Scripts,  // the same
        WriteEpisode3PrologueScripts,
        WriteEpisode3EventScripts,  // appends too
        WriteFacePortraits,
        WriteBackgroundPicture,
        WriteEmptySaveIndex,
        WriteTitlePictures,
        WriteMusicRoomPictures,
        WriteDemoPictures,
        WriteEndingFiles,
        WriteBattleSheets,
        WriteDevToolsPictures,
    };
    for (auto writer : writers)
        if (!writer(dir)) return false;
    return true;
}

}  // namespace sample
