// Placeholder until saving and loading are built.
#include "campaign/save.h"

// Placeholder until saving and loading are built: every slot list is
// cancelled at once.
int SaveGame(int) { return 0; }
int LoadGame(int) { return 0; }
void ApplyLoadedGame() {}
