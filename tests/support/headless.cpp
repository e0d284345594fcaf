/*
 * Installs one headless back end at a time and drives it by pumping messages. InstallHeadlessHost
 * must run before Headless or PumpFor, which reach the back end through a shared pointer.
 * Scheduled clicks take effect as a test pumps, and the last two functions read the audio log the
 * run left.
 */
#include "tests/support/headless.h"

#include <cstdio>
#include <memory>

#include "host/backend.h"
#include "platform/sound.h"

namespace testsupport {
namespace {

host::HeadlessBackend* g_installed = nullptr;

}  // namespace

host::HeadlessBackend& InstallHeadlessHost(const host::HeadlessConfig& config) {
    host::HeadlessConfig c = config;
    c.onStuck = [](const std::string& reason) { throw HeadlessStuck(reason); };
    host::ResetHostState();
    auto backend = std::make_unique<host::HeadlessBackend>(std::move(c));
    // Taken before the move below, which leaves `backend` null.
    g_installed = backend.get();
    host::SetBackend(std::move(backend));
    return *g_installed;
}

host::HeadlessBackend& Headless() {
    if (!g_installed) throw std::logic_error("InstallHeadlessHost was not called");
    return *g_installed;
}

int PumpOne() {
    host::Msg msg;
    int result = host::GetMessage(&msg);
    if (result != 0) host::DispatchMessage(&msg);
    return result;
}

int PumpUntilQuit() {
    host::Msg msg;
    while (host::GetMessage(&msg) != 0) host::DispatchMessage(&msg);
    // The loop ends with WM_QUIT still in `msg`.
    return static_cast<int>(msg.wParam);
}

bool PumpUntil(const std::function<bool()>& done) {
    while (!done()) {
        if (PumpOne() == 0) return false;
    }
    return true;
}

bool PumpFor(uint64_t ms) {
    // Fixed once: at time 120 with ms 500, pumping stops at the first check that finds 620 or
    // later.
    uint64_t end = Headless().Now() + ms;
    return PumpUntil([end] { return Headless().Now() >= end; });
}

void KeepClicking(host::HeadlessBackend& host, const ClickPlan& plan) {
    // `plan` is copied because the default argument is a temporary; `host` and the flag behind
    // `plan.on` must outlive the clicking.
    host.ScheduleCall(host.Now() + plan.periodMs, [&host, plan] {
        if (!plan.on || *plan.on) {
            if (plan.right) {
                host.ScheduleRightClick(host.Now() + 1, plan.x, plan.y);
            } else {
                host.ScheduleClick(host.Now() + 1, plan.x, plan.y);
            }
        }
        // Rearmed even while `*plan.on` is false, so clicks resume when it turns true.
        KeepClicking(host, plan);
    });
}

int WavesPlayed(const host::HeadlessBackend& host, int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "qv5e%02d.wav", n);
    const std::string name = buffer;
    int count = 0;
    // Matches the path's end, whatever the folder; the size check keeps the subtraction from
    // wrapping.
    for (const host::AudioRecord& a : host.Audio())
        if (a.call == "PlayWave" && a.path.size() >= name.size() &&
            a.path.compare(a.path.size() - name.size(), name.size(), name) == 0)
            ++count;
    return count;
}

std::vector<int> MusicStarted(const host::HeadlessBackend& host) {
    std::vector<int> music;
    for (const host::AudioRecord& a : host.Audio())
        if (a.call == "CdPlay") music.push_back(a.track - MUSIC_TRACK_OFFSET);
    return music;
}

}  // namespace testsupport
