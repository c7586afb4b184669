// Initialisation of the neutrino generators at START: which generators are present, their run
// settings, the resonance envelope constants, the summary line and the cross-section tables.
#pragma once

namespace voran {

// icx != 0 also reads the cross-section tables with their header checks.
void nuevin(int icx);
// Presence probes of the built-in deep-inelastic generator, an external one and the resonance
// generator.
void fnunex(bool& lnunok);
void fnuxex(bool& lnuxok);
void fresex(bool& lresok);
// Clears the out-of-range counters of the deep-inelastic generator.
void nunini(int nunevt);

} // namespace voran
