// End-of-run output of the nucleus-nucleus interface.
#pragma once

namespace voran {

// The end-of-run printout of the nucleus-nucleus generators, called after the closing banner
// of the run summary.
void eveout();
// The dual-parton-model generator's end-of-run output: nothing below verbosity 3 or without
// an event requested; ieve 5 adds its complete output (histograms and run statistics) before
// the normalisation and the five histograms of the interface.
void dpmout(int ieve);

} // namespace voran
