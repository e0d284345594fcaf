// Map drawing and the map's graphics sets.
#pragma once

struct PackedDib;

extern PackedDib* g_mapCharSheet;     // unit sprites of the episode
extern PackedDib* g_mapTerrainSheet;  // terrain tiles of the map set
extern PackedDib* g_walkSheet;        // walking poses of one class, while a walk runs

// Draws every view cell, presents them and keeps the result as the clean
// background.
void RedrawMap();
