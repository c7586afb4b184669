// Kinematics of a trial hard scattering: momentum fractions distributed as dx/x within the
// limits of the caller, the scattering variable v = t/s from a density that follows the poles of
// the process's matrix element, accepted against the reduced matrix element with a fixed
// maximum; then pT and the rapidities of the outgoing partons, and the observed limits.
#include <cmath>

#include "photohadron/hard.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pockin.hpp"
#include "records/podebg.hpp"
#include "records/pohlim.hpp"
#include "records/poinou.hpp"
#include "records/popcms.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Largest trial weight of each process -1..16.
constexpr double kRm[18] = {3.31, 0.0, 7.6,   0.65,  4.0,   0.65,  0.89, 0.45, 0.89,
                            0.89, 0.0, 4.776, 0.615, 4.776, 0.615, 1.0,  0.0,  1.0};
double rm_of(int m) { return kRm[m + 1]; }

// Every sampling loop accepts with a positive probability; these bounds only stop a run whose
// limits leave (almost) no phase space.
constexpr long kMaxFractionTrials = 10000000;
constexpr long kMaxTrials = 10000000;

void set_w(Pockin& k) {
  const double d = 1.0 - k.axx;
  k.w = d > 1e-30 ? std::sqrt(d) : 1e-15;
  k.w1 = k.axx / (1.0 + k.w);
}

[[noreturn]] void stop(const char* msg, int m) {
  if (poinou.lpri > 4) rt::write(poinou.lo, "(/,1X,A,I4)", msg, m);
  wkt_abort();
}

void widen(double& lo, double& hi, double x) {
  if (std::isnan(x)) return;
  if (std::isnan(lo) || x < lo) lo = x;
  if (std::isnan(hi) || x > hi) hi = x;
}

} // namespace

void wkt_harx12() {
  auto& k = pockin;
  if (k.z1max + k.z2max < k.alnh)
    stop("WKT_HARX12:ERROR: no momentum fractions with x1*x2 above AH (MSPR)", k.mspr);
  double z1 = 0.0, z2 = 0.0;
  long n = 0;
  do {
    if (++n > kMaxFractionTrials)
      stop("WKT_HARX12:ERROR: no momentum fractions found in 10**7 trials (MSPR)", k.mspr);
    z1 = k.z1max - dt_rndm(z1) * k.z1dif;
    z2 = k.z2max - dt_rndm(z2) * k.z2dif;
  } while (z1 + z2 < k.alnh);
  k.x1 = std::exp(z1);
  k.x2 = std::exp(z2);
  k.axx = k.ah / (k.x1 * k.x2);
  set_w(k);
}

void wkt_hardx1() {
  auto& k = pockin;
  double z1 = 0.0;
  z1 = k.z1max - dt_rndm(z1) * k.z1dif;
  k.x1 = std::exp(z1);
  k.x2 = 1.0;
  k.axx = k.ah / k.x1;
  set_w(k);
}

void wkt_harkin(int& irej) {
  auto& k = pockin;
  irej = 0;
  const int m = k.mspr;
  if (m < -1 || m > 16 || m == 0 || m == 9 || m == 15)
    stop("WKT_HARKIN:ERROR:unsupported process (MSPR)", m);
  const double rm = rm_of(m);
  const bool talk = poinou.lpri > 4;
  double r = 0.0, rho = 0.0, acc = 0.0;
  bool exchange = false;
  if (m == 14 || m == 16) {
    k.x1 = 1.0;
    k.x2 = 1.0;
    k.axx = k.ah;
    set_w(k);
  }

  // Sampling forms of y = -v or -u from the number rho.
  const auto hemisphere_pole = [&] { return k.w1 / (2.0 * (rho * k.w + k.w1)); };
  const auto full_pole = [&] { return k.axx / (2.0 * (2.0 * rho * k.w + k.w1)); };
  const auto hemisphere_log = [&] { return std::exp(rho * std::log(k.w1) - 0.6931472); };

  for (long n = 1;; ++n) {
    if (n > kMaxTrials) stop("WKT_HARKIN:ERROR: no trial accepted in 10**7 (MSPR)", m);
    if (m >= -1 && m <= 8)
      wkt_harx12();
    else if (m >= 10 && m <= 13)
      wkt_hardx1();
    rho = dt_rndm(rho);
    const double w = k.w, axx = k.axx;
    double y = 0.0;
    switch (m) {
    case 1:
      y = hemisphere_pole();
      k.v = -y;
      k.u = y - 1.0;
      r = (1.0 + w) * (9.0 / 4.0) * (k.v * k.v * (3.0 - k.v * k.u - k.v / (k.u * k.u)) - k.u);
      exchange = true;
      break;
    case 2:
    case 4:
      y = hemisphere_log();
      k.u = y - 1.0;
      k.v = -y;
      r = (k.u * k.u + k.v * k.v) * ((16.0 / 27.0) / k.u - (4.0 / 3.0) * k.v) *
          (std::log(k.w1) / w) * axx;
      exchange = true;
      break;
    case 3:
      y = hemisphere_pole();
      k.v = -y;
      k.u = y - 1.0;
      r = (1.0 + w) * (k.u * k.u + 1.0) * (1.0 - (4.0 / 9.0) * k.v * k.v / k.u);
      break;
    case 5:
      y = full_pole();
      k.v = -y;
      k.u = y - 1.0;
      r = (4.0 / 9.0) * (k.u * k.u + 1.0 + (k.u * k.u + k.v * k.v) * k.v * k.v) -
          (8.0 / 27.0) * k.u * k.u * k.v;
      break;
    case 6:
      k.v = rho * w - (1.0 + w) / 2.0;
      k.u = -1.0 - k.v;
      r = (4.0 / 9.0) * (k.u * k.u + k.v * k.v) * axx;
      break;
    case 7:
      y = hemisphere_pole();
      k.v = -y;
      k.u = y - 1.0;
      r = (1.0 + w) *
          ((2.0 / 9.0) * (k.u * k.u + 1.0 + (k.v * k.v + 1.0) * k.v * k.v / (k.u * k.u)) -
           (4.0 / 27.0) * k.v / k.u);
      exchange = true;
      break;
    case 8:
      y = full_pole();
      k.v = -y;
      k.u = y - 1.0;
      r = (4.0 / 9.0) * (k.u * k.u + 1.0);
      break;
    case -1:
      y = hemisphere_log();
      k.u = y - 1.0;
      k.v = -y;
      r = (k.v * k.v + 1.0) * (k.v / (k.u * k.u) - 4.0 / 9.0) * (std::log(k.w1) / w) * axx;
      break;
    case 10:
    case 12: {
      const double wl = std::log(axx / ((1.0 + w) * (1.0 + w)));
      y = ((1.0 + w) / 2.0) * std::exp(rho * wl);
      if (m == 10) {
        k.u = -y;
        k.v = -1.0 - k.u;
        r = -(k.u * k.u + 1.0) * (8.0 / 3.0) * wl * axx;
      } else {
        k.v = -y;
        k.u = -1.0 - k.v;
        r = -(k.v * k.v + 1.0) * (8.0 / 3.0) * wl * axx;
      }
      break;
    }
    case 11:
      y = hemisphere_log();
      k.u = -y;
      k.v = y - 1.0;
      r = ((k.u * k.u + k.v * k.v) / k.v) * std::log(k.w1) * axx;
      exchange = true;
      break;
    case 13:
      y = hemisphere_log();
      k.v = -y;
      k.u = y - 1.0;
      r = ((k.u * k.u + k.v * k.v) / k.u) * std::log(k.w1) * axx;
      exchange = true;
      break;
    default: // 14, 16
      y = hemisphere_log();
      k.v = -y;
      k.u = y - 1.0;
      r = -(k.u * k.u + k.v * k.v) / k.u;
      exchange = true;
      break;
    }
    if (std::isnan(r)) stop("WKT_HARKIN:ERROR: trial weight not a number (MSPR)", m);
    const double trial = (m >= -1 && m <= 8) ? r * w : r;
    if (m == 14 || m == 16) {
      if (talk && trial > rm) rt::write(poinou.lo, "(1X,A,I4)", "WKT_HARKIN:weight error", m);
      if (dt_rndm(acc) <= r) break;
    } else {
      if (talk && trial > rm) rt::write(poinou.lo, "(1X,A,I4)", "WKT_HARKIN:weight error", m);
      if (trial >= dt_rndm(acc) * rm) break;
    }
  }
  if (exchange && dt_rndm(acc) <= 0.5) k.v = k.u;
  if (m == 10 || m == 11) {
    k.x2 = k.x1;
    k.x1 = 1.0;
  }

  // Bounds that keep both invariants away from zero.
  constexpr double kLo = -0.99999999999999, kHi = -1e-14;
  if (std::isnan(k.v) || k.v > kHi) {
    k.v = kHi;
    k.u = kLo;
  } else if (k.v < kLo) {
    k.v = kLo;
    k.u = kHi;
  } else {
    k.u = -1.0 - k.v;
    if (std::isnan(k.u) || k.u > kHi) k.u = kHi;
    if (k.u < kLo) k.u = kLo;
  }

  k.pt = popcms.ecmp * std::sqrt(k.u * k.v * k.x1 * k.x2);
  if (std::isnan(k.pt)) stop("WKT_HARKIN:ERROR: PT not a number (MSPR)", m);
  k.etac = 0.5 * std::log(k.u * k.x1 / (k.v * k.x2));
  k.etad = 0.5 * std::log(k.v * k.x1 / (k.u * k.x2));

  const int mm = m == -1 ? 3 : m;
  if (mm >= 1 && mm <= 15) {
    auto& l = pohlim;
    widen(l.etami(1, mm), l.etama(1, mm), k.etac);
    widen(l.etami(2, mm), l.etama(2, mm), k.etad);
    widen(l.xxmi(1, mm), l.xxma(1, mm), k.x1);
    widen(l.xxmi(2, mm), l.xxma(2, mm), k.x2);
  }
  if (poinou.lpri > 4 && podebg.ideb(81) >= 25) {
    rt::write(poinou.lo, "(1X,A)", "WKT_HARKIN: V,PT,ETAC,ETAD,X1,X2");
    rt::write(poinou.lo, "(1X,6E12.4)", k.v, k.pt, k.etac, k.etad, k.x1, k.x2);
  }
}

} // namespace voran
