// Test support: runs code that pumps messages on the headless host, in
// virtual time, with scripted input and logs of boxes, audio and frames.
//
//   host::HeadlessBackend& h = testsupport::InstallHeadlessHost();
//   h.ScheduleClick(100, 320, 200);        // virtual ms since install
//   testsupport::PumpFor(500);             // dispatch for 500 virtual ms
//   EXPECT_EQ(h.Boxes().size(), 1u);
//   testsupport::KeepClicking(h);          // a click every 200 ms from now on
//
// A run that would block for ever, or passes the configured time or message
// limit, throws testsupport::HeadlessStuck out of the pumping call.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "host/host.h"

namespace testsupport {

struct HeadlessStuck : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resets every window, message and timer (host::ResetHostState) and installs
// a fresh headless back end; `config.onStuck` is replaced by one that throws
// HeadlessStuck. The back end stays installed until the next call.
host::HeadlessBackend& InstallHeadlessHost(const host::HeadlessConfig& config = {});
// The back end installed by the last InstallHeadlessHost.
host::HeadlessBackend& Headless();

// One GetMessage and, unless it was WM_QUIT, DispatchMessage. Returns
// GetMessage's result.
int PumpOne();
// Pumps until GetMessage returns 0; returns the WM_QUIT's wParam.
int PumpUntilQuit();
// Pumps until `done` is true (checked before each message) or WM_QUIT
// arrives; true when `done` became true.
bool PumpUntil(const std::function<bool()>& done);
// Pumps until the virtual time has moved on by at least `ms` from now (the
// last message may take it past). False when WM_QUIT arrived first.
bool PumpFor(uint64_t ms);

// The clicks that keep a run going.
struct ClickPlan {
    uint64_t periodMs = 200;
    int x = 320, y = 200;      // client point
    bool right = false;        // right clicks, which also leave screens
    const bool* on = nullptr;  // when given, a click only while *on holds
};
// A click every period for as long as the run goes on, so every message and
// click wait goes on by itself.
void KeepClicking(host::HeadlessBackend& host, const ClickPlan& plan = {});

// How many times the wave effect n (file "qv5eNN.wav") was played.
int WavesPlayed(const host::HeadlessBackend& host, int n);
// The music numbers started, in order (a number already playing is not
// started again).
std::vector<int> MusicStarted(const host::HeadlessBackend& host);

}  // namespace testsupport
