// Ionisation energy-loss fluctuations of positrons over a sub-step: close collisions with the
// Bhabha spectrum, distant collisions on discrete outer levels and inner shells, and the
// explicit deposition points of media that ask for them. Shower units (MeV, cm).
#pragma once
#include <span>

namespace voran {

// Replaces the mean restricted loss eloss of a positron of kinetic energy eke0 over the sub-step
// tstep (cm, density-scaled) in shower medium mediu0 by a sampled loss. ilvl (1..4) is the
// order of the cumulant expansion beyond the variance, nermil (1..6) the largest number of
// outer levels, nkedge >= 1 switches the inner shells on. ldextr is set when the loss takes
// the whole kinetic energy (eloss = eke0); a mean loss above eke0/3 comes back unchanged and
// leaves ldextr alone. Explicit points go to alldlt in GeV.
void pdedxf(double eke0, double& eloss, double tstep, int mediu0, int ilvl, int nermil, int nkedge,
            bool& ldextr);

// Tabulates for every shower medium (not an alias), on the medium's positron energy grid,
// what pdedxf computes from the medium and the mid-step energy alone: the Bhabha integral from
// the lowest free-collision energy to the top of the spectrum and the density-effect factors of
// the inner shells, for the options wydmat.nerwyd and wydmat.nkdgem; interpolated linearly in
// ln T between two nodes of the same discrete choices, computed anew elsewhere. Called at START
// once the shower media and their shells are set up; pdedxf_tables_clear drops the tables.
void pdedxf_tables();
void pdedxf_tables_clear();

// Cumulants escumr(1..ilvl+2) of the energy lost in a Poisson number avenum of Bhabha
// collisions with energy fractions in [xmin, xmax], in units of the kinetic energy over epseff.
// cibhbh: the Bhabha polynomial; xxixni(1..4) = xmax^n - xmin^n in, (5..ilvl+5) filled here;
// f0bhbh, f1bhbh: the zeroth and first moments of the polynomial over 1/x^2 on the band.
// alnxox is not used.
void pdflin(int ilvl, double avenum, std::span<const double, 5> cibhbh, double alnxox, double xmin,
            double xmax, double xmn2, double xmx2, std::span<double, 9> xxixni, double f0bhbh,
            double f1bhbh, double epseff, std::span<double, 6> escumr);

} // namespace voran
