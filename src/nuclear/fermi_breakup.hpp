// Fermi break-up of a light excited nucleus in one step.
#pragma once

namespace voran {

// Breaks up the nucleus (iares, izres) of ground-state mass amresd and excitation excres (MeV),
// moving with kinetic energy ekstar and momentum (pxstar, pystar, pzstar), prstar (MeV/c).  The
// products go to evaprd and higfis and the nucleus may be replaced by a remaining state; lcfrbk
// returns false when the break-up does not take the nucleus, which is then evaporated.
void frmbrk(int& iares, int& izres, double& amresd, double& excres, double& ekstar, double& pxstar,
            double& pystar, double& pzstar, double& prstar, int& istres, int& ismres, int ihyres,
            const int* khyres, const double* bhyres, bool& lcfrbk);

// True when the nucleus (in, iz) can break up: it is in the level list, or a listed core plus
// a few free nucleons of one kind.
bool lckfbk(int in, int iz);

// Lowest doubled orbital momentum llmin that couples the fragment spins of channel ifb to the
// doubled nucleus spin jjsprs with parity iprres, and the weight wlorbi[lorbmx] of l = lorbmx
// (lorbmx = -1 when no orbital momentum fits).  wlorbi has 37 entries (l = 0..36).
void frbkjp(int inres, int izres, int jjsprs, int iprres, int ifb, double ekavai, int& llmin,
            int& lorbmx, double* wlorbi);

// Adds detcms to the rest-frame total energy etotex of npexpl particles whose momenta sum to
// zero, by scaling all momenta with one factor (exactly for two particles).  Arrays of npexpl.
void ecmsex(int npexpl, double etotex, double detcms, const double* amexpl, double* etexpl,
            double* pxexpl, double* pyexpl, double* pzexpl);

} // namespace voran
