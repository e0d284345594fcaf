// veltrane-xprobe: looks at the game's window on an X server and plays the
// player's part there, for the checks under Xvfb. It finds the mapped
// top-level window named "Veltrane", reads what the server shows of it, and
// takes the picture apart the way the game must have put it together: the
// client frame of CW x CH scaled by the largest whole number that fits the
// window, centred, black around it.
//
//   veltrane-xprobe wait REF.png CW CH MS [--full] [--save OUT.png]
//       until the window shows REF's top-left CW x CH at a whole scale (and,
//       with --full, covers the whole screen); exit 1 after MS without it
//   veltrane-xprobe drive REF.png CW CH MS [--full]
//       as wait, and meanwhile clicks where the pointer is whenever the
//       pointer shows a cursor other than the one it showed at the start
//       (the game's "click to go on" prompt)
//   veltrane-xprobe click X Y CW CH | move X Y CW CH
//       the pointer to the centre of client pixel (X, Y), then a left click
//   veltrane-xprobe key return|f12
//
// REF.png is a frame written by veltrane-headless (640 x 480 RGB, stored
// deflate blocks, filter 0).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/png.h"

namespace {

struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;  // top-down rows of width x 3
    const uint8_t* At(int x, int y) const { return &bytes[(static_cast<size_t>(y) * width + x) * 3]; }
};

uint32_t Get32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Reads the frames veltrane-headless writes; anything else is refused.
std::optional<Rgb> ReadHeadlessPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 8 || std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return std::nullopt;
    Rgb out;
    std::vector<uint8_t> z;
    for (size_t at = 8; at + 12 <= file.size();) {
        uint32_t size = Get32(&file[at]);
        if (size > file.size() - at - 12) return std::nullopt;
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = &file[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && size >= 13) {
            out.width = static_cast<int>(Get32(data));
            out.height = static_cast<int>(Get32(data + 4));
            if (data[8] != 8 || data[9] != 2 || out.width <= 0 || out.height <= 0 || out.width > 4096 ||
                out.height > 4096)
                return std::nullopt;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) z.insert(z.end(), data, data + size);
        at += 12 + size;
    }
    // zlib header, then stored blocks: a header byte, LEN, NLEN, the bytes.
    std::vector<uint8_t> raw;
    size_t at = 2;
    for (bool last = false; !last;) {
        if (at + 5 > z.size() || (z[at] & 0x06) != 0) return std::nullopt;
        last = z[at] & 1;
        size_t len = z[at + 1] | (z[at + 2] << 8);
        at += 5;
        if (at + len > z.size()) return std::nullopt;
        raw.insert(raw.end(), z.begin() + at, z.begin() + at + len);
        at += len;
    }
    size_t stride = static_cast<size_t>(out.width) * 3;
    if (raw.size() != (stride + 1) * out.height) return std::nullopt;
    for (int y = 0; y < out.height; ++y) {
        if (raw[y * (stride + 1)] != 0) return std::nullopt;
        out.bytes.insert(out.bytes.end(), raw.begin() + y * (stride + 1) + 1, raw.begin() + (y + 1) * (stride + 1));
    }
    return out;
}

struct WindowGeometry {
    Window id = 0;
    int x = 0, y = 0, width = 0, height = 0;  // on the root
};

bool NamedVeltrane(Display* d, Window w) {
    char* name = nullptr;
    bool match = XFetchName(d, w, &name) && name && std::strcmp(name, "Veltrane") == 0;
    if (name) XFree(name);
    return match;
}

// The game's window among the root's mapped children (no window manager
// reparents it here).
std::optional<WindowGeometry> FindGameWindow(Display* d) {
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<WindowGeometry> found;
    for (unsigned i = count; i-- > 0 && !found;) {  // topmost first
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        if (!NamedVeltrane(d, children[i])) continue;
        found = WindowGeometry{children[i], a.x, a.y, a.width, a.height};
    }
    if (children) XFree(children);
    return found;
}

int MaskShift(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// What the server shows in the window's rectangle.
std::optional<Rgb> Capture(Display* d, const WindowGeometry& w) {
    XImage* image = XGetImage(d, DefaultRootWindow(d), w.x, w.y, w.width, w.height, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    Rgb out;
    out.width = w.width;
    out.height = w.height;
    out.bytes.resize(static_cast<size_t>(w.width) * w.height * 3);
    int rs = MaskShift(image->red_mask), gs = MaskShift(image->green_mask), bs = MaskShift(image->blue_mask);
    uint8_t* p = out.bytes.data();
    for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x, p += 3) {
            unsigned long v = XGetPixel(image, x, y);
            p[0] = static_cast<uint8_t>((v & image->red_mask) >> rs);
            p[1] = static_cast<uint8_t>((v & image->green_mask) >> gs);
            p[2] = static_cast<uint8_t>((v & image->blue_mask) >> bs);
        }
    XDestroyImage(image);
    return out;
}

struct Layout {
    int scale = 0, left = 0, top = 0;
};

Layout FitClient(int cw, int ch, int ww, int wh) {
    Layout l;
    l.scale = std::min(ww / cw, wh / ch);
    l.left = (ww - cw * l.scale) / 2;
    l.top = (wh - ch * l.scale) / 2;
    return l;
}

// Empty when the window shows the reference's client area, scaled and
// letterboxed; otherwise what is wrong.
std::string Compare(const Rgb& shot, const Rgb& ref, int cw, int ch) {
    Layout l = FitClient(cw, ch, shot.width, shot.height);
    char why[200];
    if (l.scale < 1) {
        std::snprintf(why, sizeof why, "window %dx%d smaller than the client %dx%d", shot.width, shot.height, cw, ch);
        return why;
    }
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            int cx = x - l.left, cy = y - l.top;
            bool inside = cx >= 0 && cy >= 0 && cx < cw * l.scale && cy < ch * l.scale;
            static const uint8_t black[3] = {0, 0, 0};
            const uint8_t* want = inside ? ref.At(cx / l.scale, cy / l.scale) : black;
            const uint8_t* got = shot.At(x, y);
            if (std::memcmp(want, got, 3) != 0) {
                std::snprintf(why, sizeof why,
                              "window %dx%d, scale %d at (%d, %d): pixel (%d, %d) is %02x%02x%02x, "
                              "client (%d, %d) wants %02x%02x%02x",
                              shot.width, shot.height, l.scale, l.left, l.top, x, y, got[0], got[1], got[2],
                              inside ? cx / l.scale : -1, inside ? cy / l.scale : -1, want[0], want[1], want[2]);
                return why;
            }
        }
    return {};
}

// The current cursor's picture, to tell the prompt from the arrow.
std::vector<unsigned long> CursorPicture(Display* d) {
    XFixesCursorImage* c = XFixesGetCursorImage(d);
    if (!c) return {};
    std::vector<unsigned long> out{c->width, c->height, c->xhot, c->yhot};
    bool visible = false;
    for (int i = 0; i < c->width * c->height; ++i) {
        out.push_back(c->pixels[i]);
        visible = visible || (c->pixels[i] >> 24) != 0;
    }
    XFree(c);
    if (!visible) return {};  // a hidden pointer
    return out;
}

void PointerTo(Display* d, const WindowGeometry& w, int cw, int ch, int x, int y) {
    Layout l = FitClient(cw, ch, w.width, w.height);
    int s = std::max(1, l.scale);
    XTestFakeMotionEvent(d, DefaultScreen(d), w.x + l.left + x * s + s / 2, w.y + l.top + y * s + s / 2, 0);
    XSync(d, False);
}

void Click(Display* d) {
    XTestFakeButtonEvent(d, 1, True, 0);
    XSync(d, False);
    usleep(30000);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
}

uint64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int Usage() {
    std::fprintf(stderr,
                 "usage: veltrane-xprobe wait|drive REF.png CW CH MS [--full] [--save OUT.png]\n"
                 "       veltrane-xprobe click|move X Y CW CH\n"
                 "       veltrane-xprobe key return|f12\n");
    return 2;
}

int WaitFor(Display* d, const std::vector<std::string>& args, bool drive) {
    if (args.size() < 6) return Usage();
    std::optional<Rgb> ref = ReadHeadlessPng(args[2]);
    int cw = std::atoi(args[3].c_str()), ch = std::atoi(args[4].c_str());
    uint64_t timeout = std::strtoull(args[5].c_str(), nullptr, 10);
    bool full = false;
    std::string save;
    for (size_t i = 6; i < args.size(); ++i) {
        if (args[i] == "--full") full = true;
        if (args[i] == "--save" && i + 1 < args.size()) save = args[++i];
    }
    if (!ref || cw <= 0 || ch <= 0 || cw > ref->width || ch > ref->height) {
        std::fprintf(stderr, "xprobe: no usable reference frame %s\n", args[2].c_str());
        return 2;
    }
    Screen* screen = DefaultScreenOfDisplay(d);
    std::vector<unsigned long> startCursor = drive ? CursorPicture(d) : std::vector<unsigned long>{};
    uint64_t start = NowMs(), promptSince = 0, clicks = 0;
    std::string last = "no window named Veltrane";
    std::optional<Rgb> lastShot;
    for (;;) {
        if (std::optional<WindowGeometry> w = FindGameWindow(d)) {
            if (std::optional<Rgb> shot = Capture(d, *w)) {
                std::string why = Compare(*shot, *ref, cw, ch);
                if (why.empty() && full && (w->x != 0 || w->y != 0 || w->width != WidthOfScreen(screen) ||
                                            w->height != HeightOfScreen(screen))) {
                    char s[160];
                    std::snprintf(s, sizeof s, "window at (%d, %d) %dx%d does not cover the screen %dx%d", w->x,
                                  w->y, w->width, w->height, WidthOfScreen(screen), HeightOfScreen(screen));
                    why = s;
                }
                if (why.empty()) {
                    Layout l = FitClient(cw, ch, w->width, w->height);
                    std::printf("shown: window %dx%d at (%d, %d), scale %d, picture at (%d, %d)%s\n", w->width,
                                w->height, w->x, w->y, l.scale, l.left, l.top,
                                drive ? (" after " + std::to_string(clicks) + " clicks").c_str() : "");
                    return 0;
                }
                last = why;
                lastShot = std::move(shot);
            }
        }
        uint64_t now = NowMs();
        if (now - start > timeout) break;
        if (drive) {
            std::vector<unsigned long> cursor = CursorPicture(d);
            bool prompt = !cursor.empty() && cursor != startCursor;
            if (!prompt) {
                promptSince = 0;
            } else if (!promptSince) {
                promptSince = now;
            } else if (now - promptSince >= 150) {
                Click(d);
                ++clicks;
                promptSince = 0;
                usleep(250000);  // let the game take it before looking again
            }
        }
        usleep(50000);
    }
    std::printf("not shown within %llu ms: %s\n", static_cast<unsigned long long>(timeout), last.c_str());
    if (!save.empty() && lastShot) host::WriteRgbPng(save, lastShot->bytes.data(), lastShot->width, lastShot->height);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (args.size() < 2) return Usage();
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xprobe: cannot open the display\n");
        return 2;
    }
    int code = 2;
    const std::string& verb = args[1];
    if (verb == "wait" || verb == "drive") {
        code = WaitFor(d, args, verb == "drive");
    } else if ((verb == "click" || verb == "move") && args.size() == 6) {
        std::optional<WindowGeometry> w = FindGameWindow(d);
        if (!w) {
            std::fprintf(stderr, "xprobe: no window named Veltrane\n");
            code = 1;
        } else {
            PointerTo(d, *w, std::atoi(args[4].c_str()), std::atoi(args[5].c_str()), std::atoi(args[2].c_str()),
                      std::atoi(args[3].c_str()));
            if (verb == "click") {
                usleep(50000);
                Click(d);
            }
            code = 0;
        }
    } else if (verb == "key" && args.size() == 3 && (args[2] == "return" || args[2] == "f12")) {
        KeyCode key = XKeysymToKeycode(d, args[2] == "return" ? XK_Return : XK_F12);
        XTestFakeKeyEvent(d, key, True, 0);
        XSync(d, False);
        usleep(30000);
        XTestFakeKeyEvent(d, key, False, 0);
        XSync(d, False);
        code = 0;
    } else {
        code = Usage();
    }
    XCloseDisplay(d);
    return code;
}
