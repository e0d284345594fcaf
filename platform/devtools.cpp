// Placeholder until the developer tools are built.
#include "platform/devtools.h"

int32_t g_debugMode = 0;
