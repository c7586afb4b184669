// Collision of a low-energy neutron with group-wise data: the reaction, its products, the
// outgoing neutrons and the balances of the event.
#pragma once

namespace voran {

// One collision of a neutron of group ig (kinetic energy ekneu, momentum planeu, direction
// (u, v, w), weight wate) on low-energy medium imed of material imat in region nreg. On return
// the neutron's new group (-1: absorbed, or to be found again from its energy), energy,
// direction and weight; the secondaries in genstk with igsec[k] the group of product k (0 for
// all but additional neutrons; igsec[0] is not used, the array holds mxp + 1 entries), recoils
// in resnuc and fheavy, the local deposit in genstk.tv. wratio is multiplied by every weight
// factor applied to wate; weiref is the reference weight of the non-analogue absorption (2e15
// or more: not set yet). wninou, wcinou: neutron and charge balances times weight; wfiss,
// wrsnc: weights of the fission and of the residual nucleus; tkniel (= tkrnie = tkedpa) the
// damage energy; lfsslw a fission happened; lrsncs on entry residual nuclei are scored, on return
// a residual is left to score; lexplc an explicit recoil; lcnene the energy was sampled
// explicitly; lcnint the collision was completed with point-wise data.
void eveneu(int& ig, double& ekneu, double& planeu, double& u, double& v, double& w, double& wate,
            int imed, int imat, int nreg, int* igsec, double& wratio, double& weiref,
            double& wninou, double& wcinou, double& wfiss, double& wrsnc, double& tkniel,
            double& tkrnie, double& tkedpa, int iprodc, bool& lfsslw, bool& lrsncs, bool& lexplc,
            bool& lcnene, bool& lcnint);

// Working values of the last collision, for tests: the thermally scaled non-absorption,
// non-elastic and scattering probabilities, and the bias factors of the last biased
// downscattering table (entries 1..ndskmx).
struct EveneuProbe {
  double pnab = 0, pronel = 0, probel = 0, trsclf = 1;
  int ndskmx = 0;
  const double* fdwbia = nullptr; // fdwbia[k], k = 0..ndskmx
};
EveneuProbe eveneu_probe();

} // namespace voran
