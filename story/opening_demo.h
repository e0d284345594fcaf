// The opening demo that plays when the title times out, and its timeline
// ticker.
#pragma once

void RunOpeningDemo();
// One timer sub-tick while g_gameMode is 0 (the title menu and the demo).
void TickOpeningTimeline();
