// Placeholder until the episode 2 prologues and events are built.
#include "story/episode2_events.h"

#include "campaign/units.h"

void PlacePartyOnOwnCells() {
    PartyPlacementEntry list[PARTY_SLOT_COUNT + 1];
    int n = 0;
    for (int slot = 0; slot < PARTY_SLOT_COUNT; ++slot) {
        const UnitRecord& unit = g_unitTable[slot];
        if (unit.slotId > 0) list[n++] = {unit.stats.charId, unit.x, unit.y};
    }
    list[n] = {-1, 0, 0};
    PlacePartyMembers(list);
}

// Placeholder until the episode 2 prologues are built: no scenes; the party
// keeps its cells.
void RunEpisode2StagePrologue() { PlacePartyOnOwnCells(); }

// Placeholder until the episode 2 events are built: no event ever runs, so
// every move and battle keeps its default course.
void RunEpisode2TurnStartEvent() {}
int RunEpisode2ArrivalEvent(UnitRecord*, int, int) { return 0; }
int RunEpisode2BeforeBattleEvent(UnitRecord*, UnitRecord*) { return 0; }
void RunEpisode2AfterBattleEvent(UnitRecord*, UnitRecord*) {}
