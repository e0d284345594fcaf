// SDL's box runs its own event loop: while it is up, the game's timer and
// paint messages are not dispatched (ticks pause), unlike the original
// platform, whose boxes kept the owner's timer and paints going. The game
// only waits on a box, so nothing but the animation stops meanwhile.
#include "host/sdl/sdl_message_box.h"

#include <SDL.h>
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"

namespace host {

std::string Cp949ToUtf8(const char* text) {
    std::string result;
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;  // no converter: pass the bytes on
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text);
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        result.append(buffer, static_cast<size_t>(out - buffer));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            result += '?';  // an invalid or cut-off sequence: skip one byte
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return result;
}

namespace {

int AutoAnswer(const std::string& caption, const std::string& text, uint32_t flags) {
    const char* answer = std::getenv("VELTRANE_AUTO_ANSWER");
    if (!answer || !*answer) return 0;
    std::fprintf(stderr, "message box [%s] %s\n", caption.c_str(), text.c_str());
    if ((flags & 0xF) == MB_OKCANCEL && std::strcmp(answer, "cancel") == 0) return IDCANCEL;
    return IDOK;
}

}  // namespace

int ShowSdlMessageBox(SDL_Window* parent, const char* text, const char* caption, uint32_t flags) {
    std::string utf8Text = Cp949ToUtf8(text);
    std::string utf8Caption = Cp949ToUtf8(caption);
    if (int answer = AutoAnswer(utf8Caption, utf8Text, flags)) return answer;

    bool okCancel = (flags & 0xF) == MB_OKCANCEL;
    std::string okLabel = Cp949ToUtf8("\xC8\xAE\xC0\xCE");      // 확인
    std::string cancelLabel = Cp949ToUtf8("\xC3\xEB\xBC\xD2");  // 취소
    uint32_t okKeys = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (!okCancel) okKeys |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    SDL_MessageBoxButtonData buttons[2] = {
        {okKeys, IDOK, okLabel.c_str()},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, cancelLabel.c_str()},
    };
    SDL_MessageBoxData data{};
    data.flags = (flags & MB_ICONHAND) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    data.window = parent;
    data.title = utf8Caption.c_str();
    data.message = utf8Text.c_str();
    data.numbuttons = okCancel ? 2 : 1;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        // No box to be had (no display): say it on the terminal and go on.
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
        return IDOK;
    }
    if (pressed == IDOK || pressed == IDCANCEL) return pressed;
    return okCancel ? IDCANCEL : IDOK;  // closed without a choice
}

}  // namespace host
