#include "host/sdl/x11_window_manager.h"

#ifdef VELTRANE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace host {

#ifdef VELTRANE_X11
namespace {

bool g_badWindow = false;
int NoteError(Display*, XErrorEvent*) {
    g_badWindow = true;
    return 0;
}

// The window named by `property` on `w`, or None.
Window WindowProperty(Display* d, Window w, Atom property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Window found = None;
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        found = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return found;
}

}  // namespace

// A running window manager names a window of its own on the root, which
// names itself again; a manager that has gone leaves a name of a window
// that is no more.
bool OnBareXServer(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Window managed = WindowProperty(d, DefaultRootWindow(d), check);
    if (managed == None) return true;
    XSync(d, False);
    g_badWindow = false;
    auto previous = XSetErrorHandler(NoteError);
    Window again = WindowProperty(d, managed, check);
    XSync(d, False);
    XSetErrorHandler(previous);
    return g_badWindow || again != managed;
}
#else
bool OnBareXServer(SDL_Window*) { return false; }
#endif

}  // namespace host
