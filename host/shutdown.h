// The unwinding of flows at shut-down (see BeginShutdown in host/host.h).
#pragma once

namespace host {

// Thrown by pumps nested in a handler once shut-down has begun, and caught by
// the outermost DispatchMessage. Game code never catches it.
struct ShutdownUnwind {};

}  // namespace host
