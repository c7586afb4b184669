#include "geometry/transformations.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "geometry/apply_transform.hpp"
#include "geometry/body_input.hpp"
#include "geometry/rtmtxi.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/strings.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/rtdfcm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunout;
constexpr int kSlots = dimpar::mxrtdf;

// Angles (degrees) and offsets below this are taken as exactly zero; near 90 and 180 degrees
// the tolerance scales with the angle.
constexpr double kEps = 5.0e-16;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
// Angles beyond this magnitude (degrees) carry no fraction of a turn any more.
constexpr double kMaxAngle = 1.0e15;

// State shared by setrot and prnrot: some slot holds more than the identity.
bool lrtnst = false;

bool defined(int n) { return rtdfcm.jaxrtn(n) > 0; }

// The three listing blocks of one slot: header, direct and inverse matrices, rotated axes.
void print_slot(int n) {
  rt::write(lunout,
            "(/,1X,'*** Transformation #',I6,' (', A10,                         '): rotation "
            "around the',I2,' axis',/,                            1X,'*** with polar angle "
            "',F7.3,' deg., and',                     ' azimuthal angle ',F7.3,' "
            "deg.',/,1X,'*** with origin',          ' offset of (',1P,3E14.6,')' )",
            n, chrtdf.rtname(n), rtdfcm.jaxrtn(n), rtdfcm.thertn(n), rtdfcm.phirtn(n),
            rtdfcm.rtofst(1, n), rtdfcm.rtofst(2, n), rtdfcm.rtofst(3, n));
  double rows[24];
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      rows[4 * (i - 1) + j - 1] = rtdfcm.rtmtrx(i, j, n);
      rows[12 + 4 * (i - 1) + j - 1] = rtdfcm.rimtrx(i, j, n);
    }
    rows[4 * (i - 1) + 3] = rtdfcm.rtofst(i, n);
    rows[12 + 4 * (i - 1) + 3] = rtdfcm.rtofst(i, n);
  }
  rt::write(lunout,
            "(/,1X,'*** The direct transformation is:',/,                       5X,'| Xnew | = "
            "|',1P,3E16.8,' |  | Xold +',1P,E16.8,'|',/,        5X,'| Ynew |   |',1P,3E16.8,' |  "
            "| Yold +',1P,E16.8,'|',/,        5X,'| Znew |   |',1P,3E16.8,' |  | Zold "
            "+',1P,E16.8,'|',/,        /,1X,'*** The inverse transformation is:',/,              "
            "    5X,'| Xold | = |',1P,3E16.8,' |  | Xnew | - |',1P,E16.8,'|',/,    5X,'| Yold |  "
            " |',1P,3E16.8,' |  | Ynew | - |',1P,E16.8,'|',/,    5X,'| Zold |   |',1P,3E16.8,' | "
            " | Znew | - |',1P,E16.8,'|',/)",
            std::span<const double>(rows, 24));
  double xp[3] = {1.0, 0.0, 0.0}, yp[3] = {0.0, 1.0, 0.0}, zp[3] = {0.0, 0.0, 1.0};
  dortno(3, xp, yp, zp, n);
  rt::write(lunout,
            "(/,1X,'*** The axes direct transformation is:',/,                  5X,'u -> | "
            "',1P,E16.8,' |, v -> | ',E16.8,' |, w -> | ',          E16.8,' |',/,                "
            "                                     5X,'     | ',1P,E16.8,' |,      | ',E16.8,' |, "
            "     | ',          E16.8,' |',/,                                                    "
            " 5X,'     | ',1P,E16.8,' |,      | ',E16.8,' |,      | ',          E16.8,' |',/)",
            std::span<const double>(xp, 3), std::span<const double>(yp, 3),
            std::span<const double>(zp, 3));
}

// Default name of slot n: "ROT" and n in five digits with leading zeros.
rt::FixedString<10> default_name(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "ROT%05d", n);
  return rt::FixedString<10>(buf);
}

// Chooses the slot of a card: 0 when the card selects none. `name` is the card's name; for a
// slot given by number with a blank name, the slot's name is written back into it.
int choose_slot(int n, rt::FixedString<10>& name) {
  const bool blank = lnnbln(name.view()) == 0;
  if (n < 1) {
    if (blank) return 0;
    // The highest-numbered defined slot of that name, else the lowest undefined slot.
    for (int k = kSlots; k >= 1; --k)
      if (defined(k) && chrtdf.rtname(k) == name) return k;
    for (int k = 1; k <= kSlots; ++k)
      if (!defined(k)) {
        chrtdf.rtname(k) = name;
        return k;
      }
    return 0;
  }
  if (!blank) {
    if (!defined(n)) {
      chrtdf.rtname(n) = name;
    } else if (!(chrtdf.rtname(n) == name)) {
      rt::write(lunout,
                "(/,' **** Transformation # ', I6,' has name ', A10,                ' different "
                "from previously defined ', A10, ' **** ',             /,' **** The new card is "
                "ignored !!!! ****',/ )",
                n, name, chrtdf.rtname(n));
      return 0;
    }
    return n;
  }
  if (!defined(n))
    chrtdf.rtname(n) = default_name(n);
  else
    name = chrtdf.rtname(n);
  return n;
}

// Sine and cosine of an angle in degrees, exact at the angles where the rotation matrix must
// hold exact zeros and ones.
void polar_sincos(double theta, double& s, double& c) {
  if (std::fabs(theta - 90.0) <= 90.0 * kEps) {
    c = 0.0;
    s = 1.0;
  } else if (std::fabs(theta) <= kEps) {
    s = 0.0;
    c = 1.0;
  } else {
    s = std::sin(theta * kDegToRad);
    c = std::cos(theta * kDegToRad);
  }
}

void azimuth_sincos(double phi, double& s, double& c) {
  const double a = std::fabs(phi);
  if (std::fabs(a - 90.0) <= 90.0 * kEps) {
    c = 0.0;
    s = phi < 0.0 ? -1.0 : 1.0;
  } else if (std::fabs(a - 180.0) <= 180.0 * kEps) {
    s = 0.0;
    c = -1.0;
  } else if (a <= kEps) {
    s = 0.0;
    c = 1.0;
  } else {
    s = std::sin(phi * kDegToRad);
    c = std::cos(phi * kDegToRad);
  }
}

// Brings an azimuth into -180..180 degrees.
double reduce_azimuth(double phi) {
  if (phi < -180.0) {
    const double k = std::trunc((std::fabs(phi) - 180.0) / 360.0);
    phi += 360.0 * (k + 1.0);
  } else if (phi > 180.0) {
    const double k = std::trunc((phi - 180.0) / 360.0);
    phi -= 360.0 * (k + 1.0);
  }
  return phi;
}

void define(const double* what, rt::FixedString<10>& name) {
  // Slot and axis: above 1000, slot * 1000 + axis; otherwise axis * 100 + slot.
  const int m = rt::nint(what[0]);
  int n, j;
  if (m > 1000) {
    n = m / 1000;
    j = m % 1000;
  } else {
    j = m / 100;
    n = m % 100;
  }
  if (n > kSlots) return;
  for (int k = 1; k <= 5; ++k)
    if (!std::isfinite(what[k]) || (k <= 2 && std::fabs(what[k]) > kMaxAngle))
      flabrt("SETROT", "ROT-DEFI ANGLE OR OFFSET NOT A FINITE NUMBER");
  // Offsets move coordinates that the tracer squares: they keep to the bound of body
  // parameters.
  for (int k = 3; k <= 5; ++k)
    if (std::fabs(what[k]) > kLargestParameter)
      flabrt("SETROT", "ROT-DEFI OFFSET BEYOND 1.0E+30 CM");
  const int ns = choose_slot(n, name);
  if (ns == 0) return;

  // Rotation by phi about axis i3, then by theta about axis i2.
  if (j < 1 || j > 3) j = 3;
  int i1 = 1, i2 = 2, i3 = 3;
  if (j == 1) {
    i1 = 2;
    i2 = 3;
    i3 = 1;
  } else if (j == 2) {
    i1 = 3;
    i2 = 1;
    i3 = 2;
  }
  double theta = what[1], phi = what[2];
  if (theta < 0.0) {
    theta = -theta;
    phi += 180.0;
  }
  phi = reduce_azimuth(phi);
  double st, ct, sp, cp;
  polar_sincos(theta, st, ct);
  azimuth_sincos(phi, sp, cp);
  double h[4][4] = {};
  h[i1][i1] = ct * cp;
  h[i1][i2] = ct * sp;
  h[i1][i3] = -st;
  h[i2][i1] = -sp;
  h[i2][i2] = cp;
  h[i2][i3] = 0.0;
  h[i3][i1] = st * cp;
  h[i3][i2] = st * sp;
  h[i3][i3] = ct;

  // The new card acts after what the slot already holds: p -> H (R (p + t) + T), that is
  // rotation H R and translation t + R^T T.
  if (defined(ns)) {
    rt::write(lunout, "(' * Rotation # ', I6, ' (', A10, ') just before input * ')", ns,
              chrtdf.rtname(ns));
    print_slot(ns);
  }
  double r[4][4], t[4];
  for (int i = 1; i <= 3; ++i) {
    t[i] = rtdfcm.rtofst(i, ns);
    for (int k = 1; k <= 3; ++k) r[i][k] = rtdfcm.rtmtrx(i, k, ns);
  }
  for (int i = 1; i <= 3; ++i) {
    for (int k = 1; k <= 3; ++k) {
      double s = 0.0;
      for (int l = 1; l <= 3; ++l) s += h[i][l] * r[l][k];
      rtdfcm.rtmtrx(i, k, ns) = s;
      rtdfcm.rimtrx(k, i, ns) = s;
    }
    double s = t[i];
    for (int l = 1; l <= 3; ++l) s += r[l][i] * what[2 + l];
    rtdfcm.rtofst(i, ns) = s;
  }

  // Angles of the composed rotation, seen from the axis of this card.
  const double cz = rtdfcm.rtmtrx(i3, i3, ns);
  rtdfcm.thertn(ns) = std::acos(cz > 1.0 ? 1.0 : (cz < -1.0 ? -1.0 : cz)) * kRadToDeg;
  const double ya = -rtdfcm.rtmtrx(i2, i1, ns), yb = rtdfcm.rtmtrx(i2, i2, ns);
  // Adding 0 turns a negative zero azimuth into a plain one.
  rtdfcm.phirtn(ns) = (std::fabs(ya) > 1.0e-30 || std::fabs(yb) > 1.0e-30)
                          ? std::atan2(ya, yb) * kRadToDeg + 0.0
                          : 0.0;
  rtdfcm.jaxrtn(ns) = j;

  if (!lrtnst)
    lrtnst = rtdfcm.thertn(ns) > kEps || std::fabs(rtdfcm.phirtn(ns)) > kEps ||
             std::fabs(rtdfcm.rtofst(1, ns)) > kEps || std::fabs(rtdfcm.rtofst(2, ns)) > kEps ||
             std::fabs(rtdfcm.rtofst(3, ns)) > kEps;
}

} // namespace

void rtmtxi() {
  for (int n = 1; n <= kSlots; ++n) {
    for (int j = 1; j <= 3; ++j) {
      for (int i = 1; i <= 3; ++i) {
        const double d = i == j ? 1.0 : 0.0;
        rtdfcm.rtmtrx(i, j, n) = d;
        rtdfcm.rimtrx(i, j, n) = d;
      }
      rtdfcm.rtofst(j, n) = 0.0;
    }
    rtdfcm.thertn(n) = 0.0;
    rtdfcm.phirtn(n) = 0.0;
    rtdfcm.jaxrtn(n) = 0;
    chrtdf.rtname(n).blank();
  }
  // A fresh table holds only identities: nothing to print.
  lrtnst = false;
}

void setrot(const double* what, rt::FixedString<10>& sdum10) { define(what, sdum10); }

void setrot(const double* what, std::string_view sdum10) {
  rt::FixedString<10> name(sdum10);
  define(what, name);
}

void prnrot() {
  if (!lrtnst) return;
  for (int n = 1; n <= kSlots; ++n)
    if (defined(n)) print_slot(n);
}

void rot2nm(int irtn, rt::FixedString<10>& namert) {
  if (irtn >= 1 && irtn <= kSlots)
    namert = chrtdf.rtname(irtn);
  else
    namert.blank();
}

void nm2rot(int& irtn, std::string_view namert) {
  irtn = 0;
  const std::string_view ten = namert.substr(0, std::min<std::size_t>(namert.size(), 10));
  const int lf = lfnbln(ten);
  if (lf > static_cast<int>(ten.size())) return;
  int sign = 1;
  std::string_view name = ten.substr(static_cast<std::size_t>(lf - 1));
  if (name.front() == '-') {
    sign = -1;
    name.remove_prefix(1);
  }
  if (lnnbln(name) == 0) return;
  for (int k = 1; k <= kSlots; ++k)
    if (chrtdf.rtname(k) == name) {
      irtn = sign * k;
      return;
    }
}

} // namespace voran
