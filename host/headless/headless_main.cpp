// veltrane-headless: the game on the headless host, driven by a script, with
// a deterministic trace on standard output.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/commands.h"
#include "campaign/lookups.h"
#include "campaign/map_cursor.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/units.h"
#include "host/backend.h"
#include "host/headless/driver.h"
#include "host/headless/headless.h"
#include "platform/blit.h"
#include "platform/devtools.h"
#include "platform/mouse.h"
#include "platform/shell.h"
#include "story/epilogue.h"

namespace {

// The run's state for the exits that happen deep inside the game's pumps.
host::HeadlessBackend* g_runBackend = nullptr;
std::vector<host::FrameWritten> g_runFramesWritten;
std::string g_runFramesDir;
std::string g_runWorkDir;

// Prints the trace, writes the final frame and ends the process.
[[noreturn]] void Finish(const std::string& ending, int status) {
    if (!g_runFramesDir.empty() && !host::HeadlessBackend::WritePng(g_runBackend->ShownFrame(), g_runFramesDir + "/end.png"))
        std::fprintf(stderr, "veltrane-headless: cannot write %s/end.png\n", g_runFramesDir.c_str());
    std::fputs(host::FormatTrace(*g_runBackend, g_runFramesWritten, g_runWorkDir, ending).c_str(), stdout);
    std::fflush(stdout);
    std::exit(status);
}

bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// An absolute path, so that changing into the data folder does not move it.
std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    return host::GetCurrentDirectory() + "/" + path;
}

// ---- What a script's game-following lines see of the game -------------------

constexpr int PROMPT_CURSOR_A = 5;  // the blinking cursor of a click wait
constexpr int PROMPT_CURSOR_B = 6;

bool PromptShown() { return g_cursorIndex == PROMPT_CURSOR_A || g_cursorIndex == PROMPT_CURSOR_B; }
bool MapCursorRunning() { return g_mapCursorX != -1 && g_altChipStyle == 0; }
bool ListMenuOpen() { return g_altChipStyle == 1; }
// A one-line choice of at least two options on one row.
bool QuestionOpen() {
    return !PromptShown() && !MapCursorRunning() && !ListMenuOpen() && g_hotspots[0].id == 0 &&
           g_hotspots[1].id == 1 && g_hotspots[0].y0 == g_hotspots[1].y0;
}

bool GameHolds(const host::ScriptCondition& c) {
    if (c.name == "prompt") return PromptShown();
    if (c.name == "map") return MapCursorRunning();
    if (c.name == "menu") return ListMenuOpen();
    if (c.name == "question") return QuestionOpen();
    if (c.name == "credits") return g_creditsRollOn != 0;
    if (c.name == "stage") return g_stageIndex == c.value;
    return false;
}

// Game pixel -> client point of the window on show.
void ToClient(int gx, int gy, int* x, int* y) {
    *x = gx + g_blitDx;
    *y = gy + g_blitDy;
}

// The centre of the index-th hotspot in use, counted from the end when negative.
bool LocateHotspot(int index, int* x, int* y) {
    std::vector<const Hotspot*> used;
    for (const Hotspot& h : g_hotspots)
        if (h.id != -1) used.push_back(&h);
    const int n = static_cast<int>(used.size());
    const int at = index < 0 ? n + index : index;
    if (at < 0 || at >= n) return false;
    ToClient((used[at]->x0 + used[at]->x1) / 2, (used[at]->y0 + used[at]->y1) / 2, x, y);
    return true;
}

// The middle of a map cell on the view of a running stage.
bool LocateCell(int cx, int cy, int* x, int* y) {
    if (g_stageIndex < 0 || g_stageIndex >= STAGE_COUNT || g_mapZoom < 1) return false;
    const int vx = cx - g_viewX, vy = cy - g_viewY;
    if (vx < 0 || vy < 0 || vx >= g_viewCols || vy >= g_viewRows) return false;
    int column = 0, line = 0;
    ConvertCellToScreen(vx, vy, &column, &line);
    ToClient((column + g_cellColumns / 2) * 8, line + g_cellHeight / 2, x, y);
    return true;
}

// Character 0 is the first party unit on the map (the one a turn starts centred on).
bool LocateUnit(int charId, int* x, int* y) {
    const UnitRecord* unit = charId == 0 ? FindFirstPartyUnit() : FindUnitByCharId(charId);
    if (!unit || unit->slotId <= 0) return false;
    return LocateCell(unit->x, unit->y, x, y);
}

// The item of a unit command in the command menu of character C (0: the
// first party unit), found the way the menu was built.
bool LocateCommand(int command, int charId, int* x, int* y) {
    UnitRecord* unit = charId == 0 ? FindFirstPartyUnit() : FindUnitByCharId(charId);
    if (!unit || !ListMenuOpen()) return false;
    int32_t ids[MENU_COMMAND_COUNT];
    const int n = CollectUnitCommands(unit, ids);
    for (int i = 0; i < n; ++i) {
        if (ids[i] != command) continue;
        const Hotspot& item = g_hotspots[i];  // a list menu's item i
        if (item.id != i) return false;
        ToClient((item.x0 + item.x1) / 2, (item.y0 + item.y1) / 2, x, y);
        return true;
    }
    return false;
}

bool GameLocates(const host::ScriptEvent& e, int* x, int* y) {
    switch (e.place) {
        case host::ScriptPlace::Command: return LocateCommand(e.x, e.y, x, y);
        case host::ScriptPlace::Hotspot: return LocateHotspot(e.x, x, y);
        case host::ScriptPlace::Cell: return LocateCell(e.x, e.y, x, y);
        case host::ScriptPlace::Unit: return LocateUnit(e.x, x, y);
        default: return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    host::DriverOptions options;
    std::string error;
    if (!host::ParseDriverArguments(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "veltrane-headless: %s\n%s", error.c_str(), host::DriverUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(host::DriverUsage(), stdout);
        return 0;
    }

    std::vector<host::ScriptEvent> events;
    if (!options.scriptFile.empty()) {
        std::string text;
        if (!ReadFile(options.scriptFile, &text)) {
            std::fprintf(stderr, "veltrane-headless: cannot read %s\n", options.scriptFile.c_str());
            return 2;
        }
        if (!host::ParseScript(text, &events, &error)) {
            std::fprintf(stderr, "veltrane-headless: %s:%s\n", options.scriptFile.c_str(), error.c_str());
            return 2;
        }
    }
    g_runFramesDir = Absolute(options.framesDir);
    if (!g_runFramesDir.empty() && mkdir(g_runFramesDir.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "veltrane-headless: cannot create %s\n", g_runFramesDir.c_str());
        return 2;
    }
    if (!options.dataDir.empty() && chdir(options.dataDir.c_str()) != 0) {
        std::fprintf(stderr, "veltrane-headless: cannot enter %s: %s\n", options.dataDir.c_str(), std::strerror(errno));
        return 2;
    }
    g_runWorkDir = host::GetCurrentDirectory();

    options.config.onStuck = [](const std::string& reason) {
        std::fprintf(stderr, "veltrane-headless: %s\n", reason.c_str());
        Finish("watchdog: " + reason, 3);
    };
    auto backend = std::make_unique<host::HeadlessBackend>(options.config);
    g_runBackend = backend.get();
    host::SetBackend(std::move(backend));
    host::ApplyScript(*g_runBackend, events, g_runFramesDir, &g_runFramesWritten, [] { Finish("script quit", 0); },
                      host::ScriptGame{GameHolds, GameLocates});
    if (options.developer) g_debugMode = 1;

    int code = WinMain(0, 0, "", 1);
    Finish("exit code " + std::to_string(code), code);
}
