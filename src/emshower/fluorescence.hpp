// Fluorescence and photoelectric-edge data of the elements.
#pragma once

namespace voran {

// Loads the fluorescence and edge data into fluoxr; called once.
void fluoin();

} // namespace voran
