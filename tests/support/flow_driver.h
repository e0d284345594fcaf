// Test support: plays the player's part in a whole-program run on the
// headless host. A test lists steps (`Then(ready, act, hold)`); every 8
// virtual ms the driver dismisses a click wait (the prompt cursor is up) with
// one click and stays quiet a while, or else runs the next step once its
// condition has held for its hold time. So a test scripts only the loops it
// means to answer, however many story lines come up on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "host/headless/headless.h"
#include "platform/mouse.h"
#include "platform/shell.h"

namespace testsupport {

class FlowDriver {
public:
    // Starts polling; `observe` (if any) runs at every poll, before anything else.
    void Start(host::HeadlessBackend* host, std::function<void()> observe = {}) {
        host_ = host;
        observe_ = std::move(observe);
        Poll();
    }
    void Then(std::function<bool()> ready, std::function<void()> act, uint64_t hold) {
        steps_.push_back({std::move(ready), std::move(act), hold});
    }

    size_t StepsDone() const { return next_; }
    size_t StepCount() const { return steps_.size(); }
    size_t WaitsDismissed() const { return waitsDismissed_; }

    // Input at game points, converted with the offsets in force at the time.
    void Click(int x, int y) { host_->ScheduleClick(host_->Now() + 1, x + g_blitDx, y + g_blitDy); }
    void RightClick(int x, int y) { host_->ScheduleRightClick(host_->Now() + 1, x + g_blitDx, y + g_blitDy); }
    void ClickHotspot(int id) {
        const Hotspot& spot = g_hotspots[id];
        Click((spot.x0 + spot.x1) / 2, (spot.y0 + spot.y1) / 2);
    }

private:
    static constexpr uint64_t POLL_MS = 8;
    static constexpr uint64_t QUIET_MS = 100;  // after dismissing a wait
    static constexpr int PROMPT_CURSOR_FIRST = 5, PROMPT_CURSOR_LAST = 6;

    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
        uint64_t hold;
    };

    void Poll() {
        if (observe_) observe_();
        const uint64_t now = host_->Now();
        if (now >= quietUntil_) {
            if (g_cursorIndex >= PROMPT_CURSOR_FIRST && g_cursorIndex <= PROMPT_CURSOR_LAST) {
                Click(300, 200);
                ++waitsDismissed_;
                quietUntil_ = now + QUIET_MS;
                since_ = 0;
            } else if (next_ < steps_.size()) {
                Step& step = steps_[next_];
                // `since_` is one past the time the condition first held, so
                // that 0 can mean "not holding".
                if (!step.ready()) {
                    since_ = 0;
                } else if (since_ == 0) {
                    since_ = now + 1;
                } else if (now + 1 >= since_ + step.hold) {
                    since_ = 0;
                    ++next_;
                    step.act();
                }
            }
        }
        host_->ScheduleCall(now + POLL_MS, [this] { Poll(); });
    }

    host::HeadlessBackend* host_ = nullptr;
    std::function<void()> observe_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    uint64_t since_ = 0;
    uint64_t quietUntil_ = 0;
    size_t waitsDismissed_ = 0;
};

}  // namespace testsupport
