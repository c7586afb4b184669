// Cross sections of baryon-resonance pairs into two nucleons by detailed balance from the
// tabulated nucleon-nucleon excitation cross sections.
#include <cmath>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"

namespace voran {

namespace {

constexpr float kEdge = 5.1038747f;

// Damping slope of the ground-state share by grid point.
constexpr float beta_at(int i) {
  switch (i) {
  case 36: return 0.03f;
  case 38: return 0.02f;
  case 40: return 0.02f;
  case 42: return 0.1f;
  case 43: return 0.28f;
  case 44: return 0.2f;
  case 45: return 0.4f;
  case 46: return 0.68f;
  case 47: return 0.7f;
  case 48: return 0.78f;
  case 49: return 0.48f;
  case 50: return 0.48f;
  case 51: return 0.38f;
  case 52: return 0.08f;
  case 53: return 0.01f;
  case 54: return 0.04f;
  case 73: return 1.67f;
  case 74: return 1.89f;
  case 75: return 1.93f;
  case 76: return 1.77f;
  case 77: return 1.64f;
  case 78: return 1.48f;
  case 79: return 1.32f;
  case 80: return 1.12f;
  case 81: return 1.1f;
  case 82: return 1.01f;
  case 83: return 1.02f;
  case 84: return 1.0f;
  case 85: return 1.2f;
  case 86: return 1.22f;
  case 87: return 1.26f;
  case 88: return 1.31f;
  case 89: return 1.31f;
  case 90: return 1.36f;
  case 91: return 1.34f;
  case 92: return 1.32f;
  case 93: return 1.31f;
  case 94: return 1.28f;
  case 95: return 1.27f;
  case 96: return 1.23f;
  case 97: return 1.21f;
  case 98: return 1.2f;
  case 99: return 1.19f;
  case 100: return 1.15f;
  default: return 0.0f;
  }
}

constexpr float kEmn2[10] = {1.44f, 1.52f, 1.535f, 1.65f, 1.675f,
                             1.68f, 1.70f, 1.71f,  1.72f, 1.99f};

enum class Chan { none, nd, dd, nn2, dn2, n2n2 };

struct ClassRow {
  float w1; // weight on the first table
  int tab1; // its offset
  float w2; // weight on s0dd for the mixed Delta-Delta classes
  Chan chan;
};

constexpr int kSnnnd = 600, kSppnn2 = 800, kSnpnn2 = 900, kSppdd = 1000, kS0dd = 1100,
              kSppdn2 = 1200, kSpp2n2 = 1300, kSnp2n2 = 1400;

ClassRow row_of(int icltyp) {
  switch (icltyp) {
  case 5:
  case 16: return {0.1875f, kSnnnd, 0, Chan::nd};
  case 7:
  case 12: return {0.0625f, kSnnnd, 0, Chan::nd};
  case 8:
  case 11: return {0.125f, kSnnnd, 0, Chan::nd};
  case 10:
  case 15: return {0.1f, kSppdd, 0, Chan::dd};
  case 13:
  case 19: return {0.075f, kSppdd, 0, Chan::dd};
  case 14: return {0.0125f, kSppdd, 0.0625f, Chan::dd};
  case 18: return {0.1125f, kSppdd, 0.0625f, Chan::dd};
  case 46:
  case 57: return {0.5f, kSppnn2, 0, Chan::nn2};
  case 47:
  case 56: return {0.5f, kSnpnn2, 0, Chan::nn2};
  case 49:
  case 60: return {0.0625f, kSppdn2, 0, Chan::dn2};
  case 50:
  case 59: return {0.125f, kSppdn2, 0, Chan::dn2};
  case 51:
  case 58: return {0.1875f, kSppdn2, 0, Chan::dn2};
  case 55:
  case 66: return {1.0f, kSpp2n2, 0, Chan::n2n2};
  case 65: return {1.0f, kSnp2n2, 0, Chan::n2n2};
  default: return {0, 0, 0, Chan::none}; // includes n Delta- and p Delta++
  }
}

bool is_nucleon(int t) { return t == 1 || t == 2; }
bool is_delta(int t) { return t >= 3 && t <= 6; }
bool ground(int npid) { return npid == 0 || npid == 1; }

} // namespace

void detbal(float s, float pr, int icltyp, int ityp1, int npid1, int ityp2, int npid2, float em1,
            float em2, float& sigdb) {
  sigdb = 0;
  if (s >= kEdge) return;
  if (pr < 0) {
    errex(" detbal, pr invalid");
    return;
  }
  const ClassRow row = row_of(icltyp);
  if (row.chan == Chan::none) return;
  const Prtpar& pp = prtpar;
  const float pf2 = s * s / 4 - pp.emnuc * pp.emnuc;
  // A pair at rest in its own frame has no flux: no de-excitation.
  if (!(pr > 0)) return;
  if (row.chan == Chan::nd && parmbl.ida(4) >= 1 && npid1 <= 1 && npid2 <= 1) {
    float wq = 0;
    wqdnnn(s, pr, lib_fmax(em2, em1), wq);
    sigdb = row.w1 * wq;
    return;
  }
  float sig1 = 0, sig2 = 0;
  crss1hl(s, 0, row.tab1, icltyp, sig1);
  sig1 *= row.w1;
  if (row.w2 != 0) {
    crss1hl(s, 0, kS0dd, icltyp, sig2);
    sig2 *= row.w2;
  }
  // Grid point of s for the damping slope.
  int i = 1;
  if (s > 0 && grid_log(s) >= 0.64f) i = static_cast<int>((grid_log(s) - 0.64f) / 0.01f) + 1;
  if (i > 100) i = 100;
  const float beta = beta_at(i);
  const float emmax1 = s - em2, emmax2 = s - em1;
  float f = 0;
  switch (row.chan) {
  case Chan::nd: {
    const float f0 = lib_fmin(std::exp(-(s - 1.708f - pp.emnuc) * beta), 1.0f);
    // The Delta of the pair is the partner of the nucleon.
    int k = 0;
    if (is_nucleon(ityp1))
      k = 2;
    else if (is_nucleon(ityp2))
      k = 1;
    if (k == 0) {
      errex("missing nucleon in ndelta channel,detbal");
      return;
    }
    const int npd = k == 1 ? npid1 : npid2;
    if (ground(npd))
      f = f0;
    else
      f = probdl(k == 1 ? emmax1 : emmax2, k == 1 ? em1 : em2, npd) * (1 - f0);
    break;
  }
  case Chan::dd: {
    const float f0 = lib_fmin(std::exp(-(s - 3.416f) * beta), 1.0f);
    const bool g1 = ground(npid1), g2 = ground(npid2);
    if (g1 && g2)
      f = f0;
    else if (!g1 && !g2)
      f = (1 - f0) * probdl(emmax2, em2, npid2) * probdl(emmax1, em1, npid1);
    else
      f = 0;
    break;
  }
  case Chan::nn2: {
    if (!is_nucleon(ityp1)) {
      if (!is_nucleon(ityp2)) {
        errex("missing nucleon in nn* channel,detbal");
        return;
      }
      f = probn2(emmax1, em1, npid1);
    } else {
      f = probn2(emmax2, em2, npid2);
    }
    break;
  }
  case Chan::n2n2: f = probn2(emmax1, em1, npid1) * probn2(emmax2, em2, npid2); break;
  case Chan::dn2: {
    float f0 = lib_fmin(std::exp(-(s - 1.708f - pp.emmnn2) * beta), 1.0f);
    int kd = 0;
    if (is_delta(ityp1))
      kd = 1;
    else if (is_delta(ityp2))
      kd = 2;
    if (kd == 0) {
      errex("missing delta in dn* channel,detbal");
      return;
    }
    const int npd = kd == 1 ? npid1 : npid2;
    if (!ground(npd)) f0 = probdl(kd == 1 ? emmax1 : emmax2, kd == 1 ? em1 : em2, npd) * (1 - f0);
    f = kd == 1 ? f0 * probn2(emmax2, em2, npid2) : f0 * probn2(emmax1, em1, npid1);
    break;
  }
  case Chan::none: break;
  }
  sigdb = (sig1 + sig2) * f * pf2 / (pr * pr);
}

float probn2(float emmax, float em, int npid) {
  if (npid >= 0 && npid <= 4) return 0;
  int k = -npid;
  if (k > 100) k %= 100;
  // States outside the ten N* levels carry no weight.
  if (k < 1 || k > 10) return 0;
  float bsum = 0, bk = 0;
  for (int j = 1; j <= 10; ++j) {
    const float mj = kEmn2[j - 1], gj = 0.1f * mj;
    const float bj = gj / ((em - mj) * (em - mj) + gj * gj / 4);
    bsum += bj;
    if (j == k) bk = bj;
  }
  float e = 1;
  const float pi = prtpar.pi;
  if (parmbl.ida(4) >= 1) e = pi / (std::atan(2 * (emmax - kEmn2[k - 1]) / 0.199f) + pi / 2);
  return bk / bsum * e;
}

} // namespace voran
