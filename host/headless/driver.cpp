#include "host/headless/driver.h"

#include <iconv.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

bool ParseInt(const std::string& s, long long min, long long max, long long* out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    *out = v;
    return true;
}

bool ParseDate(const std::string& s, LocalTime* t) {
    int y, mo, d, h, mi, se;
    char tail;
    if (std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &se, &tail) != 6) return false;
    if (y < 1601 || y > 30827 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        se < 0 || se > 59)
        return false;
    *t = LocalTime{y, mo, d, h, mi, se};
    return true;
}

bool ParseSize(const std::string& s, int* w, int* h) {
    size_t x = s.find('x');
    long long a = 0, b = 0;
    if (x == std::string::npos || !ParseInt(s.substr(0, x), 1, 65535, &a) || !ParseInt(s.substr(x + 1), 1, 65535, &b))
        return false;
    *w = static_cast<int>(a);
    *h = static_cast<int>(b);
    return true;
}

std::string Hex(uint64_t v, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*" PRIx64, digits, v);
    return buffer;
}

std::string Escape(const std::string& utf8) {
    std::string out;
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x" + Hex(c, 2);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Paths under the game folder written relative to it, so that traces of runs
// in different folders compare equal.
std::string Relative(const std::string& text, const std::string& workDir) {
    if (workDir.empty()) return text;
    std::string prefix = workDir + "/", out;
    size_t from = 0;
    for (size_t at; (at = text.find(prefix, from)) != std::string::npos; from = at + prefix.size())
        out += text.substr(from, at - from);
    return out + text.substr(from);
}

const char* AnswerName(int answer) { return answer == IDCANCEL ? "cancel" : answer == IDOK ? "ok" : "?"; }

}  // namespace

const char* DriverUsage() {
    return "usage: veltrane-headless [options]\n"
           "Runs the game on a virtual clock with scripted input and prints a trace.\n"
           "  --data DIR           the game folder (default: the current directory)\n"
           "  --script FILE        input script (see the developers' notes)\n"
           "  --time-limit MS      stop after this much virtual time (default 3600000)\n"
           "  --date \"YYYY-MM-DD HH:MM:SS\"  the local time the game sees\n"
           "  --frames DIR         write frames the script asks for, and end.png, as PNG\n"
           "  --already-running    behave as if another copy were running\n"
           "  --desktop WxH        desktop size (default 1024x768)\n"
           "  --help               this text\n";
}

bool ParseDriverArguments(const std::vector<std::string>& args, DriverOptions* o, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o->help = true;
        } else if (a == "--already-running") {
            o->config.alreadyRunning = true;
        } else if (a == "--data") {
            if (!value(&o->dataDir)) return false;
        } else if (a == "--script") {
            if (!value(&o->scriptFile)) return false;
        } else if (a == "--frames") {
            if (!value(&o->framesDir)) return false;
        } else if (a == "--time-limit") {
            long long ms = 0;
            if (!value(&v)) return false;
            if (!ParseInt(v, 1, 1LL << 40, &ms)) {
                *error = "--time-limit needs a positive number of milliseconds";
                return false;
            }
            o->config.timeLimitMs = static_cast<uint64_t>(ms);
        } else if (a == "--date") {
            if (!value(&v)) return false;
            if (!ParseDate(v, &o->config.localTime)) {
                *error = "--date needs \"YYYY-MM-DD HH:MM:SS\"";
                return false;
            }
        } else if (a == "--desktop") {
            if (!value(&v)) return false;
            if (!ParseSize(v, &o->config.desktopWidth, &o->config.desktopHeight)) {
                *error = "--desktop needs WIDTHxHEIGHT";
                return false;
            }
        } else {
            *error = "unknown argument " + a;
            return false;
        }
    }
    return true;
}

void ApplyScript(HeadlessBackend& backend, const std::vector<ScriptEvent>& events, const std::string& framesDir,
                 std::vector<FrameWritten>* written, std::function<void()> onQuit) {
    using K = ScriptEvent::Kind;
    for (const ScriptEvent& e : events) {
        switch (e.kind) {
            case K::Click: backend.ScheduleClick(e.at, e.x, e.y); break;
            case K::RightClick: backend.ScheduleRightClick(e.at, e.x, e.y); break;
            case K::Move: backend.ScheduleMove(e.at, e.x, e.y); break;
            case K::LeftDown: backend.ScheduleLeftDown(e.at, e.x, e.y); break;
            case K::LeftUp: backend.ScheduleLeftUp(e.at, e.x, e.y); break;
            case K::RightDown: backend.ScheduleRightDown(e.at, e.x, e.y); break;
            case K::RightUp: backend.ScheduleRightUp(e.at, e.x, e.y); break;
            case K::Key: backend.ScheduleKey(e.at, e.key); break;
            case K::Close: backend.ScheduleClose(e.at); break;
            case K::Answer: backend.AnswerNextOkCancel(e.answer); break;
            case K::Quit: backend.ScheduleCall(e.at, onQuit); break;
            case K::Frame: {
                std::string name = e.name;
                HeadlessBackend* b = &backend;
                backend.ScheduleCall(e.at, [b, name, framesDir, written] {
                    const HeadlessFrame& frame = b->ShownFrame();
                    bool ok = framesDir.empty() || HeadlessBackend::WritePng(frame, framesDir + "/" + name + ".png");
                    written->push_back(FrameWritten{b->Now(), name, frame.Hash(), ok});
                });
                break;
            }
        }
    }
}

std::string QuoteCp949(const std::string& text) {
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1)) return '"' + Escape(text) + '"';
    // Convert byte run by byte run; a byte iconv rejects is shown as \xNN.
    std::vector<char> in(text.begin(), text.end());
    char* inPtr = in.data();
    size_t inLeft = in.size();
    std::string utf8;
    while (inLeft > 0) {
        char buffer[256];
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        utf8.append(buffer, outPtr);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out += Escape(utf8);
            utf8.clear();
            out += "\\x" + Hex(static_cast<unsigned char>(*inPtr), 2);
            ++inPtr;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    out += Escape(utf8);
    iconv_close(cd);
    return "\"" + out + "\"";
}

std::string FormatTrace(const HeadlessBackend& b, const std::vector<FrameWritten>& frames, const std::string& workDir,
                        const std::string& ending) {
    std::string t;
    auto line = [&t](const std::string& s) { t += s + "\n"; };
    auto at = [](uint64_t time) { return std::to_string(time); };
    for (const BoxRecord& r : b.Boxes())
        line("box " + at(r.time) + " flags=0x" + Hex(r.flags, 5) + " answer=" + AnswerName(r.answer) +
             " caption=" + QuoteCp949(r.caption) + " text=" + QuoteCp949(Relative(r.text, workDir)));
    for (const AudioRecord& r : b.Audio()) {
        std::string s = "audio " + at(r.time) + " " + r.call;
        if (r.call == "CdPlay" || r.call == "CdEnd") s += " track=" + std::to_string(r.track);
        if (r.call == "PlayWave") s += " " + QuoteCp949(Relative(r.path, workDir));
        if (r.call == "CdOpen" || r.call == "CdPlay") s += r.ok ? " ok" : " failed";
        line(s);
    }
    for (const ModeRecord& r : b.Modes())
        line("mode " + at(r.time) + " shown=" + std::to_string(r.shown) + " full-screen=" + (r.fullScreen ? "1" : "0"));
    for (const FrameWritten& f : frames)
        line("frame " + at(f.time) + " " + f.name + " hash=" + Hex(f.hash, 16) + (f.ok ? "" : " (write failed)"));
    const MessageCounts& c = b.Counts();
    line("messages total=" + std::to_string(c.total) + " paint=" + std::to_string(c.paint) +
         " timer=" + std::to_string(c.timer) + " input=" + std::to_string(c.input) +
         " posted=" + std::to_string(c.other) + " quit=" + std::to_string(c.quit));
    std::string presents = "presents total=" + std::to_string(b.PresentCount());
    for (HWND h = 1; h <= 8; ++h)
        if (b.FrameOf(h).presents) presents += " window" + std::to_string(h) + "=" + std::to_string(b.FrameOf(h).presents);
    line(presents);
    line("final-frame hash=" + Hex(b.ShownFrame().Hash(), 16));
    line("end " + at(b.Now()) + " " + ending);
    return t;
}

}  // namespace host
