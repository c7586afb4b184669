// Entries of the dual-parton-model generator that the nucleus-nucleus interface calls.
#pragma once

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
