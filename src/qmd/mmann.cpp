// Annihilation of two light mesons into one s-channel meson state of the remaining flavours:
// the G-parity, isospin and hidden-strangeness rules, the quark-antiquark pair that
// annihilates, the isospin weight and the code of the state; and the reference cross
// sections of the resonance model at 1.8 GeV that the annihilation term is measured against.
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/resonance_services.hpp"
#include "records/mmclbk.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// G-parity (0: none) and twice the isospin (-1: not formed) of the nine s-channel types
// pi, K, Kbar, eta, rho, K*, Kbar*, omega, phi.
constexpr int igpar[9] = {-1, 0, 0, 1, 1, 0, 0, -1, -1};
constexpr int isor[9] = {2, -1, -1, 0, 2, 1, -1, 0, 0};

bool non_strange_light(int kl) {
  const int a = std::abs(kl);
  return a == 17 || a == 23 || a == 27 || a == 33 || a == 34;
}

} // namespace

void mmann(int kl1, int kl2, int i1, int i31, int igp1, int i2, int i32, int igp2, int iswi,
           int jtype, float& punish, int& kfres) {
  kfres = 0;
  punish = 0;
  if (jtype < 1 || jtype > 9) {
    errex("mmann: jtype out of range");
    return;
  }
  const int g = igpar[jtype - 1], g12 = igp1 * igp2;
  if (g != 0 && g12 != 0 && g != g12) return;
  const int j = isor[jtype - 1], m = i31 + i32;
  if (j < std::abs(m) || (j + i1 + i2) % 2 != 0) return;
  const float w = cgks(i1, i2, j, i31, i32);
  if (w == 0) return;
  if (jtype == 9 || std::abs(kl1) == 35 || std::abs(kl2) == 35)
    if (non_strange_light(kl1) || non_strange_light(kl2) || jtype == 8) return;

  // A quark of one meson annihilates the antiquark of the other; the two left form the state.
  int a1 = 0, b1 = 0, a2 = 0, b2 = 0, q1 = 0, q2 = 0;
  bool found = false;
  for (int itry = 1; itry <= 50 && !found; ++itry) {
    punish = w;
    bele(a1, b1, kl1);
    bele(a2, b2, kl2);
    if (itry % 2 == 0) {
      iswap(a1, a2);
      iswap(b1, b2);
    }
    if (a1 * b1 >= 0 || a2 * b2 >= 0) errex("mmann:mm annihilation, but wrong types");
    if (a1 * a2 > 0) iswap(a1, b1);
    if (a1 + a2 == 0) {
      q1 = b1, q2 = b2;
      if (std::abs(a1) == 3) punish *= 0.2f;
    } else if (b1 + b2 == 0) {
      q1 = a1, q2 = a2;
      if (std::abs(b1) == 3) punish *= 0.2f;
    } else {
      if (a1 + b1 != 0 && a2 + b2 != 0) errex("mmann:dead end");
      continue;
    }
    if (jtype == 9 && std::abs(q1) != 3) continue;
    if (jtype == 8 && std::abs(q1) == 3) continue;
    found = true;
  }
  if (!found) {
    const Iounits& io = iounits;
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- jtype=", jtype);
      rt::write_l(io.iou, "-8- kl1=", kl1, a1, b1, 0);
      rt::write_l(io.iou, "-8- kl2=", kl2, a2, b2, 0);
    }
    errex("mmann:no common q/qbar-pair");
    punish = 0;
    return;
  }
  if (iswi != 1) return;

  int ifl4 = 0, k = 0;
  luifld(q1, 0, q2, ifl4, k);
  if (k == 0) errex("mmann abort: kfres=0");
  int b = std::abs(k);
  const int b0 = b;
  if (b0 == 17 || b0 == 23) {
    if (jtype == 4) b = 24;
    if (jtype == 5) b = b0 + 10;
  } else if (b0 == 27 || b0 == 33) {
    if (jtype == 1) b = b0 - 10;
    if (jtype == 4) b = 24;
  } else if (b0 == 24 || b0 == 25) {
    if (jtype == 1) b = 23;
    if (jtype == 5) b = 33;
  }
  const bool light = b0 == 17 || b0 == 23 || b0 == 27 || b0 == 33 || b0 == 24 || b0 == 25;
  if (light && b == b0) {
    if (jtype == 8) b = 34;
    if (jtype == 9) b = 35;
  }
  if (b0 == 34) b = jtype == 1 ? 23 : jtype == 4 ? 24 : jtype == 5 ? 33 : 34;
  if ((b0 == 18 || b0 == 19) && jtype == 6) b = b0 + 10;
  kfres = (k < 0 ? -1 : 1) * (6000 + b);
}

void fndxsm() {
  Mmclbk& t = mmclbk;
  int k1n = 0, k2n = 0;
  float reswav = 0;
  auto ref = [&](int jt, int cls) {
    float r = 0;
    mesres(-1, jt, 0, 0, 0, 0, k1n, k2n, cls, 0, 0, 1.8f, r, reswav);
    return r;
  };
  for (int jt = 1; jt <= 9; ++jt) {
    t.xsmmcl(jt) = 0;
    if (jt == 2 || jt == 3 || jt == 7) continue;
    switch (jt) {
    case 1:
    case 8: t.xsmmcl(jt) = ref(jt, 11); break;
    case 5: t.xsmmcl(jt) = ref(jt, 1); break;
    case 6: t.xsmmcl(jt) = ref(jt, 2); break;
    case 9: t.xsmmcl(jt) = ref(jt, 5); break;
    case 4:
      t.xsmmcl(4) = ref(4, 10);
      t.xsmmcl(3) = ref(4, 1);
      t.xsmmcl(2) = ref(4, 5);
      break;
    default: break;
    }
  }
}

} // namespace voran
