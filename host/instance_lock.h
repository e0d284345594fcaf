// The single-instance lock file used by the back ends.
#pragma once

#include <string>

namespace host {

std::string InstanceLockPath(const char* name);
// Takes an advisory lock on the file for `name`; false when another process holds it.
bool LockInstanceFile(const char* name);

}  // namespace host
