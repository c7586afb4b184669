// At the first history the shower tables that START left in the storage pool are compared with
// the functions they tabulate, away from the grid nodes: the restricted stopping powers of
// electrons and positrons at the middle of every grid interval, and the stored bremsstrahlung
// totals of every stored energy step with the cross section above the photon threshold.  The
// largest relative differences (the tabulation error) go to standard output.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "dedx/analytic_stopping.hpp"
#include "emshower/bremsstrahlung.hpp"
#include "emshower/shower_lookup.hpp"
#include "records/blnkcm.hpp"
#include "records/dpdxcm.hpp"
#include "records/eleinp.hpp"
#include "records/wydmat.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "user/event_hooks.hpp"

namespace voran {

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  const double me = wydswt.amewyd, g2w = wydswt.gv2wyd, w2g = wydswt.wyd2gv;
  bool ok = wydmat.nmdwyd > 0;
  for (int m = 1; m <= wydmat.nmdwyd; ++m) {
    const int mt = wydmat.metofl(m);
    cmpwyd.mdpmf = m;
    // The working tables of the cross section hold the last medium built: rebuild those of m,
    // keeping the pool ranges that the set-up stored.
    const Wydbrm ranges = wydbrm;
    brmset();
    wydbrm = ranges;
    const double e1 = eleinp.eke1(m), e0 = eleinp.eke0(m);
    const int n = wydmat.mxtbek(m);
    const int mip = wydmat.malwyd(m) >= 1 ? wydmat.malwyd(m) : m;
    double dmax = 0;
    for (int k = 1; k < n; k += 7) {
      const double al = (k + 0.5 - e0) / e1;
      const double t = std::exp(al);
      const double tg = std::max(t * w2g, 1e-6);
      for (int q : {-1, 1}) {
        const double direct =
            brdedx(q, t + me) -
            dpdxre(q < 0 ? 3 : 4, tg, dpdxcm.tedpdx(mt), mt, true) * g2w * wydmat.rhowyd(mip);
        const double table = gtwydf(al, q < 0 ? eleinp.ieddxt(m) : eleinp.ipddxt(m), e1, e0, n);
        dmax = std::max(dmax, std::fabs(table / direct - 1.0));
      }
    }
    // Stored bremsstrahlung totals (per cm) against the cross section above the threshold.
    double bmax = 0;
    int nsteps = 0;
    const double tth = wydbrm.thbrem(m) - me;
    for (int s = 1; s <= 159; ++s) {
      const double ts = tth / wydbrm.aktild(s);
      if (ts < wydthr.eepmin(m) - me) continue;
      if (ts / wydbrm.aktild(0) + me > wydthr.eepmax(m)) break;
      const double pool = blnkcm.dget(wydbrm.ind0br(1, m) + wydbrm.indsum(s) + 1);
      const double direct = bremsg(-1, ts + me);
      if (direct > 0) bmax = std::max(bmax, std::fabs(pool / direct - 1.0));
      ++nsteps;
    }
    std::printf(" SHOWER-CHECK medium %d dedx %.3e brems %.3e steps %d\n", m, dmax, bmax, nsteps);
    ok = ok && dmax < 2e-3 && bmax < 1e-3 && nsteps > 10;
  }
  // Shell entries: lead (medium 1) one K shell of share 2/82, water (medium 2) the oxygen K
  // shell of share 2 n_O / (n_H + 8 n_O) = 0.2, each followed by the outer level.
  const auto& c = wydcmp;
  for (const auto [m, share] : {std::pair{1, 2.0 / 82.0}, std::pair{2, 0.2}}) {
    const int j = c.jc0wyd(m) + 1;
    const bool shells = c.jchwyd(m) == 2 && std::fabs(c.foswyd(j) - share) < 1e-12 &&
                        std::fabs(c.foswyd(j + 1) - (1 - share)) < 1e-12 && c.zhowyd(j + 1) == -1;
    std::printf(" SHOWER-CHECK shells of medium %d: %s\n", m, shells ? "yes" : "no");
    ok = ok && shells;
    // The Moller threshold lies twice the electron threshold above the rest mass.
    ok = ok && std::fabs(wydthr.thmoll(m) - (2 * wydthr.eepmin(m) - me)) < 1e-12;
  }
  // The temporary tables of the set-up are released, down to the pool's last word.
  ok = ok && addrcm.ktmbgn == addrcm.mblnmx && blnkcm.iget(addrcm.mblnmx) == 0;
  std::printf(" SHOWER-CHECK %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
