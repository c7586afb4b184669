#include "input/run_cards.hpp"

#include <algorithm>
#include <cmath>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/scexfl.hpp"
#include "records/stepsz.hpp"
#include "records/thrscm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
using iounit::lunerr;
using iounit::lunout;
} // namespace

void scrcrd(const double* what, std::string_view /*sdum*/) {
  constexpr int kSlots = 12;
  int& niscor = scrsav.niscor;
  // The first card replaces the build-time choices.
  if (niscor <= 0)
    for (int i = 1; i <= 4; ++i) paprop.iscore(i) = 0;
  for (int i = 0; i < 6 && niscor < kSlots; ++i) {
    const int n = rt::nint(what[i]);
    const int slot = niscor + 1;
    paprop.iscore(slot) = n;
    if (n == 0) continue; // the slot stays free for the next WHAT
    if ((n >= -6 && n <= 64) || (n >= 201 && n <= 230)) {
      niscor = slot;
      if (n == 219 || n == 221) paprop.lsclwf = true; // "FISSIONS", "LE-FISS"
      if (n == 222) paprop.lscnbl = true;             // "NEU-BALA"
    } else if (n == 242) {                            // "NET-CHRG"
      niscor = slot;
      flgsco.lntchr = true;
    } else {
      paprop.iscore(slot) = 0; // not a scorable code: dropped
    }
  }
}

void stzcrd(const double* what, std::string_view /*sdum*/) {
  if (addrcm.ksmlst < 1 || addrcm.ksxlst < 1) flabrt("STZCRD", "STEP STORAGE NOT INITIALIZED");
  // Steps are lengths that the stepping adds to coordinates and squares.
  for (int k = 1; k <= 2; ++k) optcrd::check_magnitude(what, k, 1e30, "STEPSIZE", "STZCRD");
  int first = optcrd::range_index(what[2]), last = optcrd::range_index(what[3]),
      step = optcrd::range_index(what[4]);
  if (first < 1) first = 2;
  if (last < 1) last = first;
  if (step < 1) step = 1;
  // Regions whose two words lie outside either area are skipped.
  const long lensm = addrcm.ksmlst - addrcm.ksmbgn + 1;
  const long lensx = addrcm.ksxlst - addrcm.ksxbgn + 1;
  // No region beyond the areas is written: the loop need not run past them.
  last = static_cast<int>(std::min<long>(last, std::min(lensm, lensx) / 2));
  double smin = std::copysign(std::min(std::fabs(what[0]), what[1]), what[0]);
  double smax = std::max(what[1], 0.0);
  if (std::fabs(smin) < 1e-10) smin = 0;
  if (smax > 1e-30 && smax < 1e-10) smax = 1e-10;
  for (int r = first; r <= last; r += step) {
    if (2L * r > lensm || 2L * r > lensx) continue;
    blnkcm.dset(stepsz.ismbgn + r, smin);
    blnkcm.dset(stepsz.isxbgn + r, smax);
  }
}

void tctcrd(const double* what, std::string_view /*sdum*/) {
  int p1 = rt::nint(what[3]), p2 = rt::nint(what[4]), s = rt::nint(what[5]);
  if (p1 == 0)
    p1 = 1;
  else if (p2 == 0)
    p2 = p1;
  if (p1 < -6) p1 = -6;
  if (p2 == 0) p2 = 64;
  if (s == 0) s = 1;
  // The per-particle tables hold the codes -6..64: a range that reaches past them stops the run
  // before anything is written.
  const bool empty = s > 0 ? p2 < p1 : p1 < p2;
  if (!empty) {
    const long reach = static_cast<long>(p1) + (static_cast<long>(p2) - p1) / s * s;
    const long lo = std::min<long>(p1, reach), hi = std::max<long>(p1, reach);
    if (lo < -6 || hi > 64) {
      const long bad = hi > 64 ? hi : lo;
      for (int unit : {lunout, lunerr})
        rt::write(unit,
                  "(/,1X,'*** TIME-CUT card: particle ',I0,' lies outside the ',"
                  "'particle codes -6..64 ***')",
                  bad);
      flabrt("TCTCRD", "PARTICLE CODE OUTSIDE -6..64");
    }
    const bool nocut = what[0] <= 0;
    const int mtstr = std::max(0, rt::nint(what[2]));
    for (long p = p1; s > 0 ? p <= p2 : p >= p2; p += s) {
      const int k = static_cast<int>(p);
      cmtime.tctffp(k) = nocut ? 1e30 : what[0] * 1e-9;
      cmtime.tdelap(k) = nocut ? 0 : what[1] * 1e-9;
      cmtime.mtstrp(k) = mtstr;
    }
  }
}

void thrcrd(const double* what, std::string_view sdum) {
  if (what[0] > 1e-30 || what[0] < -1e-30) {
    thrscm.glbthr = what[0] > 0 ? what[0] : 0.05;
    for (int unit : {lunout, lunerr})
      rt::write(unit, "(/,/,' !!!! Improper use of what(1) of the THRESHOLd card',        "
                      "' !!!!',/,' !!!! Use PART-THR instead !!!!',/)");
  }
  thrscm.ethstr = what[5];
  if (rt::compare_padded(sdum, "OLDEST") != 0) {
    thrscm.ethrel = std::max(what[2], 0.0);
    thrscm.ethrin = std::max(what[3], 0.0);
  } else {
    rt::write(lunout, "(A)", " **** OPTION NO LONGER SUPPORTED!!!! ****");
  }
}

void uwgcrd(const double* what, std::string_view /*sdum*/) {
  // Fluence-type estimators: 1, 2 immediate weighting, 3, 4 weighting per estimator; an even
  // value also lets the user move the track points.
  const int n3 = rt::nint(what[2]);
  if (n3 < 0) {
    flgsco.lufflu = flgsco.luffld = flgsco.lufflo = false;
  } else if (n3 > 0) {
    flgsco.lufflu = n3 <= 2;
    flgsco.lufflo = n3 >= 3;
    flgsco.luffld = n3 % 2 == 0;
  }
  const int n5 = rt::nint(what[4]);
  if (n5 != 0) scexfl.lufrnc = n5 > 0;
  // Deposit-type estimators, the same coding.
  const int n6 = rt::nint(what[5]);
  if (n6 < 0) {
    scexfl.lufden = scexfl.lufded = scexfl.lufdeo = false;
  } else if (n6 > 0) {
    scexfl.lufden = n6 <= 2;
    scexfl.lufdeo = n6 >= 3;
    scexfl.lufded = n6 % 2 == 0;
  }
}

} // namespace voran
