// Sampling of the excitation left to an exciton configuration after the emission of one nucleon.
// The density of U follows the state density of the residual configuration for equally spaced
// single-particle levels; for at most four particles and two holes the finite depth F of the
// Fermi sea is respected by piecewise polynomials (modes 0-6), every other configuration takes
// the infinite-depth form U^(n-2) (mode 7).
#include <cmath>

#include "cascade/exciton.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"

namespace voran {
namespace {

// The sampling context of the last set-up call.
struct Prusmp {
  int icount = 0, nptot = 0, nexm1 = 0;
  double aefrpa = 0, uudiv = 0, uudv2 = 0, uudv3 = 0, uudv4 = 0;
  double uumn2 = 0, uumn3 = 0, uumn4 = 0, uumnr = 0, uumxr = 0;
  double fchlp = 0, edenom = 0, aipr1 = 0, aipr2 = 0, aipr3 = 0, aihlp = 0, aihl2 = 0;
  double aito1 = 0, aito2 = 0, aito3 = 0, aitot = 0, aipro = 0, femax = 1, freje = 1;
  double tveff = 0, uumin = 0, uumax = 0, wtot = 0; // E, U0, U1 and W
};
Prusmp ps;

double ipow(double x, int n) {
  double r = 1;
  for (int k = 0; k < n; ++k) r *= x;
  return r;
}

// Piece fractions w_i / W (0 when the window is empty).
void fractions(double w1, double w2, double w3) {
  const double w = w1 + w2 + w3;
  ps.aitot = ps.wtot = w;
  if (w > 0) {
    ps.aito1 = w1 / w;
    ps.aito2 = w2 / w;
    ps.aito3 = w3 / w;
  } else {
    ps.aito1 = ps.aito2 = ps.aito3 = 0;
  }
}

// Infinite-depth limits (U/E)^(n-1); false when no trial can be made.
bool infinite_depth(double e, double u0, double u1, int n) {
  if (e <= 5e-16 || n < 2) return false;
  ps.nexm1 = n - 1;
  ps.uumnr = ipow(u0 / e, n - 1);
  ps.uumxr = ipow(u1 / e, n - 1);
  return true;
}

} // namespace

void prusmp(int& iflag, int& ntent, int& isampl, double& uurnd, int nhole,
            const rt::FArray<int, rt::Dim{1, 2}>& npart, int nextot, int jemiss, bool& lsprej,
            double /*erncm*/, double /*amnaft*/, double& flammx, double aefref, double tveff,
            double /*ekfcnn*/, double& uumax, double uumin) {
  Prusmp& s = ps;
  const double f = aefref, e = tveff, u0 = uumin;
  const double an = npart(jemiss);
  if (iflag <= 0) {
    // Set-up.
    s.icount = 0;
    s.nptot = npart(1) + npart(2);
    s.aefrpa = f;
    s.tveff = e;
    s.uumin = u0;
    const int np = s.nptot;
    isampl = 7;
    if (nhole <= 2 && np <= 4) {
      lsprej = true;
      if (np == 1 && nhole == 0)
        isampl = 0;
      else if (np == 1 && nhole == 1)
        isampl = 1;
      else if (np == 1 && nhole == 2)
        isampl = 2;
      else if (np == 2 && nhole == 1)
        isampl = 3;
      else if (np == 2 && nhole == 2)
        isampl = f < e ? 4 : 7;
      else if (np == 3 && nhole == 1)
        isampl = 5;
      else if (np == 3 && nhole == 2)
        isampl = 6;
    }
    lsprej = false;
    const double lam = flammx;
    double nt = 0;
    bool overflow_test = true;
    double w1 = 0, w2 = 0, w3 = 0;
    switch (isampl) {
    case 0:
      ntent = 1;
      flammx = 1;
      return;
    case 1: {
      uumax = std::min(f, uumax);
      const double u1 = uumax;
      const double f3 = f * f * f, g = f + u0 - u1;
      const double a = (f3 - g * g * g) / f3;
      s.aipr1 = a;
      s.wtot = a;
      s.aitot = a * lam;
      nt = u1 > e ? std::min(a, 1.0) * lam : a * lam;
      break;
    }
    case 2: {
      uumax = std::min(2 * f, uumax);
      const double u1 = uumax;
      if (e <= f)
        s.edenom = e * e / 2;
      else if (e <= 2 * f)
        s.edenom = (e * e - 2 * (e - f) * (e - f)) / 2;
      else
        s.edenom = f * f;
      s.uumn2 = u0 * u0;
      if (u1 > f) {
        s.uudiv = f;
        s.aipr1 = f * f / 2;
        s.aipr2 = (u1 - f) * (3 * f - u1) / 2;
        if (u0 <= f) {
          s.aihlp = 0;
          w1 = (f * f - u0 * u0) / 2;
          w2 = s.aipr2;
        } else {
          s.aihlp = (u0 - f) * (3 * f - u0) / 2;
          w2 = s.aipr2 - s.aihlp;
        }
      } else {
        s.uudiv = u1;
        s.aipr1 = u1 * u1 / 2;
        s.aipr2 = 0;
        w1 = (u1 * u1 - u0 * u0) / 2;
      }
      s.uudv2 = s.uudiv * s.uudiv;
      fractions(w1, w2, 0);
      s.aitot = s.aitot * lam / s.edenom;
      const double r = (s.aipr1 + s.aipr2) / s.edenom;
      nt = u1 > e ? std::min(r, 1.0) * lam : r * lam;
      break;
    }
    case 3: {
      const double u1 = uumax;
      s.fchlp = an / 4;
      const double c = s.fchlp;
      s.edenom = e <= f ? e * e / 4 : f * (2 * e - f) / 4;
      if (u1 > f) {
        s.uudiv = f;
        s.aipr1 = c * f * f;
        s.aipr2 = 2 * c * f * (u1 - f);
        if (u0 <= f) {
          s.aihlp = 0;
          w1 = s.aipr1 - c * u0 * u0;
          w2 = s.aipr2;
        } else {
          s.aihlp = 2 * c * f * (u0 - f);
          w2 = s.aipr2 - s.aihlp;
        }
      } else {
        s.uudiv = u1;
        s.aipr1 = c * u1 * u1;
        s.aipr2 = 0;
        w1 = s.aipr1 - c * u0 * u0;
      }
      s.uumn2 = u0 * u0;
      fractions(w1, w2, 0);
      const double r = (s.aipr1 + s.aipr2) / s.edenom;
      nt = u1 > e ? std::min(an, r) * lam : r * lam;
      break;
    }
    case 4: {
      lsprej = true;
      const double u1 = uumax;
      if (e <= 2 * f)
        s.femax = e * e * e / (e * e * e - 2 * ipow(e - f, 3));
      else
        s.femax = e * e * e * 0.1666666666666667 / ((e - f) * f * f);
      if (!infinite_depth(e, u0, u1, nextot)) {
        iflag = -2;
        s.aitot = nt = 0;
        overflow_test = false;
        break;
      }
      const double w = s.uumxr - s.uumnr;
      s.wtot = w;
      s.aitot = w * an * lam * s.femax;
      nt = s.uumxr * an * lam * s.femax;
      overflow_test = false;
      break;
    }
    case 5: {
      const double u1 = uumax;
      s.fchlp = an / 36;
      const double c = s.fchlp;
      s.edenom = e <= f ? e * e * e / 36 : (e * e * e - ipow(e - f, 3)) / 36;
      s.uumn3 = u0 * u0 * u0;
      if (u1 > f) {
        s.uudiv = f;
        s.aipr1 = c * f * f * f;
        s.aipr2 = 3 * c * f * u1 * (u1 - f);
        if (u0 <= f) {
          s.aihlp = 0;
          w1 = s.aipr1 - c * s.uumn3;
          w2 = s.aipr2;
        } else {
          s.aihlp = 3 * c * f * u0 * (u0 - f);
          w2 = s.aipr2 - s.aihlp;
        }
      } else {
        s.uudiv = u1;
        s.aipr1 = c * u1 * u1 * u1;
        s.aipr2 = 0;
        w1 = s.aipr1 - c * s.uumn3;
      }
      s.uudv3 = ipow(s.uudiv, 3);
      fractions(w1, w2, 0);
      s.aitot = s.aitot * lam / s.edenom;
      const double r = (s.aipr1 + s.aipr2) / s.edenom;
      nt = u1 > e ? std::min(an, r) * lam : r * lam;
      break;
    }
    case 6: {
      const double u1 = uumax;
      lsprej = true;
      s.fchlp = an / 288;
      const double c = s.fchlp, f4 = ipow(f, 4);
      if (e <= f)
        s.edenom = ipow(e, 4) / 288;
      else if (e <= 2 * f)
        s.edenom = (ipow(e, 4) - 2 * ipow(e - f, 4)) / 288;
      else
        s.edenom = (e * e / 2 - e * f + 0.5833333333333334 * f * f) * f * f / 12;
      s.uumn4 = ipow(u0, 4);
      overflow_test = false;
      if (u1 > 2 * f) {
        s.uudiv = f;
        s.aipr1 = c * f4;
        s.aipr2 = c * (16 * f4 - f4);
        s.aipr3 = 12 * c * f * f * u1 * (u1 - 2 * f);
        if (u0 <= f) {
          s.aihlp = s.aihl2 = 0;
          w1 = s.aipr1 - c * s.uumn4;
          w2 = s.aipr2;
          w3 = s.aipr3;
        } else if (u0 <= 2 * f) {
          s.aihlp = c * (s.uumn4 - f4);
          s.aihl2 = 0;
          w2 = s.aipr2 - s.aihlp;
          w3 = s.aipr3;
        } else {
          s.aihl2 = 12 * c * f * f * u0 * (u0 - 2 * f);
          w3 = s.aipr3 - s.aihl2;
        }
      } else if (u1 > f) {
        s.uudiv = f;
        s.aipr1 = c * f4;
        s.aipr2 = c * (ipow(u1, 4) - f4);
        s.aipr3 = 0;
        if (u0 <= f) {
          s.aihlp = 0;
          w1 = s.aipr1 - c * s.uumn4;
          w2 = s.aipr2;
        } else {
          s.aihlp = c * (s.uumn4 - f4);
          w2 = s.aipr2 - s.aihlp;
        }
      } else {
        s.uudiv = u1;
        lsprej = false;
        overflow_test = true;
        s.aipr1 = c * ipow(u1, 4);
        s.aipr2 = s.aipr3 = 0;
        w1 = s.aipr1 - c * s.uumn4;
      }
      s.uudv4 = ipow(s.uudiv, 4);
      fractions(w1, w2, w3);
      s.aitot = s.aitot * lam / s.edenom;
      nt = (s.aipr1 + s.aipr2 + s.aipr3) * lam / s.edenom;
      break;
    }
    default: {
      // Mode 7, also for two particles and two holes when the sea is deeper than E.
      s.femax = 1;
      if (!infinite_depth(e, u0, uumax, nextot)) {
        iflag = -2;
        s.aitot = nt = 0;
        break;
      }
      const double w = s.uumxr - s.uumnr;
      s.wtot = w;
      s.aitot = w * an * lam;
      nt = std::min(s.uumxr, 1.0) * an * lam;
      break;
    }
    }
    s.aipro = nt;
    s.uumax = uumax;
    if (overflow_test && nt / lam > an * 1.000000000000001) iflag = -1;
    ntent = static_cast<int>(nt);
    if (flrndm() < nt - ntent) ++ntent;
    return;
  }

  // Sampling call.
  ++s.icount;
  if (iflag != s.icount) flabrt("PRUSMP", "ICOUNT!=IFLAG");
  if (isampl == 0) {
    uurnd = s.uumin;
    return;
  }
  const double xi = flrndm();
  const double ff = s.aefrpa, uu0 = s.uumin, w = s.wtot;
  double u = uu0;
  switch (isampl) {
  case 1: {
    const double f3 = ff * ff * ff, g = ff + uu0 - s.uumax;
    const double a = (f3 - g * g * g) / f3;
    u = uu0 + ff * (1 - std::cbrt(1 - xi * a));
    break;
  }
  case 2:
    if (xi < s.aito1) {
      u = std::sqrt(s.uumn2 + (xi / s.aito1) * (s.uudv2 - s.uumn2));
    } else {
      const double r = (xi - s.aito1) * w + s.aihlp;
      u = 2 * s.uudiv - std::sqrt(std::max(s.uudv2 - 2 * r, 0.0));
    }
    break;
  case 3:
    if (xi < s.aito1) {
      u = std::sqrt(xi * w / s.fchlp + s.uumn2);
    } else {
      const double r = (xi - s.aito1) * w + s.aihlp;
      u = s.uudiv + r / (2 * s.fchlp * s.uudiv);
    }
    break;
  case 5:
    if (xi < s.aito1) {
      u = std::pow(s.uumn3 + (xi / s.aito1) * (s.uudv3 - s.uumn3), 0.333333333333333);
    } else {
      const double r = (xi - s.aito1) * w + s.aihlp;
      u = (s.uudiv + std::sqrt(1.333333333333333 * r / (s.fchlp * s.uudiv) + s.uudiv * s.uudiv)) /
          2;
    }
    lsprej = false;
    break;
  case 6: {
    const double f4 = ipow(ff, 4);
    if (xi < s.aito1) {
      u = std::sqrt(std::sqrt(s.uumn4 + (xi / s.aito1) * (s.uudv4 - s.uumn4)));
      lsprej = false;
    } else if (xi < s.aito1 + s.aito2) {
      const double r = (xi - s.aito1) * w + s.aihlp;
      u = std::sqrt(std::sqrt(r / s.fchlp + f4));
      lsprej = true;
      s.freje = 1 - 2 * ipow(1 - ff / u, 3);
    } else {
      const double r = (xi - (s.aito1 + s.aito2)) * w + s.aihl2;
      u = ff + std::sqrt(r / (12 * s.fchlp * ff * ff) + ff * ff);
      lsprej = false;
    }
    break;
  }
  case 4:
  case 7: {
    u = s.tveff * std::pow(s.uumnr + xi * (s.uumxr - s.uumnr), 1.0 / s.nexm1);
    if (isampl == 4) {
      if (u <= ff) {
        lsprej = false;
        s.freje = 1;
      } else if (u <= 2 * ff) {
        lsprej = true;
        s.freje = (u * u - 2 * (u - ff) * (u - ff)) / (u * u);
      } else {
        lsprej = true;
        s.freje = 2 * ff * ff / (u * u);
      }
    }
    break;
  }
  default: break;
  }
  uurnd = u;
  if (lsprej && flrndm() >= s.freje) iflag = -iflag;
}

} // namespace voran
