// The writers of the sample game folder, one per kind of file.
#pragma once

#include <string>

namespace sample {

// The complete folder: creates `dir` and its "dat", "bmp" and "wave" folders
// and runs every writer below.
bool WriteSampleGame(const std::string& dir);

// Each writer puts its files under the game folder `dir` (which exists, with
// its "dat", "bmp" and "wave" folders) and returns false on a write error.
bool WritePresentsPicture(const std::string& dir);
bool WriteUiSheets(const std::string& dir);  // bmp/winchip, iconchip, mcsrfont
bool WriteFontFile(const std::string& dir);  // k.fnt
bool WriteWaveEffects(const std::string& dir);  // wave/qv5eNN.wav
bool WriteStageFiles(const std::string& dir);  // dat/stageNN.map, stageNN.unt
bool WriteMapSheets(const std::string& dir);   // bmp/map_a..map_l, mapchar0..2, walkNN
bool WriteMusicTracks(const std::string& dir);  // music/trackNN.wav
bool WriteMessageScripts(const std::string& dir);  // dat/stage01..52.msg
// Appends the episode 1 scene blocks to dat/stage01..15.msg; bmp/vis09.
bool WriteEpisode1Scripts(const std::string& dir);
// Appends the finale's blocks to dat/stage40.msg and the epilogue's to stage50.msg.
bool WriteEndingScripts(const std::string& dir);
// Appends the episode 2 scene blocks to dat/stage16..29.msg.
bool WriteEpisode2Scripts(const std::string& dir);
// Appends the episode 3 prologue blocks to dat/stage31..40.msg.
bool WriteEpisode3PrologueScripts(const std::string& dir);
// Appends the episode 3 event blocks to dat/stage30..39.msg.
bool WriteEpisode3EventScripts(const std::string& dir);
bool WriteFacePortraits(const std::string& dir);   // bmp/faceNN
bool WriteBackgroundPicture(const std::string& dir);  // bmp/back1
bool WriteEmptySaveIndex(const std::string& dir);     // saveqv.idx, no slot used
bool WriteTitlePictures(const std::string& dir);      // bmp/kvo, op00_b2, op00_c, op00_d, op00_e2
bool WriteMusicRoomPictures(const std::string& dir);  // bmp/vis_cd1, vis_cd2
bool WriteDemoPictures(const std::string& dir);       // bmp/op02_a..op07_i, the opening demo
bool WriteEndingFiles(const std::string& dir);        // bmp/ed_NN, ed_a0..a2, dat/ending.msg
bool WriteBattleSheets(const std::string& dir);       // bmp/CHAR_nnL, BMAP_L; dat/.SPZ, .MPZ
bool WriteDevToolsPictures(const std::string& dir);   // bmp/map24, MOXE

}  // namespace sample
