// Elastic scattering of a hadron on a nucleon at rest: the four-momentum transfer from an
// exponential whose slope rises with the momentum (or from the nucleon-nucleon angular
// distributions below 3.5 GeV), then both outgoing particles in the target rest frame.
#include <cmath>

#include "dpm/kinematics.hpp"
#include "dpm/lowenergy.hpp"
#include "records/dtpart.hpp"
#include "records/hn_tables.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_elhain(int ip, double /*pla*/, double elab, double cx, double cy, double cz, int it,
               int& irej) {
  irej = 0;
  const double mp = dtpart.aam(ip), mt = dtpart.aam(it);
  const bool nn = (ip == 1 || ip == 8) && (it == 1 || it == 8);
  double p = 0, t = 0, e2 = 0, p2 = 0;
  // a recoil of no momentum cannot be oriented: sample again (bounded)
  for (int attempt = 0; attempt < 1000; ++attempt) {
    p = std::sqrt((elab - mp) * (elab + mp));
    const double tkin = elab - mp;
    const double s = mp * mp + mt * mt + 2.0 * elab * mt;
    const double es = 0.5 * std::sqrt(s) + (mp * mp - mt * mt) / (2.0 * std::sqrt(s));
    const double ps2 = (es - mp) * (es + mp);
    if (nn && tkin < 3.5) {
      int kproj = ip;
      if (it == 8) kproj = ip == 8 ? 1 : 8;
      double c = 1.0;
      dt_tsamcs(kproj, tkin, c);
      t = 2.0 * ps2 * (c - 1.0);
    } else {
      const double r = (p - 0.01) / 8.99;
      const double b = dtpart.iibar(ip) != 0 ? 0.05 + 0.15 * r : 0.1 + 1.9 * r;
      const double f = std::exp(-4.0 * ps2 * b) - 1.0;
      const double v = 1.0 + f * dt_rndm(0.0);
      t = std::log(1e-10 + v) / b;
      if (t > 0.0) t = std::log(v) / b;
    }
    e2 = (2.0 * mt * mt - t) / (2.0 * mt);
    p2 = std::sqrt(std::abs(e2 - mt) * (e2 + mt));
    if (p2 > 1e-10) break;
  }
  Hnfspa& h = hnfspa;
  h.elrh(2) = e2;
  h.plrh(2) = p2;
  h.elrh(1) = mt + elab - e2;
  h.plrh(1) = std::sqrt(std::abs(h.elrh(1) - mp) * (h.elrh(1) + mp));
  double ct = (t - 2.0 * mp * mp + 2.0 * elab * h.elrh(1)) / (2.0 * p * h.plrh(1));
  ct = ct > 1.0 ? 1.0 : (ct < -1.0 ? -1.0 : ct); // rounding at the edges of the range
  const double st = std::sqrt((1.0 - ct) * (1.0 + ct));
  double sfe = 0, cfe = 0;
  dt_dsfecf(sfe, cfe);
  dt_sttran(cx, cy, cz, ct, st, sfe, cfe, h.cxrh(1), h.cyrh(1), h.czrh(1));
  double ct2 = (p - h.plrh(1) * ct) / h.plrh(2);
  ct2 = ct2 > 1.0 ? 1.0 : (ct2 < -1.0 ? -1.0 : ct2);
  const double st2 = std::sqrt((1.0 - ct2) * (1.0 + ct2));
  dt_sttran(cx, cy, cz, ct2, st2, -sfe, -cfe, h.cxrh(2), h.cyrh(2), h.czrh(2));
  h.irh = 2;
  h.itrh(1) = ip;
  h.itrh(2) = it;
}

} // namespace voran
