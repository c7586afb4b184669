// Copy of the primaries of the current history for the scoring hooks (record souevt).  Every
// source calls it right after putting its primaries on the main stack; users may replace it.
#pragma once

namespace voran {

// Saves the main-stack entries 1..npqvza (at most 100, the rest silently dropped) as the source
// event of the history; elements above the new count keep their earlier values.
void soevsv();

} // namespace voran
