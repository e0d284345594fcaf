// Placeholder until the message window is built.
#include "campaign/messages.h"

#include "platform/menus.h"

// Placeholder until the message window is built: no window, only the click
// wait that ends a block.
void ShowMessage(int, std::initializer_list<MessageArg>) { WaitClick(); }
