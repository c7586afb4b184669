// At the first event of a proton run, the QMD generator's settings of the older string package,
// then 1000 u ubar and 1000 u (ud) strings of 10 GeV set up and fragmented through the driver
// with decays on: no error is counted, charge and four-momentum close, only hadrons and leptons
// remain, and every hadron of a string has its formation point inside the string's light cone;
// 1000 decays each of omega, eta and K0S at rest close charge and four-momentum and share their
// channels as the table says (chi-square).  The banner is printed once.  " OLDSTRING PASSED"
// when every check holds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/ludat2.hpp"
#include "records/ludta3.hpp"
#include "records/lujets.hpp"
#include "records/lupobk.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

// Strings of flavours ifl1, ifl2 at 10 GeV through the driver; false at the first failed check.
bool strings(int ifl1, int ifl2, int charge3) {
  for (int ev = 0; ev < 1000; ++ev) {
    const int nerr = ludat1.mst(24);
    lu2jet(0, ifl1, ifl2, 10.0f);
    if (ludat1.mst(24) != nerr) {
      std::printf(" OLDSTRING string %d %d: error of type %d counted\n", ifl1, ifl2,
                  ludat1.mst(25));
      return false;
    }
    double s[4] = {};
    int q = 0, primaries = 0;
    for (int i = 1; i <= lujets.nlund; ++i) {
      const int k1 = lujets.k(i, 1);
      if (k1 % 10000 <= 2 && i > 2 && std::abs(lujets.k(i, 2)) < 500) ++primaries;
      if (k1 >= 20000) continue;
      if (std::abs(lujets.k(i, 2)) >= 500) {
        std::printf(" OLDSTRING string %d %d: a parton is left\n", ifl1, ifl2);
        return false;
      }
      for (int j = 0; j < 4; ++j) s[j] += lujets.plund(i, j + 1);
      q += luchge(lujets.k(i, 2));
    }
    const double dev = std::fabs(s[0]) + std::fabs(s[1]) + std::fabs(s[2]) + std::fabs(s[3] - 10.0);
    if (q != charge3 || dev > ludat1.par(74) * 21.0) {
      std::printf(" OLDSTRING string %d %d: charge %d or momentum deviation %g\n", ifl1, ifl2, q,
                  dev);
      return false;
    }
    if (primaries != lupobk.ilund) {
      std::printf(" OLDSTRING string %d %d: %d hadrons, %d formation points\n", ifl1, ifl2,
                  primaries, lupobk.ilund);
      return false;
    }
    for (int il = 1; il <= lupobk.ilund; ++il) {
      const float t = lupobk.xpos(0, il), z = lupobk.xpos(3, il);
      if (t + 1e-3f < std::fabs(z) || t + std::fabs(z) > 10.0f + 1e-3f) {
        std::printf(" OLDSTRING string %d %d: formation point outside the string\n", ifl1, ifl2);
        return false;
      }
    }
  }
  return true;
}

// 1000 decays of kf at rest: conservation and the shares of the channels of its class.
bool decays(int kf) {
  std::map<std::vector<int>, int> index;
  std::vector<double> ratio;
  float prev = 0.0f;
  for (int idc = ludta3.idb(kf);; ++idc) {
    std::vector<int> sig;
    for (int j = 4 * idc - 3; j <= 4 * idc; ++j) {
      const int w = ludta3.kdp(j);
      if (w != 0) sig.push_back((std::abs(w) % 1000) * (w < 0 ? -1 : 1));
    }
    std::sort(sig.begin(), sig.end());
    index[sig] = static_cast<int>(ratio.size());
    ratio.push_back(ludta3.cbr(idc) - prev);
    prev = ludta3.cbr(idc);
    if (ludta3.cbr(idc) >= 1.0f) break;
  }
  std::vector<double> counts(ratio.size(), 0.0);
  const float m = ulmass(0, kf);
  for (int ev = 0; ev < 1000; ++ev) {
    lujets.nlund = 1;
    lujets.k(1, 1) = 0;
    lujets.k(1, 2) = kf;
    lujets.plund(1, 1) = lujets.plund(1, 2) = lujets.plund(1, 3) = 0.0f;
    lujets.plund(1, 4) = lujets.plund(1, 5) = m;
    ludecy(1);
    std::vector<int> sig;
    double s[4] = {};
    int q = 0;
    for (int i = 2; i <= lujets.nlund; ++i) {
      sig.push_back(lujets.k(i, 2));
      for (int j = 0; j < 4; ++j) s[j] += lujets.plund(i, j + 1);
      q += luchge(lujets.k(i, 2));
    }
    std::sort(sig.begin(), sig.end());
    const auto it = index.find(sig);
    const double dev = std::fabs(s[0]) + std::fabs(s[1]) + std::fabs(s[2]) + std::fabs(s[3] - m);
    if (lujets.k(1, 1) != 20000 || it == index.end() || q != 0 || dev > 1e-4) {
      std::printf(" OLDSTRING decay of %d: channel, charge or four-momentum wrong\n", kf);
      return false;
    }
    counts[it->second] += 1;
  }
  // Pearson's chi-square against the channel ratios, the small shares pooled.
  double c2 = 0, pooledN = 0, pooledE = 0;
  int bins = 0;
  for (std::size_t c = 0; c < ratio.size(); ++c) {
    const double e = 1000.0 * ratio[c];
    if (e < 5.0) {
      pooledN += counts[c];
      pooledE += e;
      continue;
    }
    c2 += (counts[c] - e) * (counts[c] - e) / e;
    ++bins;
  }
  if (pooledE > 0) {
    c2 += (pooledN - pooledE) * (pooledN - pooledE) / std::max(pooledE, 1.0);
    ++bins;
  }
  // 0.1 % points of chi-square for up to four degrees of freedom.
  const double limit[] = {0, 10.8, 13.8, 16.3, 18.5};
  std::printf(" OLDSTRING decays of %d: chi-square %.2f for %d channels\n", kf, c2, bins);
  return bins < 2 || c2 < limit[std::min(bins - 1, 4)];
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  bool ok = true;
  ldinit();
  if (ludta3.idb(57) >= 0 || ludat1.mst(8) != 1 || ludat1.mst(19) != 1) {
    std::printf(" OLDSTRING settings of the QMD generator not in place\n");
    ok = false;
  }
  ok = strings(1, -1, 0) && ok;
  if (ludat1.mst(19) != 0) {
    std::printf(" OLDSTRING the banner is still to be printed\n");
    ok = false;
  }
  ok = strings(1, 21, 3) && ok;
  for (int kf : {34, 24, 37}) ok = decays(kf) && ok;
  lujets = Lujets();
  if (ok) std::printf(" OLDSTRING PASSED\n");
}

} // namespace voran
