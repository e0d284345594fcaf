/*
 * Draws numbers from three small generators stepped together, and reads the local clock in 16-bit
 * parts; the clock never feeds the generators.
 */
#include "platform/random.h"

#include "host/host.h"

RandomState g_randomState = {167, 19960, 5150};

namespace {

// s = a * s mod m by Schrage's method (m = a * q + r), without overflow.
int32_t StepState(int32_t s, int32_t a, int32_t m, int32_t q, int32_t r) {
    // With a 171, m 30269, q 177 and r 2, s 177 gives 0 - 2 = -2, and adding m yields 30267, which
    // is 171 * 177.
    s = a * (s % q) - r * (s / q);
    if (s < 0) s += m;
    return s;
}

}  // namespace

int32_t Random() {
    g_randomState.s1 = StepState(g_randomState.s1, 171, 30269, 177, 2);
    g_randomState.s2 = StepState(g_randomState.s2, 172, 30307, 176, 35);
    g_randomState.s3 = StepState(g_randomState.s3, 170, 30323, 178, 63);
    return g_randomState.s1 + g_randomState.s2 + g_randomState.s3;
}

void GetLocalDate(uint16_t* year, uint16_t* month, uint16_t* day) {
    host::LocalTime now = host::GetLocalTime();
    *year = static_cast<uint16_t>(now.year);
    *month = static_cast<uint16_t>(now.month);
    *day = static_cast<uint16_t>(now.day);
}

void GetLocalHourMinute(uint16_t* hour, uint16_t* minute) {
    host::LocalTime now = host::GetLocalTime();
    *hour = static_cast<uint16_t>(now.hour);
    *minute = static_cast<uint16_t>(now.minute);
}
