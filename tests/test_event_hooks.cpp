// The story's entry points: the timer sub-tick dispatch by game mode and the
// event hooks' dispatch by episode or game mode, with recording handlers in
// place of the episodes' own.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/units.h"
#include "platform/frame.h"
#include "platform/shell.h"
#include "story/event_hooks.h"
#include "tests/screen_fixture.h"

namespace {

// What the recording handlers saw.
struct Call {
    int handler;  // index in its table
    UnitRecord* first;
    UnitRecord* second;
    int x, y;
    int subTick;
};
std::vector<Call> g_calls;

void Record(int k, UnitRecord* a = nullptr, UnitRecord* b = nullptr, int x = 0, int y = 0) {
    g_calls.push_back({k, a, b, x, y, g_subTickIndex});
}

// Each returns a value of its own, to show that the result passes through.
template <int K> void TickSpy() { Record(K); }
template <int K> void TurnStartSpy() { Record(K); }
template <int K> void ShopSpy(UnitRecord* u) { Record(K, u); }
template <int K> int ArrivalSpy(UnitRecord* u, int x, int y) {
    Record(K, u, nullptr, x, y);
    return 10 + K;
}
template <int K> void EnemyUnitSpy(UnitRecord* u) { Record(K, u); }
template <int K> int BeforeBattleSpy(UnitRecord* l, UnitRecord* r) {
    Record(K, l, r);
    return 20 + K;
}
template <int K> void AfterBattleSpy(UnitRecord* l, UnitRecord* r) { Record(K, l, r); }

template <typename T, size_t N>
struct SavedTable {
    T (&table)[N];
    T saved[N];
    explicit SavedTable(T (&t)[N]) : table(t) { std::memcpy(saved, t, sizeof saved); }
    ~SavedTable() { std::memcpy(table, saved, sizeof saved); }
};

// Puts the recording handlers in every table and the real ones back after.
class HookDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        const TickFunction ticks[] = {TickSpy<0>, TickSpy<1>, TickSpy<2>, TickSpy<3>};
        std::memcpy(g_tickFunctions, ticks, sizeof ticks);
        const TurnStartHandler turn[] = {TurnStartSpy<0>, TurnStartSpy<1>, TurnStartSpy<2>};
        std::memcpy(g_turnStartHandlers, turn, sizeof turn);
        const ShopHandler shop[] = {ShopSpy<0>, ShopSpy<1>, ShopSpy<2>};
        std::memcpy(g_shopHandlers, shop, sizeof shop);
        const ArrivalHandler arrival[] = {ArrivalSpy<0>, ArrivalSpy<1>, ArrivalSpy<2>};
        std::memcpy(g_arrivalHandlers, arrival, sizeof arrival);
        const EnemyUnitHandler enemy[] = {EnemyUnitSpy<0>, EnemyUnitSpy<1>, EnemyUnitSpy<2>};
        std::memcpy(g_enemyUnitHandlers, enemy, sizeof enemy);
        const BeforeBattleHandler before[] = {BeforeBattleSpy<0>, BeforeBattleSpy<1>, BeforeBattleSpy<2>};
        std::memcpy(g_beforeBattleHandlers, before, sizeof before);
        const AfterBattleHandler after[] = {AfterBattleSpy<0>, AfterBattleSpy<1>, AfterBattleSpy<2>};
        std::memcpy(g_afterBattleHandlers, after, sizeof after);
    }
    void TearDown() override {
        g_gameMode = 0;
        g_episode = 1;
    }

    SavedTable<TickFunction, TICK_MODE_COUNT> ticks_{g_tickFunctions};
    SavedTable<TurnStartHandler, EPISODE_COUNT> turn_{g_turnStartHandlers};
    SavedTable<ShopHandler, EPISODE_COUNT> shop_{g_shopHandlers};
    SavedTable<ArrivalHandler, EPISODE_COUNT> arrival_{g_arrivalHandlers};
    SavedTable<EnemyUnitHandler, EPISODE_COUNT> enemy_{g_enemyUnitHandlers};
    SavedTable<BeforeBattleHandler, EPISODE_COUNT> before_{g_beforeBattleHandlers};
    SavedTable<AfterBattleHandler, EPISODE_COUNT> after_{g_afterBattleHandlers};
};

TEST_F(HookDispatch, TickFunctionByGameMode) {
    const struct {
        int32_t mode;
        int handler;  // -1: none
    } cases[] = {{-1, -1}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, -1}, {6, -1}, {INT32_MIN, -1}, {INT32_MAX, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        g_calls.clear();
        g_gameMode = c.mode;
        DispatchTimerTick();
        ASSERT_EQ(g_calls.size(), c.handler < 0 ? 0u : 1u);
        if (c.handler >= 0) {
            EXPECT_EQ(g_calls[0].handler, c.handler);
        }
    }
}

TEST_F(HookDispatch, FourSubTicksPerTimerMessage) {
    testscreen::BareScreen screen;
    g_gameMode = 2;
    MainWndProc(screen.hwnd, host::WM_TIMER, 1, 0);
    MainWndProc(screen.hwnd, host::WM_TIMER, 1, 0);
    ASSERT_EQ(g_calls.size(), 8u);
    for (size_t i = 0; i < g_calls.size(); ++i) {
        EXPECT_EQ(g_calls[i].handler, 2);
        EXPECT_EQ(g_calls[i].subTick, static_cast<int>(i % 4));
    }
}

// The key of each hook is the one named; the other global is set to another
// episode to show that it is not read.
TEST_F(HookDispatch, EachHookByItsKey) {
    UnitRecord a{}, b{};
    const struct {
        int32_t key, other;
    } keys[] = {{1, 3}, {2, 1}, {3, 2}, {0, 1}, {4, 2}, {-1, 3}};
    for (const auto& k : keys) {
        SCOPED_TRACE(testing::Message() << "key " << k.key);
        const int expected = k.key >= 1 && k.key <= 3 ? k.key - 1 : -1;
        const size_t count = expected < 0 ? 0 : 1;
        auto check = [&](const char* hook, UnitRecord* first, UnitRecord* second, int x, int y) {
            SCOPED_TRACE(hook);
            ASSERT_EQ(g_calls.size(), count);
            if (count == 0) return;
            EXPECT_EQ(g_calls[0].handler, expected);
            EXPECT_EQ(g_calls[0].first, first);
            EXPECT_EQ(g_calls[0].second, second);
            EXPECT_EQ(g_calls[0].x, x);
            EXPECT_EQ(g_calls[0].y, y);
            g_calls.clear();
        };
        // Keyed on the episode.
        g_episode = k.key;
        g_gameMode = k.other;
        DispatchTurnStartEvent();
        check("turn start", nullptr, nullptr, 0, 0);
        DispatchShopEvent(&a);
        check("shop", &a, nullptr, 0, 0);
        RunEnemyUnitAction(&b);
        check("enemy unit", &b, nullptr, 0, 0);
        DispatchAfterBattleEvent(&a, &b);
        check("after battle", &a, &b, 0, 0);
        // Keyed on the game mode.
        g_gameMode = k.key;
        g_episode = k.other;
        EXPECT_EQ(DispatchArrivalEvent(&b, 7, 9), expected < 0 ? 0 : 10 + expected);
        check("arrival", &b, nullptr, 7, 9);
        EXPECT_EQ(DispatchBeforeBattleEvent(&a, &b), expected < 0 ? 0 : 20 + expected);
        check("before battle", &a, &b, 0, 0);
    }
}

// The real tick functions: the opening timeline, the two clocks and the
// episode 3 effects count; the logo's mode and the quit mode do not.
TEST(TickClocks, CountOnlyInTheTickModes) {
    const struct {
        int32_t mode;
        int32_t added;
    } cases[] = {{-1, 0}, {0, 5}, {1, 5}, {2, 5}, {3, 5}, {6, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        g_gameMode = c.mode;
        g_tickCounter = 100;
        for (int i = 0; i < 5; ++i) DispatchTimerTick();
        EXPECT_EQ(g_tickCounter, 100 + c.added);
    }
    g_gameMode = 0;
}

}  // namespace
