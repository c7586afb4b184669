// Decay of a bound nucleon inside the nucleus: the helper that lets the unstable hadrons of a
// product list decay.
#pragma once

namespace voran {

// Replaces, in place, every hadron of the list (hadron-table indices idexpl, masses, energies
// and momenta, npexpl entries, in one frame) that stability class numu does not count as
// stable by its decay products; npexpl returns the new length.  The arrays hold at least
// mxdcyh entries; a longer result stops the run.
inline constexpr int mxdcyh = 10;
void dcyhlp(int& npexpl, int* idexpl, double* amexpl, double* etexpl, double* pxexpl,
            double* pyexpl, double* pzexpl, int numu);

} // namespace voran
