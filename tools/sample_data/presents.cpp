// Placeholder until the picture writers are built.
#include "tools/sample_data/sample_data.h"

namespace sample {
bool WritePresentsPicture(const std::string&) { return true; }
}  // namespace sample
