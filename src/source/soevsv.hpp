// Copy of the primaries of the current history for the scoring hooks.
#pragma once

namespace voran {

// Saves the main-stack entries 1..npqvza (at most 100) as the source event of the history.
void soevsv();

} // namespace voran
