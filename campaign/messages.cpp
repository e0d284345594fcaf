#include "campaign/messages.h"

// Placeholder until the message window is built: shows nothing.
void ShowMessage(int, std::initializer_list<MessageArg>) {}
