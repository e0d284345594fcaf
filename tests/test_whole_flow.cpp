// The first sample stage won the player's way, on the headless host in
// virtual time: from the title, the hero walks towards the stage's boss turn
// after turn (moves and targets chosen by clicks on the map), the enemy phase
// plays in between, and the attack that fells the boss wins the stage, which
// leads into the next stage's prologue. The party carries the developer
// flags' stat boost so that the walk is not a fight for survival.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "campaign/commands.h"
#include "campaign/map_cursor.h"
#include "campaign/map_draw.h"
#include "campaign/map_view.h"
#include "campaign/movement.h"
#include "campaign/turn_loop.h"
#include "campaign/units.h"
#include "platform/blit.h"
#include "platform/devtools.h"
#include "platform/mouse.h"
#include "tests/support/flow_driver.h"
#include "tests/support/sample_game_run.h"

namespace {

constexpr int BOSS_KIND = 1;          // the stage's boss; 2 once its battle has begun
constexpr int TURN_LEFT_BACK_X = 9;    // the story turns a unit back from this cell
constexpr int TURN_LEFT_BACK_Y = 13;
constexpr int MAX_TURNS = 14;
constexpr int MENU_X = 200, MENU_Y = 100;  // where the turn menu is opened

class WholeFlow : public ::testing::Test {
protected:
    void SetUp() override {
        // Windowed, and the party boost.
        ASSERT_NO_FATAL_FAILURE(run_.Start("/tmp/veltrane-whole-XXXXXX", "202", 1200000));
        h_ = run_.Host();
        driver_.Start(h_, [this] { Observe(); });
    }

    static UnitRecord& Hero() { return g_unitTable[0]; }
    static UnitRecord* Boss() {
        for (int slot = PARTY_SLOT_COUNT; slot < UNIT_SLOT_COUNT; ++slot) {
            UnitRecord& u = g_unitTable[slot];
            if (u.slotId > 0 && u.stats.hp > 0 && (u.stats.kind == BOSS_KIND || u.stats.kind == BOSS_KIND + 1)) return &u;
        }
        return nullptr;
    }
    static int Distance(int x0, int y0, int x1, int y1) { return std::abs(x0 - x1) + std::abs(y0 - y1); }

    // Game point of a map cell on the view.
    static bool CellPoint(int x, int y, int* px, int* py) {
        const int vx = x - g_viewX, vy = y - g_viewY;
        if (vx < 0 || vy < 0 || vx >= g_viewCols || vy >= g_viewRows) return false;
        int column = 0, line = 0;
        ConvertCellToScreen(vx, vy, &column, &line);
        *px = (column + g_cellColumns / 2) * 8;
        *py = line + g_cellHeight / 2;
        return true;
    }
    void ClickCell(int x, int y) {
        int px = 0, py = 0;
        ASSERT_TRUE(CellPoint(x, y, &px, &py)) << x << "," << y;
        driver_.Click(px, py);
    }

    static bool MenuOpen() { return g_altChipStyle == 1; }
    static bool MapCursorRunning() { return g_hotspots[0].id == -1 && g_altChipStyle == 0; }
    static bool TargetsMarked() {
        const UnitRecord* boss = Boss();
        return boss && (GridCellAt(boss->x, boss->y) & GRID_TARGET_MARK) != 0;
    }
    static bool QuestionOpen() {
        return g_altChipStyle == 0 && g_hotspots[0].id == 0 && g_hotspots[1].id == 1 &&
               g_hotspots[0].y0 == g_hotspots[1].y0;
    }

    // The offered command's place in the hero's menu; -1 when not offered.
    static int MenuIndexOf(int command) {
        int32_t ids[MENU_COMMAND_COUNT];
        const int n = CollectUnitCommands(&Hero(), ids);
        for (int i = 0; i < n; ++i)
            if (ids[i] == command) return i;
        return -1;
    }

    // The cell on view the hero can reach that lies nearest the boss.
    void ClickBestDestination() {
        const UnitRecord* boss = Boss();
        ASSERT_NE(boss, nullptr);
        int best = -1, bestX = 0, bestY = 0;
        for (int vy = 0; vy < g_viewRows; ++vy) {
            for (int vx = 0; vx < g_viewCols; ++vx) {
                const int x = g_viewX + vx, y = g_viewY + vy;
                if (!IsCursorCellValid(vx, vy, MAP_CURSOR_MOVE) || (x == Hero().x && y == Hero().y)) continue;
                if (x == TURN_LEFT_BACK_X && y == TURN_LEFT_BACK_Y) continue;
                const int d = Distance(x, y, boss->x, boss->y);
                if (best < 0 || d < best) {
                    best = d;
                    bestX = x;
                    bestY = y;
                }
            }
        }
        ASSERT_GE(best, 0) << "nowhere to go";
        ClickCell(bestX, bestY);
    }

    // One player turn: the hero attacks the boss where it stands or walks
    // towards it (attacking when the walk ends next to it); then the turn
    // ends. Once the stage is won the remaining turns pass without input.
    void PlayTurn(int turn) {
        auto state = std::make_shared<int>(0);  // 1: attack in place, 2: walk, 3: walk and attack
        auto then = [this](std::function<bool()> ready, std::function<void()> act, uint64_t hold) {
            driver_.Then([ready] { return g_stageIndex != 0 || ready(); },
                         [act] {
                             if (g_stageIndex == 0) act();
                         },
                         hold);
        };
        then([turn] { return g_turnNumber == turn && Hero().moved == 0 && MapCursorRunning(); },
             [this] { ClickCell(Hero().x, Hero().y); }, 500);
        then(MenuOpen, [this, state] {
            const int attack = MenuIndexOf(CMD_ATTACK);
            *state = attack >= 0 ? 1 : 2;
            driver_.ClickHotspot(attack >= 0 ? attack : MenuIndexOf(CMD_MOVE));
        }, 100);
        then([state] { return *state == 1 ? TargetsMarked() : g_reachPoints != nullptr; }, [this, state] {
            if (*state == 1) {
                ClickCell(Boss()->x, Boss()->y);
            } else {
                ClickBestDestination();
            }
        }, 300);
        then([state] { return *state == 1 || MenuOpen(); }, [this, state] {
            if (*state == 1) return;
            const bool attack = g_hotspots[1].id == 1 && g_hotspots[1].x0 == g_hotspots[0].x0;
            if (attack) *state = 3;
            driver_.ClickHotspot(attack ? 1 : 0);
        }, 100);
        then([state] { return *state != 3 || TargetsMarked(); }, [this, state] {
            if (*state == 3) ClickCell(Boss()->x, Boss()->y);
        }, 300);
        then([] { return Hero().moved == 1 && MapCursorRunning(); }, [this] { driver_.RightClick(MENU_X, MENU_Y); },
             500);
        then(MenuOpen, [this] { driver_.ClickHotspot(0); }, 100);  // " 턴 종료 "
        then(QuestionOpen, [this] { driver_.ClickHotspot(0); }, 100);
    }

    // In the next stage: no save, then out through the system menu and the
    // title's own quit.
    void LeaveFromTheNextStage() {
        driver_.Then([] { return g_stageIndex == 1 && QuestionOpen(); }, [this] { driver_.RightClick(320, 380); },
                     100);
        driver_.Then([] { return g_stageIndex == 1 && g_turnNumber == 0 && MapCursorRunning(); },
                     [this] { driver_.RightClick(MENU_X, MENU_Y); }, 1500);
        driver_.Then(MenuOpen, [this] { driver_.ClickHotspot(5); }, 100);  // " 시스템 "
        driver_.Then(MenuOpen, [this] { driver_.ClickHotspot(3); }, 100);  // " 게임종료 "
        driver_.Then(QuestionOpen, [this] { driver_.ClickHotspot(0); }, 100);
        driver_.Then([] { return g_stageIndex == -1 && MenuOpen(); }, [this] { driver_.ClickHotspot(2); }, 300);
        driver_.Then(QuestionOpen, [this] { driver_.ClickHotspot(0); }, 100);
    }

    void Observe() {
        if (g_stageIndex == 0 && g_turnNumber >= 0) {
            const UnitRecord* boss = Boss();
            bossHp_ = boss ? boss->stats.hp : 0;
            if (g_stageCleared && clearedAtTurn_ < 0) clearedAtTurn_ = g_turnNumber;
        }
        // The next stage's prologue: a message on show before its first turn.
        if (g_stageIndex == 1 && g_turnNumber == -1 && g_cursorIndex >= 5 && g_cursorIndex <= 6)
            nextPrologueSeen_ = true;
    }

    testsupport::SampleGameRun run_;
    host::HeadlessBackend* h_ = nullptr;
    testsupport::FlowDriver driver_;
    bool nextPrologueSeen_ = false;
    int bossHp_ = -1;
    int clearedAtTurn_ = -1;
};

TEST_F(WholeFlow, TheHeroFellsTheFirstBossAndTheNextPrologueBegins) {
    driver_.Then([this] { return h_->Now() >= 1000; }, [this] { driver_.Click(320, 200); }, 0);
    driver_.Then([] { return MenuOpen() && g_stageIndex == -1; }, [this] { driver_.ClickHotspot(0); }, 100);
    for (int turn = 0; turn < MAX_TURNS; ++turn) PlayTurn(turn);
    LeaveFromTheNextStage();

    EXPECT_EQ(WinMain(1, 0, "", 1), 0);
    EXPECT_EQ(driver_.StepsDone(), driver_.StepCount()) << "the run ended before its script";
    EXPECT_TRUE(nextPrologueSeen_) << "the next stage's prologue never showed a message";
    EXPECT_EQ(bossHp_, 0);
    EXPECT_GE(clearedAtTurn_, 1) << "the boss stands far from the party: not in the first turn";
    EXPECT_EQ(g_debugMode, 0);  // no developer command was on offer
}

}  // namespace
