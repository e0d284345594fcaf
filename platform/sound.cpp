// Music and sound effects.
#include "platform/sound.h"

#include <cstdio>

#include "platform/shell.h"

int32_t g_cdDevice = -1;
int32_t g_cdOpen = 0;
int32_t g_currentMusic = -1;
int32_t g_musicPlaying = 0;
int32_t g_soundEffectsOn = 0;

namespace {

// The host has a single disc device.
constexpr int32_t CD_DEVICE_ID = 1;

}  // namespace

int PlayCdTrack(host::HWND notify, int track) {
    if (!g_cdOpen) {
        // No device now means silence; the next call tries again.
        if (!host::CdOpen()) return CD_PLAY_FAILED;
        g_cdDevice = CD_DEVICE_ID;
        g_cdOpen = 1;
    }
    if (!host::CdPlay(track & 0xFF, notify)) {
        host::CdClose();
        g_cdOpen = 0;
        return CD_PLAY_FAILED;
    }
    return 0;
}

void PlayMusic(int n) {
    if (n < 0) {
        StopMusic();
        return;
    }
    // Asking for the music already playing leaves it alone, so two stages in
    // a row with the same music, or a repeated boss scene, never fall silent.
    if (n == g_currentMusic && g_musicPlaying) return;
    g_musicPlaying = PlayCdTrack(g_hwndMusicNotify, n + MUSIC_TRACK_OFFSET) == 0;
    g_currentMusic = n;
}

void ReplayMusic() {
    StopMusic();
    g_musicPlaying = PlayCdTrack(g_hwndMusicNotify, (g_currentMusic & 0xFF) + MUSIC_TRACK_OFFSET) == 0;
}

void StopMusic() {
    if (g_cdOpen) host::CdStop();
    g_musicPlaying = 0;
}

void StopMusicTwin() { StopMusic(); }

int IsMusicFading() { return 0; }

void NoOpStopMusicAlt() {}

void PlayWave(int n) {
    char path[sizeof g_waveDir + 16];
    std::snprintf(path, sizeof path, "%sqv5e%02d.wav", g_waveDir, n);
    host::PlayWave(path);
}

void PlaySoundEffect(int n) {
    if (g_soundEffectsOn) PlayWave(n);
}
