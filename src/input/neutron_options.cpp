// Readers of the LOW-NEUT and LOW-MAT cards: group structure of the low-energy neutron library
// and the library media of the run's materials.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "input/option_cards.hpp"
#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "records/dimpar.hpp"
#include "records/genflg.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/thrscm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kNeutron = 8;
constexpr double kLowestEnergy = 1.0000000000000002e-14; // GeV: the library's lowest energy
constexpr int kMaxThermal = 35;                          // thermal groups at most
constexpr double kLargestOptions = 1e9;                  // point-wise option codes lie far below
constexpr double kLargestEnergy = 1e30;                  // GeV, far beyond any neutron library

} // namespace

void lwncrd(const double* what, std::string_view /*sdum*/) {
  thrscm.llownt = true;
  genflg.levpgn = true;
  genflg.laltgn = false;
  parevt.levprt = true;
  const int old_groups = lowneu.nmgp;
  const int old_thermal = lowneu.igrthn;

  // Neutron groups and neutron plus gamma groups; the 37-, 72- and 260-group structures carry
  // 22, 22 and 42 gamma groups of their own.
  const int n = rt::nint(what[0]);
  const int g = rt::nint(what[1]);
  // Neither count can pass the library's group tables (and n + g must be an integer).
  if (n > dimpar::mxglwn)
    optcrd::out_of_table("LOW-NEUT", "neutron group count", n, "1..300", "LWNCRD",
                         "LOW-NEUT GROUP COUNT OUT OF RANGE");
  if (g > dimpar::mxglwn)
    optcrd::out_of_table("LOW-NEUT", "gamma group count", g, "1..300", "LWNCRD",
                         "LOW-NEUT GROUP COUNT OUT OF RANGE");
  if (n <= 0) {
    lowneu.nmgp = 260;
    lowneu.nmtg = g <= 0 ? 302 : 260 + g;
  } else {
    lowneu.nmgp = n;
    if (g <= 0)
      lowneu.nmtg = n == 37 || n == 72 ? n + 22 : n == 260 ? 302 : n;
    else
      lowneu.nmtg = n == 72 ? 94 : n + g;
  }
  const bool g260 = lowneu.nmgp == 260;

  // The upper energy becomes a momentum, through its square.
  optcrd::check_magnitude(what, 3, kLargestEnergy, "LOW-NEUT", "LWNCRD");
  if (what[2] > 0)
    thrscm.ennmax = what[2];
  else
    thrscm.ennmax = g260 || thrscm.lextnl ? 0.02 : 0.0196;

  double& e = thrscm.ethrij(kNeutron);
  if (e <= 0 || (lowneu.nmgp == 72 && std::fabs(e - thrscm.ennmax) < 1e-6)) e = kLowestEnergy;
  thrscm.pthrij(kNeutron) = std::sqrt((2 * paprop.am(kNeutron) + e) * e);

  lowneu.kprlow = rt::nint(what[3]);
  lwnpwx.lpwxsp = lowneu.kprlow >= 5; // each point-wise set read is printed
  const int thermal = rt::nint(what[4]);
  lowneu.igrthn = thermal > 0 ? std::min(thermal, kMaxThermal) : g260 ? 31 : 1;

  // Point-wise options: the units digit i0 (-5..4) and the tens i1.  Options are a few digits:
  // a value beyond the bound is a typing error, and 10 i1 would leave the integer range.
  optcrd::check_magnitude(what, 6, kLargestOptions, "LOW-NEUT", "LWNCRD");
  const int i1 = rt::nint(what[5] / 10);
  const int i0 = rt::nint(what[5]) - 10 * i1;
  const double t = g260 ? 3.059023e-09 : 4.14e-10; // lowest energy of the thermal groups
  if (i0 > 0) {
    lowneu.lpwxsc = true;
    if (i0 == 2) {
      lwnpwx.emnsab = t;
      lwnpwx.emnfrg = kLowestEnergy;
    } else if (i0 == 3) {
      lwnpwx.emnsab = lwnpwx.emnfrg = t;
    } else if (i0 == 4) {
      lwnpwx.emnsab = lwnpwx.emnfrg = kLowestEnergy;
    }
  } else if (i0 < 0) {
    lowneu.lpwxsc = false;
    lwnpwx.emnsab = t;
    lwnpwx.emnfrg = kLowestEnergy;
  } else if (lowneu.nmgp == 72) {
    lwnpwx.emnsab = 1e-14;
  }
  if (i1 != 0) lowneu.lnfcrt = i1 > 0;

  // The non-analogue absorption offset follows the thermal groups when it still has the value
  // derived from the old ones.
  if (lowneu.nmgp != old_groups && lowneu.igrthn != old_thermal && lowneu.ngnaof <= 0 &&
      lowneu.ngnaof == 1 - old_thermal)
    lowneu.ngnaof = 1 - lowneu.igrthn;
}

void lwmcrd(const double* what, std::string_view sdum) {
  const int m = rt::nint(what[0]);
  if (m <= 0) return;
  using iounit::lunerr;
  using iounit::lunout;
  if (m > dimpar::mxxmdf) {
    for (int unit : {lunout, lunerr})
      rt::write(unit,
                "(/,1X,'*** LOW-MAT card: material ',I0,' exceeds the limit of ',I0,"
                "' ***')",
                m, dimpar::mxxmdf);
    flabrt("LWMCRD", "MATERIAL INDEX ABOVE 710");
  }
  // WHAT(5) < 0: the material's group data infinitely dilute (no resonance self-shielding);
  // without a medium named (WHAT(2)-WHAT(4) zero, SDUM blank) the card asks only that.
  if (what[4] < 0) {
    lowneu.ldilut(m) = true;
    const bool blank = sdum.find_first_not_of(' ') == std::string_view::npos;
    if (blank && rt::nint(what[1]) == 0 && rt::nint(what[2]) == 0 && rt::nint(what[3]) == 0) return;
  }
  int s = lowneu.neumed(m);
  if (s <= 0) {
    if (lowneu.iclmed >= dimpar::mxxmdf) {
      for (int unit : {lunout, lunerr})
        rt::write(unit,
                  "(/,1X,'*** LOW-MAT card: library media (NEUMED) exceed the limit of ',"
                  "I0,' ***')",
                  dimpar::mxxmdf);
      flabrt("LWMCRD", "MORE THAN 710 LOW-ENERGY MEDIA");
    }
    s = ++lowneu.iclmed;
    lowneu.neumed(m) = s;
  }
  lowneu.id1med(s) = rt::nint(what[1]);
  lowneu.id2med(s) = rt::nint(what[2]);
  lowneu.id3med(s) = rt::nint(what[3]);
  lowneu.atolow(s) = what[5];
  chlwnt.titlow(s) = sdum.substr(0, std::min<std::size_t>(sdum.size(), 8));
  if (what[4] > 0) lowneu.lcompn(m) = true;
}

} // namespace voran
