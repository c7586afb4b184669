#include "neutrino/kinematics.hpp"

#include <algorithm>
#include <cmath>

#include "records/iounit.hpp"
#include "records/nikncm.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// Hadron-table codes used here.
constexpr int kProton = 1, kNeutron = 8, kPiPlus = 13, kPiMinus = 14, kPi0 = 23;
constexpr int kDMinus = 118, kAntiD0 = 119, kJpsi = 130, kLambdaC = 137;

[[noreturn]] void unknown_interaction() {
  rt::write(iounit::lunout, "(A)", " *** Unknown neutrino interaction ***");
  rt::stop_error(" STOP:NIKNST-UNKNOWN-NEUTRINO-INTERACTION");
}

[[noreturn]] void not_a_neutrino(std::string_view what, int ip, int kt) {
  rt::write_l(iounit::lunout, " *** Non-neutrino projectile", what, ip, kt, " ***");
  rt::stop_error(" STOP:NIKNST-NOT-A-NEUTRINO");
}

double root(double x) { return x > 0 ? std::sqrt(x) : 0.0; }

} // namespace

void niknst(int kproj, int ktarg, int icccur, int idint, double ehelp, bool llabfr, bool& lblwth) {
  Nikncm& k = nikncm;
  const auto& am = part.am;
  k.icnikn = icccur;
  k.kpnikn = kproj;
  k.ktnikn = ktarg;
  k.idnikn = idint;
  lblwth = false;
  k.ipnikn = part.kptoip(kproj);
  if (ktarg == kProton) {
    k.itnikn = 1;
    k.xmtikn = 2.792847386;
  } else if (ktarg == kNeutron) {
    k.itnikn = -1;
    k.xmtikn = -1.91304275;
  }
  k.ampnik = am(kproj);
  k.amtnik = am(ktarg);
  if (k.ampnik > 1e-30) {
    rt::write_l(iounit::lunstd, " KPNIKN,AM(KPNIKN)", kproj, k.ampnik);
    rt::stop_error(" STOP:NINKST-NON-ZERO-NEUTRINO-MASS");
  }
  const double m = k.amtnik;
  double s = 0;
  if (llabfr) {
    k.eneink = ehelp;
    s = m * m + 2 * m * ehelp;
    k.umnikn = std::sqrt(s);
    k.pcmink = m * ehelp / k.umnikn;
  } else {
    k.umnikn = ehelp;
    s = ehelp * ehelp;
    k.eneink = (ehelp - m) * (ehelp + m) / (2 * m);
    k.pcmink = ehelp > 0 ? (ehelp - m) * (ehelp + m) / (2 * ehelp) : 0.0;
  }
  k.umnksq = s;
  // No energy in the nucleon's rest frame (a neutrino of a few eV on a bound nucleon whose
  // invariant mass with the neutrino is below the nucleon mass): no reaction is open, and the
  // cross sections would divide by that energy.
  if (!(k.eneink > 0)) {
    lblwth = true;
    return;
  }
  const double u = k.umnikn;
  const double pi = k.pcmink;
  const int ip = k.ipnikn;

  if (icccur == 0) {
    k.klnikn = kproj;
    k.amlnik = am(kproj);
    k.kbnikn = ktarg;
    if (ip == 5 || ip == 27 || ip == 43)
      k.isnikn = -1;
    else if (ip == 6 || ip == 28 || ip == 44)
      k.isnikn = 1;
    else
      not_a_neutrino(" for neutrino QE NC", ip, ktarg);
    switch (idint) {
    case 1: k.ambnik = am(ktarg); break;
    case 2:
    case 3: k.ambnik = am(ktarg) + am(kPi0) + 0.02; break;
    case 4: k.ambnik = am(ktarg == kProton ? kProton : kNeutron) + am(kJpsi) + 0.02; break;
    default: unknown_interaction();
    }
    const double mb = k.ambnik;
    if (mb * mb >= s) {
      lblwth = true;
      return;
    }
    if (idint == 1) {
      k.ecmlnk = pi;
      k.pcmonk = pi;
      k.q2mnnk = 0;
      k.q2mxnk = 4 * pi * pi;
      k.w2mnnk = k.w2mxnk = mb * mb;
      return;
    }
    const double ml = k.amlnik;
    k.ecmlnk = ((u - mb) * (u + mb) + ml * ml) / (2 * u);
    k.pcmonk = root((k.ecmlnk - ml) * (k.ecmlnk + ml));
    k.q2mnnk = 0;
    k.q2mxnk = 4 * pi * k.pcmonk;
    k.w2mnnk = mb * mb;
    k.w2mxnk = s;
    return;
  }

  // Charged current: the outgoing lepton, the outgoing nucleon and the meson that accompanies
  // it in the lightest inelastic system.
  int meson = 0, baryon_charm = 0, meson_charm = 0;
  if (ip == 5 || ip == 27 || ip == 43) {
    k.isnikn = -1;
    k.kbnikn = kProton;
    k.klnikn = ip == 5 ? 3 : (ip == 27 ? 11 : 132);
    baryon_charm = kLambdaC;
    if (ktarg == kNeutron) {
      meson = kPi0;
      meson_charm = kPi0;
    } else {
      meson = kPiPlus;
      meson_charm = kPiPlus;
      if (idint == 1) {
        lblwth = true;
        k.umnikn = 0;
        return;
      }
    }
  } else if (ip == 6 || ip == 28 || ip == 44) {
    k.isnikn = 1;
    k.kbnikn = kNeutron;
    k.klnikn = ip == 6 ? 4 : (ip == 28 ? 10 : 131);
    baryon_charm = kNeutron;
    if (ktarg == kProton) {
      meson = kPi0;
      meson_charm = kAntiD0;
    } else {
      meson = kPiMinus;
      meson_charm = kDMinus;
      if (idint == 1) {
        lblwth = true;
        k.umnikn = 0;
        return;
      }
    }
  } else {
    not_a_neutrino(" combination for neutrino CC", ip, ktarg);
  }
  k.amlnik = am(k.klnikn);
  const double nucleon = am(k.kbnikn);
  switch (idint) {
  case 1: k.ambnik = nucleon; break;
  case 2:
  case 3: k.ambnik = nucleon + am(meson) + 0.02; break;
  case 4: k.ambnik = am(baryon_charm) + am(meson_charm) + 0.06; break;
  default: unknown_interaction();
  }
  const double ml = k.amlnik, mb = k.ambnik;
  if ((ml + mb) * (ml + mb) >= s) {
    lblwth = true;
    return;
  }
  k.ecmlnk = ((u - mb) * (u + mb) + ml * ml) / (2 * u);
  const double po = root((k.ecmlnk - ml) * (k.ecmlnk + ml));
  k.pcmonk = po;
  // Q^2 = 2 p_i (E_l - p_o cos theta*) - m_l^2; at small (m_l/p_o)^2 the series avoids the
  // cancellation in E_l - p_o.
  const double xi = po > 0 ? (ml / po) * (ml / po) : 1.0;
  if (xi < 0.001)
    k.q2mnnk = po * xi * (pi - po - 0.25 * xi * pi * (1 - xi + 0.3125 * xi * xi));
  else
    k.q2mnnk = 2 * pi * (k.ecmlnk - po) - ml * ml;
  k.q2mxnk = 4 * pi * po + k.q2mnnk;
  k.w2mnnk = mb * mb;
  k.w2mxnk = idint == 1 ? mb * mb : (u - ml) * (u - ml);
}

} // namespace voran
