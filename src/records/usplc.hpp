// Options and sampling tables of multiple Coulomb scattering (both families), including the
// single-scattering options per material. The tables are indexed by i = 300/b (b = ln Omega0,
// Moliere's reduced thickness); their values belong to the multiple-scattering code.
#pragma once
#include <cmath>

#include "records/dimpar.hpp"
#include "records/mcs_sampling_tables.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Usplc {
  static constexpr rt::Dim tab{0, 300};
  static constexpr rt::Dim mat{1, dimpar::mxxmdf};

  rt::FArray<double, tab> bucint{}; // B/b, B solving B - ln B = b
  rt::FArray<double, tab> sindom{}; // sin delta of the lateral-displacement model
  rt::FArray<double, tab> tau1nt{}, tau2nt{}, tau3nt{}; // mean longitudinal length terms
  rt::FArray<double, tab> p0uint{}, p1uint{}, p2uint{}; // chord length terms
  rt::FArray<double, rt::Dim{0, 50}> etrncr{};          // sqrt(1 + sqrt(1 - (0.02 k)^2))
  double dblc = 300;                                    // table intervals per unit of 1/b
  double dblci = 1.0 / 300;                             // 1/dblc
  double blcmax = 149.9;                                // largest b for which the tables are used
  double omemnm = 29.68263182051532;                    // e^5/5
  double tmsopt = 88.66867318716781;
  double atmne = 2.98779271355871, btmne = 1.5, atmxe = 1.8; // electron-side limits
  double atmnh = 2.98779271355871, btmnh = 1.5, atmxh = 1.0; // hadron and muon limits
  int jfc0rh = 0, jp1cfl = 0, jp2cfl = 0, jp22cf = 0;        // path-length correction options
  int iopsns = 1; // single-scattering option of the electron side
  bool ldomrn = false, leocrr = false, laclrg = false;
  bool lesnsc = false, lesnth = false; // single scattering of electrons and positrons
  int nesnsc = 1;
  rt::FArray<int, mat> mesnsc{};       // per-material single scatterings, electrons; -1 off
  bool lhsnsc = false;                 // hadrons and muons: single scattering for short steps
  bool lhsnth = false;                 // hadrons and muons: single scattering near boundaries
  int nhsnsc = 1;                      // single scatterings per step
  rt::FArray<int, mat> mhsnsc{};       // per-material single scatterings, hadrons; -1 off
  bool lexmcs = false, lhxmcs = false; // boundary approach with step restart
  bool leplgn = false, lhplgn = false; // broken-line tracking of a scattered step

  Usplc() {
    for (int i = 0; i <= 300; ++i) {
      const auto k = static_cast<std::size_t>(i);
      sindom(i) = mcs_tables::sindom[k];
      tau1nt(i) = mcs_tables::tau1nt[k];
      tau2nt(i) = mcs_tables::tau2nt[k];
      tau3nt(i) = mcs_tables::tau3nt[k];
      p0uint(i) = mcs_tables::p0uint[k];
      p1uint(i) = mcs_tables::p1uint[k];
      p2uint(i) = mcs_tables::p2uint[k];
    }
    // B/b with B - ln B = b at b = 300/i: bisection on [1, 2b + 2], where B - ln B rises.
    for (int i = 1; i <= 300; ++i) {
      const double b = 300.0 / i;
      double lo = 1.0, hi = 2.0 * b + 2.0;
      for (int it = 0; it < 200 && hi - lo > 0; ++it) {
        const double mid = 0.5 * (lo + hi);
        if (mid == lo || mid == hi) break;
        (mid - std::log(mid) < b ? lo : hi) = mid;
      }
      bucint(i) = lo / b;
    }
    bucint(0) = bucint(1);
    for (int k = 0; k <= 50; ++k) {
      const double x = 0.02 * k;
      etrncr(k) = std::sqrt(1.0 + std::sqrt(std::max(0.0, 1.0 - x * x)));
    }
  }
};
inline Usplc usplc;

} // namespace voran
