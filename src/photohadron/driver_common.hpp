// Pieces every beam driver shares: the histogram hooks, the event entry, the cross-section
// box of a run, the bound on consecutive failed tries, and the equivalent-photon flux weight of
// a charged source.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "photohadron/cross_sections.hpp"
#include "photohadron/drivers.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pofcut.hpp"
#include "records/pofsrc.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran::drv {

inline bool talk() { return poinou.lpri > 4; }

inline void phist(int& imode, double weight) {
  if (wkt_phist_hook) wkt_phist_hook(imode, weight);
}
inline void hists(int imode, double weight) {
  phist(imode, weight);
  wkt_lhist(imode, weight);
}
inline void event(int nev, double* p1, double* p2, double& fac, int& irej) {
  double f[1] = {fac};
  wkt_driver_event(nev, p1, p2, f, irej);
  fac = f[0];
}

// Whether a run of nevent events is asked for; otherwise "<who>: no events simulated".
inline bool events_requested(int nevent, std::string_view who) {
  if (nevent >= 1) return true;
  if (talk()) rt::write(poinou.lo, "(1X,A,I5)", std::string(who) + ": no events simulated", nevent);
  return false;
}

// The two photons p1, p2 of virtualities q2p1, q2p2 as the sources' photon record (negative
// mass slot: the virtuality's square root).
inline void photon_sources(const double* p1, const double* p2, double q2p1, double q2p2) {
  auto& src = pofsrc;
  for (int i = 1; i <= 4; ++i) {
    src.pgam(i, 1) = p1[i - 1];
    src.pgam(i, 2) = p2[i - 1];
  }
  src.pgam(5, 1) = -std::sqrt(q2p1);
  src.pgam(5, 2) = -std::sqrt(q2p2);
}

// The squared c.m. energy w2 of the pair into the sources' record, as the mass once it reaches
// 0.1 GeV^2: whether the pair is heavy enough and its mass inside the c.m. window of pofcut.
inline bool mass_window(double w2) {
  auto& src = pofsrc;
  src.ggecm = w2;
  if (w2 < 0.1) return false;
  src.ggecm = std::sqrt(w2);
  return !(src.ggecm < pofcut.ecmin || src.ggecm > pofcut.ecmax);
}

// The initial and final states (four-momentum and mass) of both photon sources and each
// photon's fraction y and virtuality q2 into the sources' record.
inline void source_states(const double* ini1, const double* ini2, const double* fin1,
                          const double* fin2, double y1, double y2, double q21, double q22) {
  auto& src = pofsrc;
  for (int i = 1; i <= 5; ++i) {
    src.pini(i, 1) = ini1[i - 1];
    src.pini(i, 2) = ini2[i - 1];
    src.pfin(i, 1) = fin1[i - 1];
    src.pfin(i, 2) = fin2[i - 1];
  }
  src.gyy(1) = y1;
  src.gyy(2) = y2;
  src.gq2(1) = q21;
  src.gq2(2) = q22;
}

// The run's cross section in the box of three lines.
inline void box(double sigma) {
  if (!talk()) return;
  const std::string eq(57, '=');
  rt::write(poinou.lo, "(//1X,A,/1X,A,1PE12.3,A,/1X,A)", eq,
            " *****   simulated cross section: ", sigma, " mb  *****", eq);
}

// Consecutive failed tries of one sampling or retry loop: a cut or selection that nothing
// passes would otherwise loop without end; the run stops naming the driver.
struct TryBound {
  const char* who;
  long n = 0;
  static constexpr long kMax = 1000000;
  void fail() {
    if (++n < kMax) return;
    const std::string msg =
        std::string(who) + ": no configuration or event accepted in 1000000 consecutive tries";
    rt::write(poinou.lo, "(/1X,A)", msg);
    wkt_fatal(msg);
  }
  void ok() { n = 0; }
};

// y and its square summed over accepted events: average and its error over n entries.
inline void average(double sum, double sum2, double n, double& ave, double& err) {
  if (n <= 0) n = 1;
  ave = sum / n;
  err = std::sqrt(std::max(0.0, (sum2 / n - ave * ave) / n));
}

// Largest kinematically smallest virtuality of a photon of fraction y from a source of squared
// mass m2, bounded below by q2min.
inline double q2low(double q2min, double m2, double y) {
  return std::max(q2min, m2 * y * y / (1.0 - y));
}
// Equivalent-photon flux weight of a fraction y integrated over [q2lo, q2max] (without
// alpha / 2 pi), helicity factor yeff.
inline double flux_weight(double yeff, double m2, double y, double q2lo, double q2max) {
  return yeff * std::log(q2max / q2lo) - 2.0 * m2 * y * y * (1.0 / q2lo - 1.0 / q2max);
}

} // namespace voran::drv

namespace voran::drv {

// Fraction drawn from a cumulative table over ln y (entries 0..n, bins delly wide starting at
// tabyl(j-1)), linear in ln y within the bin.
inline double sample_log_table(const double* tabcu, const double* tabyl, double delly, int n) {
  const double xi = dt_rndm(delly) * tabcu[n];
  for (int j = 1; j <= n; ++j) {
    if (xi <= tabcu[j]) {
      const double w = tabcu[j] - tabcu[j - 1];
      const double f = w > 0 ? (xi - tabcu[j - 1]) / w : 0.0;
      return std::exp(tabyl[j - 1] + delly * f);
    }
  }
  return std::exp(tabyl[n]);
}

} // namespace voran::drv
