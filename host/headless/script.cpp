/*
 * Turns the text of an input script into a flat list of events. ParseScript cuts each line into
 * words and handles repeat and end itself; other lines go to ParseLine, which settles timing and
 * conditions and passes the verb on to ParseEvent, which leaves targets to ParsePlace. Repeats are
 * expanded by copying, so whoever runs the list sees no loops. The first fault ends the parse, and
 * events already added stay in the list.
 */
#include "host/headless/script.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "host/host.h"

namespace host {
namespace {

using Words = std::vector<std::string>;

// Accepts a word only if the whole of it is a decimal number within min..max; `value` is left
// alone on failure. The empty word is refused up front because strtoll would read it as 0 with
// nothing left over.
bool ParseNumber(const std::string& word, long long min, long long max, long long* value) {
    if (word.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise fail a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    *value = v;
    return true;
}

// The bounds are ints, so a value that passes ParseNumber fits the cast.
bool ParseInt(const std::string& word, int min, int max, int* value) {
    long long v = 0;
    if (!ParseNumber(word, min, max, &v)) return false;
    *value = static_cast<int>(v);
    return true;
}

// Frame names stay inside the frames folder.
bool PlainName(const std::string& name) {
    // A slash is not among the accepted characters, and refusing a leading dot also rules out
    // "..". A name such as "a.b" passes.
    if (name.empty() || name[0] == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Pairs a pointer verb with its event kind. All these verbs go through ParsePlace, but ParseEvent
// lets only the clicks use a place other than plain coordinates.
struct PointWord {
    const char* word;
    ScriptEvent::Kind kind;
};

const PointWord POINT_WORDS[] = {
    {"click", ScriptEvent::Kind::Click},     {"rclick", ScriptEvent::Kind::RightClick},
    {"move", ScriptEvent::Kind::Move},       {"ldown", ScriptEvent::Kind::LeftDown},
    {"lup", ScriptEvent::Kind::LeftUp},      {"rdown", ScriptEvent::Kind::RightDown},
    {"rup", ScriptEvent::Kind::RightUp},
};

struct KeyWord {
    const char* word;
    uintptr_t key;
};

const KeyWord KEY_WORDS[] = {
    {"return", VK_RETURN}, {"f12", VK_F12}, {"left", VK_LEFT}, {"right", VK_RIGHT},
    {"up", VK_UP},         {"down", VK_DOWN}, {"z", VK_Z},
};

// These words travel on as strings in ScriptCondition::name, so the program that evaluates
// conditions must know the same spellings. "not" is a prefix and is handled apart.
const char* const CONDITION_WORDS[] = {"prompt", "map", "menu", "question", "credits", "stage"};

bool IsClick(ScriptEvent::Kind kind) { return kind == ScriptEvent::Kind::Click || kind == ScriptEvent::Kind::RightClick; }

// The place of a click: nothing (the pointer), X Y, hotspot N, cell X Y or unit C.
bool ParsePlace(const Words& a, ScriptEvent* e) {
    if (a.empty()) {
        e->place = ScriptPlace::Pointer;
        return true;
    }
    if (a.size() == 2 && a[0] == "hotspot") {
        e->place = ScriptPlace::Hotspot;
        return ParseInt(a[1], -100, 99, &e->x);
    }
    if (a.size() == 2 && a[0] == "unit") {
        e->place = ScriptPlace::Unit;
        return ParseInt(a[1], 0, 32767, &e->x);
    }
    if (a.size() == 3 && a[0] == "command") {
        e->place = ScriptPlace::Command;
        // x starts at 0 in a fresh event and holds id + 1 after a match, so 0 still means no
        // match. "attack" has index 2: x becomes 3, then 2 after the decrement. An unknown name
        // ends at -1 and is refused.
        for (int id = 0; id < static_cast<int>(std::size(SCRIPT_COMMAND_NAMES)); ++id)
            if (a[1] == SCRIPT_COMMAND_NAMES[id]) e->x = id + 1;
        --e->x;
        return e->x >= 0 && ParseInt(a[2], 0, 32767, &e->y);
    }
    if (a.size() == 3 && a[0] == "cell") {
        e->place = ScriptPlace::Cell;
        return ParseInt(a[1], 0, 255, &e->x) && ParseInt(a[2], 0, 255, &e->y);
    }
    // Anything not matched above is read as coordinates, so a misspelt place word fails here on
    // its word count or as a number.
    e->place = ScriptPlace::Point;
    return a.size() == 2 && ParseInt(a[0], -32768, 32767, &e->x) && ParseInt(a[1], -32768, 32767, &e->y);
}

// An event: its verb and arguments; false with `error` set on a fault.
bool ParseEvent(const Words& w, ScriptEvent* e, std::string* error) {
    // `w` must not be empty; ParseLine checks that at least one word is left before each call.
    const std::string& verb = w[0];
    const Words args(w.begin() + 1, w.end());
    for (const PointWord& p : POINT_WORDS) {
        if (verb != p.word) continue;
        e->kind = p.kind;
        bool ok = ParsePlace(args, e);
        // ParsePlace may have succeeded with a target that only clicks may have: "move unit 3" and
        // a bare "move" are both turned down here.
        if (!IsClick(p.kind) && e->place != ScriptPlace::Point) ok = false;
        if (!ok) *error = IsClick(p.kind) ? verb + " needs X Y, hotspot N, cell X Y, unit C, command NAME C or nothing"
                                          : verb + " needs two coordinates";
        return ok;
    }
    if (verb == "key") {
        for (const KeyWord& k : KEY_WORDS) {
            if (args.size() == 1 && args[0] == k.word) {
                e->kind = ScriptEvent::Kind::Key;
                e->key = k.key;
                return true;
            }
        }
        *error = "key needs return, f12, left, right, up, down or z";
        return false;
    }
    if (verb == "frame") {
        if (args.size() != 1 || !PlainName(args[0])) {
            *error = "frame needs a plain file name (letters, digits, _ - .)";
            return false;
        }
        e->kind = ScriptEvent::Kind::Frame;
        e->name = args[0];
        return true;
    }
    if (verb == "close" || verb == "quit") {
        if (!args.empty()) {
            *error = verb + " takes no arguments";
            return false;
        }
        e->kind = verb == "close" ? ScriptEvent::Kind::Close : ScriptEvent::Kind::Quit;
        return true;
    }
    *error = "unknown event \"" + verb + "\"";
    return false;
}

bool IsConditionWord(const std::string& word) {
    if (word == "not") return true;
    for (const char* c : CONDITION_WORDS)
        if (word == c) return true;
    return false;
}

// Conditions from w[i] on, up to the first word that is not one; i is left
// there.
bool ParseConditions(const Words& w, size_t* i, std::vector<ScriptCondition>* out, std::string* error) {
    // For "auto not menu stage 3 click", i starts at 1, two conditions are collected, and i stops
    // at 5, the word "click". The number after "stage" is consumed with it, so it is not taken for
    // an event.
    while (*i < w.size() && IsConditionWord(w[*i])) {
        ScriptCondition c;
        // Negation covers just the one condition that follows, and a doubled "not" is a fault.
        if (w[*i] == "not") {
            c.negated = true;
            if (++*i >= w.size() || w[*i] == "not" || !IsConditionWord(w[*i])) {
                *error = "not needs a condition";
                return false;
            }
        }
        c.name = w[(*i)++];
        if (c.name == "stage") {
            if (*i >= w.size() || !ParseInt(w[*i], -1, 255, &c.value)) {
                *error = "stage needs a stage index";
                return false;
            }
            ++*i;
        }
        out->push_back(c);
    }
    // This test relies on `out` being empty on entry, as it is for a fresh event.
    if (out->empty()) {
        *error = "expected a condition (prompt, map, menu, question, credits, stage N)";
        return false;
    }
    return true;
}

bool ParseLine(const Words& w, ScriptEvent* e, std::string* error) {
    if (w[0] == "answer") {
        if (w.size() != 2 || (w[1] != "ok" && w[1] != "cancel")) {
            *error = "answer needs ok or cancel";
            return false;
        }
        e->kind = ScriptEvent::Kind::Answer;
        e->answer = w[1] == "ok" ? IDOK : IDCANCEL;
        return true;
    }
    if (w[0] == "when" || w[0] == "auto") {
        size_t i = 1;
        if (!ParseConditions(w, &i, &e->conditions, error)) return false;
        if (w[0] == "when") {
            // A leftover word means an event or a typing error follows the conditions; "when" only
            // waits, so it cannot carry one.
            if (i != w.size()) {
                *error = "when takes only conditions";
                return false;
            }
            e->kind = ScriptEvent::Kind::When;
            return true;
        }
        if (i == w.size()) {
            *error = "auto needs an event after its conditions";
            return false;
        }
        std::vector<ScriptCondition> conditions = std::move(e->conditions);
        if (!ParseEvent(Words(w.begin() + static_cast<long>(i), w.end()), e, error)) return false;
        e->conditions = std::move(conditions);
        e->timing = ScriptEvent::Timing::Auto;
        return true;
    }
    long long at = 0;
    // A lone "+" fails the size test and ends in the general message below. The upper bound of
    // 2^40 ms is roughly 34 years.
    if (w[0].size() > 1 && w[0][0] == '+') {
        if (!ParseNumber(w[0].substr(1), 0, 1LL << 40, &at) || w.size() < 2) {
            *error = "expected \"+MS EVENT ...\"";
            return false;
        }
        e->timing = ScriptEvent::Timing::Relative;
        e->at = static_cast<uint64_t>(at);
        return ParseEvent(Words(w.begin() + 1, w.end()), e, error);
    }
    // The size is tested before w[1] is read. The timing stays at its default, Absolute.
    if (w[0] != "at" || w.size() < 3 || !ParseNumber(w[1], 0, 1LL << 40, &at)) {
        *error = "expected \"at TIME EVENT ...\", \"+MS EVENT ...\", when, auto, repeat or answer";
        return false;
    }
    e->at = static_cast<uint64_t>(at);
    return ParseEvent(Words(w.begin() + 2, w.end()), e, error);
}

// Repeats the events parsed since `from` so that they appear `times` in all.
void Repeat(std::vector<ScriptEvent>* events, size_t from, int times) {
    // The block is copied out first because inserting can reallocate the vector and would
    // invalidate iterators into it. With two events and times 3, two more copies are appended,
    // making six; times 0 removes the block altogether.
    const std::vector<ScriptEvent> block(events->begin() + static_cast<long>(from), events->end());
    for (int n = 1; n < times; ++n) events->insert(events->end(), block.begin(), block.end());
    if (times == 0) events->resize(from);
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
    std::istringstream in(text);
    std::string line;
    // A repeat still waiting for its end. `from` is an index, not an iterator, so it stays valid
    // while the list grows.
    struct Open {
        size_t from;
        int times;
    };
    std::vector<Open> repeats;
    int number = 1;
    // `number` is captured by reference, so the message carries the line being read at the time of
    // the call.
    auto fail = [&](const std::string& what) {
        *error = std::to_string(number) + ": " + what;
        return false;
    };
    for (; std::getline(in, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        Words w;
        for (std::string word; words >> word;) w.push_back(word);
        // Skipping blank and comment-only lines guarantees that w[0] exists from here on; the loop
        // header still counts them.
        if (w.empty()) continue;
        if (w[0] == "repeat") {
            int times = 0;
            if (w.size() != 2 || !ParseInt(w[1], 0, 10000, &times)) return fail("repeat needs a count");
            repeats.push_back({events->size(), times});
            continue;
        }
        if (w[0] == "end") {
            if (w.size() != 1 || repeats.empty()) return fail("end without repeat");
            // The innermost repeat closes first, so its expanded events become part of the outer
            // block: one event in a repeat of 3 inside a repeat of 2 yields 6.
            Repeat(events, repeats.back().from, repeats.back().times);
            repeats.pop_back();
            continue;
        }
        // A new event for each line brings back the defaults that the parsing helpers depend on.
        ScriptEvent e;
        std::string what;
        if (!ParseLine(w, &e, &what)) return fail(what);
        events->push_back(e);
    }
    if (!repeats.empty()) return fail("repeat without end");
    return true;
}

}  // namespace host
