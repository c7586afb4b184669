// Meson resonances of the QMD generator: the table of 29 resonances with their channels, the
// formation cross section of the resonances in a meson-meson collision, the total width of one
// resonance at a mass, and the decay channel and charges of the two products.
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/qmd_xsect.hpp"
#include "qmd/resonance_services.hpp"
#include "records/parmbl.hpp"
#include "records/qmdcoll.hpp"
#include "records/qmdrun.hpp"

namespace voran {

namespace {

struct Channel {
  int code;
  float br; // branching ratio; -1 a closed channel with a fixed coupling
  float m1, m2;
  int l;
};

struct Resonance {
  float mass, width;
  int jtotal, isores, jclas, lchan, nch;
  Channel ch[10];
};

// clang-format off
constexpr Resonance kRes[29] = {
  {0.77f, 0.154f, 3, 2, 5, 1, 1, {{1, 1.0f, 0.138f, 0.138f, 1}}},
  {1.318f, 0.11f, 5, 2, 1, 4, 4, {{11, 0.701f, 0.77f, 0.138f, 2}, {7, 0.145f, 0.55f, 0.138f, 2},
     {5, 0.049f, 0.498f, 0.498f, 2}, {33, 0.105f, 0.783f, 0.46f, 1}}},
  {1.525f, 0.076f, 5, 0, 4, 2, 2, {{5, 0.713f, 0.498f, 0.498f, 2}, {10, 0.287f, 0.55f, 0.55f, 2}}},
  {1.665f, 0.25f, 5, 2, 1, 3, 5, {{11, 0.31f, 0.77f, 0.138f, 1}, {18, 0.021f, 0.496f, 0.892f, 1},
     {23, 0.021f, 0.496f, 0.892f, 1}, {0, 0.562f, 1.27f, 0.138f, 0}, {0, 0.087f, 1.4f, 0.138f, 2}}},
  {1.713f, 0.138f, 5, 0, 4, 4, 4, {{5, 0.38f, 0.498f, 0.498f, 2}, {10, 0.18f, 0.55f, 0.55f, 2},
     {1, 0.039f, 0.138f, 0.138f, 2}, {15, 0.401f, 0.77f, 0.77f, 0}}},
  {1.233f, 0.15f, 3, 2, 5, 7, 7, {{29, 0.44f, 0.783f, 0.138f, 0}, {7, 0.23f, 0.55f, 0.138f, 2},
     {1, 0.12f, 0.138f, 0.138f, 2}, {14, 0.08f, 0.55f, 0.57f, 0}, {18, 0.06f, 0.496f, 0.633f, 0},
     {23, 0.06f, 0.496f, 0.633f, 0}, {37, 0.01f, 1.02f, 0.138f, 0}}},
  {1.02f, 0.0044f, 3, 0, 9, 3, 4, {{5, 0.495f, 0.494f, 0.494f, 1}, {5, 0.344f, 0.498f, 0.498f, 1},
     {11, 0.129f, 0.138f, 0.77f, 1}, {137, 0.032f, 0.138f, 0.78f, 1}}},
  {0.892f, 0.0498f, 3, 1, 6, 1, 1, {{2, 1.0f, 0.496f, 0.138f, 1}}},
  {0.975f, 0.053f, 1, 0, 0, 2, 2, {{1, 1.0f, 0.138f, 0.138f, 0}, {5, -1.0f, 0.498f, 0.498f, 0}}},
  {0.98f, 0.057f, 1, 2, 0, 3, 3, {{7, 0.6f, 0.55f, 0.138f, 0}, {5, -1.0f, 0.498f, 0.498f, 0},
     {11, 0.1f, 0.77f, 0.138f, 2}}},
  {1.17f, 0.311f, 3, 0, 8, 1, 1, {{11, 1.0f, 0.77f, 0.138f, 0}}},
  {1.26f, 0.4f, 3, 2, 1, 1, 1, {{11, 1.0f, 0.77f, 0.138f, 0}}},
  {1.27f, 0.185f, 5, 0, 4, 3, 3, {{1, 0.851f, 0.138f, 0.138f, 2}, {5, 0.047f, 0.498f, 0.498f, 2},
     {15, 0.102f, 0.57f, 0.57f, 0}}},
  {1.3f, 0.4f, 1, 2, 1, 1, 2, {{11, 0.32f, 0.77f, 0.138f, 1}, {137, 0.68f, 0.804f, 0.138f, 0}}},
  {1.39f, 0.224f, 3, 0, 8, 1, 2, {{11, 0.85f, 0.77f, 0.138f, 1}, {144, 0.015f, 0.783f, 0.5f, 0}}},
  {1.4f, 0.6f, 1, 0, 4, 2, 2, {{1, 0.93f, 0.138f, 0.138f, 0}, {5, 0.07f, 0.498f, 0.498f, 0}}},
  {1.42f, 0.055f, 3, 0, 4, 2, 3, {{23, 0.35f, 0.496f, 0.8f, 0}, {18, 0.35f, 0.496f, 0.8f, 0},
     {141, 0.3f, 0.77f, 0.555f, 1}}},
  {1.45f, 0.237f, 3, 2, 5, 5, 5, {{1, 0.14f, 0.138f, 0.138f, 1}, {15, 0.82f, 0.77f, 0.58f, 1},
     {14, 0.02f, 0.55f, 0.77f, 1}, {29, 0.01f, 0.783f, 0.138f, 1}, {37, 0.01f, 1.02f, 0.138f, 1}}},
  {1.51f, 0.035f, 3, 0, 4, 2, 2, {{23, 0.5f, 0.496f, 0.892f, 0}, {18, 0.5f, 0.496f, 0.892f, 0}}},
  {1.69f, 0.215f, 7, 2, 5, 5, 6, {{1, 0.236f, 0.138f, 0.138f, 3}, {15, 0.351f, 0.77f, 0.77f, 1},
     {29, 0.17f, 0.783f, 0.138f, 3}, {37, 0.038f, 1.02f, 0.138f, 3}, {5, 0.016f, 0.498f, 0.498f, 3},
     {436, 0.19f, 1.32f, 0.138f, 2}}},
  {1.27f, 0.09f, 3, 1, 6, 4, 6, {{12, 0.42f, 0.496f, 0.57f, 0}, {16, 0.16f, 0.892f, 0.138f, 0},
     {30, -1.0f, 0.783f, 0.496f, 0}, {38, -1.0f, 1.02f, 0.496f, 0}, {301, 0.28f, 1.03f, 0.138f, 1},
     {138, 0.03f, 0.67f, 0.496f, 1}}},
  {1.37f, 0.114f, 3, 1, 6, 3, 3, {{16, 0.899f, 0.892f, 0.138f, 1}, {2, 0.066f, 0.496f, 0.138f, 1},
     {12, 0.035f, 0.496f, 0.77f, 1}}},
  {1.4f, 0.174f, 3, 1, 6, 4, 5, {{16, 0.94f, 0.892f, 0.138f, 0}, {12, 0.03f, 0.496f, 0.77f, 0},
     {30, 0.01f, 0.496f, 0.783f, 0}, {38, -1.0f, 0.496f, 1.02f, 0}, {138, 0.02f, 0.496f, 0.806f, 1}}},
  {1.43f, 0.287f, 1, 1, 6, 1, 1, {{2, 1.0f, 0.496f, 0.138f, 0}}},
  {1.43f, 0.098f, 5, 1, 6, 6, 6, {{2, 0.497f, 0.498f, 0.138f, 2}, {16, 0.253f, 0.892f, 0.138f, 2},
     {20, 0.13f, 0.78f, 0.55f, 0}, {12, 0.088f, 0.496f, 0.77f, 2}, {30, 0.032f, 0.496f, 0.783f, 2},
     {38, -1.0f, 0.496f, 1.02f, 2}}},
  {1.68f, 0.454f, 3, 1, 6, 3, 3, {{2, 0.387f, 0.498f, 0.138f, 1}, {12, 0.314f, 0.496f, 0.77f, 1},
     {16, 0.299f, 0.892f, 0.138f, 1}}},
  {1.77f, 0.222f, 5, 1, 6, 6, 7, {{12, 0.32f, 0.496f, 0.77f, 1}, {30, 0.15f, 0.496f, 0.783f, 1},
     {16, 0.02f, 0.892f, 0.138f, 1}, {19, 0.16f, 0.892f, 0.55f, 1}, {38, 0.17f, 0.496f, 1.02f, 1},
     {20, 0.02f, 0.892f, 0.77f, 1}, {437, 0.16f, 0.496f, 1.17f, 0}}},
  {1.78f, 0.164f, 7, 1, 6, 4, 5, {{12, 0.43f, 0.496f, 0.77f, 3}, {16, 0.27f, 0.892f, 0.138f, 3},
     {2, 0.19f, 0.498f, 0.138f, 3}, {8, 0.08f, 0.498f, 0.55f, 3}, {576, 0.03f, 1.43f, 0.138f, 2}}},
  {1.69f, 0.22f, 3, 0, 9, 3, 4, {{5, 0.201f, 0.498f, 0.498f, 1}, {23, 0.268f, 0.496f, 0.892f, 1},
     {18, 0.268f, 0.892f, 0.496f, 1}, {40, 0.263f, 1.02f, 0.55f, 1}}},
};
// clang-format on

// Product kinds of a channel code: 0 pion, 1 eta, 2 kaon, 3 antikaon, 4 rho, 5 omega, 6 K*,
// 7 anti-K*, 8 phi; -1 for a code without two-meson products.
struct Kinds {
  int a, b;
};
constexpr Kinds kinds(int code) {
  switch (code) {
  case 1: return {0, 0};
  case 2: return {2, 0};
  case 5: return {2, 3};
  case 7: return {1, 0};
  case 8: return {2, 1};
  case 10: return {1, 1};
  case 11: return {4, 0};
  case 12: return {2, 4};
  case 14: return {1, 4};
  case 15: return {4, 4};
  case 16: return {6, 0};
  case 18: return {2, 7};
  case 19: return {6, 1};
  case 20: return {6, 4};
  case 23: return {6, 3};
  case 29: return {5, 0};
  case 30: return {2, 5};
  case 33: return {5, 0};
  case 37: return {8, 0};
  case 38: return {2, 8};
  case 40: return {8, 1};
  default: return {-1, -1};
  }
}

// Spin degeneracy (2s1+1)(2s2+1) of an entry channel: pseudoscalar products (pion, eta, kaons)
// count 1, vector products (rho, omega, K*, phi) 3; 0 for a code without two-meson products
// (such codes are never entry channels).
constexpr int spin(int code) {
  const Kinds k = kinds(code);
  if (k.a < 0) return 0;
  auto deg = [](int kind) { return kind >= 4 ? 3 : 1; };
  return deg(k.a) * deg(k.b);
}

// String-package code of a product of a kind with doubled isospin projection m.
int product_code(int kind, int m) {
  switch (kind) {
  case 0: return m > 0 ? 17 : (m < 0 ? -17 : 23);
  case 1: return 24;
  case 2: return m > 0 ? 18 : 19;
  case 3: return m > 0 ? -19 : -18;
  case 4: return m > 0 ? 27 : (m < 0 ? -27 : 33);
  case 5: return 34;
  case 6: return m > 0 ? 28 : 29;
  case 7: return m > 0 ? -29 : -28;
  case 8: return 35;
  default: return 0;
  }
}

// Doubled isospins of the two products of a channel code (0 0 when not allowed).
bool product_isospins(int code, int& j1, int& j2) {
  switch (code) {
  case 1:
  case 11:
  case 15: j1 = 2, j2 = 2; return true;
  case 2:
  case 12:
  case 16:
  case 20: j1 = 1, j2 = 2; return true;
  case 5:
  case 18:
  case 23: j1 = 1, j2 = 1; return true;
  case 7:
  case 14:
  case 29:
  case 33:
  case 37: j1 = 0, j2 = 2; return true;
  case 8:
  case 19:
  case 30:
  case 38: j1 = 1, j2 = 0; return true;
  case 10: j1 = 0, j2 = 0; return true;
  default: return false;
  }
}

float ffac(float p, float m, int l) {
  return 1.0f / std::pow(1.0f + (p / m) * (p / m), float(l + 1));
}

float mom(float s, float a, float b) { return s > a + b ? prcms(s, a, b) : 0.0f; }

// Partial widths of resonance ires (0-based) at mass s into cohebk.pchan; returns the total.
float widths(int ires, float s) {
  const Resonance& R = kRes[ires];
  float tot = 0;
  for (int c = 0; c < 10; ++c) cohebk.pchan.data()[c] = 0;
  for (int c = 0; c < R.nch; ++c) {
    const Channel& h = R.ch[c];
    const float pc = mom(s, h.m1, h.m2);
    const float f = ffac(pc, R.mass, h.l);
    const float pw = std::pow(pc, float(2 * h.l + 1));
    float g = 0;
    if (h.br > 0) {
      const float pr = mom(R.mass, h.m1, h.m2);
      if (!(pr > 0)) {
        errex("mesres: open channel closed at the resonance mass");
        return 0;
      }
      g = pw * h.br * R.width * f / (ffac(pr, R.mass, h.l) * std::pow(pr, float(2 * h.l + 1)));
    } else if (pc > 0) {
      const int rn = ires + 1, cn = c + 1;
      const float m2 = R.mass * R.mass;
      float cpl = 0;
      if ((rn == 9 || rn == 10) && cn == 2)
        cpl = 2.5f;
      else if (rn == 21 && cn == 3)
        cpl = 0.10423866f / m2;
      else if (rn == 21 && cn == 4)
        cpl = 0.11520186f / m2;
      else if (rn == 23 && cn == 4)
        cpl = 0.008554129f / m2 / f;
      else if (rn == 25 && cn == 6) {
        const float pw5 = std::pow(mom(R.mass, 0.783f, 0.496f), float(2 * h.l + 1));
        cpl = pw5 > 0 ? 2.0095623f * R.ch[4].br * R.width / pw5 : 0.0f;
      } else {
        errex("mesres: unknown closed channel/resonance combi");
        return 0;
      }
      g = pw * f * cpl;
    }
    cohebk.pchan.data()[c] = g;
    tot += g;
  }
  return tot;
}

// Decay channel of resonance ires (0-based) with total projection m: the products' codes.
// With `formation` (the draw that follows a formation cross section) a resonance none of whose
// listed channels is open at this energy leaves the codes as they are: the coherent f0's
// elastic share is cleared in the record before its branchings are finished, so below the
// kaon-pair threshold nothing is left to draw, and giving up the event for it lost a quarter of
// the heavy-ion events with low-mass pion pairs.
void decay_draw(int ires, int m, int& k1n, int& k2n, bool formation = false) {
  if (ires > 28) {
    errex("mesres:ires wrong");
    return;
  }
  const Resonance& R = kRes[ires];
  float p = 0;
  for (int c = 0; c < R.lchan; ++c) p += cohebk.pchan.data()[c];
  if (formation && !(p > 0)) return;
  const float r = ranf(0) * p;
  int icha = 0;
  float sum = 0;
  for (int c = 0; c < R.lchan; ++c) {
    sum += cohebk.pchan.data()[c];
    if (r <= sum && cohebk.pchan.data()[c] > 0) {
      icha = c + 1;
      break;
    }
  }
  if (icha == 0) {
    errex_resample("mesres:inew=0??????");
    return;
  }
  const int code = R.ch[icha - 1].code;
  int j1 = 0, j2 = 0;
  if (!product_isospins(code, j1, j2)) {
    errex("mesres: this decay channel not allowed");
    return;
  }
  int m1 = 0, m2 = 0, itag = 0;
  isocgk(m, R.isores, 0, 0, j1, j2, m1, m2, itag);
  if (itag == -1) {
    errex("mesres does not allow for decay");
    return;
  }
  const Kinds k = kinds(code);
  if (k.a < 0) {
    errex("mesres: decay channel not allowed");
    return;
  }
  k1n = product_code(k.a, m1);
  k2n = product_code(k.b, m2);
}

} // namespace

void mesres(int iswi, int identr, int i1, int i31, int i2, int i32, int& k1n, int& k2n, int iclcod,
            int isobre, int /*istrin*/, float s, float& resxs, float& reswav) {
  resxs = reswav = 0;
  const int m = i31 + i32;
  CoherePair pair;
  for (int ires = 0; ires < 29; ++ires) {
    const Resonance& R = kRes[ires];
    int c0 = 0;
    float w = 1;
    if (iswi == 2 || iswi == 3) {
      if (idres(ires, 1) != identr) continue;
      if (resampling.lresamp) return;
    } else {
      if (iswi == -1 && R.jclas != identr) continue;
      for (int c = 1; c <= R.lchan; ++c) {
        if (R.ch[c - 1].code != iclcod) continue;
        if (ires == 6 && ((c == 1 && isobre != 1) || (c == 2 && isobre != 2))) continue;
        c0 = c;
        break;
      }
      if (c0 == 0) continue;
      // The class sum (mode -1) is the reference of a multiplet in its entry channel, summed
      // with unit weight over the class: the charges of the pair do not select there.
      if (iswi != -1) {
        if (R.isores < std::abs(m) || (R.isores + i1 + i2) % 2 != 0) continue;
        w = cgks(i1, i2, R.isores, i31, i32);
        if (w == 0) continue;
      }
    }
    const float gtot = widths(ires, s);
    if (resampling.lresamp) return;
    if (iswi == 3) {
      gamrbk.gamres = gtot;
      return;
    }
    if (iswi == 2) {
      decay_draw(ires, m, k1n, k2n);
      return;
    }
    const Channel& e = R.ch[c0 - 1];
    if (!(s > e.m1 + e.m2)) continue;
    const float p = prcms(s, e.m1, e.m2);
    const int code = e.code;
    const float symm =
        (code == 1 || code == 10 || code == 15 || code == 36 || code == 45) ? 2.0f : 1.0f;
    const float k = symm * w * R.jtotal * 1.2234311f / (p * p) / float(spin(code));
    float sigma = 0;
    if (ires == 8 || ires == 15) {
      for (int c = 0; c < R.lchan; ++c) cohebk.ncha.data()[c] = R.ch[c].code;
      float t = 0;
      cohere(pair, iclcod, R.lchan, idres(ires, 1), s, p, R.mass, gtot, t);
      if (resampling.lresamp) return;
      sigma = k * t;
    } else {
      float gopen = gtot;
      for (int c = R.lchan; c < R.nch; ++c) gopen -= cohebk.pchan.data()[c];
      if (gopen < 0) {
        errex("mesres: open gamma width < 0");
        return;
      }
      sigma = k * cohebk.pchan.data()[c0 - 1] /
              ((gtot / 2) * (gtot / 2) + (s - R.mass) * (s - R.mass)) * gopen;
    }
    resxs += sigma;
    if (R.ch[R.nch - 1].l == 0) reswav += sigma;
    if (iswi == 1) {
      int kmult = 0, kf = 0;
      mescon(ires, m, kmult, kf);
      if (resampling.lresamp) return;
      if (kmult < 0) decay_draw(ires, m, k1n, k2n, true);
    }
  }
}

} // namespace voran
