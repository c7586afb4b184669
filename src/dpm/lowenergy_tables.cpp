// Set-up of the low-energy hadron-nucleon model's tables: its hadron table and decay channels
// from the generator's particle table and the model's own states (dt_dhadde), the generator's
// decay weights made cumulative (dt_dchant), and the reaction tables turned into inelastic
// cross sections, cumulative channel weights and channel thresholds (dt_dchanh).
#include <algorithm>
#include <array>
#include <cmath>

#include "dpm/dpm_setup.hpp"
#include "dpm/lowenergy.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "records/hn_tables.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
constexpr int kShared = 94; // hadrons taken from the generator's table
constexpr int kSharedChannels = 307;
constexpr int kEmptySlotChannel = 452; // serves the empty slots 26..30
constexpr double kEtaMass = 0.48;      // eta mass of the model before the copy, GeV
constexpr double kNucleonMass = 0.9383;
// 1.0001 as a single-precision number: the tolerance of the weight sums
constexpr double kSumTolerance = static_cast<double>(1.0001f);
} // namespace

namespace {
bool first_dhadde = true;
} // namespace

void dt_dhadde_reset() {
  first_dhadde = true;
  hnablt = Hnablt();
  hnspli = Hnspli();
  hndech = Hndech();
  hnreac = Hnreac();
  hnredv = Hnredv();
}

void dt_dhadde() {
  bool& first = first_dhadde;
  Hnablt& h = hnablt;
  h.amh(31) = kEtaMass;
  if (!first) return;
  first = false;
  const Dtpart& d = dtpart;
  for (int i = 1; i <= kShared; ++i) {
    h.amh(i) = d.aam(i);
    h.gah(i) = d.ga(i);
    h.tauh(i) = d.tau(i);
    h.ichh(i) = d.iich(i);
    h.ibarh(i) = d.iibar(i);
    h.k1h(i) = d.k1(i);
    h.k2h(i) = d.k2(i);
  }
  for (int i = 26; i <= 30; ++i) h.k1h(i) = h.k2h(i) = kEmptySlotChannel;
  h.amh(1) = h.amh(2) = kNucleonMass;
  Hnspli& s = hnspli;
  for (int j = 1; j <= kSharedChannels; ++j) {
    s.wti(j) = hndech.wt(j);
    for (int l = 1; l <= 3; ++l) s.nzki(j, l) = hndech.nzk(j, l);
  }
  const Hnaddh& a = hnaddh;
  for (int m = 1; m <= kHnChannels - kSharedChannels; ++m) {
    const int j = kSharedChannels + m;
    s.wti(j) = a.wtz(m);
    s.nzki(j, 1) = a.nzk1(m);
    s.nzki(j, 2) = a.nzk2(m);
    s.nzki(j, 3) = a.nzk3(m);
  }
  for (int z = 1; z <= 16; ++z) {
    const int i = kShared + z;
    h.amh(i) = a.amz(z);
    h.gah(i) = a.gaz(z);
    h.tauh(i) = a.tauz(z);
    h.ichh(i) = a.ichz(z);
    h.ibarh(i) = a.ibarz(z);
    h.k1h(i) = a.k1z(z);
    h.k2h(i) = a.k2z(z);
  }
}

void dt_dchant() {
  static rt::FArray<double, Hndech::kC> cum;
  for (int j = 1; j <= kHnDecays; ++j) cum(j) = 0.0;
  const Dtpart& d = dtpart;
  for (int i = 1; i <= 210; ++i) {
    const int k1 = d.k1(i), k2 = d.k2(i);
    // a particle without a valid range in the decay table has no channel to accumulate
    if (k1 < 1 || k2 > kHnDecays) continue;
    double sum = 0.0;
    for (int j = k1; j <= k2; ++j) {
      sum += hndech.wt(j);
      cum(j) = sum;
      if (dtqvza.lpri > 4 && sum > kSumTolerance)
        rt::write(dtqvza.lout, "(2X,A,F10.5,A,3I5)", " ERROR IN HWT =", sum, " J,I,K1=", j, i, k1);
    }
  }
  for (int j = 1; j <= kHnDecays; ++j) hndech.wt(j) = cum(j);
}

void dt_dchanh() {
  Hnreac& rc = hnreac;
  Hnredv& rv = hnredv;
  const Hnablt& h = hnablt;
  auto mass = [&](int i) { return i >= 1 && i <= kHnHadrons ? h.amh(i) : 0.0; };
  for (int r = 1; r <= 16; ++r) {
    const int d = rv.ieii(r + 1) - rv.ieii(r);
    const int c = rv.ikii(r + 1) - rv.ikii(r);
    for (int j = 1; j <= d; ++j) {
      std::array<double, 40> flag{};
      double f = 0.0;
      double sigma = 1e-14;
      for (int k = 1; k <= c && k <= 40; ++k) {
        if (rc.nrk(2, rv.ikii(r) + k) == 0) f = 1.0;
        flag[k - 1] = f;
        sigma += rc.si(rv.irii(r) + (k - 1) * d + j) * f;
      }
      rc.siin(rv.ieii(r) + j) = sigma;
      double w = 0.0;
      if (sigma < 1e-12) {
        sigma = 1.0;
        w = 1.0;
      }
      for (int k = 1; k <= c && k <= 40; ++k) {
        const int at = rv.irii(r) + (k - 1) * d + j;
        w += rc.si(at) * flag[k - 1] / sigma;
        rc.wk(at) = w;
      }
      for (int k = 1; k <= c; ++k) {
        const int ch = rv.ikii(r) + k;
        const int x = rc.nrk(1, ch), y = rc.nrk(2, ch);
        if (y != 0) {
          rv.thresh(ch) = mass(x) + mass(y);
          continue;
        }
        double m = 5.0;
        if (x >= 1 && x <= kHnHadrons) {
          for (int l = std::max(1, h.k1h(x)); l <= std::min(kHnChannels, h.k2h(x)); ++l) {
            const int a = hnspli.nzki(l, 1), b = hnspli.nzki(l, 2), e = hnspli.nzki(l, 3);
            auto in = [](int p) { return p >= 1 && p <= kHnHadrons; };
            if (in(a) && in(b) && in(e)) m = std::min(m, mass(a) + mass(b) + mass(e));
          }
        }
        rv.thresh(ch) = std::max(rc.umo(rv.ieii(r) + 1), m);
      }
    }
  }
  static rt::FArray<double, Hnspli::kC> cum;
  for (int j = 1; j <= kHnChannels; ++j) cum(j) = 0.0;
  for (int i = 1; i <= kHnHadrons; ++i) {
    const int k1 = std::clamp(h.k1h(i), 1, kHnChannels);
    const int k2 = std::clamp(h.k2h(i), 1, kHnChannels);
    double sum = 0.0;
    int last = k1 - 1;
    for (int j = k1; j <= k2; ++j) {
      sum += hnspli.wti(j);
      cum(j) = sum;
      last = j;
    }
    if (dtqvza.lpri > 4 && std::abs(sum - 1.0) > 1e-4)
      rt::write(dtqvza.lout, "(A,2I6,F10.2)", " ERROR IN HWT, FALSE USE OF CHANWH ", i, last, sum);
  }
  for (int j = 1; j <= kHnChannels; ++j) hnspli.wti(j) = cum(j);
}

} // namespace voran
