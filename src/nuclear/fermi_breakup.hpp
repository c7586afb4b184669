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

} // namespace voran
