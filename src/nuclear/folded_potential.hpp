// The folded and the density-dependent nucleon potentials of the nucleus being tabulated for the
// intranuclear cascade: their strengths, ranges and shapes in ncdnvp (setflv and sscncp are
// declared with the density set-up), the root functions of their fits, and the two switches of
// the one-argument potential integrands.  GeV, fm.
#pragma once

namespace voran {

// ipwell of nucge3 (the nucleon kind of the one-argument potential integrands) and lexphl of
// cmws (true: the volume integrands drop the factor 4 pi r^2): set, and read back.
void setipw(int ip, bool lhlp);
void shoipw(int& ip, bool& lhlp);

// Density-dependent potential of parameter set jbouvp for the folding range rrmsnn (fm): fits
// the folded densities, solves the two central and the two edge conditions for <V_NN>, mu_pp
// and mu_pn, leaves them in ncdnvp and returns the difference of the two estimates of <V_NN>
// (GeV fm^3), zero at the range that the four conditions fix; 1e30 where the conditions have no
// solution at this range.
double finvrm(double& rrmsnn);

// Symmetrised-Fermi potential of parameter set jbouvp through the edge values, with the
// diffuseness of the density folded over the range rrmsnn; sets the mean strength <V_NN>.
void setvrm(int jfdnvp, double rrmsnn);

// Root function of the half-value radius c (fm) of the symmetrised-Fermi potential of kind
// jnrhvp, set jbouvp, with the central depth vpdpsf that passes through vpedsf at vprdsf.
double finvpc(double& c);

} // namespace voran
