// Step-length control of charged hadrons and muons.
#pragma once

namespace voran {

// Length (cm) of the next step of particle ij (charge number zeffct) in material mmat: the
// largest step that energy loss and the validity of multiple scattering allow (tmxs), reduced
// near boundaries (tmxsef, with the fraction rhalf relaxed step by step; lrhalf asks for a new
// fraction), limited by the nuclear size and by tstep. In single-scattering mode (mulbou.lsnsct)
// tmxssn is the sampled distance to the next single scattering with the bound sigmlr.
double stepop(int ij, double zeffct, int mmat, int jprsec, double pla, double ekin, double dpdx0,
              double tstep, double sfrhot, double& tmxs, double& tmxsef, double& tmxssn,
              double& sigmlr, double& rhalf, bool& lrhalf);
// Whether the upper limit of the Moliere treatment, max(c / ln z, tmin) for z > 1, is surely at
// least trange (stepop then skips its logarithm).
bool moliere_limit_beyond(double trange, double z, double c);
// Whether the nuclear-size limit beta2 e^b / (efblcc b) / sfrhot, b = max(2 ln y, 4.5), is surely
// longer than `shortest` for every y >= x (stepop then skips it).
bool nuclear_limit_beyond(double shortest, double x, double beta2, double efblcc, double sfrhot);
// Fraction of the step ttstep that may be taken near a boundary: 1 when the step has at most
// omemnm collisions, never below 1/96.
double omegah(int ipartj, double zeffct, double ekin, double pla, double ttstep, double dpdx0,
              int medium, double rhof);

} // namespace voran
