// Start-up of the hadronic cross-section tables.
#pragma once

namespace voran {

// Initialises the tables of the hadronic cross sections; called once at start-up with k = 1.
void shxini(int k);

} // namespace voran
