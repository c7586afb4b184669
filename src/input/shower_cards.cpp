#include "input/shower_cards.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "records/dimpar.hpp"
#include "records/genflg.hpp"
#include "records/iounit.hpp"
#include "records/mgddcm.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

// SDUM keywords compare as blank-padded words.
bool is(std::string_view sdum, std::string_view word) {
  return rt::compare_padded(sdum, word) == 0;
}

// A limit of a fixed table that a card would pass: the message names the card and the limit,
// then the run stops.
[[noreturn]] void beyond_limit(const char* card, const char* what, long value, int limit,
                               const char* routine, const char* reason) {
  for (int unit : {lunout, lunerr})
    rt::write(unit, "(/,1X,'*** ',A,' card: ',A,1X,I0,' exceeds the limit of ',I0,' ***')", card,
              what, value, limit);
  flabrt(routine, reason);
}

// First, last and step of a range from three WHATs (0-based positions i, i+1, i+2), with the
// default first value `dflt`, last = first and step 1, written back.
struct Range {
  int first, last, step;
  int highest() const { return last < first ? first - 1 : first + (last - first) / step * step; }
};
Range range_of(double* w, int i, int dflt) {
  Range r{optcrd::range_index(w[i]), optcrd::range_index(w[i + 1]), optcrd::range_index(w[i + 2])};
  if (r.first < 1) {
    r.first = dflt;
    w[i] = dflt;
  }
  if (r.last < 1) {
    r.last = r.first;
    w[i + 1] = w[i];
  }
  if (r.step < 1) {
    r.step = 1;
    w[i + 2] = 1;
  }
  return r;
}

constexpr int kFluoBit = 1073741824;             // 2^30, the fluorescence bit of mulflg
constexpr double kSmallestStepFraction = 1e-3;   // of the energy lost in one electron step
constexpr double kLargestBirksCoefficient = 1e6; // g/(MeV cm2), also of the second order

} // namespace

void wydcrd(const double* what, std::string_view sdum) {
  wydswt.lwydon = !is(sdum, "WYD-OFF");
  wydswt.wydoff = wydswt.lwydon ? "" : "WYD-OFF";
  wydswt.wydeth = wydswt.wydpth = 0;
  wydswt.wydhet = wydswt.wydhpt = 0.77;
  const int n = rt::nint(what[0]);
  wydswt.lwydph = n == 1 || n == 3;
  wydswt.lwydeh = n == 2 || n == 3;
  if (what[1] > 0) {
    wydswt.wydpth = what[1];
    wydswt.wydeth = what[1] + 0.00051099906; // electron rest energy, GeV
  }
  if (what[2] > 0) wydswt.wydeth = what[2];
  if (what[3] > 0) wydswt.wydhpt = what[3];
  if (what[4] > 0) wydswt.wydhet = what[4];
  wydswt.wydbia = what[5] > 0 ? what[5] : 1.0;
  if (n > 0 || what[3] > 1e-30 || what[4] > 1e-30 || what[5] > 1e-30)
    for (int unit : {lunout, lunerr})
      rt::write(unit, "(/,/,' !!!! Old (VORAN87-92) style photo/electrohadro',"
                      "' production no longer working !!!!',/,/)");
}

void erycrd(const double* what, std::string_view /*sdum*/) {
  double w[6];
  std::copy_n(what, 6, w);
  const Range r = range_of(w, 1, 2);
  // Photon option codes: Rayleigh when positive, S(q,Z) for magnitudes 1 and 2, Pz(q,Z) for 2.
  static constexpr int kCode[7] = {0, 1, 3, -1, 2, 3, -2};
  const int c = rt::nint(w[0]);
  if (c == 0) return;
  int code = 0;
  if (c >= 1 && c <= 6)
    code = kCode[c];
  else if (c >= 7)
    w[0] = -1;
  if (r.highest() > dimpar::mxxrgn)
    beyond_limit("WYDRAY", "region", r.highest(), dimpar::mxxrgn, "ERYCRD",
                 "REGION INDEX ABOVE 20000");
  for (int ir = r.first; ir <= r.last; ir += r.step) wydrgn.iraylr(ir) = code;
}

void efxcrd(const double* what, std::string_view sdum) {
  wydmat.lfxtmx = true;
  const bool mark = is(sdum, "PRINT") || is(sdum, "NOPRINT");
  for (int p = 0; p < 6; p += 2) {
    const int m = rt::nint(what[p]);
    if (m != 0) {
      if (erysav.nefix >= Wydmat::mxefix)
        beyond_limit("WYDFIX", "entry", erysav.nefix + 1L, Wydmat::mxefix, "EFXCRD",
                     "MORE THAN 702 WYDFIX ENTRIES");
      const int n = ++erysav.nefix;
      wydmat.istpe(n) = m;
      double f = std::min(what[p + 1], 1.0);
      // Below a thousandth of its energy per step an electron takes millions of steps to stop:
      // the fraction is raised to that bound (its sign, which chooses the step law, is kept).
      if (f != 0 && std::fabs(f) < kSmallestStepFraction) {
        for (int unit : {lunout, iounit::lunerr})
          rt::write(unit,
                    "(/,' *** WYDFIX card: WHAT(',I1,') =',1P,E11.4,' is below the smallest',"
                    "' fraction of energy lost per step,',E9.2,', which is used instead ***')",
                    p + 2, f, kSmallestStepFraction);
        f = std::copysign(kSmallestStepFraction, f);
      }
      wydmat.estepe(n) = f;
    }
    // The print flag goes to the latest entry; before the first entry there is none to mark.
    if (mark && erysav.nefix > 0) wydmat.lpemdt(erysav.nefix) = is(sdum, "PRINT");
  }
}

void eflcrd(const double* what, std::string_view /*sdum*/) {
  double w[6];
  std::copy_n(what, 6, w);
  const Range r = range_of(w, 1, 3);
  if (w[0] == 0) return;
  if (r.highest() > dimpar::mxxmdf)
    beyond_limit("WYDFLUO", "material", r.highest(), dimpar::mxxmdf, "EFLCRD",
                 "MATERIAL INDEX ABOVE 710");
  for (int m = r.first; m <= r.last; m += r.step) {
    const int rest = rt::mod(qvzmat.mulflg(m), kFluoBit);
    qvzmat.mulflg(m) = w[0] > 0 ? rest + kFluoBit : rest;
  }
}

void evtcrd(const double* what, std::string_view sdum) {
  genflg.laltgn = false;
  genflg.levpgn = true;
  if (!is(sdum, "") && !is(sdum, "EVAP") && !is(sdum, "KANLIX"))
    rt::write(lunout, "(1X,'Unknown production requested - EVAP model assumed.')");

  if (rt::nint(what[0]) != 0 || rt::nint(what[1]) != 0) {
    for (int unit : {lunout, lunerr}) {
      rt::write(unit, "(/,3X,70('?'))");
      rt::write(unit, "(3X,70('?'))");
      rt::write(unit, "(3X,5('?'),A60,5('?'))",
                " Are you sure you want to change evaporation parameters us- ");
      rt::write(unit, "(3X,5('?'),A60,5('?'))",
                " ing the old EVENTYPE interface instead of the PHYSICS card ");
      rt::write(unit, "(3X,70('?'))");
      rt::write(unit, "(3X,70('?'))");
    }
    flabrt("EVTCRD", "IMPROPER USE OF EVENTYPE");
  }

  const int w3 = rt::nint(what[2]);
  if (w3 != 0) {
    for (int unit : {lunout, lunerr}) {
      rt::write(unit, "(/,1X,78('*'))");
      rt::write(unit, "(1X,4('*'),70X,4('*'))");
      rt::write(unit, "(1X,4('*'),8X,A,8X,4('*'))",
                "EVENTYPE: WHAT(3) is obsolete, use card IONTRANS instead");
      rt::write(unit, "(1X,4('*'),70X,4('*'))");
      rt::write(unit, "(1X,78('*'),/)");
    }
    if (w3 == 1) {
      parevt.lheavy = true;
      thrscm.liontr = thrscm.lhvtrn = false;
      thrscm.khvtrn = 0;
    } else if (w3 == 2) {
      parevt.lheavy = thrscm.liontr = thrscm.lhvtrn = true;
      thrscm.khvtrn = 6;
    } else if (w3 >= 3) {
      parevt.lheavy = thrscm.lhvtrn = true;
      thrscm.khvtrn = std::min(w3, 6);
    } else if (w3 == -1) {
      parevt.lheavy = thrscm.lhvtrn = true;
      thrscm.liontr = false;
      thrscm.khvtrn = 6;
    } else {
      parevt.lheavy = thrscm.liontr = thrscm.lhvtrn = false;
      thrscm.khvtrn = 0;
    }
  } else if (is(sdum, "KANLIX")) {
    parevt.lheavy = thrscm.liontr = thrscm.lhvtrn = true;
    thrscm.khvtrn = 6;
  }
}

void dmpcrd(const double* what, std::string_view sdum10) {
  if (is(sdum10.substr(0, std::min<std::size_t>(8, sdum10.size())), "UDQUENCH")) {
    // Birks coefficients, g/(MeV cm2) and (g/(MeV cm2))^2, taken per GeV: beyond 1e6 the light
    // is quenched entirely whatever the stopping power, and the second-order term squared with
    // it would leave the double range.
    for (int k = 1; k <= 6; ++k)
      optcrd::check_magnitude(what, k, kLargestBirksCoefficient, "USERDUMP", "DMPCRD");
    for (int p = 0; p < 6; p += 2) {
      if (!(std::fabs(what[p]) > 5e-16 || std::fabs(what[p + 1]) > 5e-16)) continue;
      quemgd.lqemgd = true;
      if (quemgd.nqemgd >= 10) {
        for (int unit : {lunout, lunerr})
          rt::write(unit, "(/,1X,' *** Maximum number of quenching options for',              "
                          "' Mgdraw exceeded. Last ignored ***',/)");
        continue;
      }
      const int n = ++quemgd.nqemgd;
      quemgd.brkmg1(n) = what[p] * 1000.0;
      quemgd.brkmg2(n) = what[p + 1] * 1e6;
    }
    return;
  }

  const int d = rt::nint(what[0]);
  if (d >= -99 && d <= 99) {
    for (int unit : {lunout, lunerr})
      rt::write_l(unit, " *** Old dump file obsolete and no longer implemented ***");
    rt::stop("", rt::kExitError);
  }
  const int u = rt::nint(what[3]);
  if (u != 0) mgddcm.ludraw = u > 0;
  // The dump unit must be one of the program's units: a larger number would be accepted here and
  // fail at the first record written, in the middle of the histories.
  if (what[1] >= rt::kMaxUnit + 0.5) {
    for (int unit : {lunout, lunerr})
      rt::write(unit,
                "(/,1X,'*** USERDUMP card: WHAT(2) =',1P,E11.4,', the dump unit, lies outside',"
                "' 1..',I0,' (0 keeps the unit, a negative value dumps nothing) ***')",
                what[1], rt::kMaxUnit);
    flabrt("DMPCRD", "USERDUMP UNIT OUT OF RANGE");
  }
  const int iunit = rt::nint(what[1]);
  // The dump is a binary file of its own: the deck, the standard output and the listing are
  // connected for the whole run, and the dump would take their unit over at its first record.
  if (iunit == iounit::lunin || iunit == iounit::lunstd || iunit == lunout) {
    const bool deck = iunit == iounit::lunin, out = iunit == iounit::lunstd;
    const char* whose = deck ? "the input deck" : out ? "the standard output" : "the listing";
    const char* stop = deck ? "THE INPUT DECK" : out ? "THE STANDARD OUTPUT" : "THE LISTING";
    for (int unit : {lunout, lunerr})
      rt::write(unit,
                "(/,1X,'*** USERDUMP card: WHAT(2) = ',I0,', the dump unit, is the unit of ',A,"
                "': the dump needs a unit of its own ***')",
                iunit, whose);
    flabrt("DMPCRD", "USERDUMP WHAT(2): THE DUMP ON THE UNIT OF " + std::string(stop));
  }
  if (iunit < 0) {
    mgddcm.lddraw = mgddcm.ledraw = mgddcm.lsdraw = mgddcm.ludraw = false;
  } else {
    if (d < 0) {
      mgddcm.lddraw = mgddcm.ledraw = mgddcm.lsdraw = mgddcm.ludraw = false;
    } else {
      // What is dumped, by WHAT(3): source particles, trajectories, energy deposits.
      static constexpr bool kDump[8][3] = {
          {true, true, true},  {true, false, false}, {false, true, false}, {false, false, true},
          {true, true, false}, {true, false, true},  {false, true, true},  {false, false, false}};
      const int s = std::clamp(rt::nint(what[2]), 0, 7);
      mgddcm.lsdraw = kDump[s][0];
      mgddcm.lddraw = kDump[s][1];
      mgddcm.ledraw = kDump[s][2];
    }
    if (iunit > 0) mgddcm.iodraw = iunit;
  }
  if (!is(sdum10, "")) chmgdd.cfdraw = sdum10;
}

} // namespace voran
