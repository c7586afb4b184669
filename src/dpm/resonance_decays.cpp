// Decays of the unstable hadrons left after the fragmentation of the generator's own chains:
// each is decayed in its rest frame by a channel of the table hndech drawn with its branching
// weights, two- or three-body phase space, and its products boosted back, until only stable
// hadrons remain.
#include <cmath>

#include "dpm/chains.hpp"
#include "dpm/event_record.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/lowenergy.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtpart.hpp"
#include "records/hn_tables.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

constexpr int kMaxStack = 20;

bool stable(int i) {
  return (i >= 1 && i <= 30) || (i >= 97 && i <= 103) || i == 109 || (i >= 115 && i <= 122) ||
         (i >= 131 && i <= 160);
}

bool valid_index(int i) { return i >= 1 && i <= 210; }

} // namespace

void dt_decays(const double* pin, int idxin, DecayMomenta& pout, DecayIndices& idxout, int& nsec,
               int& irej) {
  const Dtpart& t = dtpart;
  const Hndech& h = hndech;
  // Stack of hadrons still to be treated, the last one pushed on top.
  int sid[kMaxStack + 1];
  double sp[kMaxStack + 1][4];
  int nstk = 1;
  irej = 0;
  nsec = 0;
  sid[1] = idxin;
  for (int k = 0; k < 4; ++k) sp[1][k] = pin[k];
  const bool check = dtflg1.lemcck;
  int jrej = 0;
  if (check) dt_evtemc(pin[0], pin[1], pin[2], pin[3], 1, 0, jrej);
  // Every step removes a hadron or replaces it by lighter ones; a table that decayed without
  // end would still stop here.
  constexpr int max_steps = 10000;
  for (int step = 1; nstk > 0; ++step) {
    if (step > max_steps) rt::stop_error(" DT_DECAYS: decay chain does not end (table hndech)");
    const int i = sid[nstk];
    const double* p = sp[nstk];
    if (stable(i)) {
      if (nsec >= kMaxStack)
        rt::stop_error(" DT_DECAYS: more than 20 decay products (output list full)");
      ++nsec;
      idxout(nsec) = i;
      for (int k = 1; k <= 4; ++k) pout(nsec, k) = p[k - 1];
      if (check) dt_evtemc(-p[0], -p[1], -p[2], -p[3], 2, 0, jrej);
      --nstk;
      continue;
    }
    if (!valid_index(i)) {
      irej = 1;
      return;
    }
    // Flight direction; a hadron at rest decays about the z axis.
    const double pa = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    double cx = 0.0, cy = 0.0, cz = 1.0, pm = 1.0e-17;
    if (pa >= 1.0e-17) {
      pm = pa;
      cx = p[0] / pa;
      cy = p[1] / pa;
      cz = p[2] / pa;
    }
    const double am = t.aam(i);
    const double gam = p[3] / am, bgam = pm / am;
    // Channel: the first whose cumulative weight reaches the drawn number, at most the last.
    const int k1 = t.k1(i), k2 = t.k2(i);
    if (k1 < 1 || k2 > kHnDecays || k2 < k1) {
      irej = 1;
      return;
    }
    const double u = dt_rndm(0.0);
    int kch = k2;
    for (int k = k1; k <= k2; ++k) {
      if (u - 1.0e-17 <= h.wt(k)) {
        kch = k;
        break;
      }
    }
    const int ia = h.nzk(kch, 1), ib = h.nzk(kch, 2), ic = h.nzk(kch, 3);
    if (ib < 1 || !valid_index(ia) || !valid_index(ib) || (ic != 0 && !valid_index(ic))) {
      irej = 1;
      return;
    }
    const int nprod = ic != 0 ? 3 : 2;
    double ecm[3], pcm[3], cod[3], cof[3], sif[3];
    if (nprod == 3)
      dt_dthrep(am, ecm[0], ecm[1], ecm[2], pcm[0], pcm[1], pcm[2], cod[0], cof[0], sif[0], cod[1],
                cof[1], sif[1], cod[2], cof[2], sif[2], t.aam(ia), t.aam(ib), t.aam(ic));
    else
      dt_dtwopd(am, ecm[0], ecm[1], pcm[0], pcm[1], cod[0], cof[0], sif[0], cod[1], cof[1], sif[1],
                t.aam(ia), t.aam(ib));
    --nstk;
    if (nstk + nprod > kMaxStack)
      rt::stop_error(" DT_DECAYS: more than 20 hadrons to decay (decay stack full)");
    const int prod[3] = {ia, ib, ic};
    for (int n = 0; n < nprod; ++n) {
      double pl = 0, cxl = 0, cyl = 0, czl = 0, el = 0;
      dt_dtrafo(gam, bgam, cx, cy, cz, cod[n], cof[n], sif[n], pcm[n], ecm[n], pl, cxl, cyl, czl,
                el);
      ++nstk;
      sid[nstk] = prod[n];
      sp[nstk][0] = pl * cxl;
      sp[nstk][1] = pl * cyl;
      sp[nstk][2] = pl * czl;
      sp[nstk][3] = el;
    }
  }
  if (check) {
    dt_evtemc(0.0, 0.0, 0.0, 0.0, 3, 5, jrej);
    if (jrej != 0) irej = 1;
  }
}

void dt_decay1() {
  Dtevt1& r = dtevt1;
  const Dtevt2& r2 = dtevt2;
  const int nend = r.nhkk;
  if (nend < r2.npoint(4)) return;
  DecayMomenta pout{};
  DecayIndices idxout{};
  for (int i = r2.npoint(4); i <= nend; ++i) {
    if (i < 1 || std::abs(r.isthkk(i)) != 1) continue;
    const double pin[4] = {r.phkk(1, i), r.phkk(2, i), r.phkk(3, i), r.phkk(4, i)};
    int nsec = 0, irej = 0;
    dt_decays(pin, r2.idbam(i), pout, idxout, nsec, irej);
    // A decay that could not be completed would lose the hadrons it left undecayed: the
    // hadron then stays as it is.
    if (nsec < 2 || irej != 0) continue;
    // The decayed hadron is no longer final: its products are.
    r.isthkk(i) = 2;
    for (int n = 1; n <= nsec; ++n)
      dt_evtput(1, idt_ipdgha(idxout(n)), i, 0, pout(n, 1), pout(n, 2), pout(n, 3), pout(n, 4), 0,
                0, 0);
  }
}

} // namespace voran
