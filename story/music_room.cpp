/*
 * Runs a screen of music titles and device names where a click plays a piece or switches the
 * device. RunMusicRoom draws the background, loads two CD pictures, sets a hotspot for each usable
 * button and then loops on the hotspot number: below 21 it goes to ChooseTrack, otherwise to
 * ChooseDevice. The button callbacks take their colours from g_currentMusic and g_musicDevice, so
 * these must change before a button is redrawn. LeaveRoom frees the CD pictures and restores the
 * device found on entry.
 */
#include "story/music_room.h"

#include <cstdlib>

#include "campaign/campaign.h"
#include "platform/blit.h"
#include "platform/files.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/text.h"

const char* const g_musicTrackTitles[MUSIC_TRACK_COUNT] = {
    "\xBC\xAD\xB0\xEE",                                  // 서곡
    "\xC3\xE2\xC1\xF8",                                  // 출진
    "\xC7\xAA\xB8\xA5 \xB5\xE9\xC6\xC7",                 // 푸른 들판
    "\xC0\xFC\xC5\xF5 \xB0\xB3\xBD\xC3",                 // 전투 개시
    "\xBD\xC2\xB8\xAE\xC0\xC7 \xB3\xEB\xB7\xA1",         // 승리의 노래
    "\xC0\xDB\xC0\xBA \xB8\xB6\xC0\xBB",                 // 작은 마을
    "\xBD\xA3\xC0\xC7 \xBC\xD3\xBB\xE8\xC0\xD3",         // 숲의 속삭임
    "\xBE\xEE\xB5\xD2\xC0\xC7 \xB1\xD7\xB8\xB2\xC0\xDA", // 어둠의 그림자
    "\xB0\xE1\xC0\xFC",                                  // 결전
    "\xBD\xBD\xC7\xC2 \xC0\xCC\xBA\xB0",                 // 슬픈 이별
    "\xB9\xD9\xB4\xD9 \xB0\xC7\xB3\xCA",                 // 바다 건너
    "\xBC\xBA\xC3\xA4",                                  // 성채
    "\xC3\xDF\xB0\xDD",                                  // 추격
    "\xC6\xF2\xC8\xAD\xB7\xCE\xBF\xEE \xC7\xD1\xB6\xA7", // 평화로운 한때
    "\xBA\xD2\xB1\xE6\xC7\xD1 \xBF\xB9\xB0\xA8",         // 불길한 예감
    "\xBF\xE4\xC1\xA4\xC0\xC7 \xC3\xE3",                 // 요정의 춤
    "\xC6\xF8\xC7\xB3 \xC0\xFC\xBE\xDF",                 // 폭풍 전야
    "\xC3\xD6\xC8\xC4\xC0\xC7 \xC0\xFB",                 // 최후의 적
    "\xB1\xCD\xC8\xAF",                                  // 귀환
    "\xBB\xF5\xB7\xCE\xBF\xEE \xBE\xC6\xC4\xA7",         // 새로운 아침
    "\xB3\xA1\xBE\xF8\xB4\xC2 \xB1\xE6",                 // 끝없는 길
};

const char* const g_musicDeviceNames[MUSIC_DEVICE_COUNT] = {
    "\xA3\xC6\xA3\xCD",  // ＦＭ
    "\xA3\xB8\xA3\xB6",  // ８６
    "\xA3\xC7\xA3\xD3",  // ＧＳ
    "\xA3\xC3\xA3\xC4",  // ＣＤ
};

namespace {

constexpr const char* BACKGROUND_PICTURE = "a:back1.gem";
constexpr const char* STILL_CD_PICTURE = "b:vis_cd1.gem";
constexpr const char* SPINNING_CD_PICTURE = "b:vis_cd2.gem";

constexpr int BACKGROUND_COLUMN = 2;
constexpr int CD_COLUMN = 44;
constexpr int CD_Y = 200;
constexpr int TRACKS_PER_COLUMN = 14;
constexpr int TRACK_COLUMN_STEP = 30;
constexpr int FIRST_TRACK_COLUMN = 6;
constexpr int FIRST_ROW = 2;
constexpr int ROW_HEIGHT = 20;
constexpr int TRACK_BUTTON_WIDTH = 192;
constexpr int DEVICE_COLUMN = 68;
constexpr int DEVICE_BUTTON_WIDTH = 48;
constexpr int CURRENT_COLOUR = 15;
constexpr int LABEL_COLOUR = 6;
constexpr int UNAVAILABLE_COLOUR = 5;
constexpr int FADE_SPEED = 1;
// Tracks and devices share one range of numbers, 21 + 4 = 25. Devices without a button still
// count, because the one with a button, CD, comes last: 21 + 3 = 24.
constexpr int HOTSPOT_TOTAL = MUSIC_TRACK_COUNT + MUSIC_DEVICE_COUNT;

// The room owns both pictures: RunMusicRoom loads them, LeaveRoom frees them and sets the pointers
// back to null.
PackedDib* g_stillCdPicture = nullptr;
PackedDib* g_spinningCdPicture = nullptr;

// The sound system here has CD audio only, and every piece plays from the disc.
bool IsMusicDeviceAvailable(int32_t device) { return device == MUSIC_DEVICE_CD; }

// The division picks the column and the remainder in TrackRow picks the line. Track 16 gives 16 /
// 14 = 1, so column 1 * 30 + 6 = 36, and row 16 % 14 + 2 = 4.
int TrackColumn(int track) { return track / TRACKS_PER_COLUMN * TRACK_COLUMN_STEP + FIRST_TRACK_COLUMN; }
int TrackRow(int track) { return track % TRACKS_PER_COLUMN + FIRST_ROW; }

// The background with its colours installed (kept as they were without it).
void DrawBackground(Palette16* colours) {
    PackedDib* back = LoadPicture(BACKGROUND_PICTURE);
    ClearScreens();
    *colours = g_scenePalette;
    // Without the picture the colours stay a copy of g_scenePalette, so the caller still has a
    // palette to fade to.
    if (back) {
        BlitDib(BACKGROUND_COLUMN, 0, back);
        ExtractPalette16(back, colours);
        std::free(back);
    }
    SetScenePalette(colours, nullptr);
}

void SetUpTrackButtons() {
    for (int track = 0; track < MUSIC_TRACK_COUNT; ++track) {
        DrawGameText(TrackColumn(track), TrackRow(track), g_musicTrackTitles[track], LABEL_COLOUR);
        // The box starts one text column left of the title, at 8 pixels a column: column 6 gives x
        // = 40. DrawMusicTrackButton reverses this sum, so the two must change together.
        SetHotspot(track, 8 * (TrackColumn(track) - 1), TrackRow(track) * ROW_HEIGHT, TRACK_BUTTON_WIDTH,
                   ROW_HEIGHT, DrawMusicTrackButton);
    }
}

void SetUpDeviceButtons() {
    for (int device = 0; device < MUSIC_DEVICE_COUNT; ++device) {
        const int row = FIRST_ROW + device;
        // An unavailable device gets its label but no hotspot, so ChooseDevice is not reached for
        // it.
        if (!IsMusicDeviceAvailable(device)) {
            DrawGameText(DEVICE_COLUMN, row, g_musicDeviceNames[device], UNAVAILABLE_COLOUR);
            continue;
        }
        SetHotspot(MUSIC_DEVICE_HOTSPOT + device, 8 * (DEVICE_COLUMN - 1), row * ROW_HEIGHT, DEVICE_BUTTON_WIDTH,
                   ROW_HEIGHT, DrawMusicDeviceButton);
        DrawGameText(DEVICE_COLUMN, row, g_musicDeviceNames[device],
                     device == g_musicDevice ? CURRENT_COLOUR : LABEL_COLOUR);
    }
}

void ChooseTrack(int track) {
    const int32_t old = g_currentMusic;
    // Played before the redraw so that the buttons see the new current track;
    // nothing in between pumps messages.
    PlayMusic(track);
    // The old button is skipped when the same track is chosen again, and when nothing was chosen
    // before: old is then -1, which would index in front of the array.
    if (old >= 0 && old < MUSIC_TRACK_COUNT && old != track) DrawMusicTrackButton(0, &g_hotspots[old]);
    DrawMusicTrackButton(0, &g_hotspots[track]);
    BlitDib(CD_COLUMN, CD_Y, g_spinningCdPicture);
}

void ChooseDevice(int device) {
    const int32_t old = g_musicDevice;
    g_musicDevice = device;
    // A device without a button keeps its plain label.
    if (old >= 0 && old < MUSIC_DEVICE_COUNT && old != device && IsMusicDeviceAvailable(old))
        DrawMusicDeviceButton(0, &g_hotspots[MUSIC_DEVICE_HOTSPOT + old]);
    DrawMusicDeviceButton(0, &g_hotspots[MUSIC_DEVICE_HOTSPOT + device]);
    // A playing piece is started again, after the device has changed. The track stays the same, so
    // ChooseTrack redraws just its one button.
    if (g_musicPlaying) ChooseTrack(g_currentMusic);
}

void LeaveRoom(int32_t savedDevice) {
    StopMusic();
    FadeToBlack(FADE_SPEED);
    // free does nothing on null, so a picture that could not be loaded needs no test.
    std::free(g_stillCdPicture);
    std::free(g_spinningCdPicture);
    g_stillCdPicture = g_spinningCdPicture = nullptr;
    g_musicDevice = savedDevice;
}

}  // namespace

void DrawMusicTrackButton(int32_t on, Hotspot* self) {
    const int track = self->id;
    // The box position is turned back into text cells: x0 = 40 gives 40 / 8 + 1 = 6, and y0 = 80
    // gives 80 / 20 = row 4.
    DrawGameText(self->x0 / 8 + 1, self->y0 / ROW_HEIGHT, g_musicTrackTitles[track],
                 track == g_currentMusic ? CURRENT_COLOUR : LABEL_COLOUR);
    HighlightHotspotBox(on, self);
}

void DrawMusicDeviceButton(int32_t on, Hotspot* self) {
    const int device = self->id - MUSIC_DEVICE_HOTSPOT;
    DrawGameText(self->x0 / 8 + 1, self->y0 / ROW_HEIGHT, g_musicDeviceNames[device],
                 device == g_musicDevice ? CURRENT_COLOUR : LABEL_COLOUR);
    HighlightHotspotBox(on, self);
}

void RunMusicRoom() {
    const int32_t savedDevice = g_musicDevice;
    PlayMusic(-1);
    Palette16 colours;
    DrawBackground(&colours);
    g_stillCdPicture = LoadPicture(STILL_CD_PICTURE);
    g_spinningCdPicture = LoadPicture(SPINNING_CD_PICTURE);
    BlitDib(CD_COLUMN, CD_Y, g_stillCdPicture);
    ClearHotspots();
    SetUpTrackButtons();
    SetUpDeviceButtons();
    FadeToPalette(&colours, FADE_SPEED);
    // With -1 no track counts as current, so the first ChooseTrack has no old button to reset.
    g_currentMusic = -1;
    for (;;) {
        const int hit = RunHotspotLoop(1, nullptr, HOTSPOT_TOTAL);
        if (hit < 0) break;
        if (hit < MUSIC_TRACK_COUNT)
            ChooseTrack(hit);
        else
            ChooseDevice(hit - MUSIC_DEVICE_HOTSPOT);
    }
    LeaveRoom(savedDevice);
}
