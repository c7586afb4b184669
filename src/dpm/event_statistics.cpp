// Dispatch of the generator's per-run event statistics: initialise, fill per event, print.
#include <algorithm>

#include <cmath>

#include "dpm/dpm_events.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtfspa.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/dtltra.hpp"
#include "records/dtnorm.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/parevt.hpp"

namespace voran {

void dt_himult(int mode);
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

namespace {
constexpr double tiny = 1e-14;
constexpr double deg = 0.017453292519943295;

// Laboratory angles, kinetic energy and pseudorapidity of the view from its momentum.
double lab_angles(Dtfspa& f) {
  f.pt = std::sqrt(f.px * f.px + f.py * f.py);
  f.ptot = std::sqrt(f.pz * f.pz + f.pt * f.pt);
  const double p = std::max(f.ptot, tiny);
  f.sinthe = f.pt / p;
  f.costhe = f.pz / p;
  const double th = f.costhe > 1 ? 0.0 : (f.costhe < -1 ? M_PI : std::acos(f.costhe));
  f.ekin = f.pe - f.amass;
  f.eta = (th > tiny && th < M_PI - tiny) ? -std::log(std::tan(0.5 * th)) : 100.0;
  f.theta = th / deg;
  return th;
}
} // namespace

// Fills the final-state view of entry idx; lfsp for a final particle, lrnl a residual nucleus.
void dt_swpfsp(int idx, bool& lfsp, bool& lrnl) {
  Dtfspa& f = dtfspa;
  lfsp = lrnl = false;
  f.muldef = 1;
  const int nres = parevt.levprt ? 1001 : 1000;
  const int st = dtevt1.isthkk(idx);
  const int ast = st < 0 ? -st : st;
  if (ast == nres) {
    f.ist = st;
    f.lfrag = true;
    f.idpdg = dtevt1.idhkk(idx);
    f.idbjt = 0;
    f.ibary = dtevt2.idres(idx);
    f.ichar = dtevt2.idxres(idx);
    f.amass = dtevt1.phkk(5, idx);
    f.px = dtevt1.phkk(1, idx);
    f.py = dtevt1.phkk(2, idx);
    f.pz = dtevt1.phkk(3, idx);
    f.pe = dtevt1.phkk(4, idx);
    lab_angles(f);
    f.et = f.sinthe * f.ekin;
    lrnl = true;
    return;
  }
  if (ast != 1) return;
  f.ist = st;
  f.lfrag = false;
  const int id = dtevt1.idhkk(idx);
  f.idpdg = id;
  if (id > 80000) return;
  if (id == 80000) {
    const int a = dtevt2.idres(idx), z = dtevt2.idxres(idx), n = a - z;
    f.amass = dtevt1.phkk(5, idx);
    f.ibary = a;
    f.ichar = z;
    f.idbjt = 0;
    if (z == 1 && n == 1)
      f.idbjt = 207;
    else if (z == 1 && n == 2)
      f.idbjt = 208;
    else if (z == 2 && n == 1)
      f.idbjt = 209;
    else if (z == 2 && n == 2)
      f.idbjt = 210;
    else
      f.lfrag = true;
  } else {
    const int h = dtevt2.idbam(idx);
    f.idbjt = h;
    if (h >= 1 && h <= 210) {
      f.amass = dtpart.aam(h);
      f.ibary = dtpart.iibar(h);
      f.ichar = dtpart.iich(h);
    }
  }
  f.px = dtevt1.phkk(1, idx);
  f.py = dtevt1.phkk(2, idx);
  f.pz = dtevt1.phkk(3, idx);
  f.pe = dtevt1.phkk(4, idx);
  const double th = lab_angles(f);
  f.et = f.ibary >= 1 ? f.sinthe * f.ekin
                      : (f.ibary == 0 ? f.sinthe * f.pe : f.sinthe * (f.ekin + 2 * f.amass));
  f.xlab = f.pz / std::max(dtltra.pproj, tiny);
  const double e = std::max(f.pe, tiny);
  f.beta = std::sqrt(std::fabs((1 - f.amass / e) * (1 + f.amass / e)));
  f.yy = (f.pe - f.pz > tiny) ? 0.5 * std::log(std::fabs((f.pe + f.pz) / (f.pe - f.pz))) : 100.0;
  if (dtflg1.iframe == 1) {
    dt_ltnuc(f.pz, f.pe, f.pzcms, f.eecms, 3);
    const double pm = (f.eecms + f.pzcms) * (f.eecms - f.pzcms);
    f.yycms =
        pm > tiny ? 0.5 * std::log(std::fabs((f.eecms + f.pzcms) / (f.eecms - f.pzcms))) : 100.0;
    const double p = std::sqrt(f.pzcms * f.pzcms + f.pt * f.pt);
    const double c = f.pzcms / std::max(p, tiny);
    if (c > 1 || c < -1) {
      f.thecms = c > 1 ? 0.0 : 180.0;
      f.etacms = 100.0;
    } else {
      const double tc = std::acos(c);
      f.thecms = tc / deg;
      f.etacms = (tc > tiny && tc < M_PI - tiny) ? -std::log(std::tan(0.5 * tc)) : 100.0;
    }
    f.xf = f.pzcms / std::max(dtltra.ppcm, tiny);
  } else {
    f.pzcms = f.pz;
    f.eecms = f.pe;
    f.yycms = f.yy;
    f.etacms = f.eta;
    f.xf = f.xlab;
    f.thecms = th / deg;
  }
  f.lgrey = f.lblack = false;
  const double t = f.ekin;
  auto cls = [&](double lo, double hi, double x) {
    f.lgrey = x > lo && x <= hi;
    f.lblack = x <= lo;
  };
  if (f.idbjt == 1)
    cls(0.026, 0.375, t);
  else if (f.idbjt == 13 || f.idbjt == 14)
    cls(0.012, 0.056, t);
  else if (f.idbjt == 15 || f.idbjt == 16)
    cls(0.02, 0.198, t);
  else
    cls(0.23, 0.7, f.beta);
  lfsp = true;
}

// Minimal version: multiplicity statistics and the copy
// of the photon/hadron event replace these empty bodies.
void dt_himult(int /*mode*/) {}
void dt_swpwkt(int /*ilab*/) {}

} // namespace voran
