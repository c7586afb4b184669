// Meson-baryon formation set-up: whether a meson-baryon pair can form an N* or Delta*
// resonance, through which decay branch it enters, its spin factor and its phase space and
// strangeness weight relative to a pion-nucleon pair; and the estimated cross sections of the
// channel classes from which the non-resonant part of meson-baryon cross sections is built.
#include <cmath>

#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/bresbk.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdxs.hpp"
#include "runtime/io.hpp"

namespace voran {

void ndstar(float s, float pr, float em1, float em2, int icltyp, int itp1, int npd1, int itp2,
            int npd2, int& icollc, int& mstr, int& ichd, int& ichn, int& ireco, int& nscod,
            float& strrat, float& vfspin) {
  const Prtpar& pp = prtpar;
  const int ida55 = parmbl.ida(55);
  icollc = 0;
  mstr = 0;
  float str = 0;
  bool accepted = true; // a class of the set-up (reaches the phase-space ratio)
  bool neutral = false; // strangeness weight of a neutral meson (step 8)
  bool eta_mix = false; // the eta's mixing weight
  auto in = [icltyp](int lo, int hi) { return icltyp >= lo && icltyp <= hi; };
  // Kaon-Lambda and kaon-Sigma pairs.
  auto kaon_hyperon = [&](bool sigma) {
    mstr = 1;
    if (em1 <= 0.5f && em2 <= 1.2f) {
      ireco = 1, vfspin = 1;
      ichn = sigma ? 6 : 5;
      ichd = sigma ? 4 : -1;
    } else {
      ireco = 0;
    }
    str = pssbar(ida55, pr);
  };
  if (in(22, 23) || in(29, 30) || in(37, 38)) {
    str = 1;
    if (npd1 == 2) {
      icollc = 2, vfspin = 0.333333f, ichn = ichd = 3, ireco = 1;
    } else {
      ireco = 0;
    }
  } else if (in(24, 27) || in(31, 34) || in(39, 42)) {
    str = 1;
    if ((itp1 > 6 && npd1 != 0) || (itp2 <= 6 && npd2 != 0 && npd2 != 1)) {
      ireco = 0;
    } else {
      icollc = 1, vfspin = 0.5f, ichn = ichd = 2, ireco = 1;
    }
  } else if ((in(52, 54) && (itp1 == 10 || itp2 == 10)) ||
             (in(62, 64) && (itp1 == 11 || itp2 == 11))) {
    str = 1;
    if ((itp1 <= 9 && npd1 != 0) || (itp2 >= 10 && npd2 >= 0)) {
      ireco = 0;
    } else {
      ireco = 1;
      // The N*'s state comes from the baryon (particle 2); an N* passed first gives state 0.
      nscod = itp2 >= 10 ? (-npd2) % 1000 : 0;
      ichn = -1, ichd = 0;
      switch (nscod) {
      case 1:
      case 3:
      case 4:
      case 8: vfspin = 1; break;
      case 2:
      case 7:
      case 9: vfspin = 0.5f; break;
      case 5:
      case 6: vfspin = 0.3333f; break;
      default: vfspin = 0.25f;
      }
    }
  } else if (icltyp == 104 || icltyp == 119) {
    if (npd1 <= 0)
      accepted = false;
    else
      kaon_hyperon(icltyp == 119);
  } else if (icltyp > 120) {
    const bool kaonlike = npd1 == 28 || npd1 == 29 || (itp1 == 14 && npd1 > 0);
    if (kaonlike && itp2 == 13) {
      kaon_hyperon(false);
    } else if (kaonlike && (itp2 == 15 || npd2 == 65 || npd2 == 66 || npd2 == 67)) {
      kaon_hyperon(true);
    } else if (npd1 == 25 || npd1 == 34 || npd1 == 35) {
      ichn = ichd = -1, ireco = 0;
      neutral = true;
    } else {
      accepted = false;
    }
  } else if (in(67, 72) || icltyp == 76 || icltyp == 77) {
    ichn = ichd = -1, ireco = 0;
    if ((icltyp == 67 || icltyp == 68) && em1 < 0.6f) {
      ireco = 1, vfspin = 1, ichn = 4;
      eta_mix = itp1 == 12;
    }
    neutral = true;
  } else {
    accepted = false;
  }
  if (neutral) {
    float valmix = npd1 == 35 ? 0.0f : 1.0f;
    if ((itp1 == 99 && npd1 == 25) || eta_mix) {
      const float th = pp.pi2 / 360 * bresbk.anglmx(0, 1);
      const float v = std::cos(th) - 1.4142135f * std::sin(th);
      valmix = v * v * 0.3333f;
    }
    if (npd1 == 25) valmix = 1 - valmix;
    str = pssbar(ida55, pr) * (1 - valmix) * bresbk.ssbdif + valmix;
  }
  if (!accepted || (str == 0 && icltyp >= 104)) {
    ireco = 0;
    if (em1 + em2 >= s) {
      strrat = 0;
      return;
    }
    if (iounits.ioflag)
      rt::write_l(iounits.iou, "-8- ndstar: wrong icltyp as input", icltyp, itp1, npd1, itp2, npd2);
    errex("ndstar: wrong icltyp as input");
    return;
  }
  if (em1 + em2 >= s) {
    strrat = 0;
    return;
  }
  const float pstar = pcmsr(s, pp.emnuc, pp.empion);
  strrat = str * clphh(s, pr, em1, em2) / clphh(s, pstar, pp.emnuc, pp.empion);
}

float xsesti(int icho, float s, float pr, float strrat, int ireco, int mstr, int icollc) {
  const Prtpar& pp = prtpar;
  const float da7 = parmbl.da(7);
  float sig;
  if (icho <= 2) {
    const float pstar = pcmsr(s, pp.emnuc, pp.empion);
    const float f = (pstar / pr) * (pstar / pr);
    const float vf = strrat * f;
    if (s > 1.8f) {
      sig = 2 * vf * xspibk.xspin1 * std::pow(4 / (s * s), da7);
      if (s < 2.2f) {
        sig *= 1.5f;
        if (s < 2 && (icollc == 1 || icollc == 2)) sig *= 1.7f;
      }
    } else {
      sig = ireco == 1 && mstr == 0 ? 50 * f : 10 * f;
    }
    if (pr < 0.1f) sig *= 2;
    return sig;
  }
  if (icho <= 4) {
    const float pk = pcmsr(s, pp.emnuc, pp.emkap);
    const float vf = (pk / pr) * (pk / pr);
    if (s > 1.8f) {
      sig = 50 * vf * std::pow(4 / (s * s), da7);
    } else {
      sig = 50 * vf;
      if (s < 1.6f) sig *= 4;
    }
    return std::fmin(400.0f, sig);
  }
  if (icho <= 6) return s <= 2.5f ? 100.0f : 25 / (pr * pr);
  return -99.0f;
}

} // namespace voran
