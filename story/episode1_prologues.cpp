// Placeholder until the episode 1 prologues are built.
#include "story/episode1_prologues.h"

#include <cstring>

#include "campaign/campaign.h"
#include "campaign/items.h"
#include "campaign/units.h"

namespace {

// Each member on the map stands where it stood on the last stage's map.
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

}  // namespace

// Placeholder until the episode 1 prologues are built: no scenes. The game's
// first stage starts from an empty table (its party comes from its unit
// file); later stages keep the party where it stood.
void RunEpisode1StagePrologue() {
    if (g_stageIndex == 0) {
        std::memset(g_unitTable, 0, sizeof g_unitTable);
        std::memset(g_sharedBag, 0, sizeof g_sharedBag);
        g_partyGold = 0;
        return;
    }
    PlacePartyOnOwnCells();
}
