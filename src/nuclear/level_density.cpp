#include "nuclear/level_density.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "nuclear/deexcitation_services.hpp"
#include "records/cmshpr.hpp"
#include "records/evapix.hpp"
#include "records/higfis.hpp"
#include "records/nuclev.hpp"

namespace voran {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kSixOverPi2 = 0.6079271018540267;
// (1 - exp(-x)) / x for x below 1e-5, where the quotient loses its digits.
constexpr double kGsmall = 0.9999950000172396;

enum class Entry { ground, single_particle, saddle };

// The digits of the option word.
struct Options {
  int mmode, mpmode, msmode, mumode, mfmode, jfmode, kfmode;
  explicit Options(int word) {
    const int m = std::abs(word);
    mmode = m % 100;
    mpmode = (m % 10000) / 100;
    msmode = (m % 1000000) / 10000;
    mumode = (m % 10000000) / 1000000;
    mfmode = m / 10000000;
    jfmode = mfmode % 10;
    kfmode = (mfmode / 10) % 10;
  }
};

double cube_root(int ia) {
  if (ia <= 400) {
    const double c = evapix.a21o3(ia);
    if (c > 0.0) return c;
  }
  return std::cbrt(static_cast<double>(ia));
}

// Distance of Z or N to the nearest magic number, at most A.
int magic_distance(int jz, int jn) {
  int d = jz + jn;
  for (int k = 1; k <= 8; ++k) {
    const int m = nuclev.magnum(k);
    d = std::min({d, std::abs(jz - m), std::abs(jn - m)});
  }
  return d;
}

// Saddle-point value of a before its own energy dependence (the reduction included), and the
// constants it needs later: the reference parameter a0 and the damping factor gr.
double saddle_value(const Options& o, double u, int jz, int ia, double an, double a0, double& gr) {
  const int iafflg = higfis.iafflg;
  const int j = iafflg % 10;
  double fr = 1.0, zr = -1000.0, dr = 0.0;
  gr = 1.0;
  if (j == 1) {
    if (iafflg < 10) {
      fr = 0.77, zr = 83.0, dr = 3.75;
    } else {
      fr = 1.01, zr = 80.0, dr = 10.0;
    }
  } else if (j >= 2) {
    fr = iafflg > 9 ? 1.04 : 1.05;
    gr = 1.15;
  }

  const double z = jz;
  // Light nuclei: the saddle enhancement grows below Z = 55.
  auto light = [&](double af) { return jz <= 49 ? af + (af - an) * (z - 55.0) / 5.0 : af; };
  double af;
  switch (o.jfmode) {
  case 0:
  case 1:
  case 4:
  case 5: {
    double l;
    if (o.jfmode <= 1) {
      l = jz <= 84 ? 1.08 : jz <= 88 ? 1.04 + 0.01 * (89 - jz) : 1.04;
    } else {
      l = jz <= 82 ? 1.18 : jz <= 86 ? 1.02 + 0.032 * (87 - jz) : 1.02;
    }
    // Fissility factor.
    const double x = z * z / ia;
    const double s1 = x <= 32.3 ? 1.0 + 0.021 * (x - 32.3) * (x - 32.3) : 1.0;
    const double s2 = x <= 30.7 ? 1.0 + 0.01981132075471698 * (x - 30.7) * (x - 30.7) : 1.0;
    af = l * a0 * std::sqrt(s1 / s2);
    if (higfis.lfprdc && o.mfmode % 2 == 0) af = (af - an) * std::exp(-0.00085 * u) + an;
    af = light(af);
    break;
  }
  case 6:
  case 7: {
    double l;
    if (iafflg > 9) {
      l = jz <= 73   ? 1.287 + 0.0194 * (74 - jz)
          : jz <= 78 ? 1.19 + 0.0194 * (79 - jz)
          : jz <= 87 ? 1.008 + 0.020222 * (88 - jz)
                     : 1.008;
    } else {
      l = jz <= 80 ? 1.16 + 0.012 * (80 - jz) : jz <= 85 ? 1.025 + 0.0225 * (86 - jz) : 1.025;
    }
    af = light(l * a0);
    break;
  }
  case 8:
  case 9: af = (jz <= 82 ? 1.19 : jz <= 85 ? 1.03 + 0.04 * (86 - jz) : 1.03) * a0; break;
  default: af = (jz <= 82 ? 1.3 : jz <= 87 ? 1.14 + 0.026667 * (88 - jz) : 1.14) * a0; break;
  }

  // Reduction towards the ground-state value.
  const bool capped = (o.jfmode == 2 || o.jfmode == 3 || o.jfmode >= 8) && jz >= 83;
  if (!capped && z < zr) return an + (af - an) * (fr + (1.0 - fr) * (zr - z) / dr);
  return an + (af - an) * fr;
}

double level_density(Entry entry, double u, int jz, int jn, double acncur, double acninf,
                     const int* mode, double& aogumx, double& aogumn) {
  const int ia = jz + jn;
  if (entry == Entry::ground && (jz < 1 || jn < 1)) {
    const double a = ia / cmshpr.b0evap;
    aogumx = aogumn = a;
    return a;
  }
  if (ia < 1) { // no nucleus
    aogumx = aogumn = 0.0;
    return 0.0;
  }
  const Options o(mode[0]);
  const double a = ia;
  const double isosp = (a - 2.0 * jz) / a;
  const double a13 = cube_root(ia);
  const bool saddle = entry == Entry::saddle;

  double r = 0.0, atilde = 0.0, gamma = 0.0;
  bool edep;
  if (saddle) {
    double gr;
    const double a0 = o.kfmode < 1 ? acncur : acninf;
    const double sv = saddle_value(o, u, jz, ia, acncur, a0, gr);
    if (o.mfmode % 2 == 0) {
      aogumx = aogumn = sv;
      return sv;
    }
    // The saddle value gets an energy dependence of its own.
    r = sv / a;
    atilde = a0 / a;
    const double gamfss = cmshpr.gamfss;
    if (std::fabs(gamfss) < kTiny) {
      gamma = 0.2 / a13;
    } else if (gamfss < 0.0) {
      const double den = -gamfss + higfis.ebfiss;
      gamma = den != 0.0 ? gr / den : 0.0;
    } else {
      gamma = gamfss;
    }
    edep = gamma > kTiny;
  } else {
    edep = std::fabs(cmshpr.gamign) > kTiny;
  }

  // Pairing energy (at the saddle its shifted value), effective excitation, damping.
  double delta = 0.0, ueff = u, g = 1.0;
  auto pairing = [&] {
    const double d = pairng(jz, jn, o.mpmode);
    return saddle ? pai4fs(jz, jn, d) : d;
  };
  if (edep) {
    if (mode[0] >= 1) {
      delta = pairing();
      ueff = u - delta;
    } else if (o.mumode > 0) {
      delta = pairing();
    }
    if (!saddle) {
      const double alp = std::fabs(cmshpr.alpign), bet = cmshpr.betign, pw = cmshpr.powign;
      atilde = std::fabs(pw) > kTiny ? alp + std::pow(a, pw) * bet : alp + a * bet;
      const double gam = cmshpr.gamign;
      gamma = gam > 0.0 ? gam : cmshpr.alpign > 0.0 ? -(atilde / gam) / a13 : -gam / a13;
    }
    const double x = gamma * ueff;
    g = x >= 1e-5 ? (1.0 - std::exp(-x)) / x : kGsmall;
  } else if (!saddle && o.mumode > 0) {
    delta = pairng(jz, jn, o.mpmode);
  }

  if (!saddle) {
    const double standard = (1.0 + cmshpr.y0evap * isosp * isosp) / cmshpr.b0evap;
    auto tabulated = [&] {
      if (ia > 250) return standard;
      const double h = ia <= 240
                           ? cmshpr.aprime(ia)
                           : cmshpr.aprime(240) + (2.5 - 0.1 * cmshpr.aprime(240)) * (ia - 240);
      return (1.0 + cmshpr.y0evap * isosp * isosp) * h / a;
    };
    double pairus = o.mumode != 0 ? delta : -1000.0;
    bool lmssdr = false;
    auto shell = [&] { return shlltr(jz, jn, pairus, o.msmode, lmssdr); };
    const bool heavy = jz > 130 || jn > 200;
    switch (o.mmode) {
    case 2: // Gilbert & Cameron
      if (heavy) {
        r = standard;
      } else if (jz <= 8 || jn <= 8) {
        r = tabulated();
      } else {
        const double s = shell();
        const bool deformed = jz > 98 || jn > 150
                                  ? jz >= 87 && jz <= 121 && jn >= 131 && jn <= 181
                                  : cmshpr.ldefoz(jz) && cmshpr.ldefon(jn) && !lmssdr;
        r = 0.00917 * s + (deformed ? 0.12 : 0.142);
      }
      break;
    case 3: r = tabulated(); break;
    case 4: // Brancazio & Cameron
    case 5: // self-consistent with the Brancazio & Cameron shell term
      if (heavy) {
        r = standard;
      } else if ((o.mmode == 4 || o.msmode <= 10) && (jz <= 8 || jn <= 8)) {
        r = tabulated();
      } else if (o.mmode == 5 && !edep) {
        // Without energy dependence there is no asymptotic parameter to build on.
        r = standard;
      } else {
        const double s = shell();
        const double d = lmssdr ? 0.0 : magic_distance(jz, jn);
        r = o.mmode == 4 ? 0.0091 * (s - 0.23 * d) + 0.143
                         : ((s - 0.23 * d) * gamma + 1.0) * atilde;
      }
      break;
    case 6: // RIPL-2 self-consistent
      if (o.msmode <= 10 && (jz <= 7 || jn <= 7)) {
        r = tabulated();
      } else if (!edep) {
        r = standard;
      } else {
        r = std::max(1.0 + gamma * shell(), 0.05) * atilde;
      }
      break;
    default: r = standard; break;
    }
  }

  double result;
  if (g < 0.999999999999999) {
    aogumx = atilde * a;
    aogumn = r * a;
    result = (g * r + (1.0 - g) * atilde) * a;
  } else {
    result = aogumx = aogumn = r * a;
  }
  if (entry == Entry::single_particle) {
    result *= kSixOverPi2;
    aogumx *= kSixOverPi2;
    aogumn *= kSixOverPi2;
  }
  return result;
}

} // namespace

double geta(double u, int jz, int jn, const int* mode, int /*is*/, double& aogumx, double& aogumn) {
  return level_density(Entry::ground, u, jz, jn, 0.0, 0.0, mode, aogumx, aogumn);
}

double getg(double u, int jz, int jn, const int* mode, int /*is*/, double& aogumx, double& aogumn) {
  return level_density(Entry::single_particle, u, jz, jn, 0.0, 0.0, mode, aogumx, aogumn);
}

double getaf(double u, int jz, int jn, double acncur, double acninf, const int* mode, int /*is*/,
             double& aogumx, double& aogumn) {
  return level_density(Entry::saddle, u, jz, jn, acncur, acninf, mode, aogumx, aogumn);
}

} // namespace voran
