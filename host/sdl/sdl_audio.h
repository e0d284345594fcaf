// CD music from ripped track files and wave effects, through SDL_mixer.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

union SDL_Event;
struct _Mix_Music;  // SDL_mixer's Mix_Music
struct Mix_Chunk;

namespace host {

// The file holding CD track n: "trackNN" (two digits at least) or "trackN",
// ending ".ogg", ".flac", ".mp3" or ".wav", in the "music" folder of the
// working directory, then in the working directory; empty when there is none.
std::string FindTrackFile(int track);

class SdlAudio {
public:
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool CdOpen();
    bool CdPlay(int track, HWND notify);
    void CdStop();
    void CdClose();
    void PlayWave(const std::string& path);
    void StopWave();

    // True when the event was the end-of-music notice (handled here).
    bool HandleEvent(const SDL_Event& event);

private:
    bool OpenDevice();
    void HaltMusic();

    int m_state = 0;  // 0 not tried, 1 open, -1 no sound to be had
    _Mix_Music* m_music = nullptr;
    Mix_Chunk* m_wave = nullptr;
    bool m_playing = false;
    uint32_t m_playGeneration = 0;
    HWND m_notify = 0;
};

}  // namespace host
