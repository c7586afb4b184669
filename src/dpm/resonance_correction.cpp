// Corrections of chains that became hadrons: pending mass corrections against the heaviest
// chain of the event, and a transverse momentum shared between the two chains of a system when
// both became hadrons.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "dpm/chains.hpp"
#include "dpm/event_record.hpp"
#include "dpm/hadron_codes.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_evtres(int& irej) {
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  irej = 0;
  const int nend = r.nhkk;
  for (int i = r2.npoint(3); i <= nend; ++i) {
    if (std::abs(r2.idres(i)) <= 99) continue;
    double ammx = 0.0;
    int immx = 0;
    for (int j = r2.npoint(3); j <= nend; ++j)
      if (r.idhkk(j) == 88888 && r.phkk(5, j) > ammx) {
        ammx = r.phkk(5, j);
        immx = j;
      }
    // Without any ordinary chain of positive mass there is no partner to take the difference.
    if (immx == 0 || r2.idres(immx) != 0) {
      if (dtflg1.ioulev(3) > 0 && dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,A)", "EVTRES: no chain for correc. found");
      irej = 1;
      return;
    }
    int imo11 = r.jmohkk(1, i), imo12 = r.jmohkk(2, i);
    if (r.phkk(3, imo11) < 0.0) std::swap(imo11, imo12);
    int imo21 = r.jmohkk(1, immx), imo22 = r.jmohkk(2, immx);
    if (r.phkk(3, imo21) < 0.0) std::swap(imo21, imo22);
    double amch1 = r.phkk(5, i);
    const int idx = r2.idxres(i);
    const double amch1n = idx >= 1 && idx <= 210 ? dtpart.aam(idx) : amch1;
    const int ifpr1 = r.idhkk(imo11), ifpr2 = r.idhkk(imo21), ifta1 = r.idhkk(imo12),
              ifta2 = r.idhkk(imo22);
    double pp1[4], pp2[4], pt1[4], pt2[4];
    for (int k = 0; k < 4; ++k) {
      pp1[k] = r.phkk(k + 1, imo11);
      pp2[k] = r.phkk(k + 1, imo21);
      pt1[k] = r.phkk(k + 1, imo12);
      pt2[k] = r.phkk(k + 1, imo22);
    }
    int irej1 = 0;
    if (dtflg1.lemcck) dt_emc1(pp1, pp2, pt1, pt2, 1, 1, irej1);
    double amch2 = 0.0;
    dt_chkine(pp1, ifpr1, pp2, ifpr2, pt1, ifta1, pt2, ifta2, amch1, amch1n, amch2, irej1);
    if (irej1 != 0) {
      irej = 1;
      return;
    }
    int ifp[2] = {idt_ipdg2b(ifpr2, 1, 2), 0}, ift[2] = {idt_ipdg2b(ifta2, 1, 2), 0};
    if (std::abs(ifpr2) > 999) ifp[1] = idt_ipdg2b(ifpr2, 2, 2);
    if (std::abs(ifta2) > 999) ift[1] = idt_ipdg2b(ifta2, 2, 2);
    const int idch2 = ifp[1] == 0 && ift[1] == 0 ? 1 : (ifp[1] != 0 && ift[1] != 0 ? 3 : 2);
    int idr2 = 0, idxr2 = 0;
    double amch2n = 0.0;
    dt_ch2res(ifp[0], ifp[1], ift[0], ift[1], idr2, idxr2, amch2, amch2n, idch2, irej1);
    if ((irej1 != 0 || idr2 != 0) && dtflg1.ioulev(1) > 0 && dtqvza.lpri > 4)
      rt::write_l(dtqvza.lout, " correction for resonance not poss.");
    if (dtflg1.lemcck) {
      dt_emc1(pp1, pp2, pt1, pt2, -2, 1, irej1);
      dt_emc1(pp1, pp2, pt1, pt2, 3, 1, irej1);
      if (irej1 != 0) {
        irej = 1;
        return;
      }
    }
    for (int k = 1; k <= 4; ++k) {
      r.phkk(k, imo11) = pp1[k - 1];
      r.phkk(k, imo21) = pp2[k - 1];
      r.phkk(k, imo12) = pt1[k - 1];
      r.phkk(k, imo22) = pt2[k - 1];
      r.phkk(k, i) = r.phkk(k, imo11) + r.phkk(k, imo12);
      r.phkk(k, immx) = r.phkk(k, imo21) + r.phkk(k, imo22);
    }
    auto m2 = [&](int e) {
      return r.phkk(4, e) * r.phkk(4, e) - r.phkk(1, e) * r.phkk(1, e) -
             r.phkk(2, e) * r.phkk(2, e) - r.phkk(3, e) * r.phkk(3, e);
    };
    const double am1 = m2(i), am2 = m2(immx);
    if (am1 < 0.0 || am2 < 0.0) {
      if (dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,A,4G10.3)", "EVTRES: inonsistent mass-corr.", am1, am2);
      continue;
    }
    r.phkk(5, i) = std::sqrt(am1);
    r.phkk(5, immx) = std::sqrt(am2);
    r2.idres(i) /= 100;
    if (std::abs(r.phkk(5, i) - amch1n) > 1.0e-5 || std::abs(r.phkk(5, immx) - amch2) > 1.0e-5) {
      if (dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,A,4G10.3)", "EVTRES: inconsistent chain-masses", r.phkk(5, i),
                  amch1n, r.phkk(5, immx), amch2);
      irej = 1;
      return;
    }
  }
}

void dt_saptre(int idx1, int idx2) {
  Dtevt1& r = dtevt1;
  constexpr double b = 4.0;
  const double esmax = std::min(r.phkk(4, idx1) - r.phkk(5, idx1), r.phkk(4, idx2) - r.phkk(5, idx2));
  if (esmax <= 0.05) return;
  const double hma = r.phkk(5, idx1);
  double pa1[4], pa2[4];
  for (int k = 0; k < 4; ++k) {
    pa1[k] = r.phkk(k + 1, idx1);
    pa2[k] = r.phkk(k + 1, idx2);
  }
  int ir = 0;
  if (dtflg1.lemcck) {
    dt_evtemc(pa1[0], pa1[1], pa1[2], pa1[3], 1, 12, ir);
    dt_evtemc(pa2[0], pa2[1], pa2[2], pa2[3], 2, 12, ir);
  }
  const double exeb = b * esmax <= 60.0 ? std::exp(-b * esmax) : 0.0;
  const double bexp = hma * (1.0 - exeb) / b;
  const double axexp = (1.0 - (b * esmax - 1.0) * exeb) / (b * b);
  const double wa = axexp / (axexp + bexp);
  const bool first_form = dt_rndm(0.0) < wa;
  double es = 0.0;
  // The sampled energy lies below esmax with a probability of order one; the bound only
  // guards against a broken random sequence.
  for (int n = 0; n < 100000; ++n) {
    if (first_form) {
      const double x = dt_rndm(0.0), y = dt_rndm(0.0);
      es = -0.125 * std::log(x * y + 1.0e-7);
    } else {
      es = std::abs(0.25 * std::log(dt_rndm(0.0) + 1.0e-7));
    }
    if (es <= esmax) break;
  }
  if (es > esmax) return;
  const double hps = std::sqrt(es * (es + 2.0 * hma));
  double sfe = 0, cfe = 0;
  dt_dsfecf(sfe, cfe);
  const double hpx = hps * cfe, hpy = hps * sfe;
  const double pz1 = pa1[2] * pa1[2] - hps * hps - 2.0 * (pa1[0] * hpx + pa1[1] * hpy);
  const double pz2 = pa2[2] * pa2[2] - hps * hps + 2.0 * (pa2[0] * hpx + pa2[1] * hpy);
  if (pz1 < 0.001 || pz2 < 0.001) return;
  pa1[0] += hpx;
  pa1[1] += hpy;
  pa2[0] -= hpx;
  pa2[1] -= hpy;
  double p1[4], p2[4];
  dt_mashel(pa1, pa2, r.phkk(5, idx1), r.phkk(5, idx2), p1, p2, ir);
  if (ir != 0) return;
  if (dtflg1.lemcck) {
    dt_evtemc(-p1[0], -p1[1], -p1[2], -p1[3], 2, 12, ir);
    dt_evtemc(-p2[0], -p2[1], -p2[2], -p2[3], 2, 12, ir);
    dt_evtemc(0.0, 0.0, 0.0, 0.0, 3, 12, ir);
    if (ir != 0) return;
  }
  for (int k = 1; k <= 4; ++k) {
    r.phkk(k, idx1) = p1[k - 1];
    r.phkk(k, idx2) = p2[k - 1];
  }
}

void dt_respt() {
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  int nc = 0;
  for (int i = r2.npoint(3); i <= r.nhkk; ++i)
    if (r.idhkk(i) == 88888) {
      nc = i;
      break;
    }
  if (nc == 0) return;
  while (nc + 3 <= r.nhkk && r.idhkk(nc) == 88888 && r.idhkk(nc + 3) == 88888) {
    const int a = r2.idch(nc), b = r2.idch(nc + 3);
    if (a != 1 && a != 8 && b != 1 && b != 8 && r2.idres(nc) != 0 && r2.idres(nc + 3) != 0)
      dt_saptre(nc, nc + 3);
    nc += 6;
  }
}

} // namespace voran
