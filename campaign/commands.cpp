// Placeholder until the unit command menu is built.
#include "campaign/commands.h"

// Placeholder until the unit command menu is built: no command.
void RunUnitCommandMenu(int) {}
