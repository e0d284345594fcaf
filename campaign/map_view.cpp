// Placeholder until the map view is built.
#include "campaign/map_view.h"

int32_t g_mapZoom = -1;
// Placeholder until the map view is built: the zoom-1 layout.
int32_t g_viewX = 0;
int32_t g_viewY = 0;
int32_t g_viewCols = 19;
int32_t g_viewRows = 12;
int32_t g_cellColumns = 4;
int32_t g_cellHeight = 32;

// Placeholder until the map view is built: the view stays where it is.
void CenterViewOn(int, int) {}
