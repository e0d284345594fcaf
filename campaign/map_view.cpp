// Placeholder until the map view is built.
#include "campaign/map_view.h"

int32_t g_mapZoom = -1;

// Placeholder until the map view is built: the view stays where it is.
void CenterViewOn(int, int) {}
