// Placeholder until map drawing is built: no sheets loaded.
#include "campaign/map_draw.h"

PackedDib* g_mapCharSheet = nullptr;
PackedDib* g_mapTerrainSheet = nullptr;
PackedDib* g_walkSheet = nullptr;

// Placeholder until map drawing is built: draws nothing.
void RedrawMap() {}
