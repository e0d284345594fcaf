/*
 * Turns command-line options and a parsed input script into work for the headless backend, and its
 * records into a text trace. ApplyScript schedules events with absolute times at once and gives
 * the rest to a Sequencer, which polls on the backend's virtual clock and fires them as the game's
 * state allows. Both paths end in Fire, and their callbacks share one ScriptRun through
 * shared_ptr. FormatTrace then prints what the backend recorded along with the frames that the
 * script captured.
 */
#include "host/headless/driver.h"

#include <iconv.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace host {
namespace {

bool ParseInt(const std::string& s, long long min, long long max, long long* out) {
    if (s.empty()) return false;
    // strtoll reports overflow only through errno, which has to be zero beforehand. The end check
    // refuses trailing text such as "12x".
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
    // The extra %c catches text after the seconds: it would make the count 7, and exactly 6 is
    // accepted.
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
    // Splits at the first "x", so "640x480" gives 640 and 480, while "640x480x2" fails on "480x2".
    // The outputs are written only when both halves parse.
    if (x == std::string::npos || !ParseInt(s.substr(0, x), 1, 65535, &a) || !ParseInt(s.substr(x + 1), 1, 65535, &b))
        return false;
    *w = static_cast<int>(a);
    *h = static_cast<int>(b);
    return true;
}

// `digits` is a minimum width: 0x1f with 5 gives "0001f", and a longer value is not cut.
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
            // Bytes from 0x80 up pass unchanged, which keeps UTF-8 sequences whole. With line
            // breaks escaped above, a quoted string stays on one trace line.
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Paths under the game folder written relative to it, so that traces of runs
// in different folders compare equal.
std::string Relative(const std::string& text, const std::string& workDir) {
    if (workDir.empty()) return text;
    // The prefix is removed wherever it occurs, also inside a sentence: with "/g" as the folder,
    // "open /g/a.bmp failed" becomes "open a.bmp failed". The added slash keeps "/games/a.bmp" as
    // it is.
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
           "  --developer          the game's developer switch (warp and clear commands)\n"
           "  --desktop WxH        desktop size (default 1024x768)\n"
           "  --help               this text\n";
}

// Stops at the first bad argument; options read before it are already stored in `o`.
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
        } else if (a == "--developer") {
            o->developer = true;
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
            // The upper bound is 2^40 ms, close to 35 years of virtual time.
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

namespace {

// Everything an event needs when it fires.
struct ScriptRun {
    // Not owned: the backend has to outlive the callbacks that are scheduled on it, as does the
    // vector behind `written`.
    HeadlessBackend* backend = nullptr;
    std::string framesDir;
    std::vector<FrameWritten>* written = nullptr;
    std::function<void()> onQuit;
    ScriptGame game;

    // All conditions must hold, so an empty list does. Without a game.holds callback a condition
    // counts as false, which makes a negated one true.
    bool Holds(const std::vector<ScriptCondition>& conditions) const {
        for (const ScriptCondition& c : conditions) {
            bool holds = game.holds && game.holds(c);
            if (holds == c.negated) return false;
        }
        return true;
    }
};

// A click on a place of the game, looked up when it fires.
void ClickPlace(const ScriptRun& run, const ScriptEvent& e) {
    HeadlessBackend* b = run.backend;
    int x = 0, y = 0;
    if (e.place == ScriptPlace::Pointer) {
        x = b->PointerX();
        y = b->PointerY();
    } else if (!run.game.locate || !run.game.locate(e, &x, &y)) {
        // A place that cannot be found costs just this click: the run goes on and the message goes
        // to stderr, outside the trace.
        std::fprintf(stderr, "veltrane-headless: at %" PRIu64 " ms the place to click is not on show\n", b->Now());
        return;
    }
    if (e.kind == ScriptEvent::Kind::Click)
        b->ScheduleClick(b->Now(), x, y);
    else
        b->ScheduleRightClick(b->Now(), x, y);
}

// `at` is the final time on the virtual clock; e.at is not looked at here, since for "+" lines it
// is only an offset.
void Fire(const std::shared_ptr<ScriptRun>& run, const ScriptEvent& e, uint64_t at) {
    using K = ScriptEvent::Kind;
    HeadlessBackend& backend = *run->backend;
    if ((e.kind == K::Click || e.kind == K::RightClick) && e.place != ScriptPlace::Point) {
        // Where a named place or the pointer is can be known only at that moment, so the lookup is
        // put off. The event is copied because the caller's may be gone by then.
        backend.ScheduleCall(at, [run, e] { ClickPlace(*run, e); });
        return;
    }
    switch (e.kind) {
        case K::Click: backend.ScheduleClick(at, e.x, e.y); break;
        case K::RightClick: backend.ScheduleRightClick(at, e.x, e.y); break;
        case K::Move: backend.ScheduleMove(at, e.x, e.y); break;
        case K::LeftDown: backend.ScheduleLeftDown(at, e.x, e.y); break;
        case K::LeftUp: backend.ScheduleLeftUp(at, e.x, e.y); break;
        case K::RightDown: backend.ScheduleRightDown(at, e.x, e.y); break;
        case K::RightUp: backend.ScheduleRightUp(at, e.x, e.y); break;
        case K::Key: backend.ScheduleKey(at, e.key); break;
        case K::Close: backend.ScheduleClose(at); break;
        // The answer is handed over without a time, as soon as Fire runs and not at `at`; for
        // absolute events that is during ApplyScript.
        case K::Answer: backend.AnswerNextOkCancel(e.answer); break;
        case K::Quit: backend.ScheduleCall(at, run->onQuit); break;
        // Nothing to send: the waiting itself is done by the Sequencer.
        case K::When: break;
        case K::Frame: {
            std::string name = e.name;
            backend.ScheduleCall(at, [run, name] {
                HeadlessBackend* b = run->backend;
                const HeadlessFrame& frame = b->ShownFrame();
                // Without a frames folder no picture is written, but the frame is still hashed and
                // recorded, and it counts as ok.
                bool ok = run->framesDir.empty() ||
                          HeadlessBackend::WritePng(frame, run->framesDir + "/" + name + ".png");
                run->written->push_back(FrameWritten{b->Now(), name, frame.Hash(), ok});
            });
            break;
        }
    }
}

// Plays the lines that follow the game: polled every few ms, it fires an
// "auto" event whose conditions hold, or else moves on through the "+"
// lines and the "when" waits in script order.
class Sequencer : public std::enable_shared_from_this<Sequencer> {
public:
    Sequencer(std::shared_ptr<ScriptRun> run, std::vector<ScriptEvent> lines)
        : run_(std::move(run)), lines_(std::move(lines)) {}

    void Poll() {
        const uint64_t now = run_->backend->Now();
        // After a rule has fired, neither rules nor script lines go on until the quiet time is
        // over, which gives the game a chance to react.
        if (now >= quietUntil_) {
            bool acted = false;
            // Rules are tried in script order and the first that holds wins, so a poll fires at
            // most one.
            for (const ScriptEvent& rule : autos_) {
                if (!run_->Holds(rule.conditions)) continue;
                Fire(run_, rule, now + 1);
                quietUntil_ = now + SCRIPT_QUIET_MS;
                // A rule's action may disturb the state that a "when" line is waiting for, so its
                // hold time starts over.
                since_ = 0;
                acted = true;
                break;
            }
            if (!acted) Advance(now);
        }
        // Rules never expire, so one registered rule keeps the polling alive for the rest of the
        // run; without rules it ends with the last line.
        if (next_ < lines_.size() || !autos_.empty()) {
            // The pending call holds the owning pointer, so the sequencer lives for as long as
            // another poll is due.
            auto self = shared_from_this();
            run_->backend->ScheduleCall(now + SCRIPT_POLL_MS, [self] { self->Poll(); });
        }
    }

private:
    void Advance(uint64_t now) {
        while (next_ < lines_.size()) {
            const ScriptEvent& e = lines_[next_];
            if (e.timing == ScriptEvent::Timing::Relative) {
                // Offsets add up: after a wait that ended at 2000, the lines +100 and +50 fire at
                // 2100 and 2150. Both are scheduled in the same pass, and a rule or wait after
                // them starts at a poll later than 2150.
                base_ += e.at;
                Fire(run_, e, base_);
                readyAt_ = base_;
                ++next_;
                continue;
            }
            // A rule or a wait starts once the events before it have fired.
            if (readyAt_ != 0 && now <= readyAt_) return;
            if (e.timing == ScriptEvent::Timing::Auto) {
                autos_.push_back(e);
            } else {
                // `since_` is one past the time the conditions first held.
                if (!run_->Holds(e.conditions)) {
                    // One poll with the conditions unmet resets the hold, so they must be met at
                    // each poll throughout SCRIPT_HOLD_MS.
                    since_ = 0;
                    return;
                }
                // The added 1 leaves 0 free to mean "not holding", even at time 0. Conditions
                // first met at 500 store 501, and the wait ends at the first poll at or after 500
                // + SCRIPT_HOLD_MS.
                if (since_ == 0) since_ = now + 1;
                if (now + 1 < since_ + SCRIPT_HOLD_MS) return;
                since_ = 0;
                // The "+" lines that follow count from the moment the wait ended.
                base_ = now;
            }
            ++next_;
        }
    }

    std::shared_ptr<ScriptRun> run_;
    std::vector<ScriptEvent> lines_;
    std::vector<ScriptEvent> autos_;
    size_t next_ = 0;
    uint64_t base_ = 0;     // the time "+" lines count from
    uint64_t readyAt_ = 0;  // when the last "+" event fires
    uint64_t since_ = 0;
    uint64_t quietUntil_ = 0;
};

}  // namespace

// Call it once per script: absolute events are scheduled before it returns, the others from the
// first poll on. `written` grows while the backend runs, not during this call.
void ApplyScript(HeadlessBackend& backend, const std::vector<ScriptEvent>& events, const std::string& framesDir,
                 std::vector<FrameWritten>* written, std::function<void()> onQuit, ScriptGame game) {
    auto run = std::make_shared<ScriptRun>();
    run->backend = &backend;
    run->framesDir = framesDir;
    run->written = written;
    run->onQuit = std::move(onQuit);
    run->game = std::move(game);
    std::vector<ScriptEvent> followed;
    for (const ScriptEvent& e : events) {
        // A "when" line goes to the sequencer whatever its timing says, because it needs polling.
        if (e.kind == ScriptEvent::Kind::When || e.timing != ScriptEvent::Timing::Absolute)
            followed.push_back(e);
        else
            Fire(run, e, e.at);
    }
    if (followed.empty()) return;
    auto sequencer = std::make_shared<Sequencer>(run, std::move(followed));
    backend.ScheduleCall(0, [sequencer] { sequencer->Poll(); });
}

std::string QuoteCp949(const std::string& text) {
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "CP949");
    // Without a converter the raw bytes are quoted with just the control characters escaped.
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
        // What was converted before an error is kept first, so the output stays in input order. A
        // full buffer (E2BIG) is no error; the loop goes on with an empty one.
        utf8.append(buffer, outPtr);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // Escaped before the \xNN is added, as escaping it afterwards would double its
            // backslash. An "A" followed by a rejected byte 0xFF gives A\xff.
            out += Escape(utf8);
            utf8.clear();
            out += "\\x" + Hex(static_cast<unsigned char>(*inPtr), 2);
            // Stepping over one byte guarantees progress; conversion resumes with the byte after
            // it.
            ++inPtr;
            --inLeft;
            // Puts the converter back into its initial state after the error.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    out += Escape(utf8);
    iconv_close(cd);
    return "\"" + out + "\"";
}

// Lines are grouped by kind and not merged by time, so boxes come first and the totals near the
// end. Times are virtual milliseconds and folder names are cut, which lets traces of two runs be
// compared as text.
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
        // Success is printed only for the two calls listed here; other audio records carry no
        // result.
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
    // Looks at window handles 1 to 8 and leaves out those that presented nothing.
    for (HWND h = 1; h <= 8; ++h)
        if (b.FrameOf(h).presents) presents += " window" + std::to_string(h) + "=" + std::to_string(b.FrameOf(h).presents);
    line(presents);
    line("final-frame hash=" + Hex(b.ShownFrame().Hash(), 16));
    line("end " + at(b.Now()) + " " + ending);
    return t;
}

}  // namespace host
