// Placeholder until the bag screen and item use are built.
#include "campaign/bag_screen.h"

// Placeholder until the bag screen and item use are built: the screen closes
// at once.
void RunUseItemCommand(UnitRecord*) {}
