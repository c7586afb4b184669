// Density profiles of the nucleus being tabulated for the intranuclear cascade, the fits of the
// density-dependent and folded potentials, and the re-assignment of level radii.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Fills density sets 1 to 6 of ncdnvp for the nucleus with jnz = (Z, N): shape parameters,
// central density, mean-square radius, equivalent sharp radius and the radius at the fraction
// vpsfa2 (set 6: vpsfpi) of the central density (density_parameters.cpp).
void setrho(const rt::FArray<int, rt::Dim{1, 2}>& jnz, bool lpnrho, bool lshmdl, bool lrhfl2,
            bool lrhfl3, int irhfl1, double skindp, double fpnblc, double dpnblc,
            const rt::FArray<double, rt::Dim{1, 4}>& folrms, double rmsprt, double vpsfa2,
            double vpsfpi, int lout);

// Fits of the density-dependent (option 6xx) and folded (option 7xx) potentials of parameter
// set jbouvp.
void sscncp(double vcentp, double vcentn, double vedgep, double vedgen, double redgep,
            double redgen, double& rrmsnn, int jfdnvp, int lout);
void setflv(const rt::FArray<int, rt::Dim{1, 2}>& jnz, double vcentp, double vcentn, double rrmsnn,
            bool lcentr, int lout);

// Re-assigns the radii rlvsft(1..nlvlnz) of the levels of one nucleon kind so that their
// populations follow the cumulative nucleon numbers rhisfj(0..mrsfbn) inside the shell
// boundaries radsft(0..mrsfbn).  Arrays from their first element for that kind.
void setrmx(int nlvlnz, int mrsfbn, double weilev, double weilst, const double* radsft,
            double* rlvsft, double* rexsft, double* eexsft, const double* rhisfj, int lout,
            double rmslvl, bool lexrlv);

} // namespace voran
