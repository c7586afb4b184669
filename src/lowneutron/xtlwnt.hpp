// Group total cross section of a low-energy medium.
#pragma once

namespace voran {

// Total cross section xstot of low-energy medium jmed in group ig and the probability prnabs
// that goes with it: from the group library, or from point-wise data when the medium has them
// and lcnene says that the neutron carries its own energy ekneu (GeV) inside their range.
// lcnmed: the medium has point-wise data.
void xtlwnt(int ig, double ekneu, bool lcnene, int jmed, double& xstot, double& prnabs,
            bool& lcnmed);

} // namespace voran
