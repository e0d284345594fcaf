// The music room: plays any of the game's pieces of music and chooses the
// music device. No flow of the game opens it.
#pragma once

#include <cstdint>

struct Hotspot;

constexpr int MUSIC_TRACK_COUNT = 21;
constexpr int MUSIC_DEVICE_COUNT = 4;
constexpr int MUSIC_DEVICE_CD = 3;
// Hotspots 0 to 20 are the tracks, 21 + device the device buttons.
constexpr int MUSIC_DEVICE_HOTSPOT = MUSIC_TRACK_COUNT;

// Index = music number.
extern const char* const g_musicTrackTitles[MUSIC_TRACK_COUNT];
// Index = g_musicDevice: FM, 86, GS, CD.
extern const char* const g_musicDeviceNames[MUSIC_DEVICE_COUNT];

// Runs until a right click; the music is stopped and g_musicDevice is as it
// was on entry when it returns.
void RunMusicRoom();

// Hover callbacks: the label one column right of the hotspot's left edge, in
// colour 15 for the current track (device), else 6, and the box highlight.
void DrawMusicTrackButton(int32_t on, Hotspot* self);
void DrawMusicDeviceButton(int32_t on, Hotspot* self);
