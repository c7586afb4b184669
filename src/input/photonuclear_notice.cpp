// The START notice of photonuclear interactions left off: photons are transported without them
// unless a PHOTONUC card switches them on, so that a run whose photons (or the photons of its
// electrons and positrons) pass the photonuclear thresholds of its materials makes no
// photoneutron there without a word.  The notice names the materials, their lowest threshold
// and the cards that switch them all on.
#include "input/photonuclear_notice.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "photonuclear/pphcho.hpp"
#include "records/beamcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kElectronMass = 0.51099895e-3; // GeV
constexpr int kElectron = 3, kPositron = 4, kPhoton = 7;

// The lowest photonuclear threshold of the nucleus (A, Z), MeV: where its photonuclear cross
// section begins, over every emission channel (n, p, d, t, 3-He and alpha: C-12's alphas from
// 7.37 MeV, Li-6's deuteron from 1.47 MeV).
Threshold nucleus_threshold(int a, int z) {
  Threshold t;
  if (a < 2 || z < 1 || a <= z || a > isotopdim::namsmx) return t;
  static const char* const kReaction[8] = {"",      "(g,n)",   "(g,p)", "(g,d)",
                                           "(g,t)", "(g,3He)", "(g,a)", "(g,pi)"};
  int particle = 1;
  const double e = 1000.0 * photonuclear_threshold(a, z, particle);
  if (std::isfinite(e) && e < t.mev) t = {e, a, z, kReaction[std::clamp(particle, 1, 7)]};
  return t;
}

// The lowest threshold over the isotopes of element z: its natural isotopes, or the isotope the
// material names, or the mass number nearest its atomic weight.
Threshold element_threshold(int z, int mass_number, double atomic_weight) {
  const Isotop& t = isotop;
  Threshold best;
  auto take = [&](int a) {
    const Threshold n = nucleus_threshold(a, z);
    if (n.mev < best.mev) best = n;
  };
  if (mass_number > 0) {
    take(mass_number);
  } else if (z >= 1 && z <= isotopdim::mxzisn && t.isondx(1, z) <= t.isondx(2, z) &&
             t.isondx(1, z) >= 1) {
    for (int i = t.isondx(1, z); i <= t.isondx(2, z); ++i) take(t.isomnm(i));
  } else {
    take(static_cast<int>(std::lround(atomic_weight)));
  }
  return best;
}

} // namespace

Threshold material_photonuclear_threshold(int m) {
  const Qvzmat& q = qvzmat;
  Threshold best;
  const int k0 = q.icomp(m);
  const int nk = k0 > 0 ? qvzcmp.icompl(m) : 1;
  for (int k = 0; k < nk; ++k) {
    const int e = k0 > 0 ? qvzcmp.matnum(k0 + k) : m;
    const int z = static_cast<int>(std::lround(q.ztar(e)));
    const Threshold t = element_threshold(z, q.mssnum(e), q.amss(e));
    if (t.mev < best.mev) best = t;
  }
  return best;
}

double photon_reach() {
  const Beamcm& b = beamcm;
  if (b.lsourc) return 0;
  const int ip = b.ijbeam;
  if (ip != kElectron && ip != kPositron && ip != kPhoton) return 0;
  const double m = ip == kPhoton ? 0.0 : kElectronMass;
  // Flat spread: its full width; Gaussian: two FWHM.
  const double p = std::fabs(b.pbeam) + (b.ldpgss ? 2 * b.dpbeam : 0.5 * b.dpbeam);
  const double t = std::sqrt(p * p + m * m) - m;
  // A positron annihilating in flight gives a photon up to its total energy plus an electron's.
  return ip == kPositron ? t + 2 * kElectronMass : t;
}

void photonuclear_notice() {
  if (!isotop.listrd || !wydswt.lwydon) return;
  const double reach = photon_reach();
  if (!(reach > 0)) return;
  const Qvzmat& q = qvzmat;
  const int regions = q.nregcg > 0 ? q.nregcg : q.nregs;
  std::vector<int> used;
  for (int r = 1; r <= regions; ++r) {
    const int m = q.medqvz(r, 1);
    if (m >= 3 && m <= q.nmat && std::find(used.begin(), used.end(), m) == used.end())
      used.push_back(m);
  }
  std::sort(used.begin(), used.end());
  std::vector<std::string> lines;
  std::vector<int> named;
  for (int m : used) {
    if (phnccm.ifphnc(m) >= 1) continue;
    const Threshold t = material_photonuclear_threshold(m);
    if (t.a == 0 || !(1e-3 * t.mev < reach)) continue;
    char text[200];
    std::snprintf(text, sizeof text, " ***   %-8.8s  lowest threshold %.3f MeV: A = %d, Z = %d, %s",
                  chqvzm.matnam(m).data(), t.mev, t.a, t.z, t.reaction);
    lines.emplace_back(text);
    named.push_back(m);
  }
  if (lines.empty()) return;
  char head[200];
  std::snprintf(head, sizeof head,
                " *** Photonuclear interactions are off (no PHOTONUC card for these materials), "
                "though the photons of this run reach %.4g GeV, above the photonuclear",
                reach);
  // Cards that switch every material named on and no other: one per run of consecutive
  // material indices, from its first to its last.
  std::vector<std::string> cards;
  for (std::size_t i = 0; i < named.size();) {
    std::size_t j = i;
    while (j + 1 < named.size() && named[j + 1] == named[j] + 1) ++j;
    char card[120];
    std::snprintf(card, sizeof card, " ***     PHOTONUC          1.        0.        0.%10s%10s",
                  std::string(chqvzm.matnam(named[i]).trimmed()).c_str(),
                  std::string(chqvzm.matnam(named[j]).trimmed()).c_str());
    cards.emplace_back(card);
    i = j + 1;
  }
  for (int unit : {iounit::lunout, iounit::lunstd}) {
    rt::write(unit, "(/,A)", std::string(head));
    rt::write(unit, "(A)",
              std::string(" ***   thresholds of these materials: no photoneutron or other "
                          "photonuclear product is made in them"));
    for (const std::string& l : lines) rt::write(unit, "(A)", l);
    rt::write(unit, "(A)",
              std::string(" ***   A PHOTONUC card with WHAT(1) = 1 switches them on for the "
                          "materials WHAT(4) to WHAT(5) (user guide, electron beams):"));
    for (const std::string& c : cards) rt::write(unit, "(A)", c);
  }
}

} // namespace voran
