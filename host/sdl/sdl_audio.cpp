/*
 * Plays music tracks from files in place of a CD, and one sound effect at a time, through
 * SDL_mixer. The device is opened on first use, and a failure is remembered so that later calls
 * fail quietly. When music ends, a hook on the audio thread pushes an SDL event; HandleEvent on
 * the main side turns it into a notification for the window that asked. A generation number
 * carried by the event separates the current play from earlier ones.
 */
#include "host/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>

#include "host/files.h"

namespace host {

namespace {

// Shared with the music-finished hook, which runs on the audio thread.
std::atomic<uint32_t> g_musicGeneration{0};
// The value -1 means not registered yet; the type is then shared by later SdlAudio objects.
uint32_t g_musicEventType = static_cast<uint32_t>(-1);

// Does no more than push an event, leaving the player's members to the main thread.
void SDLCALL MusicFinished() {
    // Halting the music also lands here; the main thread tells the two apart
    // by the play's generation.
    SDL_Event event{};
    event.type = g_musicEventType;
    event.user.code = static_cast<int32_t>(g_musicGeneration.load());
    SDL_PushEvent(&event);
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Tries the music folder first, then the two-digit name, then the endings in order: track 2 starts
// at music/track02.ogg and reaches music/track2.ogg before track02.ogg. Returns an empty string
// when none is a regular file.
std::string FindTrackFile(int track) {
    static const char* const kFolders[] = {"music/", ""};
    static const char* const kEndings[] = {".ogg", ".flac", ".mp3", ".wav"};
    char names[2][32];
    std::snprintf(names[0], sizeof names[0], "track%02d", track);
    std::snprintf(names[1], sizeof names[1], "track%d", track);
    for (const char* folder : kFolders)
        for (const char* name : names)
            for (const char* ending : kEndings) {
                std::string path = ResolvePath(std::string(folder) + name + ending);
                if (IsRegularFile(path)) return path;
            }
    return "";
}

SdlAudio::SdlAudio() {
    if (g_musicEventType == static_cast<uint32_t>(-1)) g_musicEventType = SDL_RegisterEvents(1);
}

SdlAudio::~SdlAudio() {
    if (m_state != 1) return;
    // Unhooked first, so that halting the music does not push one more event.
    Mix_HookMusicFinished(nullptr);
    HaltMusic();
    // The effect is stopped and freed while the mixer is still open; after Mix_CloseAudio its
    // chunk could no longer be freed properly.
    StopWave();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::OpenDevice() {
    // Tried once: a machine without sound stays silent, and the game goes on.
    if (m_state != 0) return m_state == 1;
    // m_state is 0 before the first try, 1 when open and -1 after a failure. Set to -1 in advance,
    // it is right for both early returns.
    m_state = -1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "veltrane: no sound: %s\n", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        std::fprintf(stderr, "veltrane: no sound: %s\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_FLAC | MIX_INIT_MP3);
    // With a single channel, effects share channel 0 and a new one replaces the old.
    Mix_AllocateChannels(1);
    Mix_HookMusicFinished(MusicFinished);
    m_state = 1;
    return true;
}

void SdlAudio::HaltMusic() {
    // Cleared before halting, so that the event the halt causes is not taken for a natural end.
    m_playing = false;
    if (m_music) {
        Mix_HaltMusic();
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
}

bool SdlAudio::CdOpen() { return OpenDevice(); }

bool SdlAudio::CdPlay(int track, HWND notify) {
    if (!OpenDevice()) return false;
    HaltMusic();
    // Raised after the halt, so the halted play's event carries the old number: if play 4 is cut
    // off, its event says 4 while the new play is 5, and HandleEvent ignores it.
    ++g_musicGeneration;
    std::string path = FindTrackFile(track);
    if (path.empty()) return false;  // no such track: silence, as without a disc
    m_music = Mix_LoadMUS(path.c_str());
    if (!m_music || Mix_PlayMusic(m_music, 0) != 0) {
        std::fprintf(stderr, "veltrane: cannot play %s: %s\n", path.c_str(), Mix_GetError());
        if (m_music) Mix_FreeMusic(m_music);
        m_music = nullptr;
        return false;
    }
    m_playing = true;
    m_playGeneration = g_musicGeneration.load();
    m_notify = notify;
    return true;
}

void SdlAudio::CdStop() {
    if (m_state != 1) return;
    HaltMusic();
    ++g_musicGeneration;
}

void SdlAudio::CdClose() { CdStop(); }

void SdlAudio::PlayWave(const std::string& path) {
    if (!OpenDevice()) return;
    // The old chunk has to be off the channel and freed before m_wave is overwritten, or it would
    // leak.
    StopWave();
    m_wave = Mix_LoadWAV(ResolvePath(path).c_str());
    if (!m_wave) return;  // a missing effect is silent
    Mix_PlayChannel(0, m_wave, 0);
}

void SdlAudio::StopWave() {
    if (m_state != 1) return;
    Mix_HaltChannel(0);
    if (m_wave) Mix_FreeChunk(m_wave);
    m_wave = nullptr;
}

bool SdlAudio::HandleEvent(const SDL_Event& event) {
    // Events of this type are reported as handled even when stale, so the caller need not look at
    // them further.
    if (event.type != g_musicEventType) return false;
    // Only a natural end of the play still current counts.
    bool current = m_playing && static_cast<uint32_t>(event.user.code) == m_playGeneration;
    if (current) {
        // Cleared before posting, so one play gives at most one notification.
        m_playing = false;
        PostMessage(m_notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0);
    }
    return true;
}

}  // namespace host
