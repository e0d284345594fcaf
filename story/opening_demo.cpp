// Placeholder until the opening demo is built.
#include "story/opening_demo.h"

// Placeholder until the opening demo is built.
void RunOpeningDemo() {}
