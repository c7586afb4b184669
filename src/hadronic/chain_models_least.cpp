// Least versions of the chain-model generators until the chain models are built.
#include "hadronic/chain_models.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "records/cmblnc.hpp"
#include "records/hadpar.hpp"
#include "records/part.hpp"
#include "run/random.hpp"

namespace voran {

// Minimal version: no single diffraction.
double difpro(int /*kproj*/, int /*ktarg*/, double /*pproj*/, double /*eproj*/, double /*umo*/) {
  return 0.0;
}

// Minimal version: the diffraction model is not built (difpro gives 0, so it is not reached).
void difevv(int& nhad, int /*kproj*/, int /*ktarg*/, double /*pproj*/, double /*eproj*/,
            double /*umo*/, bool /*llabfr*/) {
  nhad = 0;
  flabrt("DIFEVV", "DIFFRACTION MODEL NOT AVAILABLE");
}

// Minimal version: no chains; both hadrons are kept, back to back and isotropic in the centre
// of mass (the projectile side first), or in the target rest frame with llabfr.
void hdhdev(int& nhad, int kkproj, int kktarg, double ppproj, double eeproj, double umo,
            double /*crndst*/, bool llabfr, bool /*lvlprj*/, bool /*lvltrg*/) {
  Hadpar& h = hadpar;
  nhad = 0;
  const double m1 = part.am(kkproj), m2 = part.am(kktarg);
  if (!(umo > m1 + m2)) {
    cmblnc.lresmp = true;
    return;
  }
  const double q =
      std::sqrt((umo - m1 - m2) * (umo + m1 + m2) * (umo - m1 + m2) * (umo + m1 - m2)) / (2 * umo);
  double cx = 0, cy = 0, cz = 1;
  raco(cx, cy, cz);
  const int k[2] = {kkproj, kktarg};
  const double m[2] = {m1, m2};
  // Boost along z into the target rest frame when asked.
  const double gam = llabfr ? (eeproj + m2) / umo : 1.0;
  const double bg = llabfr ? ppproj / umo : 0.0;
  for (int j = 0; j < 2; ++j) {
    const int n = ++nhad;
    const double s = j == 0 ? 1.0 : -1.0;
    const double e = std::sqrt(q * q + m[j] * m[j]);
    const double pz = s * q * cz;
    h.pxh(n) = s * q * cx;
    h.pyh(n) = s * q * cy;
    h.pzh(n) = gam * pz + bg * e;
    h.heph(n) = gam * e + bg * pz;
    h.amh(n) = m[j];
    h.nreh(n) = k[j];
    h.ichh(n) = part.ich(k[j]);
    h.ibarh(n) = part.ibar(k[j]);
    h.ichnh(1, n) = h.ichnh(2, n) = h.ichnh(3, n) = 0;
    chhdpr.anh(n) = chpart.aname(k[j]);
  }
}

// Minimal version: the two-chain model of sea partons is not built.
void seavev(int& nhad, int /*iqp1*/, int /*iqp2*/, int /*iqp3*/, double /*eqp1*/, double /*eqp2*/,
            double /*eqp3*/, double /*pqp1*/, double /*pqp2*/, double /*pqp3*/, int /*kktarg*/,
            double /*umo*/, double /*crndst*/, bool /*llabfr*/, bool /*lvlprj*/, bool /*lvltrg*/) {
  nhad = 0;
  flabrt("SEAVEV", "SEA-CHAIN MODEL NOT AVAILABLE");
}

// Minimal version: the chain hadronisation is not built.
void clkxvt(int& nhad, int /*jqf1*/, int /*jqf2*/, int /*jqb1*/, int /*jqb2*/, bool /*lqvlf1*/,
            bool /*lqvlf2*/, bool /*lqvlb1*/, bool /*lqvlb2*/, double /*amchai*/, bool /*ltrdec*/,
            bool /*lptint*/, int& ichtau, double /*pxchai*/, double /*pychai*/, int /*ilwmch*/) {
  nhad = 0;
  ichtau = 0;
  flabrt("CLKXVT", "CHAIN HADRONISATION NOT AVAILABLE");
}

// Minimal version: the low-mass-chain tables are not built; the low-mass chain model is not
// reached by the least chain generators.
void lmchin() {}

} // namespace voran
