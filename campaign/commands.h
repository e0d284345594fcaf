// The unit command menu.
#pragma once

// The menu for the unit in slot 0..61 of g_unitTable.
void RunUnitCommandMenu(int slot);
