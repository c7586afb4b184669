// Region-importance biasing of shower particles, the copies of shower particles that the
// biasing makes, and the least version of the photonuclear cross section of shower photons.
#include "emshower/shower_services.hpp"

#include <algorithm>

#include "geometry/geometry_services.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/rrcoun.hpp"
#include "records/trackr.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

void copy_shower_entry(int from, int to) {
  Wydstk& w = wydstk;
  w.etwyd(to) = w.etwyd(from);
  w.pmwyd(to) = w.pmwyd(from);
  w.xwyd(to) = w.xwyd(from);
  w.ywyd(to) = w.ywyd(from);
  w.zwyd(to) = w.zwyd(from);
  w.uwyd(to) = w.uwyd(from);
  w.vwyd(to) = w.vwyd(from);
  w.wwyd(to) = w.wwyd(from);
  w.dnear(to) = w.dnear(from);
  w.usnrml(to) = w.usnrml(from);
  w.vsnrml(to) = w.vsnrml(from);
  w.wsnrml(to) = w.wsnrml(from);
  w.wtwyd(to) = w.wtwyd(from);
  w.agwyd(to) = w.agwyd(from);
  w.irwyd(to) = w.irwyd(from);
  w.ichwyd(to) = w.ichwyd(from);
  w.louwyd(to) = w.louwyd(from);
  for (int i = 1; i <= 11; ++i) {
    w.iespak(i, to) = w.iespak(i, from);
    w.espark(i, to) = w.espark(i, from);
  }
  w.llowyd(to) = w.llowyd(from);
  w.nhpwyd(to) = w.nhpwyd(from);
  w.irlatt(to) = w.irlatt(from);
  w.upol(to) = w.upol(from);
  w.vpol(to) = w.vpol(from);
  w.wpol(to) = w.wpol(from);
  w.cmpwyd(to) = w.cmpwyd(from);
  w.rdlyem(to) = w.rdlyem(from);
  w.dchwyd(to) = w.dchwyd(from);
  w.lrdwyd(to) = w.lrdwyd(from);
  w.lchwyd(to) = w.lchwyd(from);
}

void doeimb() {
  Wydstk& w = wydstk;
  const Rrcoun& c = rrcoun;
  if (!wydswt.limpre) flabrt("DOEIMB", ".NOT.LIMPRE");
  if (trackr.ltrack == 1 && !c.limppr) return;
  const int top = w.npwyd;
  const int irold = wydtrn.irold;
  const int irnew = wydtrn.irnew;
  const bool labdrx = irnew != irold;
  auto importance = [](int ir) { return blnkcm.iget(addrcm.kiebgn + ir); };
  double fimp = 1;
  bool lnbdrx = false; // a real crossing with set-up importances: the counters are kept
  if (c.limpru) {
    if (importance(irnew) == 10000 && importance(irold) == 10000) return;
    int mreg = irold, newreg = irnew;
    usimbs(mreg, newreg, fimp);
    if (fimp > 10) fimp = 10;
  } else {
    if (!labdrx) return;
    lnbdrx = true;
    fimp = static_cast<double>(importance(irnew)) / static_cast<double>(importance(irold));
  }
  const bool lcount = c.limpco && lnbdrx;
  auto count = [&](int block, double v) {
    const long i = c.icebgn + static_cast<long>(block) * wydrgn.nrgwyd + irnew;
    blnkcm.dset(i, blnkcm.dget(i) + v);
  };
  const double e = c.extimp(trackr.jtrack);
  double& wt = w.wtwyd(top);

  if (!(fimp > 1)) {
    // Russian roulette; a ratio that is not a number is played as the lowest one.
    fimp = e < 1 ? 1 - (1 - fimp) * e : fimp / e;
    if (fimp > 0.9999) {
      if (lcount && e > 5e-16) {
        count(0, 1);
        count(1, wt);
      }
      return;
    }
    if (!(fimp >= 0.2)) fimp = 0.2;
    const double rndimp = flrndm();
    if (lcount) {
      count(0, 1);
      count(1, wt);
    }
    if (rndimp <= fimp) {
      wt /= fimp;
    } else {
      if (lcount) count(2, wt);
      wt = 0;
    }
    trackr.wtrack = trackr.wscrng = wt;
    return;
  }

  // Splitting into at most five particles.
  fimp = (fimp - 1) * e + 1;
  if (fimp < 1.0001) {
    if (lcount && e > 5e-16) {
      count(3, 1);
      count(4, wt);
      count(5, wt);
    }
    return;
  }
  const double fcap = std::min(fimp, 6.0); // beyond the cap the count no longer matters
  int ispltt = static_cast<int>(fcap);
  if (flrndm() < fcap - ispltt) ++ispltt;
  ispltt = std::min(ispltt, 5);
  if (ispltt <= 1) {
    if (lcount) {
      count(3, 1);
      count(4, wt);
      count(5, wt);
    }
    return;
  }
  if (ispltt + w.npwyd > 90) {
    rt::write_l(iounit::lunerr, "*** Doeimb: importance ",
                "splitting not performed for missing room ", "in Wyd stack ***");
    return;
  }
  if (lcount) {
    count(3, 1);
    count(4, wt);
  }
  wt *= 1.0 / ispltt;
  if (lcount) count(5, wt);
  trackr.wtrack = trackr.wscrng = wt;
  const double wtnew = wt;
  const int irclon = irnew;
  const int ltclon = ltclcm.newlat;
  bool lrsign = false;
  if (labdrx) {
    w.irwyd(top) = irclon;
    w.dnear(top) = 0;
  } else if (w.ichwyd(top) != 0) {
    // A charged particle split inside a region: the copies below the top start their boundary
    // approach relaxed (negative region), the split particle keeps its state.
    w.irwyd(top) = -irclon;
    lrsign = true;
  } else {
    w.irwyd(top) = irclon;
  }
  emnwnp(ispltt - 1, wtnew, irclon, ltclon, lrsign);
}

void emnwnp(int ncopy, double wtnew, int irclon, int ltclon, bool lrsign) {
  Wydstk& w = wydstk;
  if (w.npwyd + ncopy > dimpar::mestck) flabrt("EMNWNP", " STOP: EMNWNP-INSUFFICIENT-WYD-STACK");
  int lattice = ltclon;
  if (trackr.ihspnt < 1) geohsm(trackr.ihspnt, 0, -11, lattice);
  int zero = 0;
  geohsm(trackr.ihspnt, ncopy, 0, zero);
  const int t = w.npwyd;
  w.nhpwyd(t) = trackr.ihspnt;
  for (int n = t + 1; n <= t + ncopy; ++n) {
    // The copy is the particle it is made from in every respect but weight, region, lattice
    // cell, history and the user fields of the track.
    copy_shower_entry(n - 1, n);
    w.wtwyd(n) = wtnew;
    w.irwyd(n) = irclon;
    w.irlatt(n) = ltclon;
    w.nhpwyd(n) = trackr.ihspnt;
    w.louwyd(n) = trackr.llouse;
    for (int i = 1; i <= 11; ++i) {
      w.espark(i, n) = trackr.spausr(i);
      w.iespak(i, n) = trackr.ispusr(i);
    }
    if (lrsign) w.irwyd(n - 1) = -w.irwyd(n - 1);
  }
  w.npwyd = t + ncopy;
}

} // namespace voran
