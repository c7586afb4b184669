// Tracking of charged particles in magnetic fields: helix steps inside a region and helix steps
// with boundary search.
#pragma once
#include <string_view>

namespace voran {

// Moves a charged particle (momentum p0 at the start, momentum loss dpdx per cm, charge number
// zchrge) by step along its helix in region nreg, in sub-steps limited by the deflection angle
// and the chord accuracy; records every sub-step end in trackr. The caller guarantees that the
// step stays inside nreg.
void mageas(double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step,
            int nreg, double p0, double dpdx, double zchrge);
// The same with boundary search: step comes back as the length done; newreg the region entered
// (nreg when none, ddnear then holds the remaining trusted distance plus the step); idisc 1 when
// the particle is to be discarded, -1 when it enters the black hole; nfrom the caller's code.
void magnew(double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step,
            int nreg, int& idisc, int& newreg, double p0, double dpdx, double zchrge, int nfrom);
// Factor by which a field sub-step is shortened when its chord, of length ustep0, was cut at
// ustep by a boundary that must be located more precisely: 0.9 ustep/ustep0 within 0.2..0.8.
double chord_reduction(double ustep, double ustep0);
// Renormalises a direction triplet in place; tags chmsg1 (8 characters) and chmsg2 (first 4)
// name it in the message written when it is off by more than 2e-13.
void mgcsnr(double& u, double& v, double& w, std::string_view chmsg1, std::string_view chmsg2);
// Electric field at a point: direction (etx, ety, etz) and strength e (negative: none).
void elefld(double x, double y, double z, double& etx, double& ety, double& etz, double& e,
            int nreg, int& idisc);

} // namespace voran
