// The story's scene blocks in the sample message scripts: tables of spoken
// lines, appended as numbered blocks to dat/stageNN.msg after the general
// blocks that WriteMessageScripts writes.
#pragma once

#include <cstddef>
#include <string>

namespace sample {

// Who speaks a line: a character id (its portrait and speaker code), or
constexpr int NARRATION = 0;    // no face, no name
constexpr int LABEL_ARG = 100;  // + k: the label string of the message's argument k
constexpr int UNIT_ARG = -1;    // argument 0 the unit (its face), 1 its name

// One line of a block; `first` starts the block (its window comes up).
struct SceneLine {
    int stage;  // stage index: the line goes into stage(index + 1).msg
    int block;  // the message id, 0x30 to 0xff
    int first;
    int speaker;
    const char* text;  // code page 949
    // 1: the palette fades in before the click ("K"), for a block that
    // comes up while the screen is black.
    int fadeIn = 0;
};

// Appends each stage's blocks, in table order, to its script. False on a
// write error, or when a block is already in its script (the game would
// play the earlier one).
bool AppendSceneBlocks(const std::string& dir, const SceneLine* lines, size_t count);
template <size_t N>
bool AppendSceneBlocks(const std::string& dir, const SceneLine (&lines)[N]) {
    return AppendSceneBlocks(dir, lines, N);
}

}  // namespace sample
