// What the later stages of the isotope tabulation take from the earlier ones: the Coulomb
// potential, the static nucleon potential, the Woods-Saxon density integrand, the density and
// bound-potential stages themselves, and the density-functional and level-radius services.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Coulomb potential energy (GeV) of a proton at radius r >= 0 in the nucleus of the slot.
double fvcoul(double r);
// Static nuclear potential (GeV, negative inside) of a bound nucleon of kind k at radius r.
double fvposf(double r, int k);
// 4 pi 1e5 r^2 times the Woods-Saxon density of cmws, and times the density of kind jnrhvp.
double frrhws(double& r);
double frrhpn(double& r);

// The densities, radii, binding energies, Coulomb values and bound-nucleon potential of the
// nucleus (resnuc.ibtar, resnuc.ichtar) in slot iptcur.
void wstoap_density_potential_stages(int lout);

// Density-dependent (6xx) and folded (7xx) potential set-up of parameter set jbouvp.
void sscncp(double vcentp, double vcentn, double vedgep, double vedgen, double redgep,
            double redgen, double& rrmsnn, int jfdnvp, int lout);
void setflv(const rt::FArray<int, rt::Dim{1, 2}>& jnz, double vcentp, double vcentn, double rrmsnn,
            bool lcentr, int lout);

// Re-assigns the radii rlvsft[0..nlvlnz-1] of the levels of one nucleon kind so that the level
// populations follow the cumulative nucleon numbers rhisfj[0..mrsfbn] at the shell boundaries
// radsft[0..mrsfbn].
void setrmx(int nlvlnz, int mrsfbn, double weilev, double weilst, const double* radsft,
            double* rlvsft, double* rexsft, double* eexsft, const double* rhisfj, int lout,
            double rmslvl, bool lexrlv);

} // namespace voran
