// The bag screen and the items command.
#pragma once

struct UnitRecord;

// The items command of the unit.
void RunUseItemCommand(UnitRecord* unit);
