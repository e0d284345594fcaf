// The enemy decisions, and the gather command that walks the party with them.
#pragma once

struct UnitRecord;

// The party units that have not acted walk toward the unit.
void GatherPartyToUnit(UnitRecord* unit);
