// The photoelectric share tables of the lead and water media of a run against the subshell
// cross sections they tabulate, at the first history:
//  - at energies spread over the whole range and just below, at and just above every absorption
//    edge of the medium, the interpolated cumulative shares agree with those the cross sections
//    give to within the table's guard, and to 1e-3;
//  - the subshell chosen by the table (or by the cross sections where the table declines) is
//    for every probability the one the cross sections choose, the table declines less than 1 %
//    of the choices, and the choices of many uniform probabilities share out as the cross
//    sections (chi-square).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "emshower/fluorescence.hpp"
#include "emshower/photoelectric_shares.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/wydmat.hpp"
#include "runtime/intrinsics.hpp"
#include "support/chi2.hpp"
#include "user/event_hooks.hpp"

namespace voran {
namespace {

// Cumulative shares from the cross sections, formed as the absorption forms them.
bool exact(int m, double e, std::vector<double>& cum) {
  const auto& f = fluoxr;
  const auto& c = wydcmp;
  double sg = 0;
  for (int ie = c.ic0wyd(m) + 1; ie <= c.ic0wyd(m) + c.iclwyd(m); ++ie)
    sg += sigpho(e, rt::nint(c.zetwyd(ie))) * c.aocmbe(ie);
  if (!(sg > 0)) return false;
  double p = 0;
  std::size_t k = 0;
  for (int ie = c.ic0wyd(m) + 1; ie <= c.ic0wyd(m) + c.iclwyd(m); ++ie) {
    const int iz = rt::nint(c.zetwyd(ie));
    for (int id = 1; id <= f.nflndx(1, iz) - f.nflndx(1, iz - 1); ++id) {
      if (id >= f.idmin(iz)) p += c.aocmbe(ie) * f.sgphpa(f.nflndx(1, iz - 1) + id) / sg;
      cum[k++] = p;
    }
  }
  return true;
}

// Channel the cross sections choose for probability r (the absorption's loop), -1 for none.
int exact_choice(int m, const std::vector<double>& cum, double r) {
  for (std::size_t k = 0; k < cum.size(); ++k) {
    if (r <= cum[k] && (k == 0 || cum[k] > cum[k - 1])) return static_cast<int>(k);
  }
  (void)m;
  return -1;
}

int channel_index(int m, int iz, int id) {
  for (int c = 0; c < photoelectric_channels(m); ++c) {
    int z, d;
    photoelectric_channel_of(m, c, z, d);
    if (z == iz && d == id) return c;
  }
  return -2;
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  bool ok = true;
  for (const int m : {1, 2}) {
    const auto t0 = std::chrono::steady_clock::now();
    build_photoelectric_shares(m);
    std::printf(
        " SHARES-CHECK medium %d: table built in %.1f ms\n", m,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    const int nc = photoelectric_channels(m);
    if (nc <= 0) {
      std::printf(" SHARES-CHECK medium %d has no share table\n", m);
      ok = false;
      continue;
    }
    std::vector<double> tab(static_cast<std::size_t>(nc)), ref(tab.size());
    // Energies: 4000 spread logarithmically from 10 eV to 100 GeV, and around every edge.
    std::vector<double> energies;
    for (int i = 0; i <= 4000; ++i) energies.push_back(1e-5 * std::pow(1e10, i / 4000.0));
    for (int c = 0; c < nc; ++c) {
      int iz, id;
      photoelectric_channel_of(m, c, iz, id);
      const double z = fluoxr.ziedge(fluoxr.nflndx(3, iz - 1) + id);
      const double edge = z * z * fluoxr.ehydro;
      for (const double f : {1 - 1e-6, 1 - 1e-12, 1.0, 1 + 1e-12, 1 + 1e-9, 1 + 1e-6, 1 + 1e-3})
        energies.push_back(edge * f);
      energies.push_back(std::nextafter(edge, 0.0));
      energies.push_back(std::nextafter(edge, 2 * edge));
    }
    double worst = 0, worst_guard = 0;
    long compared = 0;
    for (const double e : energies) {
      double guard = 0;
      const int n = photoelectric_cumulative_shares(m, e, tab, guard);
      const bool have = exact(m, e, ref);
      if (n == 0) {
        // Only below the lowest edge (no open channel) or beyond the subshell tables.
        if (have && e <= fluoxr.emxedg) {
          std::printf(" SHARES-CHECK medium %d E %.9g MeV: no table value\n", m, e);
          ok = false;
        }
        continue;
      }
      if (!have) {
        std::printf(" SHARES-CHECK medium %d E %.9g MeV: table value without cross section\n", m,
                    e);
        ok = false;
        continue;
      }
      ++compared;
      worst_guard = std::max(worst_guard, guard);
      for (int c = 0; c < nc; ++c) {
        const double d =
            std::fabs(tab[static_cast<std::size_t>(c)] - ref[static_cast<std::size_t>(c)]);
        worst = std::max(worst, d);
        if (!(d <= guard)) {
          std::printf(" SHARES-CHECK medium %d E %.12g MeV channel %d: %.3g off, guard %.3g\n", m,
                      e, c, d, guard);
          ok = false;
        }
      }
    }
    std::printf(" SHARES-CHECK medium %d: %d channels, %ld energies, largest difference %.3g, "
                "largest guard %.3g\n",
                m, nc, compared, worst, worst_guard);
    if (!(worst < 1e-3)) ok = false;

    // Sampled choices at energies between and right above edges.
    std::mt19937_64 rng(12345 + m);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    long declined = 0, drawn = 0;
    std::vector<double> probe = {1.5e-3, 0.012, 0.0155, 0.03, 0.0881, 0.1, 0.5, 3.0};
    for (const double e : probe) {
      if (!exact(m, e, ref)) continue;
      std::vector<double> counts(ref.size(), 0.0), weights(ref.size(), 0.0);
      for (std::size_t k = 0; k < ref.size(); ++k) weights[k] = ref[k] - (k ? ref[k - 1] : 0.0);
      const long n = 200000;
      for (long i = 0; i < n; ++i) {
        const double r = uni(rng);
        int iz = 0, id = 0, c;
        ++drawn;
        if (photoelectric_channel(m, e, r, iz, id)) {
          c = channel_index(m, iz, id);
        } else {
          ++declined;
          exact(m, e, ref);
          c = exact_choice(m, ref, r);
        }
        const int want = exact_choice(m, ref, r);
        if (c != want) {
          std::printf(" SHARES-CHECK medium %d E %g r %.17g: channel %d, cross sections %d\n", m, e,
                      r, c, want);
          ok = false;
        }
        if (c >= 0) counts[static_cast<std::size_t>(c)] += 1;
      }
      // Channels with a share are compared; those of no share must stay empty.
      std::vector<double> cs, ws;
      for (std::size_t k = 0; k < ref.size(); ++k) {
        if (weights[k] > 0) {
          cs.push_back(counts[k]);
          ws.push_back(weights[k]);
        } else if (counts[k] > 0) {
          ok = false;
        }
      }
      // Channels expected to fill fewer than 5 entries are merged into one bin.
      std::vector<double> cm, wm;
      double crest = 0, wrest = 0;
      for (std::size_t k = 0; k < cs.size(); ++k) {
        if (ws[k] * n >= 5) {
          cm.push_back(cs[k]);
          wm.push_back(ws[k]);
        } else {
          crest += cs[k];
          wrest += ws[k];
        }
      }
      if (wrest * n >= 5) {
        cm.push_back(crest);
        wm.push_back(wrest);
      }
      const double c2 = test::chi2(cm, wm);
      const double dof = static_cast<double>(cm.size()) - 1;
      // Mean dof, standard deviation sqrt(2 dof): 5 of them is far out.
      const bool fine = c2 <= dof + 5 * std::sqrt(2 * std::max(dof, 1.0));
      std::printf(" SHARES-CHECK medium %d E %g MeV chi2 %.1f for %.0f degrees of freedom (%s)\n",
                  m, e, c2, dof, fine ? "ok" : "OUTSIDE");
      ok = ok && fine;
    }
    std::printf(" SHARES-CHECK medium %d: the table declined %ld of %ld choices\n", m, declined,
                drawn);
    if (declined * 100 > drawn) ok = false;
  }
  std::printf(" SHARES-CHECK %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
