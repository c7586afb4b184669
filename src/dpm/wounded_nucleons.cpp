// Wounded and spectator nucleons after the cascade of a dual-parton-model event: counts and
// entries of the wounded nucleons, the residual nuclei's four-momenta in their rest frames, the
// release of a lone surviving nucleon and the capture of slow nucleons by the residues.
#include <cmath>

#include "dpm/dpm_setup.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtevt.hpp"
#include "records/dtnpot.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"

namespace voran {

namespace {

void add_momentum(rt::Vec<double, 5>& sum, int i, double sign) {
  for (int k = 1; k <= 4; ++k) sum(k) += sign * dtevt1.phkk(k, i);
}

// Releases the lone nucleon at entry `pos` of side `side` (1 projectile, 2 target) as a final
// particle in the nucleon-nucleon frame.
void release_lone_nucleon(int side, int pos) {
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  double px, py, pz, e;
  dt_ltrans(r.phkk(1, pos), r.phkk(2, pos), r.phkk(3, pos), r.phkk(4, pos), px, py, pz, e,
            r2.idbam(pos), side + 1);
  const int spectator = side == 1 ? 13 : 14;
  r.isthkk(pos) = r.isthkk(pos) == spectator ? 10 + side : 2;
  dt_evtput(1, r.idhkk(pos), pos, 0, px, py, pz, e, r2.idres(pos), r2.idxres(pos), r2.idch(pos));
  r2.nobam(r.nhkk) = r2.nobam(pos);
  r.jdahkk(1, pos) = r.nhkk;
  add_momentum(side == 1 ? dtrnu1.trclpr : dtrnu1.trclta, pos, -1.0);
}

} // namespace

void dt_scn4ba() {
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  Dtwoun& w = dtwoun;
  Dtrnu1& u = dtrnu1;
  const Dtprta& s = dtprta;
  w.npw = w.npw0 = w.npcw = w.ntw = w.ntw0 = w.ntcw = 0;
  int npstck = 0, ntstck = 0, isglpr = 0, isglta = 0;
  u.lrclpr = u.lrclta = false;

  for (int i = 1; i <= r2.npoint(1); ++i) {
    const int ist = r.isthkk(i);
    if (ist == 11 || ist == 17) {
      ++w.npw;
      w.ipw(w.npw) = i;
      ++npstck;
      if (r.idhkk(i) == 2212) ++w.npcw;
      if (ist == 11) ++w.npw0;
      add_momentum(u.trclpr, i, -1.0);
    } else if (ist == 12 || ist == 18) {
      ++w.ntw;
      w.itw(w.ntw) = i;
      ++ntstck;
      if (r.idhkk(i) == 2212) ++w.ntcw;
      if (ist == 12) ++w.ntw0;
      if (s.it > 1) add_momentum(u.trclta, i, -1.0);
    } else if (ist == 13) {
      isglpr = i;
    } else if (ist == 14) {
      isglta = i;
    }
  }
  for (int i = r2.npoint(4); i <= r.nhkk; ++i) {
    const int ist = r.isthkk(i);
    if (ist != 15 && ist != 16) continue;
    const int id = r2.idbam(i);
    const bool baryon = id > 0 && dtpart.iibar(id) != 0;
    const bool positive = id > 0 && dtpart.iich(id) > 0;
    if (ist == 15) {
      isglpr = i;
      --npstck;
      if (baryon) {
        --w.npw;
        if (positive) --w.npcw;
      }
      add_momentum(u.trclpr, i, 1.0);
    } else {
      isglta = i;
      --ntstck;
      if (baryon) {
        --w.ntw;
        if (positive) --w.ntcw;
      }
      add_momentum(u.trclta, i, 1.0);
    }
  }
  const int iresp = s.ip - npstck, irest = s.it - ntstck;
  // A lone nucleon is released only when its entry exists; otherwise nothing can be released.
  if (iresp == 1 && isglpr > 0) release_lone_nucleon(1, isglpr);
  if (irest == 1 && isglta > 0) release_lone_nucleon(2, isglta);

  dt_nclpot(s.ipz - w.npcw, s.ip - w.npw, s.itz - w.ntcw, s.it - w.ntw, 0.0, 0.0, 1);

  // Capture of slow nucleons that cannot leave a residual nucleus.
  const int last = r.nhkk;
  for (int i = r2.npoint(4); i <= last; ++i) {
    const int id = r2.idbam(i);
    if (r.isthkk(i) != 1 || (id != 1 && id != 8) || r2.nobam(i) == 3) continue;
    double plab[2][5] = {};
    int npotp = 1, npott = 1;
    auto test_side = [&](int side, int& npot, int npc) {
      double* q = plab[side - 1];
      dt_ltrans(r.phkk(1, i), r.phkk(2, i), r.phkk(3, i), r.phkk(4, i), q[0], q[1], q[2], q[3], id,
                -(side + 1));
      const double p = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
      q[4] = std::sqrt(std::fabs((q[3] - p) * (q[3] + p)));
      if (q[3] - q[4] <= dtnpot.epot(side, id)) npot = 14 + side;
      if (id == 1 && npc <= 0) npot = 1;
    };
    if (s.ip > 1 && iresp > 1 && r2.nobam(i) != 1 && w.npw > 0) test_side(1, npotp, w.npcw);
    if (s.it > 1 && irest > 1 && r2.nobam(i) != 2 && w.ntw > 0) test_side(2, npott, w.ntcw);
    int ist;
    if (r.phkk(3, i) >= 0.0)
      ist = npotp != 1 ? npotp : npott;
    else
      ist = npott != 1 ? npott : npotp;
    r.isthkk(i) = ist;
    if (ist != 15 && ist != 16) continue;
    const int j = ist - 14;
    for (int k = 1; k <= 5; ++k) r.phkk(k, i) = plab[j - 1][k - 1];
    if (j == 1) {
      --w.npw;
      if (id == 1) --w.npcw;
      add_momentum(u.trclpr, i, 1.0);
    } else {
      --w.ntw;
      if (id == 1) --w.ntcw;
      add_momentum(u.trclta, i, 1.0);
    }
  }
  const double scale = dtnpot.fermod + 0.1;
  dt_nclpot(s.ipz - w.npcw, s.ip - w.npw, s.itz - w.ntcw, s.it - w.ntw, scale, scale, 1);
}

} // namespace voran
