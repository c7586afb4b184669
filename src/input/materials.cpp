#include "input/materials.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/strings.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/qvzmat.hpp"
#include "records/rrcoun.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kGiven = 5e-16; // a value counts as given above this
constexpr int kMaxRescaledGroup = 35;

// Values kept between the calls of the three readers.
struct MatSaved {
  int mmat = 0;              // material being defined
  int imat = 0;              // loop index
  int istrt = 0, iend = 0;   // first and last character of the name in SDUM
  rt::FixedString<8> mathlp; // the name, left-justified
  double amat = 0;           // a real read from SDUM
};
MatSaved sv;

template <typename... A>
void both_units(std::string_view fmt, const A&... a) {
  rt::write(lunout, fmt, a...);
  rt::write(lunerr, fmt, a...);
}

// The card's name: SDUM without its leading blanks, padded to eight characters.
rt::FixedString<8> card_name(const rt::FixedString<8>& s8) {
  sv.istrt = std::min(lfnbln(s8.view()), 8);
  sv.iend = std::max(lnnbln(s8.view()), sv.istrt);
  return rt::FixedString<8>(s8.sub(sv.istrt, sv.iend));
}

// A new material takes the next slot; the table holds mxxmdf materials.
int next_material(const rt::FixedString<8>& s8) {
  if (qvzmat.nmat >= dimpar::mxxmdf) {
    both_units("(/,2X,'!!!! MATERIAL card ',A8,': more than ',I4,' materials requested,',"
               "' the material table is full !!!!')",
               s8, dimpar::mxxmdf);
    flabrt("MATCRD", "TOO MANY MATERIALS (MXXMDF)");
  }
  return ++qvzmat.nmat;
}

// Largest density of a material (g/cm3), far beyond any matter made of atoms: the stopping
// powers take the density effect from the plasma energy, which grows with the square root of
// the density; near 1e10 g/cm3 it reaches the electrons' energies, the restricted stopping
// power of the shower tables turns negative and their integration divides by zero.
constexpr double kLargestDensity = 1e6;

// The density-effect parameters of a STERNHEI card. With X = log10(beta gamma) the density
// effect is delta0 10^(2 (X - X0)) below X0, 2 ln10 X - C + a (X1 - X)^m from X0 to X1 and
// 2 ln10 X - C above X1. The effect is a continuous function of the velocity: the branches meet
// at X1 by construction and, for parameters of one set, at X0 as well (a is fitted to make them
// meet; the published sets agree there within a few hundredths, 0.03 for copper). A set whose
// middle branch lands far from delta0
// at X0 is not a density effect: a delta of tens (X1 raised from 2.8 to 8 for water gives 110)
// exceeds the Bethe logarithm, the stopping power turns into a gain and the range and step
// tables divide by it. The values are checked before the power is taken: X0 < X1 within the
// span of X that the tables reach, a and m positive with m up to 10 (the published sets have m
// below 6) so that the power stays finite, C and delta0 not negative.
constexpr double kToLn10 = 4.605170185988092; // 2 ln 10
constexpr double kLargestX = 20;              // |X0|, |X1|: beta gamma of 1e-20 .. 1e20
constexpr double kLargestExponent = 10;       // m
constexpr double kLargestFactor = 1e3;        // a and C
// delta0 is the density effect of a conductor's free electrons at X0, a small correction: the
// published sets have at most 0.14. With the branches meeting at X0 it bounds the density
// effect below X1; a set that meets there at 100 makes the stopping power a gain all the same.
constexpr double kLargestDelta0 = 1;
constexpr double kContinuity = 0.5; // largest jump of delta at X0
// The density effect is never negative; the stopping-power set-up stops below -0.1.
constexpr double kLowestDelta = -0.1;
constexpr int kScanPoints = 200; // points of the scan of the middle branch

void density_effect_fault(const double* what, int m, std::string_view why) {
  both_units("(/,2X,'!!!! STERNHEI card for material ',I4,' (',A,'): C = WHAT(1) =',1P,E11.4,"
             "', X0 = WHAT(2) =',E11.4,', X1 = WHAT(3) =',E11.4,', a = WHAT(4) =',E11.4,"
             "', m = WHAT(5) =',E11.4,', delta0 = WHAT(6) =',E11.4,' !!!!')",
             m, chqvzm.matnam(m).trimmed(), what[0], what[1], what[2], what[3], what[4], what[5]);
  both_units("(2X,'!!!! ',A,' !!!!')", why);
  flabrt("STRNCR", "STERNHEI PARAMETERS ARE NO DENSITY EFFECT");
}

void check_density_effect(const double* what, int m) {
  const double c = what[0], x0 = what[1], x1 = what[2], a = what[3], sk = what[4], d0 = what[5];
  char buf[400];
  for (int k = 0; k < 6; ++k)
    if (!std::isfinite(what[k]))
      density_effect_fault(what, m, "every WHAT must be a finite number");
  if (!(c <= kLargestFactor))
    density_effect_fault(what, m, "C = WHAT(1) must lie within 0 .. 1000");
  if (std::fabs(x0) > kLargestX || std::fabs(x1) > kLargestX || !(x1 > x0))
    density_effect_fault(what, m,
                         "X0 = WHAT(2) and X1 = WHAT(3) must lie within -20 .. 20, with X0 < X1");
  if (!(a > 0 && a <= kLargestFactor))
    density_effect_fault(what, m, "a = WHAT(4) must lie above 0, up to 1000");
  if (!(sk > 0 && sk <= kLargestExponent))
    density_effect_fault(what, m, "m = WHAT(5) must lie above 0, up to 10");
  if (!(d0 >= 0 && d0 <= kLargestDelta0))
    density_effect_fault(what, m, "delta0 = WHAT(6) must lie within 0 .. 1");
  const double middle = kToLn10 * x0 - c + a * std::pow(x1 - x0, sk);
  if (std::fabs(middle - d0) <= kContinuity) {
    // Between X0 and X1, and at X1 where the high-energy form takes over.
    for (int k = 0; k <= kScanPoints; ++k) {
      const double x = k == kScanPoints ? x1 : x0 + (x1 - x0) * k / kScanPoints;
      const double delta = kToLn10 * x - c + a * std::pow(std::max(x1 - x, 0.0), sk);
      if (delta >= kLowestDelta) continue;
      std::snprintf(buf, sizeof buf,
                    "the density effect is %.4g at X = %.4f, between X0 and X1: it is never "
                    "negative (C = WHAT(1) too large for X1 = WHAT(3), or a = WHAT(4) too small)",
                    delta, x);
      density_effect_fault(what, m, buf);
    }
    return;
  }
  // The X1 with which the middle branch meets delta0 at X0, the other values kept.
  const double rest = (d0 - kToLn10 * x0 + c) / a;
  std::snprintf(buf, sizeof buf,
                "at X0 the middle branch gives delta = %.4g, delta0 = WHAT(6) gives %.4g: the "
                "density effect must be continuous there within %.1f",
                middle, d0, kContinuity);
  std::string why = buf;
  if (rest > 0) {
    std::snprintf(buf, sizeof buf, "; with the other values X1 = WHAT(3) = %.4f makes it so",
                  x0 + std::pow(rest, 1 / sk));
    why += buf;
  }
  density_effect_fault(what, m, why);
}

// Largest mean excitation energy of a MAT-PROP card (eV). That of the heaviest elements is
// about 1e3 eV and no electron of any atom is bound by more than 1.5e5 eV (the K shell of
// Z = 100), so no material comes near 1e6 eV. Beyond it the shower's ionisation tables take
// powers and exponentials of I that leave the double range before the stopping-power check of
// START, which names the largest I a material takes, could speak.
constexpr double kLargestExcitation = 1e6;

// Largest density factor of the density effect (MAT-PROP WHAT(2)). The factor scales the electron
// density that sets the plasma energy, 28.816 sqrt(rho f Z/A) eV: about 87 eV at f = 1 in the
// densest element (osmium, 22.59 g/cm3, Z/A = 0.40). The density effect treats the electrons as a
// plasma well below the electron's rest energy; with f = 1e7 that plasma energy is 0.28 MeV,
// about half of it. Much beyond (f of some 1e8 in lead or osmium) the electrons' stopping power
// of the shower tables turns negative at low energy and the set-up divides by it. A gas
// compressed to the density of a solid, the largest change a real material sees, needs some 1e3.
constexpr double kLargestDensityFactor = 1e7;

constexpr std::string_view kRedefineFormat =
    "(/,2X,'!!!! Attempt to redefine material ',I4,' ignored !!!!',/)";

} // namespace

void matcrd(const double* what, std::string_view sdum) {
  const rt::FixedString<8> s8(sdum);
  optcrd::check_magnitude(what, 3, kLargestDensity, "MATERIAL", "MATCRD");
  sv.mathlp = card_name(s8);

  // The slot of the card.
  sv.mmat = rt::nint(what[3]);
  if (sv.mmat == 1 || sv.mmat == 2) {
    rt::write(lunout, kRedefineFormat, sv.mmat);
    return;
  }
  if (sv.mmat > qvzmat.nmat) {
    next_material(s8);
    if (sv.mmat > qvzmat.nmat) {
      both_units("(/,2X,'!!!! Input material ',A8,' number changed from ',I6,' to ',I6,' !!!!')",
                 s8, sv.mmat, qvzmat.nmat);
      flabrt(" MATCRD", "NON SEQUENTIAL MATERIAL NUMBER");
    }
  } else if (sv.mmat <= 0) {
    if (!global.lnminp) {
      sv.mmat = next_material(s8);
    } else {
      int found = 0;
      for (sv.imat = 1; sv.imat <= qvzmat.nmat; ++sv.imat) {
        if (chqvzm.matnam(sv.imat) == sv.mathlp) {
          found = sv.imat;
          break;
        }
      }
      if (found >= 1 && found <= 2) {
        rt::write(lunout, kRedefineFormat, found);
        return;
      }
      if (found > 2) {
        sv.mmat = found;
        rt::write(lunout, "(/,2X,'!!!! Material n. ',I4,' name ',A8,' redefined !!!!',/)", found,
                  sv.mathlp);
        if (what[2] > 0.01 && dpdxcm.gaspfl(found) > kGiven) {
          dpdxcm.gaspfl(found) = 0;
          rt::write(lunout,
                    "(/,2X,'!!!! Gas pressure for material n. ',I4,' name ',A8,"
                    "' reset to no gas !!!!',/)",
                    found, sv.mathlp);
        }
      } else {
        sv.mmat = next_material(s8);
      }
    }
  }
  const int m = sv.mmat;

  // Atomic number: a whole number from 0 (a compound or a placeholder) to 100.  A negative one
  // would reach the logarithms and powers of Z at START.
  const int iz = rt::nint(what[0]);
  if (std::fabs(what[0] - iz) > kGiven || iz < 0 || iz > 100) {
    both_units("(/,2X,'!!!! A fractional or nonsense atomic number ',F8.2,"
               "' has been input for material # ',I6,' !!!!',/,"
               "2X,'!!!! WHAT(1) of MATERIAL ',A8,' is the atomic number Z, a whole number "
               "from 0 (a compound) to 100 !!!!')",
               what[0], m, sv.mathlp);
    flabrt("MATCRD", iz < 0 || iz > 100 ? "ATOMIC NUMBER OUTSIDE 0..100" : "FRACTIONAL Z MATERIAL");
  }

  // An atomic weight too small for Z is taken from the isotopic composition at START.
  qvzmat.amss(m) = what[1];
  if (iz > 0 && 1.8 * (what[0] - 1) > what[1]) qvzmat.amss(m) = 0;

  // Gas pressure, from the slot's previous definition (compared with SDUM as it stands).
  const bool same_name = chqvzm.matnam(m) == s8;
  const bool blank_old = lnnbln(chqvzm.matnam(m).view()) == 0;
  const double old_rho = qvzmat.rho(m);
  const int old_iz = rt::nint(qvzmat.ztar(m));
  double& gas = dpdxcm.gaspfl(m);
  if (what[2] <= 0.01 && (gas <= kGiven || (!same_name && !blank_old))) {
    gas = 1; // a gas at one atmosphere
  } else if (gas > kGiven) {
    if ((same_name || blank_old) && old_iz == iz) {
      if (same_name) {
        // The pressure follows the density, up to three times the previous one.
        if (old_rho > 0 && what[2] < 3 * old_rho) {
          gas *= what[2] / old_rho;
        } else {
          gas = 0;
        }
      }
    } else {
      gas = 0;
    }
  }

  qvzmat.ztar(m) = what[0];
  qvzmat.rho(m) = what[2];
  qvzmat.x0rad(m) = 0;

  // Alternate material of the stopping powers.
  const int ia = rt::nint(what[4]);
  if (std::fabs(what[4] - ia) > kGiven || ia > dimpar::mxxmdf) {
    both_units("(/,2X,'!!!! A fractional or nonsense alternate material ',F8.2,"
               "' number has been input for material # ',I6,' !!!!')",
               what[4], m);
    flabrt("MATCRD", "FRACTIONAL ALTERNATE MATERIAL");
  }
  if (ia > 2) {
    dpdxcm.maltmt(m) = ia;
  } else if (ia < 0) {
    dpdxcm.maltmt(m) = 0;
  }

  chqvzm.matnam(m) = sv.mathlp;
  qvzmat.mssnum(m) = rt::nint(std::fabs(what[5]));

  // Names shared by several materials: the lowest number answers to the name.
  if (global.lnminp) {
    for (sv.imat = 1; sv.imat <= qvzmat.nmat; ++sv.imat) {
      if (sv.imat == m || !(chqvzm.matnam(sv.imat) == sv.mathlp)) continue;
      both_units("(/,2X,'!!!! Materials n. ',I4,'(',A8,') and n. ',I4,'(',A8,"
                 "') share the same name, n. ',I4,' will be used for',"
                 "' all name based inputs !!!!',/)",
                 sv.imat, chqvzm.matnam(sv.imat), m, chqvzm.matnam(m), std::min(sv.imat, m));
    }
  }
}

void mtpcrd(const double* what_in, std::string_view sdum) {
  double what[6];
  std::copy_n(what_in, 6, what);
  const rt::FixedString<8> s8(sdum);

  // Range of materials, with its defaults.
  if (rt::nint(what[3]) < 1) what[3] = 3;
  if (rt::nint(what[4]) < 1) what[4] = what[3];
  if (rt::nint(what[5]) < 1) what[5] = 1;
  const int first = optcrd::range_index(what[3]);
  const int last = optcrd::range_index(what[4]);
  const int step = optcrd::range_index(what[5]);
  if (first > last) return;
  const int top = first + ((last - first) / step) * step;
  if (top > dimpar::mxxmdf) {
    both_units("(/,2X,'!!!! MAT-PROP card: material ',I8,' is beyond the ',I4,"
               "' materials of the material table !!!!')",
               top, dimpar::mxxmdf);
    flabrt("MTPCRD", "MATERIAL BEYOND MXXMDF");
  }

  enum class Kind { Userdire, Lowntemp, DpaEner, General };
  const Kind kind = s8 == "USERDIRE"   ? Kind::Userdire
                    : s8 == "LOWNTEMP" ? Kind::Lowntemp
                    : s8 == "DPA-ENER" ? Kind::DpaEner
                                       : Kind::General;

  // Which settings the card gives, then negative values replaced by their defaults (once,
  // before the range is visited).
  bool give1 = false, give2 = false, give3 = false;
  switch (kind) {
  case Kind::Userdire: break;
  case Kind::Lowntemp:
    give1 = std::fabs(what[0]) > kGiven;
    give2 = rt::nint(what[1]) != 0;
    give3 = std::fabs(what[2]) > kGiven;
    if (give1 && what[0] < 0) what[0] = 1;
    if (give2 && what[1] < 0) what[1] = 0;
    if (give3 && what[2] < 0) what[2] = -1; // temperature taken from the medium
    break;
  case Kind::DpaEner:
    give1 = std::fabs(what[0]) > kGiven;
    if (give1 && what[0] < 0) what[0] = 30; // eV
    break;
  case Kind::General:
    optcrd::check_magnitude(what, 3, kLargestExcitation, "MAT-PROP", "MTPCRD");
    if (what[1] > kLargestDensityFactor) {
      both_units("(/,1X,'*** MAT-PROP card: WHAT(2), the density factor of the density effect,',"
                 "1P,E11.4,', lies above ',E7.1,': give a factor above 0 and up to ',E7.1,"
                 "' (0: unchanged, < 0: 1) ***')",
                 what[1], kLargestDensityFactor, kLargestDensityFactor);
      flabrt("MTPCRD", "MAT-PROP WHAT(2) DENSITY FACTOR OUT OF RANGE");
    }
    give1 = what[0] != 0;
    give2 = what[1] != 0;
    give3 = what[2] != 0;
    if (what[0] < 0) what[0] = 0;
    if (what[1] < 0) what[1] = 1;
    if (what[2] < 0) what[2] = 0;
    break;
  }

  for (sv.imat = first; sv.imat <= last; sv.imat += step) {
    const int m = sv.imat;
    switch (kind) {
    case Kind::Userdire: rrcoun.lmducl(m) = rt::nint(what[0]) > 0; break;
    case Kind::Lowntemp:
      if (give1) lowneu.tmrtln(m) = what[0];
      if (give2) lowneu.igtmrt(m) = std::min(rt::nint(what[1]), kMaxRescaledGroup);
      if (give3) lowneu.tmnmln(m) = what[2];
      break;
    case Kind::DpaEner:
      if (give1) qvzmat.dmgene(m) = what[0] * 1e-9; // eV to GeV
      break;
    case Kind::General:
      if (give1) dpdxcm.gaspfl(m) = what[0];
      if (give2) dpdxcm.rhorfl(m) = what[1];
      if (give3) dpdxcm.avionp(m) = what[2];
      if (s8 == "METAL") {
        qvzmat.imetal(m) = 1;
      } else if (s8 == "NOMETAL") {
        qvzmat.imetal(m) = -1;
      }
      break;
    }
  }
}

void strncr(const double* what, std::string_view sdum) {
  const rt::FixedString<8> s8(sdum);
  int m = 0;
  if (rt::read_internal_list(s8.view(), m) != 0) {
    if (rt::read_internal_list(s8.view(), sv.amat) != 0) return; // unreadable: ignored
    m = rt::nint(sv.amat);
  }
  if (!(what[0] > kGiven) || m <= 0) return;
  if (m > dimpar::mxxmdf) {
    both_units("(/,2X,'!!!! STERNHEI card: material ',I8,' is beyond the ',I4,"
               "' materials of the material table !!!!')",
               m, dimpar::mxxmdf);
    flabrt("STRNCR", "MATERIAL BEYOND MXXMDF");
  }
  check_density_effect(what, m);
  dpdxcm.ccster(m) = -what[0];
  dpdxcm.xoster(m) = what[1];
  dpdxcm.xester(m) = what[2];
  dpdxcm.aaster(m) = what[3];
  dpdxcm.amster(m) = what[4];
  dpdxcm.d0ster(m) = what[5];
}

} // namespace voran
