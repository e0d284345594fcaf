// The writers of the sample game folder, one per kind of file.
#pragma once

#include <string>

namespace sample {

// Each writer puts its files under the game folder `dir` (which exists, with
// its "dat", "bmp" and "wave" folders) and returns false on a write error.
bool WritePresentsPicture(const std::string& dir);

}  // namespace sample
