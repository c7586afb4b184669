// Partial widths of a resonance at its actual mass: set-up, the input-width mode (widths from
// the nominal width and branching ratios, corrected for phase space), the common electroweak
// and strong constants of the computed mode and the dispatch to the family formulas
// (pywidt_families.cpp).
#include <algorithm>
#include <cmath>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pyint4.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/pywidt_families.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace widths {

namespace {

// A decay list that the result arrays cannot hold stops the run naming the array.
[[noreturn]] void refuse_count(int kc, int count) {
  rt::write(6, "(1X,'PYWIDT: ',I0,' channels of KC ',I0,' exceed WDTP(0:200)')", count, kc);
  rt::stop({}, rt::kExitError);
}
[[noreturn]] void refuse_state(int kc, int idc, int state) {
  rt::write(
      6,
      "(1X,'PYWIDT: state ',I0,' of channel ',I0,' of KC ',I0,' has no column in WDTE(0:200,0:5)')",
      state, idc, kc);
  rt::stop({}, rt::kExitError);
}

// Open fraction of a daughter pair (or single daughter) in the input-width mode.
double pair_fraction(int kfc, int kfd) {
  if (pydat2.kchg(kfc, 3) == 0) return wids(kfc, 1);
  return kfd > 0 ? wids(kfc, 4) : wids(kfc, 5);
}
double single_fraction(int kfc, int kfd) {
  if (kfd > 0) return wids(kfc, 2);
  if (kfd < 0) return wids(kfc, 3);
  return 1.0;
}

// The three-body phase-space factor at mass M of products of masses pm1..pm3, taken at the
// middle of the range of the mass of the two lighter products.
double three_body_factor(double m, double pm1, double pm2, double pm3) {
  const double pma = std::max({pm1, pm2, pm3});
  const double pmc = std::min({pm1, pm2, pm3});
  const double pmb = pm1 + pm2 + pm3 - pma - pmc;
  const double pmbc = pmb + pmc + 0.5 * (m - pma - pmb - pmc);
  const double m2 = m * m;
  const double pman = pma * pma / m2, pmbn = pmb * pmb / m2, pmcn = pmc * pmc / m2;
  const double pmbcn = pmbc * pmbc / m2;
  const double a = (1 - pman - pmbcn) * (1 - pman - pmbcn) - 4 * pman * pmbcn;
  const double b = (pmbcn - pmbn - pmcn) * (pmbcn - pmbn - pmcn) - 4 * pmbn * pmcn;
  const double root = a * b > 0 ? std::sqrt(a * b) : 0.0;
  return root * ((m - pma) * (m - pma) - (pmb + pmc) * (pmb + pmc)) *
         (1 + 0.25 * (pma + pmb + pmc) / m) / ((1 - pmbcn) * pmbcn * m2);
}

void input_widths(WidthCall& c) {
  const auto& d3 = pydat3;
  const auto& pmas = pydat2.pmas;
  const int first = d3.mdcy(c.kc, 2);
  const int count = d3.mdcy(c.kc, 3);
  for (int i = 1; i <= count; ++i) {
    const int idc = first + i - 1;
    if (d3.mdme(idc, 1) < 0) continue;
    int kfd[3], kfc[3];
    double pm[3];
    for (int n = 0; n < 3; ++n) {
      kfd[n] = d3.kfdp(idc, n + 1);
      kfc[n] = kfd[n] == 0 ? 0 : pycomp(kfd[n]);
      // The daughters of an antiparticle are the conjugates of the table's.
      if (kfd[n] != 0 && pydat2.kchg(kfc[n], 3) == 1) kfd[n] *= c.kfls;
      pm[n] = kfd[n] == 0 ? 0.0 : pmas(kfc[n], 1);
    }
    const bool three = kfd[2] != 0;
    double wdt = pmas(c.kc, 2) * d3.brat(idc) * c.shr / c.pmr;
    const int me = d3.mdme(idc, 2);
    if (me >= 51 && me <= 53 && c.shr <= pm[0] + pm[1] + pm[2]) {
      wdt = 0;
    } else if (me == 52 || me == 53) {
      const double p1 = pm[0] * pm[0], p2 = pm[1] * pm[1];
      if (!three) {
        const double now = std::max(0.0, (c.sh - p1 - p2) * (c.sh - p1 - p2) - 4 * p1 * p2);
        if (me == 52) {
          wdt *= std::sqrt(now) / c.sh;
        } else {
          const double pmr2 = c.pmr * c.pmr;
          const double nominal = std::max(1e-4, (pmr2 - p1 - p2) * (pmr2 - p1 - p2) - 4 * p1 * p2);
          wdt *= std::sqrt(now / nominal);
        }
      } else if (me == 52) {
        wdt *= three_body_factor(c.shr, pm[0], pm[1], pm[2]);
      } else {
        wdt *= three_body_factor(c.shr, pm[0], pm[1], pm[2]) /
               std::max(1e-6, three_body_factor(c.pmr, pm[0], pm[1], pm[2]));
      }
    }
    c.wdtp[i] = wdt;
    if (d3.mdme(idc, 1) <= 0) {
      c.wdtp[0] += wdt;
      continue;
    }
    // Open fraction of the daughters, identical or conjugate pairs taken together.
    double wid2;
    if (kfd[1] == kfd[0]) {
      wid2 = pair_fraction(kfc[0], kfd[0]) * (three ? single_fraction(kfc[2], kfd[2]) : 1.0);
    } else if (kfd[1] == -kfd[0]) {
      wid2 = wids(kfc[0], 1) * (three ? single_fraction(kfc[2], kfd[2]) : 1.0);
    } else if (three && kfd[2] == kfd[0]) {
      wid2 = pair_fraction(kfc[0], kfd[0]) * single_fraction(kfc[1], kfd[1]);
    } else if (three && kfd[2] == -kfd[0]) {
      wid2 = wids(kfc[0], 1) * single_fraction(kfc[1], kfd[1]);
    } else if (three && kfd[2] == kfd[1]) {
      wid2 = pair_fraction(kfc[1], kfd[1]) * single_fraction(kfc[0], kfd[0]);
    } else if (three && kfd[2] == -kfd[1]) {
      wid2 = wids(kfc[1], 1) * single_fraction(kfc[0], kfd[0]);
    } else {
      wid2 = single_fraction(kfc[0], kfd[0]) * single_fraction(kfc[1], kfd[1]) *
             (three ? single_fraction(kfc[2], kfd[2]) : 1.0);
    }
    book_channel(c, i, idc, wid2);
  }
}

} // namespace

WidthCall begin_call(int kflr, double sh, double wdtp[201], double wdte[201][6], bool couplings) {
  WidthCall c;
  c.kflr = kflr;
  c.kfla = std::abs(kflr);
  c.kfls = kflr < 0 ? -1 : 1;
  c.kc = pycomp(c.kfla);
  c.sh = sh;
  c.shr = std::sqrt(sh);
  c.pmr = pydat2.pmas(c.kc, 1);
  c.wdtp = wdtp;
  c.wdte = wdte;
  std::fill(wdtp, wdtp + 201, 0.0);
  for (int i = 0; i <= 200; ++i) std::fill(wdte[i], wdte[i] + 6, 0.0);
  // Every channel position has a row in WDTP and WDTE: a longer list cannot be evaluated.
  if (pydat3.mdcy(c.kc, 3) > 200) refuse_count(c.kc, pydat3.mdcy(c.kc, 3));
  if (c.kfla == 35 || c.kfla == 36) {
    c.kfhigg = c.kfla;
    c.ihigg = c.kfla - 33;
  }
  c.xw = c.xwv = pydat1.paru(102);
  c.xw1 = 1 - c.xw;
  if (couplings) {
    c.aem = pyalem(sh);
    c.as = pyalps(sh);
    c.radc = 1 + c.as / pydat1.paru(1);
  }
  return c;
}

void book_channel(WidthCall& c, int i, int idc, double wid2) {
  c.wdtp[0] += c.wdtp[i];
  const int m = pydat3.mdme(idc, 1);
  if (m <= 0) return;
  if (m > 5) refuse_state(c.kc, idc, m);
  c.wdte[i][m] = c.wdtp[i] * wid2;
  c.wdte[0][m] += c.wdte[i][m];
  c.wdte[i][0] = c.wdte[i][m];
  c.wdte[0][0] += c.wdte[i][0];
}

} // namespace widths

void pywidt(int kflr, double sh, double wdtp[201], double wdte[201][6]) {
  using namespace widths;
  const int kc = pycomp(std::abs(kflr));
  const int kfla = std::abs(kflr);
  const int mode = pyint4.mwid(kc);
  // Not a resonance: one pseudo-channel of unit width.  The gluon and the photon are always
  // split into their fermion pairs.
  if (mode == 0 && kfla != 21 && kfla != 22) {
    begin_call(kflr, sh, wdtp, wdte, false);
    wdtp[0] = 1;
    wdte[0][0] = 1;
    return;
  }
  if (mode == 2) {
    WidthCall c = begin_call(kflr, sh, wdtp, wdte, false);
    input_widths(c);
    return;
  }
  WidthCall c = begin_call(kflr, sh, wdtp, wdte, true);
  switch (kfla) {
  case 6:
  case 7:
  case 8:
  case 17:
  case 18: heavy_fermion(c); break;
  case 4000001:
  case 4000002:
  case 4000011:
  case 4000012: excited_fermion(c); break;
  case 21: gluon(c); break;
  case 22: photon(c); break;
  case 23: z0(c); break;
  case 24: w(c); break;
  case 25:
  case 35:
  case 36: neutral_higgs(c); break;
  case 32: z_prime(c); break;
  case 34: w_prime(c); break;
  case 37: charged_higgs(c); break;
  case 38: technieta(c); break;
  case 39: leptoquark(c); break;
  case 40: horizontal_boson(c); break;
  case 51:
  case 52: technipion(c); break;
  case 54: technirho0(c); break;
  case 55: technirho_charged(c); break;
  case 56: techniomega(c); break;
  default: break; // pi'_tech0 (53) and any other code: no channel is computed
  }
}

} // namespace voran
