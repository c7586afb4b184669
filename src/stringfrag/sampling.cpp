// Kinematics of one string break: the transverse momentum of the new flavour pair and the
// light-cone fraction that the new hadron takes (Lund symmetric or parametrised function).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Trials of a rejection loop before it gives up.
constexpr int kMaxTrials = 1000000;

int heavy_index(int kfl) {
  const int a = std::abs(kfl);
  return a <= 9 ? a : (a / 1000) % 10;
}

void endless(double& z) {
  pyerrm(14, "(PYZDIS:) caught in infinite loop");
  z = 0.5;
}

} // namespace

void pyptdi(int kfl, double& px, double& py) {
  const auto& parj = pydat1.parj;
  const auto& mstj = pydat1.mstj;
  double pt = parj(21) * std::sqrt(-std::log(std::max(1e-10, pyr(0))));
  if (parj(23) > pyr(0)) pt *= parj(24);
  if (mstj(91) == 1) pt *= parj(22);
  if (kfl == 0 && mstj(13) <= 0) pt = 0;
  const double phi = pydat1.paru(2) * pyr(0);
  px = pt * std::cos(phi);
  py = pt * std::sin(phi);
}

void pyzdis(int kfl1, int kfl2, double pr, double& z) {
  const auto& parj = pydat1.parj;
  const auto& mstj = pydat1.mstj;
  const auto& parf = pydat2.parf;
  const auto& pmas = pydat2.pmas;
  const int kfla = std::abs(kfl1);
  const int kflb = std::abs(kfl2);
  const int kflh = heavy_index(kfl1);
  const bool lund = mstj(11) == 1 || (mstj(11) == 3 && kflh <= 3) || mstj(11) >= 4;

  if (!lund) {
    double fc = parj(50 + std::max(1, kflh));
    if (mstj(91) == 1) fc = parj(59);
    if (fc >= 0 && fc <= 1) {
      z = pyr(0);
      if (fc > pyr(0)) z = 1 - std::cbrt(z);
      return;
    }
    if (fc > -1 && fc < 0) {
      for (int trial = 0; trial < kMaxTrials; ++trial) {
        z = pyr(0);
        const double q = (1 - z) * (1 - z) - fc * z;
        if (pyr(0) * q * q <= -4 * fc * z * (1 - z) * (1 - z)) return;
      }
      return endless(z);
    }
    z = pyr(0);
    if (fc > 1)
      z = 1 - std::pow(z, 1 / fc);
    else
      z = std::pow(z, -1 / fc);
    return;
  }

  // Lund symmetric function.
  const bool gluon_set = mstj(91) == 1;
  double fa = gluon_set ? parj(43) : parj(41);
  if (kflb >= 10) fa += parj(45);
  const double fbb = gluon_set ? parj(44) : parj(42);
  if (fbb <= 0)
    pyerrm(29, gluon_set ? "(PYZDIS:) PARJ(44) must be positive"
                         : "(PYZDIS:) PARJ(42) must be positive");
  if (!(pr > 0)) pyerrm(29, "(PYZDIS:) transverse mass squared PR must be positive");
  const double fb = fbb * pr;
  double fc = 1;
  if (kfla >= 10) fc -= parj(45);
  if (kflb >= 10) fc += parj(45);
  if (mstj(11) >= 4 && kflh >= 4 && kflh <= 5) {
    const double fred = mstj(11) == 5 && kflh == 5 ? parj(47) : parj(46);
    fc += fred * fbb * parf(100 + kflh) * parf(100 + kflh);
  } else if (mstj(11) >= 4 && kflh >= 6 && kflh <= 8) {
    const double fred = mstj(11) == 5 ? parj(48) : parj(46);
    fc += fred * fbb * pmas(kflh, 1) * pmas(kflh, 1);
  }
  const int mc = std::abs(fc - 1) > 0.01 ? 2 : 1;

  // Maximum of the function and its form.
  int ma = 0;
  double zmax = 0;
  if (fa < 0.02) {
    ma = 1;
    zmax = 1;
    if (fc > fb) zmax = fb / fc;
  } else if (std::abs(fc - fa) < 0.01) {
    ma = 2;
    zmax = fb / (fb + fc);
  } else {
    ma = 3;
    zmax = 0.5 * (fb + fc - std::sqrt((fb - fc) * (fb - fc) + 4 * fa * fb)) / (fc - fa);
    if (zmax > 0.9999 && fb > 100) zmax = std::min(zmax, 1 - fa / fb);
  }

  // Envelope matched to where the peak lies.
  int mmax = 2;
  double zdiv = 0, zdivc = 0, fint = 0;
  if (zmax < 0.1) {
    mmax = 1;
    zdiv = 2.75 * zmax;
    if (mc == 1) {
      fint = 1 - std::log(zdiv);
    } else {
      zdivc = std::pow(zdiv, 1 - fc);
      fint = 1 + (1 - 1 / zdivc) / (fc - 1);
    }
  } else if (zmax > 0.85 && fb > 1) {
    mmax = 3;
    const double fscb = std::sqrt(4 + (fc / fb) * (fc / fb));
    zdiv = fscb - 1 / zmax - (fc / fb) * std::log(zmax * 0.5 * (fscb + fc / fb));
    if (ma >= 2) zdiv += (fa / fb) * std::log(1 - zmax);
    zdiv = std::min(zmax, std::max(0.0, zdiv));
    fint = 1 + fb * (1 - zdiv);
  }

  for (int trial = 0; trial < kMaxTrials; ++trial) {
    z = pyr(0);
    double fpre = 1;
    if (mmax == 1) {
      if (fint * pyr(0) <= 1) {
        z = zdiv * z;
      } else if (mc == 1) {
        z = std::pow(zdiv, z);
        fpre = zdiv / z;
      } else {
        z = std::pow(zdivc + (1 - zdivc) * z, 1 / (1 - fc));
        fpre = std::pow(zdiv / z, fc);
      }
    } else if (mmax == 3) {
      if (fint * pyr(0) <= 1) {
        z = zdiv + std::log(z) / fb;
        fpre = std::exp(fb * (z - zdiv));
      } else {
        z = zdiv + z * (1 - zdiv);
      }
    }
    if (z <= 0 || z >= 1) continue;
    double fexp = fc * std::log(zmax / z) + fb * (1 / zmax - 1 / z);
    if (ma >= 2) fexp += fa * std::log((1 - z) / (1 - zmax));
    const double fval = std::exp(std::clamp(fexp, -50.0, 50.0));
    if (fpre * pyr(0) <= fval) return;
  }
  endless(z);
}

} // namespace voran
