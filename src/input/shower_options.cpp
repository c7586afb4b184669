// Readers of the WYDCUT and WYD-BIAS cards: cut-offs, thresholds and biasing of the
// electromagnetic shower.
#include <algorithm>
#include <string_view>

#include "input/option_cards.hpp"
#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/mulhd.hpp"
#include "records/wydbcm.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;
using optcrd::check_limit;
using optcrd::is;
using optcrd::Range;
using optcrd::range_of;

constexpr double kElectronMass = 0.00051099906; // GeV
constexpr double kGiven = 5e-16;                // smallest magnitude of a given or reset value
constexpr double kLowestProduction = 1e-9;      // smallest production threshold stored, GeV

// A per-material limit of a single electron or positron process, given as a kinetic energy and
// kept as a total energy; a reset clears it.
void electron_limit(double v, double& limit) {
  if (v >= kGiven)
    limit = v + kElectronMass;
  else if (v <= -kGiven)
    limit = 0;
}
// A per-material limit of a single photon process.
void photon_limit(double v, double& limit) {
  if (v >= kGiven)
    limit = v;
  else if (v <= -kGiven)
    limit = 0;
}

void region_cuts(double* what) {
  const Range r = range_of(what, 3, 2);
  if (what[0] < 0) what[0] = kElectronMass - what[0]; // minus a kinetic energy
  if (what[0] > 0 && what[0] <= kElectronMass) {
    for (int unit : {lunout, lunerr})
      rt::write(unit,
                "(/,' *** Invalid e+/e- total energy transport threshold ',F10.8,"
                "' GeV ***')",
                what[0]);
    flabrt("WYDCTS", "INVALID E+E- TRANSPORT CUT");
  }
  if (r.empty()) return;
  check_limit(r, dimpar::mxxrgn, "WYDCUT", "region", "WYDCTS", "REGION INDEX ABOVE 20000");
  // Leading-particle biasing belongs to the WYD-BIAS card now.
  if (rt::nint(what[2]) != 0) {
    for (int unit : {lunout, lunerr})
      rt::write(unit, "(/,A,A,/,A,A,/)", " Setting WYD leading particle biasing with What(3) of",
                " WYDCUT is deprecated!", " If you really want WYD leading particle biasing use",
                " the WYD-BIAS card instead");
    rt::stop("", rt::kExitError);
  }
  for (int ir = r.first; ir <= r.last; ir += r.step) {
    if (what[0] > 0) wydrgn.elethr(ir) = what[0];
    if (what[1] > 0) wydrgn.phothr(ir) = what[1];
  }
}

void production_cuts(const double* what, const Range& r) {
  for (int m = r.first; m <= r.last; m += r.step) {
    if (what[0] >= kGiven) {
      if (what[0] <= kElectronMass) {
        for (int unit : {lunout, lunerr})
          rt::write(unit,
                    "(' *** Invalid e+/e- total prod. energy threshold ',F10.8,"
                    "' GeV, for material ',I5,' ***')",
                    what[0], m);
        flabrt("WYDCTS", "INVALID E+E- PROD CUT");
      }
      wydswt.t0wydp(m) = std::max(what[0] - kElectronMass, kLowestProduction);
    } else if (what[0] <= -kGiven) {
      wydswt.t0wydp(m) = std::max(-what[0], kLowestProduction);
    }
    if (what[1] >= kGiven) wydswt.p0wydp(m) = std::max(what[1], kLowestProduction);
    mulhd.elmcsf(m, 2) = what[2] >= 0 ? what[2] : 1.0;
  }
}

} // namespace

void wydcts(double* what, std::string_view sdum) {
  enum class Form { ElPo, Annh, Phot, Pho2, Prod };
  Form form;
  if (is(sdum, "ELPO-THR"))
    form = Form::ElPo;
  else if (is(sdum, "ANNH-THR"))
    form = Form::Annh;
  else if (is(sdum, "PHOT-THR"))
    form = Form::Phot;
  else if (is(sdum, "PHO2-THR"))
    form = Form::Pho2;
  else if (is(sdum, "PROD-CUT"))
    form = Form::Prod;
  else
    return region_cuts(what);

  const Range r = range_of(what, 3, 3);
  if (r.empty()) return;
  check_limit(r, dimpar::mxxmdf, "WYDCUT", "material", "WYDCTS", "MATERIAL INDEX ABOVE 710");
  if (form == Form::Prod) return production_cuts(what, r);
  for (int m = r.first; m <= r.last; m += r.step) {
    switch (form) {
    case Form::ElPo:
      electron_limit(what[0], wydthr.uebrms(m));
      electron_limit(what[1], wydthr.uebhml(m));
      electron_limit(what[2], wydthr.uephnc(m));
      break;
    case Form::Annh: electron_limit(what[0], wydthr.ueannh(m)); break;
    case Form::Phot:
      photon_limit(what[0], wydthr.upcmpt(m));
      photon_limit(what[1], wydthr.upphel(m));
      photon_limit(what[2], wydthr.uppair(m));
      break;
    case Form::Pho2:
      photon_limit(what[0], wydthr.uprlgh(m));
      photon_limit(what[1], wydthr.upphnc(m));
      break;
    case Form::Prod: break;
    }
  }
}

void wydcts(const double* what, std::string_view sdum) {
  double w[6];
  std::copy_n(what, 6, w);
  wydcts(w, sdum);
}

void wydbss(double* what, std::string_view sdum) {
  // The option word is searched as an eight-character blank-padded word.
  char buf[8];
  std::fill_n(buf, 8, ' ');
  std::copy_n(sdum.data(), std::min<std::size_t>(sdum.size(), 8), buf);
  const std::string_view word(buf, 8);
  const auto has = [&](std::string_view s) { return word.find(s) != std::string_view::npos; };

  if (has("LPBWYD") || word == "        ") {
    const Range r = range_of(what, 3, 2);
    if (r.empty()) return;
    check_limit(r, dimpar::mxxrgn, "WYD-BIAS", "region", "WYDBSS", "REGION INDEX ABOVE 20000");
    const int n = rt::nint(what[0]);
    // A negative threshold removes the limit: an energy beyond any shower energy.
    const double unlimited = 1e30 * wydswt.wyd2gv;
    for (int ir = r.first; ir <= r.last; ir += r.step) {
      if (n > 0)
        wydbcm.lpbwyd(ir) = n == 1 ? 6 : std::min(n, 1022); // 1: bits 1 and 2
      else if (n < 0)
        wydbcm.lpbwyd(ir) = 0;
      if (what[1] > kGiven)
        wydbcm.ethlpb(ir) = what[1];
      else if (what[1] < -kGiven)
        wydbcm.ethlpb(ir) = unlimited;
      if (what[2] > kGiven)
        wydbcm.pthlpb(ir) = what[2];
      else if (what[2] < -kGiven)
        wydbcm.pthlpb(ir) = unlimited;
    }
    return;
  }

  if (!(has("LAMBWYD") || has("LAMBPAIR") || has("LAMBBREM") || has("LBRRWYD") || has("LBRRPAIR") ||
        has("LBRRBREM"))) {
    rt::write(lunout, "(A)", " *** WYD-BIAS: UNKNOWN SDUM KEYWORD ***");
    rt::stop("", rt::kExitError);
  }
  // Last digit 1: bremsstrahlung (or Compton) only, 2: all interactions; +10 Russian roulette.
  const int code = (has("BREM") ? 1 : 2) + (has("LBRR") ? 10 : 0);
  if (rt::nint(what[2]) < 0) what[2] = 1;
  const int generations = rt::nint(what[2]);
  const Range r = range_of(what, 3, 3);
  if (r.empty()) return;
  check_limit(r, dimpar::mxxmdf, "WYD-BIAS", "material", "WYDBSS", "MATERIAL INDEX ABOVE 710");
  constexpr double kBelowOne = 0.999999999999999;
  for (int m = r.first; m <= r.last; m += r.step) {
    if (m <= 2) continue; // black hole and vacuum are never biased
    for (int k = 1; k <= 2; ++k) {
      const double f = what[k - 1];
      if (f > kGiven && f < kBelowOne) {
        wydbcm.rlbwyd(m, k) = f;
        wydbcm.ilbwyd(m, k) = code;
        if (generations >= 1) wydbcm.nlbwyd(m, k) = generations;
      } else if (f <= -kGiven || f >= kBelowOne) {
        wydbcm.rlbwyd(m, k) = 0;
        wydbcm.ilbwyd(m, k) = 0;
        wydbcm.nlbwyd(m, k) = 1;
      }
    }
  }
}

void wydbss(const double* what, std::string_view sdum) {
  double w[6];
  std::copy_n(what, 6, w);
  wydbss(w, sdum);
}

} // namespace voran
