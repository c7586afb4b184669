// Lookups into the low-energy model's reaction tables: energy points, the interpolated
// inelastic cross section, the c.m. energies and single-state thresholds of a reaction, and
// the hadron masses (resonances sampled over a truncated normal of their width).
#include <algorithm>
#include <cmath>

#include "dpm/lowenergy.hpp"
#include "records/hn_tables.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

int idt_iefund(double pl, int ire) {
  const Hnreac& rc = hnreac;
  const int lo = hnredv.ieii(ire) + 2, hi = hnredv.ieii(ire + 1);
  for (int i = lo; i <= hi; ++i) {
    if (pl < 0.0 ? -pl <= rc.umo(i) : pl <= rc.plabf(i)) return i;
  }
  return hi;
}

void dt_dsigin(int ire, double plab, int n, int& ie, double& amt, double& amn, double& ecm,
               double& si, int itar) {
  const Hnreac& rc = hnreac;
  const Hnredv& rv = hnredv;
  ie = idt_iefund(plab, ire);
  if (ie <= rv.ieii(ire)) ie += 1;
  amt = hnablt.amh(itar);
  amn = hnablt.amh(n);
  ecm = std::sqrt(amn * amn + amt * amt + 2.0 * amt * std::sqrt(plab * plab + amn * amn));
  const double ehi = rc.umo(ie), elo = rc.umo(ie - 1);
  const double delta = ehi - elo, d = ehi - ecm;
  const double thr = rv.thresh(rv.ikii(ire) + 1);
  const double w0 = rc.siin(ie);
  const double slope = ecm > ehi ? 0.0 : rc.siin(ie) - rc.siin(ie - 1);
  const int j = idt_iefund(-thr, ire);
  const double dl = rc.umo(j) - thr + 1e-16;
  const double dd = 2.0 * ecm - ehi - thr;
  const double width = dl * dl > dd * dd ? dl : delta;
  const double w = w0 - slope * d / (width + 1e-9);
  si = w < 0.0 ? 1e-12 : w + 1e-12;
  if (ecm < thr) si = 1e-14;
}

void dt_dcalum(int n, int itta) {
  Hnreac& rc = hnreac;
  Hnredv& rv = hnredv;
  const Hnablt& h = hnablt;
  const int r = rc.nure(n, itta / 8 + 1);
  if (r < 1 || r > 16) return; // a pair the model does not treat has no table to set up
  const double am1 = h.amh(n), am2 = h.amh(itta);
  for (int i = rv.ieii(r) + 1; i <= rv.ieii(r + 1); ++i)
    rc.umo(i) = std::sqrt(am1 * am1 + am2 * am2 +
                          2.0 * am2 * std::sqrt(am1 * am1 + rc.plabf(i) * rc.plabf(i)));
  double e = rc.umo(rv.ieii(r) + 1);
  for (int k = rv.ikii(r) + 1; k <= rv.ikii(r + 1); ++k) {
    if (rc.nrk(2, k) > 0) continue;
    const int x = rc.nrk(1, k);
    double m = 5.0;
    if (x >= 1 && x <= kHnHadrons) {
      for (int j = std::max(1, h.k1h(x)); j <= std::min(kHnChannels, h.k2h(x)); ++j) {
        double s = 0.0;
        for (int l = 1; l <= 3; ++l) {
          const int p = hnspli.nzki(j, l);
          if (p > 0 && p <= kHnHadrons) s += h.amh(p);
        }
        m = std::min(m, s);
      }
    }
    e = std::max(e, m);
    rv.thresh(k) = e;
  }
}

double dt_damg(int it) {
  static constexpr double gasuni[14] = {-1.0, -0.98, -0.95, -0.87, -0.72, -0.48, -0.17,
                                        0.17, 0.48,  0.72,  0.87,  0.95,  0.98,  1.0};
  constexpr double kStep = 0.43421538461538456;
  if (it <= 0) return 0.0;
  if (it <= 23) return hnablt.amh(it);
  const double v = 2.0 * dt_rndm(0.0) - 1.0 + 1e-16;
  int i = 1;
  while (i < 13 && v > gasuni[i]) ++i; // first i with v <= gasuni(i+1)
  const double x =
      (i - 1 + (v - gasuni[i - 1] + 1e-16) / (gasuni[i] - gasuni[i - 1]) - 6.5) * kStep;
  return hnablt.amh(it) + x * hnablt.gah(it) / 2.352;
}

} // namespace voran
