// Entries of the dual-parton-model generator that the nucleus-nucleus interface calls.
#pragma once
#include <string_view>

namespace voran {

// One event for a projectile of mass number npmass and charge npchar (generator index idp) on
// a target (ntmass, ntchar) at total energy per nucleon epn (GeV); kkmat = -2 gives the target by
// A and Z. irej = 0: accepted, the event is in dtevt1/dtevt2.
void dt_kkinc(int npmass, int npchar, int ntmass, int ntchar, int idp, double epn, int kkmat,
              int& irej);
// Fills histogram ihis with value xi and weight yi for event nevt.
void dt_filhgr(double xi, double yi, int ihis, int nevt);
// Histogram hook of the photon/hadron generator (imode 2000: fill mode 2).
void wkt_phist(int imode, double weight);

} // namespace voran

namespace voran {

// Run statistics of the generator; mode 1 resets them.
void dt_statis(int mode);
// The generator's complete end-of-run output (histograms and run statistics).
void dt_dtuout();
// Adds the contents of the current event to the accumulated histograms.
void dt_evthis(int nevt);
// Books a histogram from xlim1 to xlim2 with |ibin| bins (logarithmic for ibin < -1; xlimb the
// bin edges of a histogram with given edges) and returns its number in irefn, -1 when it
// cannot be booked.
void dt_newhgr(double xlim1, double xlim2, double xlim3, const double* xlimb, int ibin, int& irefn);
// Prints up to six histograms i1..i6 (0 none) side by side under the title chead, normalised to
// nevts events with factor fac.
void dt_outhgr(int i1, int i2, int i3, int i4, int i5, int i6, std::string_view chead, int ihead,
               int nevts, double fac, int ilogy, int inorm, int nmode);

} // namespace voran
