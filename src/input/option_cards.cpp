#include "input/option_cards.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/iounit.hpp"
#include "records/mulhd.hpp"
#include "records/qvzmat.hpp"
#include "records/usplc.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace optcrd {

void check_limit(const Range& r, int limit, const char* card, const char* kind, const char* routine,
                 const char* reason) {
  if (r.highest() <= limit) return;
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write(unit, "(/,1X,'*** ',A,' card: ',A,1X,I0,' exceeds the limit of ',I0,' ***')", card,
              kind, r.highest(), limit);
  flabrt(routine, reason);
}

Span signed_span(double* w) {
  Span r{range_index(w[3]), range_index(w[4]), range_index(w[5])};
  if (r.first < 1) {
    r.first = 3;
    w[3] = 3;
  }
  if (r.last == 0) {
    r.last = r.first;
    w[4] = r.first;
  }
  if (r.step == 0) {
    r.step = 1;
    w[5] = 1;
  }
  return r;
}

void check_span(const Span& r, const char* card, const char* routine) {
  if (r.empty()) return;
  const int lo = std::min(r.first, r.final()), hi = std::max(r.first, r.final());
  const int bad = lo < 1 ? lo : hi > dimpar::mxxmdf ? hi : 0;
  if (bad == 0) return;
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write(unit, "(/,1X,'*** ',A,' card: material ',I0,' lies outside 1..',I0,' ***')", card,
              bad, dimpar::mxxmdf);
  flabrt(routine, "MATERIAL INDEX OUT OF RANGE");
}

void out_of_table(const char* card, const char* kind, int value, const char* limits,
                  const char* routine, const char* reason) {
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write(unit, "(/,1X,'*** ',A,' card: ',A,1X,I0,' lies outside ',A,' ***')", card, kind,
              value, limits);
  flabrt(routine, reason);
}

void check_magnitude(const double* what, int k, double limit, const char* card,
                     const char* routine) {
  const double v = what[k - 1];
  if (!(std::fabs(v) > limit)) return;
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write(unit,
              "(/,1X,'*** ',A,' card: WHAT(',I1,') =',1P,E11.4,' lies beyond ',E7.1,"
              "' in magnitude ***')",
              card, k, v, limit);
  flabrt(routine, std::string(card) + " WHAT(" + std::to_string(k) + ") OUT OF RANGE");
}

} // namespace optcrd

namespace {

using optcrd::check_limit;
using optcrd::check_magnitude;
using optcrd::Range;
using optcrd::range_of;

using optcrd::is;

constexpr double kGiven = 5e-16; // smallest magnitude of a given (or reset) real value
constexpr double kLargestSingleScatterings = 1e6;
constexpr double kLargestClusterDensity = 1e7;

// Step parameters of the multiple scattering at load: e^5/5 and the tmsopt default.
constexpr double kOmemnm = 29.68263182051532;
constexpr double kTmsopt = 88.66867318716781;
constexpr double kTmsoptScale = 6.695178974395889; // WHAT(3) = 20 gives kTmsopt

} // namespace

void iflcrd(double* what, std::string_view sdum) {
  const int n = rt::nint(what[2]);
  if (n > 10 && rt::nint(what[0]) == 0 && rt::nint(what[1]) == 0) {
    rt::write(iounit::lunout, "(2A)",
              " **** The old energy loss fluctuation algorithm was obsolete",
              " and has been removed **** ");
    rt::stop(" STOP: OBSOLETE-ENERGY-LOSS-FLUCT-INVOKED", rt::kExitError);
  }
  const Range r = range_of(what, 3, 3);
  if (r.empty()) return;
  check_limit(r, dimpar::mxxmdf, "IONFLUCT", "material", "IFLCRD", "MATERIAL INDEX ABOVE 710");

  // Ionisation clusters per cm: tens in a gas, some ten thousands in a solid.  Each is a point
  // of the step, so a count far beyond any matter would stall the run.
  if (is(sdum, "PRIM-ION") || is(sdum, "SECO-ION"))
    check_magnitude(what, 2, kLargestClusterDensity, "IONFLUCT", "IFLCRD");
  if (is(sdum, "PRIM-ION")) {
    const int u = rt::mod(n, 10);
    const bool primary = n / 10 < 1;
    // Units digit of msdpdx: the primary-ionisation treatment (0 off, 1..4 its kind).
    const int digit = n < 0 ? 0 : u == 0 ? 1 : std::min(u, 4);
    for (int m = r.first; m <= r.last; m += r.step) {
      dpdxcm.frstip(m) = 1e-9 * what[0]; // eV to GeV
      dpdxcm.anpicm(m) = what[1];
      const int code = dpdxcm.msdpdx(m);
      dpdxcm.msdpdx(m) = code - rt::mod(code, 10) + digit;
      if (n < 0) {
        dpdxcm.liopos(m) = false;
        dpdxcm.lsecio(m) = false;
      } else {
        dpdxcm.liopos(m) = primary;
      }
    }
  } else if (is(sdum, "SECO-ION")) {
    for (int m = r.first; m <= r.last; m += r.step) {
      dpdxcm.aenioc(m) = 1e-9 * what[0]; // eV to GeV
      dpdxcm.ansicm(m) = what[1];
      dpdxcm.lsecio(m) = n >= 0;
    }
  } else {
    const int had = rt::nint(what[0]);
    const int lep = rt::nint(what[1]);
    for (int m = r.first; m <= r.last; m += r.step) {
      if (had != 0) enlssf.landfl(m) = had > 0;
      if (lep != 0) enlssf.lanhlp(m) = lep > 0;
    }
    // One algorithm level per family, whatever the material.
    const auto level = [n](int& lvl) { lvl = n >= 1 ? n : n < 0 ? -1 : lvl; };
    if (had != 0) level(enlssf.ilvlfl);
    if (lep != 0) level(enlssf.ilvlhl);
  }
}

void iflcrd(const double* what, std::string_view sdum) {
  double w[6];
  std::copy_n(what, 6, w);
  iflcrd(w, sdum);
}

void mlscrd(double* what, std::string_view sdum) {
  const bool global = is(sdum, "GLOBAL");
  const bool had = global || is(sdum, "GLOBHAD");
  const bool lep = global || is(sdum, "GLOBWYD");
  if (had || lep) {
    // Both factors scale constants of the multiple scattering.
    check_magnitude(what, 1, 1e30, "MULSOPT", "MLSCRD");
    check_magnitude(what, 3, 1e30, "MULSOPT", "MLSCRD");
    // Single scatterings at a boundary, each a step: a million already far exceeds any use.
    check_magnitude(what, 6, kLargestSingleScatterings, "MULSOPT", "MLSCRD");
    if (what[0] < -kGiven)
      usplc.omemnm = kOmemnm;
    else if (what[0] >= 0.2)
      usplc.omemnm = what[0] * kOmemnm;

    const int n = rt::nint(what[1]);
    const int j = n / 100, k = n % 100;
    if (k < 0) {
      usplc.iopsns = 1;
      usplc.lexmcs = usplc.lhxmcs = false;
    } else if (k > 0) {
      usplc.iopsns = k;
    }
    if (j > 0) {
      if (lep) usplc.lexmcs = true;
      if (had) usplc.lhxmcs = true;
    }

    if (what[2] < -kGiven)
      usplc.tmsopt = kTmsopt;
    else if (what[2] >= 0.2)
      usplc.tmsopt = what[2] * kOmemnm / kTmsoptScale;

    const int single = rt::nint(what[3]);
    if (single != 0) {
      if (had) usplc.lhsnsc = single > 0;
      if (lep) usplc.lesnsc = single > 0;
    }
    const int boundary = rt::nint(what[4]);
    if (boundary != 0) {
      if (had) usplc.lhsnth = boundary > 0 && usplc.lhsnsc;
      if (lep) usplc.lesnth = boundary > 0 && usplc.lesnsc;
    }
    const int count = rt::nint(what[5]);
    if (count != 0) {
      const int v = count >= 1 ? count : 1;
      if (had) usplc.nhsnsc = v;
      if (lep) usplc.nesnsc = v;
    }
    return;
  }

  // Material form.
  if (is(sdum, "MLSH-ON")) mulhd.lmlrgh = true;
  if (is(sdum, "MLSH-OFF")) mulhd.lmlrgh = false;
  const int d = rt::nint(what[0]);
  int u = 0, h = 0, e = 0;
  if (d > 0) {
    u = d % 10;
    h = d / 10 % 10000;
    e = d / 100000;
  }
  // Two precision exponents, at most 3 in magnitude: one bit among 4..10 and one among 19..25.
  what[1] = std::clamp(what[1], -3.0, 3.0);
  what[2] = std::clamp(what[2], -3.0, 3.0);
  const int low = (1 << (rt::nint(what[1]) + 7)) + (1 << (rt::nint(what[2]) + 22));
  constexpr int kLowMask = (1 << 30) - 1; // bits 0..29; the fluorescence bit and above are kept
  const bool fano = is(sdum, "FANO-ON") || is(sdum, "FANO-OFF");

  const Range r = range_of(what, 3, 3);
  if (r.empty()) return;
  check_limit(r, dimpar::mxxmdf, "MULSOPT", "material", "MLSCRD", "MATERIAL INDEX ABOVE 710");
  for (int m = r.first; m <= r.last; m += r.step) {
    if (d < 0) {
      usplc.mhsnsc(m) = -1;
      usplc.mesnsc(m) = -1;
      mulhd.ltopt(m) = false;
    } else if (d > 0) {
      if (u > 0) mulhd.ltopt(m) = true;
      if (h > 0) usplc.mhsnsc(m) = h - 1;
      if (e > 0) usplc.mesnsc(m) = e - 1;
    }
    qvzmat.mulflg(m) = (qvzmat.mulflg(m) & ~kLowMask) | low;
    if (fano) mulhd.lhfano(m) = is(sdum, "FANO-ON");
  }
}

void mlscrd(const double* what, std::string_view sdum) {
  double w[6];
  std::copy_n(what, 6, w);
  mlscrd(w, sdum);
}

void mthcrd(const double* what, std::string_view /*sdum*/) {
  mulhd.thmspr = what[0] < 0 ? -what[0] : 0;
  mulhd.thmssc = what[1] < 0 ? -what[1] : 0;
  mulhd.lmcspr = mulhd.lmcssc = true;
}

} // namespace voran
