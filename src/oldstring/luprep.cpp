// Preparation of the event record before fragmentation: partons given with colour-flow lines
// are copied to the end in colour order, the record is compressed, jet systems whose mass
// hardly exceeds their end-quark masses become one or two hadrons (energy and momentum kept),
// and every remaining system is tested for its flavour content and its mass.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/ludta3.hpp"
#include "records/lujets.hpp"

namespace voran {

namespace {

bool colour_line(int k1) { return k1 >= 70000 && k1 < 80000; }
bool flavour_line(int k1) { return k1 >= 60000 && k1 < 70000; }
int nearest(float x) { return static_cast<int>(std::lround(x)); }

// Bound on the new-flavour redraws of a small-mass system; each succeeds with a high chance.
constexpr int kMaxFlavourDraws = 1000;

// Copies the partons that carry colour-flow lines to the end of the record in colour order.
// Returns false when it had to stop (warning left in mst(26)).
bool follow_colour_flow() {
  Lujets& e = lujets;
  auto& mst = ludat1.mst;
  const int ns = e.nlund;
  for (int iqg = 1; iqg <= 2; ++iqg) {
    for (int i = 1; i <= ns - 1; ++i) {
      if (!colour_line(e.k(i + 1, 1)) || e.k(i, 1) >= 20000 || std::abs(e.k(i, 2)) < 500) continue;
      if (iqg == 1 && std::abs(e.k(i, 2)) == 500) continue;
      int ia = i;
      int kcs = e.k(i, 2) * (510 - std::abs(e.k(i, 2))) >= 0 ? 1 : 2;
      int nl = 1;
      for (;;) {
        if (nl > 2 * ns) {
          mst(26) = 2;
          return false;
        }
        if (e.k(ia, 1) < 20000) {
          e.nlund += 1;
          if (e.nlund >= mst(30) - mst(31) - 5) {
            mst(26) = 1;
            return false;
          }
          const int n = e.nlund;
          const int status = (nl >= 2 && std::abs(e.k(ia, 2)) > 500) ? 0 : 10000;
          e.k(n, 1) = status + std::max(0, e.k(ia + 1, 2) - 1000);
          e.k(n, 2) = e.k(ia, 2);
          for (int j = 1; j <= 5; ++j) e.plund(n, j) = e.plund(ia, j);
          e.k(ia, 1) += 20000;
          if (status < 10000) break; // the chain ends at a quark or diquark
        }
        // Next colour partner, marking the followed slot.
        int ib, mm;
        if (e.plund(ia + 1, kcs + 2) > 0.5f) {
          ib = nearest(e.plund(ia + 1, kcs + 2));
          e.plund(ia + 1, kcs + 2) = -e.plund(ia + 1, kcs + 2);
          mm = 0;
        } else {
          if (e.plund(ia + 1, kcs) < 0.5f) kcs = 3 - kcs;
          ib = nearest(e.plund(ia + 1, kcs));
          e.plund(ia + 1, kcs) = -e.plund(ia + 1, kcs);
          mm = 1;
        }
        if (ib <= 0 || ib > std::min(ns, mst(30) - mst(31)) || ib + 1 > Lujets::mxlund) {
          mst(26) = 2;
          return false;
        }
        // Back link at the partner: mark the slot that points back.
        if (nearest(e.plund(ib + 1, 1)) == ia || nearest(e.plund(ib + 1, 2)) == ia) {
          if (mm == 1) kcs = 3 - kcs;
          if (nearest(e.plund(ib + 1, kcs)) != ia) kcs = 3 - kcs;
          e.plund(ib + 1, kcs) = -e.plund(ib + 1, kcs);
        } else {
          if (mm == 0) kcs = 3 - kcs;
          if (nearest(e.plund(ib + 1, kcs + 2)) != ia) kcs = 3 - kcs;
          e.plund(ib + 1, kcs + 2) = -e.plund(ib + 1, kcs + 2);
        }
        nl += 1;
        if (ib == i) {
          e.k(e.nlund, 1) -= 10000; // closed loop: its last copy ends the system
          break;
        }
        ia = ib;
      }
    }
  }
  return true;
}

// Removes colour-flow lines and treated lines as the compression level asks.
void compress() {
  Lujets& e = lujets;
  const int level = ludat1.mst(21);
  int kept = 0;
  for (int i = 1; i <= e.nlund; ++i) {
    const int ks = e.k(i, 1) / 10000;
    const bool flowAfter = i < e.nlund && colour_line(e.k(i + 1, 1));
    bool keep;
    int k1 = e.k(i, 1);
    if (ks == 7)
      keep = false;
    else if (ks <= 1 || ks == 6)
      keep = true;
    else if (ks <= 5 && !flowAfter)
      keep = level <= 2;
    else if (ks == 2 || ks == 3) {
      keep = level == 1 && i <= ludat1.mst(1);
      if (keep) k1 = 40000 + e.k(i, 1) % 10000;
    } else if (ks == 4 || ks == 5)
      keep = level == 1;
    else
      keep = !flowAfter || level == 1;
    if (!keep) continue;
    ++kept;
    e.k(kept, 1) = k1;
    e.k(kept, 2) = e.k(i, 2);
    for (int j = 1; j <= 5; ++j) e.plund(kept, j) = e.plund(i, j);
  }
  e.nlund = kept;
}

float four_product(int i, const float* p) {
  const Lujets& e = lujets;
  return e.plund(i, 4) * p[3] - e.plund(i, 1) * p[0] - e.plund(i, 2) * p[1] - e.plund(i, 3) * p[2];
}

// Replaces the system of smallest excess mass by one or two hadrons while one lies below
// par(22) and more than one system is left.
void collapse_small_systems() {
  Lujets& e = lujets;
  auto& mst = ludat1.mst;
  const auto& par = ludat1.par;
  const int ns = e.nlund;
  while (e.nlund + 2 <= Lujets::mxlund) {
    int nsin = e.nlund - ns;
    float pdm = 1.0f + par(22);
    int ic = 0, icl = 0, icu = 0;
    float ps[5] = {}, pc[5] = {};
    for (int i = 1; i <= ns; ++i) {
      if (e.k(i, 1) >= 20000 || std::abs(e.k(i, 2)) < 500) continue;
      if (e.k(i, 1) >= 10000) {
        if (ic == 0) {
          nsin += 1;
          ic = i;
          for (int j = 0; j < 4; ++j) ps[j] = e.plund(i, j + 1);
          ps[4] = ulmass(0, e.k(i, 2));
        } else {
          for (int j = 0; j < 4; ++j) ps[j] += e.plund(i, j + 1);
        }
      } else if (ic != 0) {
        for (int j = 0; j < 4; ++j) ps[j] += e.plund(i, j + 1);
        ps[4] += ulmass(0, e.k(i, 2));
        const float pd = std::sqrt(std::max(0.0f, ps[3] * ps[3] - ps[0] * ps[0] - ps[1] * ps[1] -
                                                      ps[2] * ps[2])) -
                         ps[4];
        if (pd < pdm) {
          pdm = pd;
          std::copy(ps, ps + 5, pc);
          icl = ic;
          icu = i;
        }
        ic = 0;
      }
    }
    if (pdm >= par(22) || nsin == 1) return;
    const float pcm =
        std::sqrt(std::max(0.0f, pc[3] * pc[3] - pc[0] * pc[0] - pc[1] * pc[1] - pc[2] * pc[2]));
    const int n1 = e.nlund + 1, n2 = e.nlund + 2;
    e.k(n1, 1) = icl;
    e.k(n2, 1) = icu;
    if (flavour_line(e.k(icl + 1, 1)) || (icu < e.nlund && flavour_line(e.k(icu + 1, 1)))) return;

    const int kl = e.k(icl, 2), ku = e.k(icu, 2);
    const bool diqL = std::abs(kl) > 510, diqU = std::abs(ku) > 510;
    int ifln = 0, iflm = 0, ifldmp = 0, kdump = 0;
    if (std::abs(kl) > 500) {
      if (static_cast<long>(kl % 500) * (ku % 500) * (510 - std::abs(kl)) * (510 - std::abs(ku)) >=
          0)
        return;
      for (int itry = 0;; ++itry) {
        luifld(kl % 500, 0, 0, ifln, e.k(n1, 2));
        if (!(std::abs(ifln) >= 100 || (std::abs(ifln) >= 11 && diqU))) break;
        if (itry >= kMaxFlavourDraws) return;
      }
      luifld(ku % 500, 0, -ifln, ifldmp, e.k(n2, 2));
    } else {
      if (std::abs(ku) != 500) return;
      for (int itry = 0;; ++itry) {
        const int q = 1 + static_cast<int>((2.0f + par(2)) * rlu(0));
        luifld(q, 0, 0, ifln, kdump);
        luifld(ifln, 0, 0, iflm, e.k(n1, 2));
        if (std::abs(ifln) <= 99 && std::abs(iflm) <= 99) break;
        if (itry >= kMaxFlavourDraws) return;
      }
      luifld(-ifln, 0, -iflm, ifldmp, e.k(n2, 2));
    }
    e.plund(n1, 5) = ulmass(1, e.k(n1, 2));
    e.plund(n2, 5) = ulmass(1, e.k(n2, 2));
    const float m1 = e.plund(n1, 5), m2 = e.plund(n2, 5);

    bool oneHadron = m1 + m2 + ludta3.dpar(14) >= pcm;
    if (!oneHadron && pcm >= 0.02f * pc[3]) {
      // Two hadrons, isotropic in the system's rest frame, then boosted with the system.
      const float pa =
          std::sqrt((pcm * pcm - (m1 + m2) * (m1 + m2)) * (pcm * pcm - (m1 - m2) * (m1 - m2))) /
          (2.0f * pcm);
      float ue[3];
      ue[2] = 2.0f * rlu(0) - 1.0f;
      const float phi = par(72) * rlu(0);
      const float st = std::sqrt(std::max(0.0f, 1.0f - ue[2] * ue[2]));
      ue[0] = st * std::cos(phi);
      ue[1] = st * std::sin(phi);
      for (int j = 0; j < 3; ++j) {
        e.plund(n1, j + 1) = pa * ue[j];
        e.plund(n2, j + 1) = -pa * ue[j];
      }
      e.plund(n1, 4) = std::sqrt(pa * pa + m1 * m1);
      e.plund(n2, 4) = std::sqrt(pa * pa + m2 * m2);
      const int mst1 = mst(1);
      mst(1) = e.nlund + 1;
      e.nlund += 2;
      lurobo(0, 0, pc[0] / pc[3], pc[1] / pc[3], pc[2] / pc[3]);
      mst(1) = mst1;
    } else if (!oneHadron) {
      // A light, fast system: two hadrons in the plane of the two partons.
      int np = 0;
      for (int i = icl; i <= icu; ++i) np += e.k(i, 1) < 20000;
      const float mA = e.plund(icl, 5), mB = e.plund(icu, 5);
      float pl[4];
      for (int j = 0; j < 4; ++j) pl[j] = e.plund(icu, j + 1);
      const float ha = four_product(icl, pl);
      if (np > 2 || ha <= 1.25f * mA * mB || ha * ha - mA * mA * mB * mB <= 0.0f) {
        oneHadron = true;
      } else {
        const float hd1 = (m1 * m1 - mA * mA) / 2, hd2 = (m2 * m2 - mB * mB) / 2;
        const float hr =
            std::sqrt(std::max(0.0f, ((ha - hd1 - hd2) * (ha - hd1 - hd2) - (m1 * m2) * (m1 * m2)) /
                                         (ha * ha - (mA * mB) * (mA * mB)))) -
            1.0f;
        const float hc = 2.0f * ha + mA * mA + mB * mB;
        const float hk1 = (hr * (ha + mB * mB) + hd1 - hd2) / hc;
        const float hk2 = (hr * (ha + mA * mA) + hd2 - hd1) / hc;
        for (int j = 1; j <= 4; ++j) {
          e.plund(n1, j) = (1 + hk1) * e.plund(icl, j) - hk2 * e.plund(icu, j);
          e.plund(n2, j) = (1 + hk2) * e.plund(icu, j) - hk1 * e.plund(icl, j);
        }
        e.nlund += 2;
      }
    }
    if (oneHadron) {
      if (diqL && diqU) return;
      if (std::abs(kl) == 500) {
        const int q = 1 + static_cast<int>((2.0f + par(2)) * rlu(0));
        luifld(q, 0, -q, ifldmp, e.k(n1, 2));
      } else {
        luifld(kl % 500, 0, ku % 500, ifldmp, e.k(n1, 2));
      }
      const float m = ulmass(1, e.k(n1, 2));
      e.plund(n1, 5) = m;
      // Recoil from the entry outside the system with the largest four-product.
      int ir = 0;
      float ha = 0.0f;
      for (int i = 1; i <= e.nlund; ++i) {
        if (e.k(i, 1) >= 20000 || (i >= icl && i <= icu)) continue;
        if (std::abs(e.k(i, 2)) < 500 && i <= ns) continue;
        const float pcr = four_product(i, pc);
        if (pcr > ha) {
          ha = pcr;
          ir = i;
        }
      }
      if (ir == 0) return; // no partner to take the recoil: the system stays as it is
      const float mr = e.plund(ir, 5);
      const float hb = pcm * pcm + ha, hc = m * m + ha, hd = mr * mr + ha;
      const float num = (hb + hc) * (hb + hc) - 4.0f * (hb + hd) * m * m;
      const float den = ha * ha - (pcm * mr) * (pcm * mr);
      if (num < 0.0f || den <= 0.0f) return;
      const float hk2 = 0.5f * (hb * std::sqrt(num / den) - (hb + hc)) / (hb + hd);
      const float hk1 = (0.5f * (m * m - pcm * pcm) + hd * hk2) / hb;
      for (int j = 1; j <= 4; ++j) {
        const float pr = e.plund(ir, j);
        e.plund(n1, j) = (1 + hk1) * pc[j - 1] - hk2 * pr;
        e.plund(ir, j) = (1 + hk2) * pr - hk1 * pc[j - 1];
      }
      e.nlund += 1;
    }
    for (int i = icl; i <= icu; ++i)
      if (e.k(i, 1) < 20000 && std::abs(e.k(i, 2)) >= 500) e.k(i, 1) += 20000;
    if (e.nlund >= mst(30) - mst(31) - 5) return;
  }
}

// Flavour content and mass of every remaining multi-jet system.
void test_systems() {
  const Lujets& e = lujets;
  auto& mst = ludat1.mst;
  const float par22 = ludat1.par(22);
  int np = 0, kfn = 0, kfs = 0;
  float ps[5] = {};
  for (int i = 1; i <= e.nlund; ++i) {
    const int k1 = e.k(i, 1), k2 = e.k(i, 2);
    if (k1 >= 20000 || std::abs(k2) < 500) continue;
    np += 1;
    if (std::abs(k2) != 500) {
      kfn += 1;
      kfs += k2 * (510 - std::abs(k2)) >= 0 ? 1 : -1;
      if (i < e.nlund && flavour_line(e.k(i + 1, 1)))
        kfs += (e.k(i + 1, 2) < 0 && e.k(i + 1, 2) % 10 != 0) ? -1 : 1;
      ps[4] += ulmass(0, k2);
    }
    for (int j = 0; j < 4; ++j) ps[j] += e.plund(i, j + 1);
    if (k1 >= 10000) continue;
    if (np > 1) {
      if (kfn == 1 || kfn >= 3 || kfs != 0) mst(26) = 2;
      const float m2 = ps[3] * ps[3] - ps[0] * ps[0] - ps[1] * ps[1] - ps[2] * ps[2];
      if ((par22 + ps[4]) * (par22 + ps[4]) > m2) mst(26) = 3;
    }
    np = kfn = kfs = 0;
    for (float& v : ps) v = 0.0f;
  }
}

} // namespace

void luprep() {
  if (!follow_colour_flow()) return;
  if (ludat1.mst(21) >= 1) compress();
  if (ludat1.mst(12) >= 1) collapse_small_systems();
  test_systems();
}

} // namespace voran
