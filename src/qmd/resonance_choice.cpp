// Breit-Wigner choice of resonance states at a given mass: the weights of the excited Delta,
// nucleon and cascade states that formation can produce, the decay-class tag of heavy formed
// states, the level of a baryon or meson family, and the pole mass and width of a code.
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_run.hpp"
#include "records/bresbk.hpp"
#include "records/parmbl.hpp"
#include "records/qmdchan.hpp"
#include "records/qmdcoll.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdxs.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// The states that formation produces: pole masses and 2J of the excited Deltas (the seventh at
// 1.86 GeV), excited nucleons and excited cascades.
constexpr float kEmdl[9] = {1.60f, 1.62f, 1.70f, 1.90f, 1.905f, 1.91f, 1.86f, 1.93f, 1.95f};
constexpr int kJspd[9] = {3, 1, 3, 1, 5, 1, 3, 5, 7};
constexpr float kEmn2[10] = {1.44f, 1.52f, 1.535f, 1.65f, 1.675f,
                             1.68f, 1.70f, 1.71f,  1.72f, 1.99f};
constexpr int kJspn[10] = {1, 3, 1, 1, 5, 5, 3, 1, 3, 7};
constexpr float kEmca[5] = {1.835f, 1.82f, 2.04f, 1.945f, 2.13f};
constexpr int kJspc[5] = {1, 3, 5, 5, 7};

// Representative string-package code of each baryon family.
constexpr int kBarCode[8] = {61, 41, 57, 43, 46, 65, 68, 70};

// Weight of state j of family idn at mass em; false for a family without states.
bool state_weight(int idn, int ibrnch, int j, float em, float& dcrat, float& bwig) {
  float emres = 0;
  int jsp = 0;
  switch (idn) {
  case 1: emres = kEmdl[j - 1], jsp = kJspd[j - 1], dcrat = dcratd(ibrnch, j, em); break;
  case 2: emres = kEmn2[j - 1], jsp = kJspn[j - 1], dcrat = dcratn(ibrnch, j, em); break;
  case 5: emres = kEmca[j - 1], jsp = kJspc[j - 1], dcrat = dcratc(ibrnch, j, em); break;
  default: return false;
  }
  const float g = gamrbk.gamres;
  const float d = (em - emres) * (em - emres) + 0.25f * g * g;
  bwig = d > 0 ? g * g * dcrat * float(jsp + 1) / d : 0.0f;
  return true;
}

// First level whose running share exceeds a uniform number; the last level when none does.
template <int N>
int choose(const float (&prob)[N], int n, float probs) {
  if (!(probs > 0)) return n;
  const float z = ranf(0);
  float sum = 0;
  for (int i = 1; i <= n; ++i) {
    sum += prob[i] / probs;
    if (sum > z) return i;
  }
  return n;
}

} // namespace

void bwdist(int idn, int irand, float em, int& ires, int ibrnch, float& dcrat, float& bwig) {
  static float prob[11];
  static int nstate = 0;
  if (idn == 1)
    nstate = 9;
  else if (idn == 2)
    nstate = 10;
  else if (idn == 5)
    nstate = 5;
  else {
    errex("bwdist: wrong idn input");
    return;
  }
  int lo = ires, hi = ires;
  if (irand == -1) {
    ires = -1;
    lo = 1;
    hi = nstate;
  } else if (ires < 1 || ires > nstate) {
    errex("bwdist: wrong ires input");
    return;
  }
  float probs = 0;
  for (int j = lo; j <= hi; ++j) {
    state_weight(idn, ibrnch, j, em, dcrat, bwig);
    prob[j] = bwig;
    probs += bwig;
  }
  if (irand != -1) return;
  if (probs == 0) {
    ires = 999;
    dcrat = 0;
    bwig = 0;
    return;
  }
  float z = std::fmin(ranf(0), 0.999f);
  for (int j = 1; j <= nstate; ++j) {
    prob[j] /= probs;
    if (prob[j] > z) {
      ires = j;
      break;
    }
    z -= prob[j];
  }
  if (ires < 0) {
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8- bwdist", idn, irand, em, ires, ibrnch, dcrat);
    errex("no resonance found in bwdist?????");
    return;
  }
  state_weight(idn, ibrnch, ires, em, dcrat, bwig);
}

int mbtage(int idn, int jentry, float srt, int& jesant) {
  if (jentry <= 0) return 0;
  if (idn == 1) {
    if (jentry < 6 || jentry > 9) return 0;
    jesant = 1;
    const float wdnpi = dcratd(1, jentry, srt);
    const float wdnspi = wdnpi + dcratd(0, jentry, srt);
    const float wdnsk = jentry == 7 ? wdnspi + dcratd(4, jentry, srt) : wdnspi;
    const float z = ranf(0);
    if (z <= wdnpi) return 12;
    if (z <= wdnspi) return 14;
    if (z <= wdnsk) return 16;
    return jentry == 7 ? 15 : 13;
  }
  if (idn == 2) {
    if (jentry != 10) return 0;
    jesant = 1;
    const float z = ranf(0);
    const float znnpi = dcratn(1, 10, srt);
    return znnpi >= z ? 12 : 13;
  }
  errex("undefined idn in mbtage");
  return -99;
}

int mbafnd(int ibar, float em) {
  if (ibar < 1 || ibar > 8) {
    errex("mbafnd abort: wrong ibar input");
    return -3;
  }
  const Bresbk& bb = bresbk;
  const Xspibk& xs = xspibk;
  const int n = ibar == 2 ? 10 : bb.mxbsta(ibar);
  float base, limit, power;
  switch (ibar) {
  case 1: base = 2.0f, limit = 2.8f, power = xs.pow32; break;
  case 2: base = 1.8f, limit = 2.8f, power = xs.pow12; break;
  case 3:
  case 4: base = 2.15f, limit = 2.95f, power = 5; break;
  case 5: base = 2.3f, limit = 3.1f, power = 5; break;
  default: {
    const float a = 0.15f * float(ibar - 5);
    base = 2 + a, limit = 2.8f + a, power = 5;
  }
  }
  if (em > limit) return -3;
  // Above the base mass the resonance share falls off as a power of the mass.
  const float zlim = std::pow(base / em, power - 1);
  if (ranf(0) >= zlim) return -3;
  float prob[12] = {};
  float probs = 0;
  for (int i = 1; i <= n; ++i) {
    const float g = widr(i, kBarCode[ibar - 1], em);
    if (g > cvalbk.cvalu0) {
      const float d = em - bb.embarr(i, ibar);
      prob[i] = float(bb.jspbar(i, ibar) + 1) * g / (d * d + 0.25f * g * g);
      probs += prob[i];
    }
  }
  return choose(prob, n, probs);
}

void hprop(int kmult, int ltype, float emin, float& em, float& gamma) {
  // Family of each string-package code 1..70 (baryon columns above 40).
  static constexpr int fam[71] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                  4, 4, 0, 0, 0, 1, 2, 3, 0, 5, 8, 8, 0, 0, 0, 5, 6, 7,
                                  0, 0, 0, 0, 0, 2, 2, 4, 4, 4, 5, 5, 0, 0, 0, 0, 0, 0,
                                  0, 0, 0, 3, 0, 0, 0, 1, 1, 1, 1, 6, 6, 6, 7, 7, 8};
  const int a = std::abs(ltype);
  if (kmult < -1 || kmult > 11 || a == 0 || a > 70 || fam[a] <= 0) {
    errex("hprop: wrong input");
    return;
  }
  const Bresbk& bb = bresbk;
  if (kmult < 0) {
    em = emin;
    gamma = std::fabs(prtpar.gmprop) * emin;
  } else if (a > 40) {
    em = bb.embarr(kmult, fam[a]);
    gamma = bb.gambar(kmult, fam[a]);
  } else {
    em = bb.emmesr(kmult, fam[a]);
    gamma = bb.gammes(kmult, fam[a]);
  }
  if (em <= 0) errex("hprop: wrong output");
}

} // namespace voran
