// Oscillator shells of every material for the ionisation-fluctuation model: the K shells of its
// elements with Z >= 3 and one outer shell carrying the remaining electrons.
#pragma once

namespace voran {

// Builds the shells of every material into qvzcmp.
void hosufl();

} // namespace voran
