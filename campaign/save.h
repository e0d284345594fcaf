// Saving and loading games: fifteen slots and their index.
#pragma once

// Slot -1 lets the player pick the slot. 1 when saved, 0 when cancelled.
int SaveGame(int slot);
// Slot -1 lets the player pick a used slot. 1 when a game was read (and
// g_stageIndex set), 0 when cancelled.
int LoadGame(int slot);
// Puts the game read by LoadGame into the globals; the campaign driver calls
// it when it resumes a stage.
void ApplyLoadedGame();
