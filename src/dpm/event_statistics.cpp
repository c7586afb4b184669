// Dispatch of the generator's per-run event statistics: initialise, fill per event, print.
#include <algorithm>

#include "dpm/dpm_events.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtfspa.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/dtnorm.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"

namespace voran {

void dt_himult(int mode);
void dt_swpfsp(int idx, bool& lfsp, bool& lrnl);
void dt_swpwkt(int ilab);
void dt_usrhis(int mode);

namespace {
int maxgen = 0; // highest cascade generation among the final particles of the current event
rt::Vec<double, 100> emusam{}; // events per emulsion component hit
} // namespace

// User hook after every dispatch; does nothing by default.
void dt_usrhis(int /*mode*/) {}

void dt_histog(int mode) {
  dtnorm.ievhkk = dtevt1.nevhkk;
  const bool stat = dthis3.ihispp(1) == 1;
  const bool mult = dthis3.ihispp(2) == 1;
  if (mode == 2) {
    ++dtnorm.icevt;
    const int n = dtevt1.nhkk;
    for (int i = 1; i <= n; ++i) {
      bool lfsp = false, lrnl = false;
      dt_swpfsp(i, lfsp, lrnl);
      if (lfsp) {
        if (stat) dt_histat(i, 2);
        if (mult) dt_himult(2);
      }
      if (stat) dt_histat(i, 5);
    }
    if (stat) dt_histat(0, 4);
  } else if (mode == 3) {
    if (stat) dt_histat(0, 3);
    if (mult) dt_himult(3);
  } else {
    dtnorm.icevt = 0;
    if (stat) dt_histat(0, 1);
    if (mult) dt_himult(1);
  }
}

void wkt_phist(int imode, double weight) {
  static int m = 0; // dispatch mode kept between calls
  if (imode == 10) {
    imode = 1;
    m = 2;
    dt_swpwkt(1);
  } else if (imode <= -1000 || imode >= 1000) {
    m = imode / 1000;
  } else if (imode == -1) {
    m = 1;
    dtglxs.xstot(1, 1, 1) = weight;
  } else if (imode == 1) {
    m = 2;
    dt_swpwkt(0);
  } else if (imode == -2) {
    m = 3;
  } else if (m == 2) {
    dt_swpwkt(0);
  }
  dt_histog(m);
  dt_usrhis(m);
}

// End-of-run output: the nuclear-stage and multiplicity statistics, then the run statistics.
void dt_dtuout() {
  wkt_phist(3000, 0.0);
  dt_statis(2);
}

// Nuclear-stage statistics: counters of entry idx (modes 2, 5), end of event (4), init (other).
void dt_histat(int idx, int mode) {
  auto& s = dtsta2;
  if (mode == 5) {
    const int st = dtevt1.isthkk(idx);
    if (st == 15 || st == 16) {
      const int j = st - 14;
      const int h = dtevt2.idbam(idx);
      if (h < 1 || h > 210) return;
      const int c = dtpart.iich(h), b = dtpart.iibar(h);
      if ((b == 1 || b == -1) && (c == 0 || c == 1))
        ++s.nincst(j, 1);
      else if ((b == 1 || b == -1) && c == -1)
        ++s.nincst(j, 2);
      else if (c == 0)
        ++s.nincst(j, 1); // neutral non-baryons count with the positive baryons
      else if (b == 0 && c == 1)
        ++s.nincst(j, 3);
      else if (b == 0 && c == -1)
        ++s.nincst(j, 4);
    } else if (st == 17 || st == 18) {
      ++s.nincwo(st - 16);
    } else if (st == 1001) {
      const int a = dtevt2.idres(idx), z = dtevt2.idxres(idx), side = dtevt2.nobam(idx);
      if (side < 1 || side > 2) return;
      if (z > 0 && a >= 1 && a <= 240 && z <= 240) {
        ++s.nevahy(side, 1, a);
        ++s.nevahy(side, 2, z);
      }
      ++s.nevaht(side);
    }
    return;
  }
  if (mode == 4) {
    for (int k = 1; k <= dtcomp.ncompo && k <= 100; ++k)
      if (dtcomp.iemuma(k) == dtprta.it) emusam(k) += 1;
    s.nincge += maxgen;
    maxgen = 0;
    return;
  }
  if (mode == 2) {
    const Dtfspa& f = dtfspa;
    const int side = dtevt2.nobam(idx);
    if (f.ist == -1 && side >= 1 && side <= 2) {
      if (f.lfrag) {
        if (f.ibary >= 1 && f.ibary <= 240) ++s.nevahy(side, 1, f.ibary);
        ++s.nevaht(side);
        if (f.ichar >= 1 && f.ichar <= 240) ++s.nevahy(side, 2, f.ichar);
      } else if (f.idpdg == 2212) {
        ++s.neva(side, 1);
      } else if (f.idpdg == 2112) {
        ++s.neva(side, 2);
      } else if (f.idpdg == 22) {
        ++s.nevaga(side);
      } else if (f.idpdg == 80000 && f.idbjt >= 207 && f.idbjt <= 210) {
        ++s.neva(side, f.idbjt - 204);
      }
    } else if (f.ist == 1 && !f.lfrag) {
      maxgen = std::max(maxgen, dtevt2.idch(idx));
    }
    return;
  }
  if (mode == 3) {
    // Minimal version: the printout of the statistics replaces this.
    return;
  }
  if (dtcomp.ncompo > 0) emusam = {};
  s = Dtsta2{};
  maxgen = 0;
}

// Minimal version: the final-state view (the dtfspa filling), multiplicity statistics and the copy
// of the photon/hadron event replace these empty bodies.
void dt_himult(int /*mode*/) {}
void dt_swpfsp(int /*idx*/, bool& lfsp, bool& lrnl) { lfsp = lrnl = false; }
void dt_swpwkt(int /*ilab*/) {}

} // namespace voran
