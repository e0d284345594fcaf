#include "host/headless/script.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "host/host.h"

namespace host {
namespace {

bool ParseNumber(const std::string& word, long long min, long long max, long long* value) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    *value = v;
    return true;
}

// Frame names stay inside the frames folder.
bool PlainName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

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

// One line's words after "at T"; false with `error` set on a fault.
bool ParseTimed(const std::vector<std::string>& w, ScriptEvent* e, std::string* error) {
    const std::string& verb = w[2];
    size_t args = w.size() - 3;
    for (const PointWord& p : POINT_WORDS) {
        if (verb != p.word) continue;
        long long x = 0, y = 0;
        if (args != 2 || !ParseNumber(w[3], -32768, 32767, &x) || !ParseNumber(w[4], -32768, 32767, &y)) {
            *error = verb + " needs two coordinates";
            return false;
        }
        e->kind = p.kind;
        e->x = static_cast<int>(x);
        e->y = static_cast<int>(y);
        return true;
    }
    if (verb == "key") {
        if (args == 1 && w[3] == "return") {
            e->key = VK_RETURN;
        } else if (args == 1 && w[3] == "f12") {
            e->key = VK_F12;
        } else {
            *error = "key needs return or f12";
            return false;
        }
        e->kind = ScriptEvent::Kind::Key;
        return true;
    }
    if (verb == "frame") {
        if (args != 1 || !PlainName(w[3])) {
            *error = "frame needs a plain file name (letters, digits, _ - .)";
            return false;
        }
        e->kind = ScriptEvent::Kind::Frame;
        e->name = w[3];
        return true;
    }
    if (verb == "close" || verb == "quit") {
        if (args != 0) {
            *error = verb + " takes no arguments";
            return false;
        }
        e->kind = verb == "close" ? ScriptEvent::Kind::Close : ScriptEvent::Kind::Quit;
        return true;
    }
    *error = "unknown event \"" + verb + "\"";
    return false;
}

bool ParseLine(const std::vector<std::string>& w, ScriptEvent* e, std::string* error) {
    if (w[0] == "answer") {
        if (w.size() != 2 || (w[1] != "ok" && w[1] != "cancel")) {
            *error = "answer needs ok or cancel";
            return false;
        }
        e->kind = ScriptEvent::Kind::Answer;
        e->answer = w[1] == "ok" ? IDOK : IDCANCEL;
        return true;
    }
    long long at = 0;
    if (w[0] != "at" || w.size() < 3 || !ParseNumber(w[1], 0, 1LL << 40, &at)) {
        *error = "expected \"at TIME EVENT ...\" or \"answer ok|cancel\"";
        return false;
    }
    e->at = static_cast<uint64_t>(at);
    return ParseTimed(w, e, error);
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        ScriptEvent e;
        std::string what;
        if (!ParseLine(w, &e, &what)) {
            *error = std::to_string(number) + ": " + what;
            return false;
        }
        events->push_back(e);
    }
    return true;
}

}  // namespace host
