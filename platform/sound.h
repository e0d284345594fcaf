// Music from the disc's audio tracks, replayed whenever a track ends, and
// numbered wave effects.
#pragma once

#include <cstdint>

#include "host/host.h"

// Music number n is track n + 2 (the disc's first track is not music).
constexpr int MUSIC_TRACK_OFFSET = 2;
// What PlayCdTrack returns when the device cannot be opened or the track
// cannot be played.
constexpr int CD_PLAY_FAILED = 1;

extern int32_t g_cdDevice;      // the device id while open once; -1 before
extern int32_t g_cdOpen;        // the device is open
extern int32_t g_currentMusic;  // music number asked for last; -1 none
extern int32_t g_musicPlaying;  // a track is playing (not stopped, the play worked)
extern int32_t g_soundEffectsOn;

// Plays one track with a completion notice to the window; 0 or CD_PLAY_FAILED.
int PlayCdTrack(host::HWND notify, int track);
// n negative stops; the current number keeps playing while it plays and
// starts again when it was stopped; any other number plays its track.
void PlayMusic(int n);
// The window procedure calls this when a track has played to its end.
void ReplayMusic();
void StopMusic();
void StopMusicTwin();
int IsMusicFading();
void NoOpStopMusicAlt();
// Wave effect n of the wave folder, asynchronously; a new one replaces the old.
void PlayWave(int n);
void PlaySoundEffect(int n);
