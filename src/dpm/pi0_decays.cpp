// Decays of the final neutral pions at the end of a dual-parton-model event, by the string
// package's decay tables, in batches that fit its record.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "dpm/dpm_init.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/pydat1.hpp"
#include "records/pydat3.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_decpi0() {
  constexpr int nnmax = 1000;
  static std::array<int, nnmax + 1> line_pion{};
  Dtevt1& r = dtevt1;
  Pyjets& pj = pyjets;
  dt_initjs(2);
  const int kc = pycomp(111);
  pydat3.mdcy(kc, 1) = 1;
  const int nlast = r.nhkk;
  bool first = true;
  int ir = 0;
  int i = 1;
  while (i <= nlast) {
    int nn = 0;
    for (; i <= nlast && nn < nnmax; ++i) {
      if (r.isthkk(i) != 1 || r.idhkk(i) != 111) continue;
      const double px = r.phkk(1, i), py = r.phkk(2, i), pz = r.phkk(3, i);
      if (dtflg1.lemcck) {
        dt_evtemc(px, py, pz, r.phkk(4, i), first ? 1 : 2, 7000, ir);
        first = false;
      }
      const double pt = std::sqrt(px * px + py * py);
      const double p = std::sqrt(pt * pt + pz * pz);
      const double cth = pz / (p + 1.0e-10);
      const double the = cth > 1.0 ? 0.0 : (cth < -1.0 ? std::numbers::pi : std::acos(cth));
      double phi = std::asin(std::clamp(py / (pt + 1.0e-10), -1.0, 1.0));
      if (px < 0.0) phi = std::copysign(std::numbers::pi - std::abs(phi), phi);
      ++nn;
      pj.p(nn, 5) = r.phkk(5, i);
      const int mstu10 = pydat1.mstu(10);
      pydat1.mstu(10) = 1;
      py1ent(nn, 111, r.phkk(4, i), the, phi);
      pydat1.mstu(10) = mstu10;
      line_pion[nn] = i;
    }
    if (nn < 1) continue;
    pyexec();
    const int nlines = pyk(0, 1);
    for (int ii = 1; ii <= nlines; ++ii) {
      if (pyk(ii, 7) != 1) continue;
      const int top = pyk(ii, 15);
      const int mo = top >= 1 && top <= nn ? line_pion[top] : 0;
      dt_evtput(1, pyk(ii, 8), mo, 0, pyp(ii, 1), pyp(ii, 2), pyp(ii, 3), pyp(ii, 4), 0, 0, 0);
      if (dtflg1.lemcck) dt_evtemc(-pyp(ii, 1), -pyp(ii, 2), -pyp(ii, 3), -pyp(ii, 4), 2, 7000, ir);
      if (mo > 0) r.isthkk(mo) = -2;
    }
    if (dtflg1.lemcck) {
      dt_evtemc(0.0, 0.0, 0.0, 0.0, 4, 7000, ir);
      first = true;
    }
  }
  pydat3.mdcy(kc, 1) = 0;
}

} // namespace voran
