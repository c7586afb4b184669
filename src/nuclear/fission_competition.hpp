// Fission as a competing channel of the evaporation chain: when a nucleus may fission, the
// fission width from the fission probability, the correction for the neutrons emitted before
// scission, the hand-over to the fragment generator, and the fragment-list entries of emitted
// heavy fragments.  MeV and MeV/c.
#pragma once

namespace voran {

// Working values of the fission competition during one call of the evaporation chain.
struct FissionPass {
  double xfiss = 0;    // Z^2/A of the current nucleus
  double subfis = 0;   // depth below the barrier at which fission is still allowed
  double sentrn = 0;   // neutron separation energy used with the barrier
  double fstran = 0;   // sub-barrier transmission (set with the widths)
  double agoes = 1;    // correction for the neutrons emitted before scission
  double aekemi = 0;   // mean energy of an emitted neutron
  double probfs = 0;   // fission probability (width from the probability)
  int kfiss = 0;       // 1 once the nucleus has been chosen to fission
  int ndecln = 0;      // fissions declined by the fragment generator in this call
  bool lfswdt = false; // fission is allowed in this pass
  bool lfscur = false; // fission is a statistical channel (channel -1)
  bool lsubfs = false; // fission below the barrier
};

// Clears the working values at the start of one evaporation call.
void fission_call_start(FissionPass& fp);

// Whether the nucleus (ja, jz) at excitation u may fission in this pass, and as which kind of
// channel; sets ebfiss, ebfis0, dbfiss of higfis.  anstar is the angular momentum (MeV fm/c)
// and rgires the moment of inertia (MeV fm^2) for the rotational term of the barrier.  Fission
// closes for the rest of the call after ten declined fissions.
void fission_conditions(int ja, int jz, double u, double anstar, double rgires, bool lncmss,
                        FissionPass& fp);

// Correction agoes for the neutrons emitted before scission, from the neutron continuum of the
// nucleus of charge jz at excitation u: gwn4 its width, smax, a, beta its exponent, level-density
// parameter and inverse-cross-section parameter, soffst and expsof the common scale of the
// widths, e0 and e1 the integrals I0 and I1 (scaled by expsof).  Also sets aekemi.
void prefission_correction(int jz, double u, double gwn4, double smax, double a, double beta,
                           double soffst, double expsof, double e0, double e1, FissionPass& fp);

// Fission probability probfs of the nucleus (ja, jz) at excitation u when the fission width is
// taken from it (fission allowed but not a statistical channel), corrected by agoes and capped.
void fission_probability(int ja, int jz, double u, bool lncmss, const int* ilvflg, FissionPass& fp);

// The nucleus was chosen to fission: hands it to the fragment generator.  True when it
// fissioned (the residual arguments are then all cleared); false when the split was declined
// and the pass starts again with the same nucleus.
bool fission_chosen(int& iares, int& izres, double& amresd, double& uexres, double& ekstar,
                    double& prstar, double& pxstar, double& pystar, double& pzstar, double umo,
                    double gamcm, double etacm, double amumev, bool lncmss, int ihyres,
                    const int* khyres, const double* bhyres, FissionPass& fp);

// Appends a heavy fragment emitted through channel j (> 6) of the evaporation table to the
// fragment list of higfis: laboratory kinetic energy ekfrag, momentum pfrag, direction
// (cx, cy, cz).  A full list stops the run.
void fragment_entry(int j, double ekfrag, double pfrag, double cx, double cy, double cz,
                    double amumev, bool lncmss);

} // namespace voran
