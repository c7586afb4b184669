// Random choices of a string break: the new flavour and the hadron it forms (with the popcorn
// step between baryon and antibaryon), the light-cone fraction, and the transverse momentum.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/ludat2.hpp"

namespace voran {

namespace {

// Bound on the rejection loops; each accepts with a probability far from zero, so a loop that
// reaches it keeps its last draw.
constexpr int kMaxRejections = 100000;

// Popcorn quantities, recomputed by every call that needs them and kept between calls.
struct PopcornState {
  float par3m = 0, pardm = 0, pars0 = 0, pars1 = 0, pars2 = 0, parsm = 0;
};
PopcornState pop;

int signed_as(int a, int b) { return b >= 0 ? std::abs(a) : -std::abs(a); }

// A uniform number of [0, 1]: 1 itself becomes the largest float r with 1 + r below 2, so that a
// class or mixing threshold drawn as int(threshold + r) stays inside its range.
float below_one(float r) { return r < 1.0f ? r : 0.99999988f; }

} // namespace

void luifld(int ifl1, int ifl2, int ifl3, int& ifl4, int& kf) {
  const auto& par = ludat1.par;
  const auto& kfr = ludat2.kfr;
  const auto& cfr = ludat2.cfr;
  const int ifla = std::abs(ifl1);
  const int iflb = std::abs(ifl2);
  const int iflc = std::abs(ifl3);
  float par1 = par(1), par2 = par(2), par3 = par(3), par4 = 3.0f * par(4);
  if (ifla >= 4 && ifla <= 9 && std::fabs(par(16) - 1.0f) > 0.1f) {
    // Heavy end: flavour parameters scaled with the heavy-flavour exponent.
    const float e = 1.0f / par(16);
    par1 = 2.5f * std::pow(0.4f * par(1), e);
    par2 = std::pow(par(2), e);
    par3 = std::pow(par(3), e);
    par4 = 3.0f * std::pow(par(4), e);
  }
  const float par4m = 1.0f / (3.0f * std::sqrt(par(4)));
  ifl4 = 0;
  kf = 0;
  int iflg = 0, ifli = 0, ifld = 0, ifle = 0;

  int mb = 1;
  if (ifla > 10 || iflc > 10) mb = 2;
  if (ifla <= 9 && iflb == 0 && iflc == 0) {
    if ((1.0f + par1) * rlu(0) < 1.0f) mb = 0;
  }
  if (ifla <= 9 && iflb == 0 && iflc >= 1 && iflc <= 10) mb = 0;

  if ((mb == 1 || ifla > 100) && par(5) > 0.0f) {
    pop.par3m = std::sqrt(par(3));
    pop.pardm = par(7) / (par(7) + pop.par3m * par(6));
    pop.pars0 = par(5) * (2.0f + (1.0f + par2 * pop.par3m * par(7)) * (1.0f + par4m));
    pop.pars1 = par(7) * pop.pars0 / (2.0f * pop.par3m) +
                par(5) * (par(6) * (1.0f + par4m) + par2 * pop.par3m * par(6) * par(7));
    pop.pars2 = 2.0f * par(5) * par(6) * par(7) * (par2 * par(7) + (1.0f + par4m) / pop.par3m);
    pop.parsm = std::max({pop.pars0, pop.pars1, pop.pars2});
    par4 = par4 * (1.0f + pop.parsm) / (1.0f + pop.parsm / (3.0f * par4m));
  }

  if (mb == 0 || ifla > 100) {
    if (mb == 0) {
      // Meson with a quark end: the partner is given or drawn as u : d : s = 1 : 1 : par2.
      if (iflc == 0) ifl4 = signed_as(1 + static_cast<int>((2.0f + par2) * rlu(0)), -ifl1);
      ifld = std::max(ifla, iflc + std::abs(ifl4));
      ifle = std::min(ifla, iflc + std::abs(ifl4));
    } else {
      // Popcorn meson: one quark of the marked diquark goes into the meson with the antiquark
      // of a new pair; the other joins the new quark in a new diquark.
      const int d1 = ifla % 10;
      const int d2 = (ifla - 100) / 10;
      int iflh = 0;
      for (int itry = 0;; ++itry) {
        iflg = d1 + static_cast<int>(rlu(0) + 0.5f) * (d2 - d1);
        iflh = d1 + d2 - iflg;
        bool swapped = false;
        if (iflg == 3 && rlu(0) > pop.pardm) {
          std::swap(iflg, iflh);
          swapped = true;
        }
        if (!swapped && iflh == 3 && rlu(0) < pop.pardm) std::swap(iflg, iflh);
        ifli = 1 + static_cast<int>((2.0f + par2 * pop.par3m * par(7)) * rlu(0));
        const float w = std::max(2.0f, 1.0f + par4m);
        const float r = rlu(0);
        const bool accept = ifli != iflh ? r <= (1.0f + par4m) / w : r <= 2.0f / w;
        if (accept || itry >= kMaxRejections) break;
      }
      ifld = std::max(iflg, ifli);
      ifle = std::min(iflg, ifli);
      const int lo = std::min(iflh, ifli), hi = std::max(iflh, ifli);
      const int code = 10 * lo + hi +
                       9 * std::abs(ifli - iflh) * static_cast<int>(rlu(0) + 1.0f / (1.0f + par4m));
      ifl4 = signed_as(code, -ifl1);
      ludat1.mst(33) = ifli;
    }
    // Meson code: spin class by the heavier flavour, flavour-diagonal mixing.  The generator's
    // numbers are rounded to 4 bytes and can be exactly 1, which must not leave the classes.
    int ksp = static_cast<int>(par(8) + below_one(rlu(0)));
    if (ifld == 3 && ifle != 3) ksp = static_cast<int>(par(9) + below_one(rlu(0)));
    if (ifld >= 4) ksp = static_cast<int>(par(10) + below_one(rlu(0)));
    ksp = std::clamp(ksp, 0, 1);
    if (ifld != ifle) {
      kf = signed_as(kfr(ifld + 8 * ksp) + ifle, (2 * ifld - 7) * (ifl1 + ifl3 + ifl4));
      if (ifla > 100 && ifli > iflg) kf = -kf;
    } else {
      const float rfr = below_one(rlu(0));
      if (ifld <= 3)
        kf = 23 + 10 * ksp + static_cast<int>(rfr + cfr(6 * ksp + 2 * ifld - 1)) +
             static_cast<int>(rfr + cfr(6 * ksp + 2 * ifld));
      else if (ifld == 4)
        kf = 26 + 10 * ksp;
      else
        kf = 78 + ifld + 4 * ksp;
    }
    return;
  }

  // Baryon: flavours, spin-flavour weight, popcorn mark of a new diquark, then the class.
  int iflf = 0, lfr = 0;
  for (int itry = 0;; ++itry) {
    if (ifla <= 9 && iflb == 0 && iflc == 0) {
      mb = 3;
      ifld = ifla;
      for (int jtry = 0;; ++jtry) {
        ifle = 1 + static_cast<int>((2.0f + par2 * par3) * rlu(0));
        iflf = 1 + static_cast<int>((2.0f + par2 * par3) * rlu(0));
        const bool accept = ifle >= iflf ? rlu(0) <= par4 : rlu(0) * par4 <= 1.0f;
        if (accept || jtry >= kMaxRejections) break;
      }
      ifl4 = signed_as(10 * ifle + iflf, ifl1);
    } else if (ifla <= 9 && iflb == 0) {
      ifld = ifla;
      ifle = iflc / 10;
      iflf = iflc % 10;
    } else if (ifla <= 9) {
      ifld = iflb;
      if (iflc == 0) ifl4 = signed_as(1 + static_cast<int>((2.0f + par2) * rlu(0)), ifl1);
      ifle = ifla + static_cast<int>(rlu(0) + 0.5f) * (iflc + std::abs(ifl4) - ifla);
      iflf = ifla + iflc + std::abs(ifl4) - ifle;
    } else {
      if (iflc == 0) ifl4 = signed_as(1 + static_cast<int>((2.0f + par2) * rlu(0)), ifl1);
      ifld = iflc + std::abs(ifl4);
      ifle = ifla / 10;
      iflf = ifla % 10;
    }
    const int t = (2 * (ifle - iflf)) / (1 + std::abs(ifle - iflf));
    lfr = 3 + 2 * t;
    if (ifld != ifle && ifld != iflf) ++lfr;
    float wt = cfr(2 * lfr + 11) + par(11) * cfr(2 * lfr + 12);
    if (mb == 1) {
      if (ifle < iflf) wt /= 3.0f;
      if (iflb != 0) wt *= 0.75f;
    }
    if (mb == 3 && par(5) > 0.0f) {
      float wtdq = pop.pars0;
      if (std::max(ifle, iflf) == 3) wtdq = pop.pars1;
      if (std::min(ifle, iflf) == 3) wtdq = pop.pars2;
      if (ifle < iflf) wtdq /= 3.0f * par4m;
      if ((1.0f + wtdq) * rlu(0) > 1.0f) ifl4 += signed_as(100, ifl1);
      wt = ifle >= iflf ? (1.0f + wtdq) * wt / (1.0f + pop.parsm)
                        : (1.0f + wtdq) * wt / (1.0f + pop.parsm / (3.0f * par4m));
    }
    if (iflb != 0) {
      if (rlu(0) > wt) return; // the baryon asked for is rejected: kf = 0
      break;
    }
    if (iflc == 0) {
      if (rlu(0) > wt && itry < kMaxRejections) continue;
    }
    break;
  }
  iflg = std::max({ifld, ifle, iflf});
  ifli = std::min({ifld, ifle, iflf});
  const int iflh = ifld + ifle + iflf - iflg - ifli;
  const float c1 = cfr(2 * lfr + 11), c2 = cfr(2 * lfr + 12);
  int ksp = 2 + 2 * static_cast<int>(1.0f - c1 + below_one(rlu(0)) * (c1 + par(11) * c2));
  ksp = std::clamp(ksp, 2, 4);
  if (ksp == 2 && iflg > iflh && iflh > ifli) {
    if (ifle > iflf && ifld != iflg)
      ksp = 2 + static_cast<int>(0.75f + rlu(0));
    else if (ifle < iflf && ifld == iflg)
      ksp = 3;
    else if (ifle < iflf && ifld != iflg)
      ksp = 2 + static_cast<int>(0.25f + rlu(0));
  }
  kf = signed_as(kfr(16 * (ksp - 1) + iflg) + kfr(16 * ksp - 8 + iflh) + ifli, ifl1);
}

void luzdis(int ifl1, int ifl3, float pr, float& z) {
  const auto& par = ludat1.par;
  const int mst4 = ludat1.mst(4);
  const int ia = std::abs(ifl1);
  const int ifla = std::max((ia % 100) / 10, ia % 10);

  if (ifla != 0 && (mst4 == 1 || (mst4 == 3 && ifla <= 3))) {
    // Lund symmetric function (1/z) (1-z)^fa exp(-fb/z), fb = b * (transverse mass)^2.
    float fa = par(31), fb = par(32) * pr;
    if (ifl3 != 0) {
      fa = par(35);
      fb = par(36) * pr;
    }
    if (ludat1.mst(32) == 1) {
      fa = par(33);
      fb = par(34) * pr;
    }
    fb = std::max(fb, 1e-10f); // the transverse mass is positive; keeps 1/fb finite
    float zmax;
    if (fa <= 0.01f)
      zmax = std::min(1.0f, fb);
    else if (std::fabs(fa - 1.0f) / fb <= 0.01f)
      zmax = fb / (1.0f + fb) + (1.0f - fa) * fb * fb / ((1.0f + fb) * (1.0f + fb) * (1.0f + fb));
    else
      zmax =
          0.5f * (1.0f + fb - std::sqrt((1.0f - fb) * (1.0f - fb) + 4.0f * fa * fb)) / (1.0f - fa);
    float zdiv = 0.0f;
    if (zmax < 0.1f) zdiv = 2.75f * zmax;
    if (zmax > 0.85f) zdiv = zmax - 0.6f / (fb * fb) + (fa / fb) * std::log((0.01f + fa) / fb);
    for (int itry = 0;; ++itry) {
      z = rlu(0);
      int idiv = 1;
      float fpre = 1.0f;
      if (zmax < 0.1f) {
        if (rlu(0) * (1.0f - std::log(zdiv)) > 1.0f) idiv = 2;
        if (idiv == 1) {
          z = zdiv * z;
        } else {
          z = std::pow(zdiv, z);
          fpre = zdiv / z;
        }
      } else if (zmax > 0.85f) {
        if (rlu(0) * (fb * (1.0f - zdiv) + 1.0f) > 1.0f) idiv = 2;
        if (idiv == 1) {
          if (z <= 0.0f) continue;
          z = zdiv + std::log(z) / fb;
          fpre = std::exp(fb * (z - zdiv));
        } else {
          z = zdiv + z * (1.0f - zdiv);
        }
      }
      if (z <= fb / (50.0f + fb) || z >= 1.0f) continue;
      float fval = (zmax / z) * std::exp(fb * (1.0f / zmax - 1.0f / z));
      if (fa > 0.01f) fval *= std::pow((1.0f - z) / (1.0f - zmax), fa);
      if (rlu(0) * fpre <= fval || itry >= kMaxRejections) return;
    }
  }

  if (ifl1 != 0) {
    // Alternative function with the shape parameter fc of the heaviest flavour.
    float fc = par(40 + ifla);
    if (ludat1.mst(32) == 1) fc = par(49);
    if (ifl3 != 0) fc = par(50);
    z = rlu(0);
    if (fc >= 0.0f && fc <= 1.0f) {
      if (rlu(0) < fc) z = 1.0f - std::pow(z, 1.0f / 3.0f);
    } else if (fc > -1.0f && fc < 0.0f) {
      for (int itry = 0; itry < kMaxRejections; ++itry) {
        const float om = (1.0f - z) * (1.0f - z);
        const float d = om - fc * z;
        if (rlu(0) * d * d <= -4.0f * fc * z * om) break;
        z = rlu(0);
      }
    } else if (fc > 1.0f) {
      z = 1.0f - std::pow(z, 1.0f / fc);
    } else {
      z = std::pow(z, -1.0f / fc);
    }
    return;
  }

  // Two-parameter form z^a (1-z)^b of the parameter pair ifl3.
  const float a = par(2 * ifl3 + 49), b = par(2 * ifl3 + 50);
  for (int itry = 0;; ++itry) {
    z = std::pow(rlu(0), 1.0f / (1.0f + std::max(a, b)));
    if (std::pow(1.0f - z, std::min(a, b)) >= rlu(0) || itry >= kMaxRejections) break;
  }
  if (b > a) z = 1.0f - z;
}

void luptdi(int ifl, float& px, float& py) {
  const auto& par = ludat1.par;
  const int ifla = std::abs(ifl);
  float pt = par(12) * std::sqrt(-std::log(std::max(1e-10f, rlu(0))));
  if (ludat1.mst(32) == 1) pt *= par(13);
  if (ifla >= 4 && ifla <= 9 && std::fabs(par(16) - 1.0f) > 0.1f)
    pt *= std::sqrt(par(16));
  else if (ifla == 93)
    pt = ludat1.mst(11) == 1 ? par(14) * pt : 0.0f;
  else if (ifla == 94)
    pt = par(15) * pt / par(12);
  const float phi = par(72) * rlu(0);
  px = pt * std::cos(phi);
  py = pt * std::sin(phi);
}

} // namespace voran
