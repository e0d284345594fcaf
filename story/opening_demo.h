// The opening demo that plays when the title times out.
#pragma once

void RunOpeningDemo();
