// Two-body decay of a resonance of the QMD particle table. The decaying particle is
// classified into its family (Delta, excited nucleon, Lambda-like hyperon, Xi and Xi(1530),
// meson resonance, Omega); the decay channel, the charges of the two products and their masses
// are chosen from the mass-dependent partial widths; the decay is done isotropically in the
// parent's rest frame or aligned with the axis of the string system the resonance came from;
// the first product keeps the parent's slot, the second gets a new one; both are placed near
// the decay point with new decay times, the mass-shell and Pauli tests may reject the decay
// (the parent is then restored), and an accepted decay is booked and propagated.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_decay.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_relham.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/qmd_state.hpp"
#include "qmd/qmd_xsect.hpp"
#include "qmd/resonance_services.hpp"
#include "records/aludat.hpp"
#include "records/bresbk.hpp"
#include "records/kstorbk.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmddec.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Values of one decay, kept between the stages of the routine.
struct Decay {
  // Parent.
  int ind = 0, ident = 0, ievnt = 0, itind = 0, itold = 0, npidol = 0, npold = 0, npabs = 0;
  int kmult = 0, ltyp = 0, iqinv = 0, idn = 0, label2 = 0, isoind = 0, id1232 = 0;
  float zrand = 0, emold = 0, pvec2 = 0, eminva = 0, emeff = 0;
  float ptot[4] = {};
  // Products: first (in, npidn, embar, embr) or code kfb; second (ipi, npidl, emmes) or kfm.
  int in = 0, npidn = 0, ipi = 0, npidl = 0, kfb = 0, kfm = 0, iskaon = 0;
  float embar = 0, embr = 0, emmes = 0;
  int kpthig = 0;
  // Channel flags.
  bool rhoyes = false, nstyes = false, scayes = false, etayes = false, delyes = false;
  bool sigyes = false, lamyes = false, casyes = false, omeyes = false, mesyes = false;
};
Decay d;

// Alignment parameters of the string-axis decay (GeV^2 and GeV), set on the first call.
struct Alignment {
  float pt2max = 0, ptgau = 0, pt2gau = 0, tavmax = 0, tavgau = 0;
};
Alignment al;

// Mass from a Breit-Wigner of pole m0 and width g restricted to [mlo, mhi]; cr, cr1 are
// 2(mlo - m0)/g and its arc tangent.
float cut_breit_wigner(float m0, float g, float mhi, float cr, float cr1) {
  const float cr2 = prtpar.pi / 2.0f - cr1;
  float xmax = (std::atan(2.0f * (mhi - m0) / g) - cr1) / cr2;
  xmax = std::min(xmax, cvalbk.cvalu1);
  const float xx = ranf(0) * xmax;
  const float t = std::tan(xx * cr2);
  return m0 + (g / 2.0f) * (t + cr) / (1.0f - cr * t);
}

float breit_wigner(float m0, float g, float mlo, float mhi) {
  const float cr = 2.0f * (mlo - m0) / g;
  return cut_breit_wigner(m0, g, mhi, cr, std::atan(cr));
}

// Rho mass of a nucleon + rho product; false after a report.
bool rho_mass() {
  const Prtpar& pp = prtpar;
  const float mhi = d.emeff - d.embar - pp.ekinmi;
  if (mhi < 0.282f) {
    errex("too low maximum rho mass in resdec ");
    return false;
  }
  d.emmes = breit_wigner(pp.emrho, pp.widrho, 0.282f, mhi);
  return true;
}

// Masses of a nucleon + light meson (pion, rho, sigma, eta); false after a report.
bool nucleon_meson_masses() {
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  Bl1& b = bl1;
  Bl4& r = bl4;
  d.embar = d.embr = pp.emnuc;
  d.npidn = 0;
  if (d.rhoyes) return rho_mass();
  if (d.scayes) {
    const float mhi = d.emeff - d.embar - pp.ekinmi;
    if (mhi < 0.282f) {
      errex("too low maximum rho mass in resdec ");
      return false;
    }
    // Sigma of pole 0.5 GeV and width 0.4 GeV from 0.282 GeV on.
    d.emmes = cut_breit_wigner(0.5f, 0.4f, mhi, -1.09f, -0.82843375f);
    return true;
  }
  if (d.etayes) {
    d.emmes = pp.emeta;
    return true;
  }
  d.emmes = pp.empion;
  if (d.eminva < pp.empion + d.embar) {
    const int ind = d.ind;
    if (d.emold < pp.empion + d.embar) {
      if (io.ioflag) {
        rt::write_l(io.iou, "-8- emeff,issn(ind),ind,em(ind)");
        rt::write_l(io.iou, "-8-", b.issn(ind), ind, d.emeff, d.eminva, r.em(ind), d.emold,
                    r.p(0, ind), r.p(1, ind), r.p(2, ind), r.p(3, ind));
      }
      errex("too low resonance mass in resdec 600");
      return false;
    }
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- warning: resdec produces off shell nucleon");
      rt::write_l(io.iou, "-8-", b.issn(ind), ind, d.emeff, d.eminva, r.em(ind));
    }
    // Off-shell nucleon: m^2 = eminva^2 - emold^2 + m_N^2 (not positive: no such nucleon).
    const float m2 = d.eminva * d.eminva - d.emold * d.emold + d.embar * d.embar;
    if (!(m2 > 0.0f)) {
      errex("too low resonance mass in resdec 600");
      return false;
    }
    d.embr = std::sqrt(m2);
  }
  return true;
}

// Mass of a level-1 Delta of a Delta + pion product; false after a report.
bool delta_pion_masses() {
  const Prtpar& pp = prtpar;
  d.delyes = true;
  d.npidn = 1;
  d.emmes = pp.empion;
  const float emmax = d.emeff - pp.empion - pp.ekinmi;
  if (emmax < pp.empion + pp.emnuc) {
    errex("too low n* mass in resdec 800");
    return false;
  }
  d.embar = cut_breit_wigner(pp.emdelt, pp.widdlt, emmax, pp.const_, pp.const1);
  d.embr = d.embar;
  return true;
}

// --- Delta family ---
bool delta_branch() {
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  const Bl1& b = bl1;
  const int ind = d.ind;
  float wdnpi = 0, wdnspi = 0, wddpi = 0, wdnrho = 0, wdspi = 0;
  const bool third = ranf(0) > 0.6666667f;
  const int nchanl = -(d.npidol / 1000);
  if (nchanl != 1 && d.emeff < pp.emnuc + 2.0f * pp.empion + pp.ekinmi) {
    wdnpi = 1;
    d.npidol = 0;
  } else {
    bool check = false;
    if (d.npidol < 0) {
      check = true;
      if (pp.emnuc + pp.empion >= d.emold) {
        if (io.ioflag) rt::write_l(io.iou, "-8-", d.itind, d.npidol, d.emold, ind, b.issn(ind));
        errex("wrong emold in resdec,15 for negat. npidol");
        return false;
      }
      d.npidol = -d.npidol;
      int iblsgk = 0;
      if (d.npidol > 100) {
        d.npidol %= 100;
        iblsgk = 1;
      }
      if (d.npidol >= 10) {
        if (io.ioflag) rt::write_l(io.iou, "-8-", d.npidol, ind);
        errex("wrong npidol in resdec");
        return false;
      }
      if (nchanl >= 1) {
        wdnpi = 1;
        const float e = d.emeff;
        if (nchanl == 2 && e > pp.emnuc + 2.0f * (pp.empion + pp.ekinmi)) {
          wdnpi = 0, wddpi = 1;
        } else if (nchanl == 3 && e > pp.emnuc + 0.282f + pp.ekinmi) {
          wdnpi = 0, wdnrho = 1;
        } else if (nchanl == 6 && e > pp.emsigm + pp.emka0 + pp.ekinmi) {
          wdnpi = 0, wdspi = 1;
        } else if (nchanl == 7) {
          d.nstyes = e > 2.0f * pp.empion + pp.emnuc + pp.ekinmi;
        } else if (nchanl != 1 && nchanl != 2 && nchanl != 3 && nchanl != 6) {
          errex("resdec: wrong nchanl in delta branch");
          return false;
        }
      } else {
        const int j = d.npidol;
        wdnspi = dcratd(0, j, d.emeff);
        wdnpi = dcratd(1, j, d.emeff);
        if (wdnspi > 0.0f) {
          const float r = ranf(0);
          wdnpi += wdnspi;
          d.nstyes = r < wdnspi / wdnpi;
        } else {
          wdnpi += wdnspi;
        }
        wddpi = dcratd(2, j, d.emeff);
        wdnrho = dcratd(3, j, d.emeff);
        if (iblsgk != 1) {
          wdspi = dcratd(4, j, d.emeff);
        } else {
          wddpi += dcratd(4, j, d.emeff); // the blocked strange share goes to Delta + pion
        }
        if (resampling.lresamp) return false;
      }
    } else if (d.npidol == 0 || d.npidol == 1) {
      wdnpi = 1;
    } else {
      errex("resdec:dead end in d branch????");
      return false;
    }
    if (check && std::abs(wddpi + wdnpi + wdnrho + wdspi - 1.0f) > 0.001f) {
      if (io.ioflag) {
        rt::write_l(io.iou, "-8- npidol,nchanl,emeff,issn(ind)");
        rt::write_l(io.iou, "-8-", d.npidol, nchanl, d.emeff, b.issn(ind));
        rt::write_l(io.iou, "-8- wdnpi,wddpi,wdnrho,wdspi");
        rt::write_l(io.iou, "-8-", wdnpi, wddpi, wdnrho, wdspi);
      }
      errex("resdec:probabilities do not sum up to 1,dbranch");
      return false;
    }
  }
  if (d.npidol == 1) d.id1232 = 1;

  const int q = d.itind - 2; // 1 Delta-, 2 Delta0, 3 Delta+, 4 Delta++
  if (q < 1 || q > 4) {
    if (io.ioflag) rt::write_l(io.iou, "-8- error, select,  resdec , ind,ityp:", ind, d.itind);
    errex("fatal error");
    return false;
  }
  const float z = d.zrand;
  if (d.npidol == 0 || z <= wdnpi + wdnrho) {
    // Nucleon + pion (+ rho) charges.
    constexpr int nuc[4][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    constexpr int pio[4][2] = {{7, 7}, {8, 7}, {8, 9}, {9, 9}};
    d.in = nuc[q - 1][third ? 1 : 0];
    d.ipi = pio[q - 1][third ? 1 : 0];
    if (d.npidol >= 1 && z > wdnpi) {
      if (d.emeff > pp.emnuc + 0.282f + pp.ekinmi) d.rhoyes = true;
    }
  } else if (z > 1.0f - wdspi && d.emeff > (q <= 2 ? pp.emsigm : pp.emsigp) +
                                               ((q == 1 || q == 3) ? pp.emka0 : pp.emkap) +
                                               pp.ekinmi) {
    // Sigma + kaon by the isospin coupling of the Delta's state.
    d.nstyes = false;
    d.sigyes = true;
    d.ipi = 14;
    d.in = 15;
    constexpr int m1s[4] = {-3, -1, 1, 3};
    int m1new = 0, m2new = 0, itag = 0;
    isocgk(m1s[q - 1], 3, 0, 0, 2, 1, m1new, m2new, itag);
    if (itag == -1) {
      errex("isocgk does not allow for delta decay");
      return false;
    }
    if (resampling.lresamp) return false;
    d.npidn = m1new / 2;
    d.embar = d.npidn == 1 ? pp.emsigp : d.npidn == 0 ? pp.emsig0 : pp.emsigm;
    d.iskaon = (m2new + 3) / 2;
    d.emmes = d.iskaon == 2 ? pp.emkap : pp.emka0;
    d.embr = d.embar;
    return true;
  } else {
    // Delta + pion with a fresh number.
    const float r = ranf(0);
    int dt = 0, pt = 0;
    switch (q) {
    case 1: r > 0.6f ? (dt = 4, pt = 7) : (dt = 3, pt = 8); break;
    case 2:
      r <= 0.06666667f ? (dt = 4, pt = 8) : r <= 0.6f ? (dt = 5, pt = 7) : (dt = 3, pt = 9);
      break;
    case 3:
      r <= 0.06666667f ? (dt = 5, pt = 8) : r <= 0.6f ? (dt = 4, pt = 9) : (dt = 6, pt = 7);
      break;
    default: r > 0.6f ? (dt = 5, pt = 9) : (dt = 6, pt = 8); break;
    }
    d.nstyes = false;
    d.in = dt;
    d.ipi = pt;
    return delta_pion_masses();
  }

  // Masses of the nucleon branch.
  if (d.rhoyes) {
    d.nstyes = false;
    d.embar = d.embr = pp.emnuc;
    d.npidn = 0;
    return rho_mass();
  }
  if (d.nstyes) {
    // N* + pion: the excited nucleon's pole follows the Delta's level.
    d.in += 9;
    d.emmes = pp.empion;
    float m0 = 1.44f, g = 0.2f;
    d.npidn = -1;
    if (d.npidol == 9) {
      m0 = 1.68f, g = 0.125f, d.npidn = -5;
    } else if (d.npidol == 8) {
      m0 = 1.675f, g = 0.155f, d.npidn = -5;
    } else if (d.npidol == 5) {
      m0 = 1.52f, g = 0.125f, d.npidn = -2;
    }
    const float mlo = pp.emnuc + pp.empion + pp.ekinmi;
    const float mhi = d.emeff - pp.empion - pp.ekinmi;
    if (mhi < mlo) {
      errex("too low maximum n* mass in resdec");
      return false;
    }
    d.embar = breit_wigner(m0, g, mlo, mhi);
    d.embr = d.embar;
    return true;
  }
  return nucleon_meson_masses();
}

// --- Excited nucleons ---
bool nstar_branch() {
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const int ind = d.ind;
  float znnpi = 0, zndpi = 0, znnrho = 0, znnsca = 0, znneta = 0, znlpi = 0, znspi = 0;
  const int nchanl = -(d.npidol / 1000);
  const float e = d.emeff;
  bool check = true;
  if (nchanl >= 1) {
    znnpi = 1;
    switch (nchanl) {
    case 1: break;
    case 2:
      if (e > pp.emnuc + 2.0f * (pp.empion + pp.ekinmi)) zndpi = 1, znnpi = 0;
      break;
    case 3:
      if (e > pp.emnuc + 0.282f + pp.ekinmi) znnrho = 1, znnpi = 0;
      break;
    case 4:
      if (e > pp.emnuc + pp.emeta + pp.ekinmi) znneta = 1, znnpi = 0;
      break;
    case 5:
      if (e > pp.emlamb + pp.emka0 + pp.ekinmi) znlpi = 1, znnpi = 0;
      break;
    case 6:
      if (e > pp.emsigm + pp.emka0 + pp.ekinmi) znspi = 1, znnpi = 0;
      break;
    default: errex("resdec: wrong nchanl in n* branch"); return false;
    }
  } else if (d.npidol < 0) {
    d.npidol = -d.npidol;
    if (d.npidol <= 100) {
      if (e > pp.emlamb + pp.emka0) znlpi = dcratn(5, d.npidol, e);
      if (e > pp.emka0 + pp.emsigm) znspi = dcratn(6, d.npidol, e);
    } else {
      d.npidol %= 100;
    }
    znnpi = dcratn(1, d.npidol, e);
    znneta = e > pp.emnuc + pp.emeta ? dcratn(4, d.npidol, e) : 0.0f;
    if (e > pp.emnuc + 0.282f) {
      znnrho = dcratn(3, d.npidol, e);
      znnsca = dcratn(0, d.npidol, e);
      znnrho += znnsca;
    }
    if (e > pp.emnuc + 2.0f * pp.empion) {
      zndpi = dcratn(2, d.npidol, e);
    } else {
      znnpi = 1;
      zndpi = 0;
    }
    if (resampling.lresamp) return false;
  } else if (d.npidol == 0) {
    znnpi = 1;
    check = false;
  } else {
    errex("resdec:dead end????");
    return false;
  }
  if (check && std::abs(zndpi + znnpi + znnrho + znneta + znlpi + znspi - 1.0f) > 0.001f) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- emeff=", e, r.em(ind), b.issn(ind), b.ityp(ind), b.npidec(ind));
      rt::write_l(io.iou, "-8- nchanl,npidol=", nchanl, d.npidol);
      rt::write_l(io.iou, "-8- znnpi,zndpi,znnrho,znneta,znlpi,znspi");
      rt::write_l(io.iou, "-8-", znnpi, zndpi, znnrho, znneta, znlpi, znspi);
    }
    resampling.lresamp = true;
    return false;
  }
  if (d.itind != 10 && d.itind != 11) {
    if (io.ioflag) rt::write_l(io.iou, "-8- error, select,  resdec , ind,ityp:", ind, d.itind);
    errex("fatal error");
    return false;
  }
  const bool plus = d.itind == 11;
  const float z = d.zrand;
  const float zlimit = 1.0f - znneta - znlpi;
  if (z < znnpi + znnrho) {
    if (z >= znnpi) {
      if (ranf(0) < znnsca / znnrho)
        d.scayes = true;
      else
        d.rhoyes = true;
    }
    if (d.scayes) {
      d.in = plus ? 2 : 1;
      d.ipi = 8;
    } else {
      const bool low = ranf(0) <= 0.666667f;
      if (plus)
        low ? (d.in = 1, d.ipi = 9) : (d.in = 2, d.ipi = 8);
      else
        low ? (d.in = 2, d.ipi = 7) : (d.in = 1, d.ipi = 8);
    }
    return nucleon_meson_masses();
  }
  if (z >= 1.0f - znneta) {
    d.etayes = true;
    d.ipi = 12;
    d.in = d.itind - 9;
    return nucleon_meson_masses();
  }
  if (z > zlimit) {
    // Lambda + kaon; the kaon carries the K0 mass for both charges.
    d.lamyes = true;
    d.ipi = 14;
    d.in = 13;
    d.embar = pp.emlamb;
    d.emmes = pp.emka0;
    d.npidn = 0;
    d.iskaon = plus ? 2 : 1;
  } else if (z <= zlimit - znspi) {
    const float yr = ranf(0);
    if (plus)
      yr < 0.166667f ? (d.in = 4, d.ipi = 9)
      : yr < 0.5f    ? (d.in = 5, d.ipi = 8)
                     : (d.in = 6, d.ipi = 7);
    else
      yr < 0.166667f ? (d.in = 5, d.ipi = 7)
      : yr < 0.5f    ? (d.in = 4, d.ipi = 8)
                     : (d.in = 3, d.ipi = 9);
    return delta_pion_masses();
  } else {
    d.sigyes = true;
    d.ipi = 14;
    d.in = 15;
    const bool neutral = ranf(0) < 0.3333f;
    if (plus) {
      if (neutral)
        d.embar = pp.emsig0, d.emmes = pp.emkap, d.npidn = 0, d.iskaon = 2;
      else
        d.embar = pp.emsigp, d.emmes = pp.emka0, d.npidn = 1, d.iskaon = 1;
    } else {
      if (neutral)
        d.embar = pp.emsig0, d.emmes = pp.emka0, d.npidn = 0, d.iskaon = 1;
      else
        d.embar = pp.emsigm, d.emmes = pp.emkap, d.npidn = -1, d.iskaon = 2;
    }
  }
  if (d.embar + d.emmes > d.emeff) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", d.emeff, d.embar + d.emmes, d.embar, d.emmes);
    errex("too low effective mass in resdec 500");
    return false;
  }
  d.embr = d.embar;
  return true;
}

// --- Lambda-like hyperon resonances: Sigma + pion ---
bool lambda_branch() {
  const Prtpar& pp = prtpar;
  d.in = 15;
  if (d.zrand <= 0.33333f) {
    d.npidn = 1, d.embar = pp.emsigp, d.ipi = 7;
  } else if (d.zrand > 0.66667f) {
    d.npidn = -1, d.embar = pp.emsigm, d.ipi = 9;
  } else {
    d.npidn = 0, d.embar = pp.emsig0, d.ipi = 8;
  }
  d.emmes = pp.empion;
  d.embr = d.embar;
  return true;
}

// Channel choice of the Xi (nch 8) and Omega (nch 3) families against zrand; false after a
// report.
bool cascade_channels(bool omega) {
  constexpr int j1cas[8] = {1, 1, 1, 1, 2, 0, 2, 0}, j2cas[8] = {2, 0, 2, 0, 1, 1, 1, 1};
  constexpr int j1ome[3] = {1, 1, 0}, j2ome[3] = {1, 1, 0};
  const Prtpar& pp = prtpar;
  const int nch = omega ? 3 : 8;
  const char* const no_phase =
      omega ? "resdec19: no phase space for decay" : "resdec17: no phase space for decay";
  const char* const no_sum =
      omega ? "resdec19: probabilities do not add up" : "resdec17: probabilities do not add up";
  const char* const too_many = omega ? "resdec19: mtry.gt.50" : "resdec17: mtry.gt.50";
  const char* const no_hadrons =
      omega ? "resdec19: no decay hadrons found" : "resdec17: no decay hadrons found";
  const auto pion = [](int m) { return 17 * (m / 2) + (46 - 23 * std::abs(m)) / 2; };
  const auto antikaon = [](int m) { return -17 - (m + 3) / 2; };
  int mtry = 0;
  for (;;) {
    float probs = 0;
    d.kfm = 0;
    for (int ilop = 1; ilop <= nch; ++ilop) {
      const float prob = omega ? dcrato(ilop, d.kmult, d.emeff) : dcratc(ilop, d.kmult, d.emeff);
      if (resampling.lresamp) return false;
      const float probso = probs;
      probs += prob;
      if (prob == 0.0f || !(probso < d.zrand && d.zrand <= probs)) continue;
      int m1new = 0, m2new = 0, itag = 0;
      if (omega)
        isocgk(0, 0, 0, 0, j1ome[ilop - 1], j2ome[ilop - 1], m1new, m2new, itag);
      else
        isocgk(d.isoind, 1, 0, 0, j1cas[ilop - 1], j2cas[ilop - 1], m1new, m2new, itag);
      if (resampling.lresamp) return false;
      if (omega) {
        switch (ilop) {
        case 1: d.kfb = 45 + (3 - m1new) / 2, d.kfm = antikaon(m2new); break;
        case 2: d.kfb = 67 + (3 - m1new) / 2, d.kfm = antikaon(m2new); break;
        default: d.kfb = 70, d.kfm = 24; break;
        }
        if (ilop == 3) break;
      } else {
        switch (ilop) {
        case 1: d.kfb = 45 + (3 - m1new) / 2, d.kfm = pion(m2new); break;
        case 2: d.kfb = 45 + (3 - m1new) / 2, d.kfm = 24; break;
        case 3: d.kfb = 67 + (3 - m1new) / 2, d.kfm = pion(m2new); break;
        case 4: d.kfb = 67 + (3 - m1new) / 2, d.kfm = 24; break;
        case 5: d.kfb = 44 - m1new / 2, d.kfm = antikaon(m2new); break;
        case 6: d.kfb = 57, d.kfm = antikaon(m2new); break;
        case 7: d.kfb = 66 - m1new / 2, d.kfm = antikaon(m2new); break;
        default: d.kfb = 70, d.kfm = 17 + (3 - m2new) / 2; break;
        }
        if (ilop == 8) break;
      }
    }
    if (probs == 0.0f) {
      errex(no_phase);
      return false;
    }
    if (std::abs(1.0f - probs) > 0.001f) {
      errex(no_sum);
      return false;
    }
    if (d.zrand > probs) {
      // The weights sum to slightly less than 1: the last open channel is taken.
      d.zrand = probs;
      if (++mtry > 50) {
        errex(too_many);
        return false;
      }
      continue;
    }
    if (d.kfm == 0) {
      errex(no_hadrons);
      return false;
    }
    d.embar = getmas(0, d.kfb, 1, -1.0f);
    d.emmes = getmas(0, d.kfm, 1, -1.0f);
    if (resampling.lresamp) return false;
    if (d.embar + d.emmes + pp.ekinmi < d.emeff) {
      d.embr = d.embar;
      d.ipi = 0;
      return true;
    }
    if (++mtry > 50) {
      errex(too_many);
      return false;
    }
  }
}

// --- Meson resonances ---
bool meson_branch() {
  const Iounits& io = iounits;
  d.mesyes = true;
  if (d.npidol == -18 || d.npidol == -19 || d.npidol == -28 || d.npidol == -29) {
    d.iqinv = 1;
    qinvrt(d.itind, d.npidol, d.emold);
  }
  d.kmult = d.itind - 84;
  const int npabs = d.npabs;
  if (npabs < 1 || npabs > 120) {
    errex("resdec18: no decay hadrons found");
    return false;
  }
  const int i1 = aludat.isosp(npabs);
  const int i31 = (d.npidol < 0 ? -1 : 1) * aludat.isosp3(npabs);
  const int identr = idtmes(d.kmult, npabs);
  if (resampling.lresamp) return false;
  float emmres = d.emeff;
  int mtry = 0;
  const auto rho = [](int a) { return a == 27 || a == 33; };
  const auto kstar = [](int a) { return a == 28 || a == 29; };
  for (;;) {
    // New channel.
    int iclcod = 0, isobre = 0, istrin = 0;
    float resxs = 0, reswav = 0;
    mesres(2, identr, i1, i31, 0, 0, d.kfb, d.kfm, iclcod, isobre, istrin, emmres, resxs, reswav);
    if (resampling.lresamp) return false;
    if (d.kfm == 0 || d.kfb == 0) {
      if (io.ioflag)
        rt::write_l(io.iou, "-8-", d.itind, d.npidol, d.kfb, d.kfm, d.emeff, identr, i1, i31);
      errex("resdec18: no decay hadrons found");
      return false;
    }
    for (;;) {
      // New masses.
      ++mtry;
      d.embar = getmas(0, d.kfb, 1, -1.0f);
      d.emmes = getmas(0, d.kfm, 1, -1.0f);
      if (resampling.lresamp) return false;
      const int kfba = std::abs(d.kfb), kfma = std::abs(d.kfm);
      switch (identr) {
      case 14:
        if (rho(kfma)) d.emmes -= 0.2f;
        if (rho(kfba)) d.embar -= 0.2f;
        break;
      case 18:
        if (kstar(kfma))
          d.emmes -= 0.092f;
        else if (kstar(kfba))
          d.embar -= 0.092f;
        break;
      case 26:
        if (kstar(kfma))
          d.emmes -= 0.11f;
        else if (kstar(kfba))
          d.embar -= 0.11f;
        if (rho(kfma))
          d.emmes -= 0.22f;
        else if (rho(kfba))
          d.embar -= 0.22f;
        break;
      case 30:
        if (std::min(d.embar, d.emmes) > 0.2f) {
          if (rho(kfma))
            d.emmes -= 0.31f;
          else if (rho(kfba))
            d.embar -= 0.31f;
        }
        break;
      case 34:
        if (kstar(kfma))
          d.emmes -= 0.32f;
        else if (kstar(kfba))
          d.embar -= 0.32f;
        break;
      default: break;
      }
      const bool redraw_masses = mtry <= 100; // label 181; beyond: a new channel (182)
      const bool cut = (rho(kfma) && d.emmes < 0.3f) || (kstar(kfma) && d.emmes < 0.64f) ||
                       (rho(kfba) && d.embar < 0.3f) || (kstar(kfba) && d.embar < 0.64f);
      if (!cut) {
        if (d.emmes + d.embar < d.emeff) {
          d.embr = d.embar;
          d.ipi = 0;
          return true;
        }
      }
      // Beyond 150 draws the search stops, whichever test failed.
      if (mtry > 150) {
        if (io.ioflag)
          rt::write_l(io.iou, "-14-", d.itind, d.npidol, d.kfb, d.kfm, d.emeff, d.embar, d.emmes);
        errex("resdec181:infinite loop");
        return false;
      }
      if (!redraw_masses) break;
    }
  }
}

// Effective mass of a particle inside the potential; false when the decay does not happen.
bool effective_mass(int& ntag) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  Bl2& b2 = bl2;
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  const int ind = d.ind;
  int iqqind = 0;
  d.emeff = d.eminva;
  if (potyes(ind, iqqind) == 0) return true;
  if (d.idn > 8) {
    errex("resdec:abort,wrong idn");
    return false;
  }
  // A meson resonance (no baryon family) has no lower decay mass of a family: its invariant
  // mass is used as it is.
  if (d.idn < 1) return true;
  const float embm =
      d.idn == 1 || d.idn == 2 ? pp.emnuc + pp.empion : bresbk.embmin(d.idn) + pp.ekinmi;
  if (embm <= d.eminva) return true;
  const float efree = std::sqrt(d.emold * d.emold + d.pvec2);
  const float dp0 = d.ptot[0] - efree;
  const float ps005 = 0.005f * b2.psyst(0);
  const float c = dp0 + b2.pcorr(0);
  if (b.ifndnx == 0) {
    d.emeff = d.emold;
    if (d.idn == 1 || d.idn == 2) return true;
    if (std::abs(c) < ps005 || dp0 * b2.pcorr(0) < 0.0f) {
      b2.pcorr(0) = c;
      d.eminva = d.emold;
      r.p(0, ind) = efree;
      return true;
    }
    ntag = -1;
    r.decay(ind) += d.ptot[0] / d.emold;
    return false;
  }
  if (std::abs(c) < ps005 || b2.pcorr(0) * dp0 < 0.0f || std::abs(dp0) < 0.005f) {
    b2.pcorr(0) = c;
    d.eminva = d.emeff = d.emold;
    return true;
  }
  if (io.ioflag) rt::write_l(io.iou, "-8-", d.itind, d.npidol, d.emeff, d.emold, b.issn(ind));
  errex_resample("resdec: no phase space for resonance decay");
  resampling.lresamp = true;
  return false;
}

// Classification of the decaying particle; false when it is not known.
bool classify() {
  const Iounits& io = iounits;
  const auto conjugate = [] {
    d.iqinv = 1;
    qinvrt(d.itind, d.npidol, d.emold);
  };
  const auto xi_rule = [&] {
    const int a = std::abs(d.npidol);
    d.idn = (a == 68 || a == 69) ? 7 : 5;
    if (d.npidol < 0) conjugate();
    if (d.npidol < 48) {
      d.kmult = std::min(d.itind - 85, 4);
      d.isoind = 2 * (46 - d.npidol) + 1;
    } else {
      d.kmult = 5;
      d.isoind = 2 * (68 - d.npidol) + 1;
    }
    d.label2 = 17;
  };
  const int it = d.itind, np = d.npidol, a = std::abs(np);
  const bool xi = a == 68 || a == 69 || a == 46 || a == 47;
  if (it >= 3 && it <= 6) {
    d.idn = 1, d.label2 = 15;
  } else if (it == 10 || it == 11) {
    d.idn = 2, d.label2 = 16;
  } else if (it >= 85 && it <= 97) {
    if (np >= -64 && np <= -61) {
      conjugate();
      d.idn = 1, d.label2 = 15;
    } else if (np == -42 || np == -41) {
      conjugate();
      d.idn = 2, d.label2 = 16;
    } else if (a == 57) {
      d.idn = 3, d.label2 = 13;
      if (np == -57) conjugate();
    } else if (xi) {
      xi_rule();
    } else if (a == 70) {
      d.idn = 8;
      if (np == -70) conjugate();
      if (d.itind == 89) {
        d.kmult = 1;
      } else {
        errex("resdec19:wrong resonance in entrance");
        return false;
      }
      d.label2 = 19;
    } else if (a <= 35) {
      d.idn = 0, d.label2 = 18;
    } else {
      d.label2 = 0;
    }
  } else if (it == 99 && np >= -64 && np <= -61) {
    conjugate();
    d.idn = 1, d.label2 = 15;
  } else if (xi) {
    xi_rule();
  } else {
    d.label2 = 0;
  }
  if (d.label2 == 0) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", d.ind, bl1.issn(d.ind), d.itind, d.npidol);
    errex("unknown resonance in resdec");
    return false;
  }
  return true;
}

// Products' types and sub-codes; false after a report.
bool product_identities() {
  if (d.casyes || d.omeyes || d.mesyes) {
    transl(1, d.ipi, d.npidl, d.kfm);
    transl(1, d.in, d.npidn, d.kfb);
    if (resampling.lresamp) return false;
  } else if (d.rhoyes) {
    d.npidl = 2;
  } else if (d.scayes) {
    d.npidl = 1;
  } else if (d.etayes) {
    d.npidl = 2;
  } else if (d.lamyes || d.sigyes) {
    d.kpthig = 2;
    d.npidl = d.iskaon;
  } else {
    d.npidl = 0;
  }
  if (d.iqinv == 1) {
    qinvrt(d.in, d.npidn, d.embar);
    qinvrt(d.ipi, d.npidl, d.emmes);
  }
  return true;
}

// Direction (ct, st, phi) of the second product aligned with the string system of the
// parent, when one is recorded; updates kpthig. False after a report.
bool string_axis(float prel, float& ct, float& st, float& phi) {
  Lujets& lj = lujets;
  Ludat1& l1 = ludat1;
  const int tag = 400000 + d.ident;
  int ijet = 0, nll = 0;
  float prold = -1, thetqq = 0, phiqq = 0;
  for (int i = 1; i <= lj.nlund; ++i) {
    if (lj.k(i, 1) == tag && i < lj.nlund) {
      if (ijet != 0) {
        errex("resdec:no unique jetsystem");
        return false;
      }
      ijet = 1;
      const int klchar = lj.k(i + 1, 2);
      const float p0h = lj.plund(i, 4) + lj.plund(i + 1, 4);
      const float bxq = (lj.plund(i, 1) + lj.plund(i + 1, 1)) / p0h;
      const float byq = (lj.plund(i, 2) + lj.plund(i + 1, 2)) / p0h;
      const float bzq = (lj.plund(i, 3) + lj.plund(i + 1, 3)) / p0h;
      if (klchar == 2 && lj.plund(i, 5) + lj.plund(i + 1, 5) < d.eminva)
        prold = pcmsr(d.eminva, lj.plund(i, 5), lj.plund(i + 1, 5));
      else
        prold = -1;
      l1.mst(1) = i;
      l1.mst(2) = i + 1;
      lurobo(0, 0, -bxq, -byq, -bzq);
      l1.mst(1) = l1.mst(2) = 0;
      const float px = lj.plund(i, 1), py = lj.plund(i, 2), pz = lj.plund(i, 3);
      const float pabs = std::sqrt(px * px + py * py + pz * pz);
      const float cq = pabs > 0.0f ? std::clamp(pz / pabs, -1.0f, 1.0f) : 1.0f;
      thetqq = std::acos(cq);
      phiqq = (px == 0.0f && py == 0.0f) ? prtpar.pi2 * ranf(0) : std::atan2(py, px);
    }
    if (ijet == 1 || ijet == 2) {
      ++ijet;
      continue;
    }
    ++nll;
    if (nll != i) {
      lj.k(nll, 1) = lj.k(i, 1);
      lj.k(nll, 2) = lj.k(i, 2);
      for (int j = 1; j <= 5; ++j) lj.plund(nll, j) = lj.plund(i, j);
    }
  }
  if (ijet != 3) return true;
  if (prold > 0.0f) {
    const float taviso = 2.0f * prel * prold;
    if (taviso > al.tavmax && ranf(0) <= (taviso - al.tavmax) / (taviso - al.tavgau)) d.kpthig = 1;
  } else {
    const float pt2iso = 0.6667f * prel * prel;
    if (pt2iso > al.pt2max && ranf(0) <= (pt2iso - al.pt2max) / (pt2iso - al.pt2gau)) d.kpthig = 1;
  }
  if (d.kpthig == 1) {
    const int nl = lj.nlund - 1;
    for (int izran = 1;; ++izran) {
      const float r = std::max(ranf(0), cvalbk.cvalu4);
      if (prold > 0.0f) {
        const float tact = -std::log(r) * al.tavgau;
        if (tact <= 4.0f * prel * prold) {
          ct = 1.0f - tact * 0.5f / prel / prold;
          st = std::sqrt(std::max(0.0f, 1.0f - ct * ct));
          break;
        }
      } else {
        const float ptact = al.ptgau * std::sqrt(-std::log(r));
        st = ptact / prel;
        if (st <= 1.0f) {
          ct = std::sqrt(1.0f - st * st);
          break;
        }
      }
      if (izran >= 50) {
        errex("resdec:infinite loop at 501?");
        return false;
      }
    }
    // The scratch entry must not carry a status that the rotation skips.
    lj.k(nl, 1) = 0;
    lj.plund(nl, 1) = -st;
    lj.plund(nl, 2) = 0;
    lj.plund(nl, 3) = -ct;
    lj.plund(nl, 4) = 0;
    l1.mst(1) = l1.mst(2) = nl;
    lurobo(thetqq, phiqq, 0, 0, 0);
    ct = std::clamp(lj.plund(nl, 3), -1.0f, 1.0f);
    const float th = std::acos(ct);
    st = std::sin(th);
    ct = std::cos(th);
    phi = std::atan2(lj.plund(nl, 2), lj.plund(nl, 1));
    l1.mst(1) = l1.mst(2) = 0;
  }
  lj.nlund -= 2;
  return true;
}

// The history stream, opened on its own file at its first record.
bool history_open() {
  if (rt::unit_opened(lunqhs)) return true;
  rt::OpenSpec how;
  how.file = "devo.history";
  how.status = rt::Status::Unknown;
  how.form = rt::Form::Unformatted;
  return rt::open_unit(lunqhs, how) == 0;
}

// Kinematics, placement, tests and bookkeeping of the two products.
void place_products(int& lmes, int& ntag) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Parmbl& pm = parmbl;
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  const Potblk& pot = potblk;
  const int ind = d.ind, ident = d.ident;
  d.kpthig = d.kpthig == 2 ? 2 : 0;
  if (!product_identities()) return;
  const int itypl = d.ipi;

  float prel = 0;
  if (d.embr + d.emmes < d.eminva) {
    prel = pcmsr(d.eminva, d.embr, d.emmes);
  } else {
    if (io.ioflag) rt::write_l(io.iou, "-8-", d.eminva, d.emeff, d.embr, d.emmes);
    errex("no prel found in resdec");
    return;
  }

  float ct = 0, st = 0, phi = 0;
  if (d.kpthig != 2 && pm.ida(50) == 1 && d.itind < 12 && d.itind % 10 < 7 && d.npold != 0 &&
      d.npold != 1) {
    if (!string_axis(prel, ct, st, phi)) return;
  }
  if (d.kpthig != 1) {
    ct = 1.0f - 2.0f * ranf(0);
    phi = pp.pi2 * ranf(0);
    st = std::sqrt(std::max(0.0f, 1.0f - ct * ct));
  }
  const float pxrel = prel * st * std::cos(phi), pyrel = prel * st * std::sin(phi);
  const float pzrel = prel * ct;

  // Slot of the second product.
  int iwo = 0, l = 0;
  ++b.npion;
  const int kc = b.kclst;
  if (b.nrbar(kc) + b.nrmes(kc) == b.iclusz(kc)) {
    if (kc == b.itripl && b.kdt < nlist2.idtcl && io.ioflag)
      rt::write_l(io.iou, "-8- warning resdec: iclusz(itripl) too low");
    iwo = 1;
    int iosum = 0;
    for (int c = 1; c <= b.nrclst; ++c) iosum += b.iclusz(c);
    l = iosum + 1;
    if (l >= ntotma + 1 - b.nspect || b.nrclst + 1 > ntotma) {
      errex("particle number too large,abend in resdec");
      return;
    }
    ++b.nrclst;
    b.nrbar(b.nrclst) = 0;
    b.nrmes(b.nrclst) = 1;
    b.iclusz(b.nrclst) = 1;
    b.nonrel(b.nrclst) = false;
    b.lmax = l;
    qmd_rows_used(l);
  } else if (b.nrbar(kc) + b.nrmes(kc) < b.iclusz(kc)) {
    ++b.nrmes(kc);
    l = b.nrbar(kc) + b.nrmes(kc) + b.iofset;
    qmd_rows_used(l);
  } else {
    errex("nrbar+nrmes.gt.iclusz  ????");
    return;
  }
  if (b.nprtcl >= ntotma) {
    errex("nprtcl>ntotma in resdec, abort");
    return;
  }
  ++b.nprtcl;

  r.em(l) = d.emmes;
  b.ichbig(l) = pm.ida(15) != 0 ? 3 : 0;
  b.ityp(l) = itypl;
  b.npidec(l) = d.npidl;
  b.lastcl(l) = d.ievnt;
  const int identl = b.nprtcl;
  b.issn(l) = identl;
  r.tdtg(identl) = 0;
  for (int k = 1; k <= 5; ++k) b.itdth(k, identl) = 0;

  // Boost of the parent's rest frame.
  const double bx = d.ptot[1] / d.ptot[0], by = d.ptot[2] / d.ptot[0], bz = d.ptot[3] / d.ptot[0];
  const double b2 = std::max(bx * bx + by * by + bz * bz, 1.0e-6);
  const double gam = 1.0 / std::sqrt(1.0 - b2);
  const double pb = bx * pxrel + by * pyrel + bz * pzrel;
  {
    const double ea = std::sqrt(double(prel) * prel + double(d.emmes) * d.emmes);
    const double gg = (gam - 1.0) * pb / b2 + ea * gam;
    r.p(1, l) = float(bx * gg + pxrel);
    r.p(2, l) = float(by * gg + pyrel);
    r.p(3, l) = float(bz * gg + pzrel);
    r.p(0, l) = std::sqrt(r.p(1, l) * r.p(1, l) + r.p(2, l) * r.p(2, l) + r.p(3, l) * r.p(3, l) +
                          d.emmes * d.emmes);
  }

  // Placement of the second product near the decay point.
  const float deltr = 0.3f * std::sqrt(ranf(0));
  const float phr = pp.pi2 * ranf(0);
  const float costet = 1.0f - 2.0f * ranf(0);
  const float sintet = std::sqrt(std::max(0.0f, 1.0f - costet * costet));
  const float xrel = deltr * sintet * std::sin(phr), yrel = deltr * sintet * std::cos(phr);
  const float zrel = deltr * costet;
  const double xb = bx * xrel + by * yrel + bz * zrel;
  float dr[4];
  dr[0] = float(xb * gam);
  dr[1] = float(bx * (gam - 1.0) * xb / b2 + xrel);
  dr[2] = float(by * (gam - 1.0) * xb / b2 + yrel);
  dr[3] = float(bz * (gam - 1.0) * xb / b2 + zrel);
  float xind[4];
  const float delttr = r.decay(ind) - r.x(0, ind);
  if (r.qdot(0, ind) > 0.0f) {
    for (int mu = 0; mu <= 3; ++mu)
      xind[mu] = r.x(mu, ind) + r.qdot(mu, ind) / r.qdot(0, ind) * delttr;
  } else {
    for (int mu = 0; mu <= 3; ++mu) xind[mu] = r.x(mu, ind);
    if (std::abs(delttr) > 0.001f) {
      if (io.ioflag)
        rt::write_l(io.iou, "-8- warning from resdec:  qdot(0)=0", ind, b.issn(ind), b.ityp(ind),
                    b.npidec(ind), r.x(0, ind), r.decay(ind));
      errex("resdec: qdot(0)=0 ??????");
      return;
    }
  }
  for (int mu = 0; mu <= 3; ++mu) r.x(mu, l) = xind[mu] + dr[mu];
  r.tlast(l) = r.x(0, l);
  const auto rapidity = [&r](int s) {
    return 0.5f * std::log((r.p(0, s) + r.p(3, s)) / (r.p(0, s) - r.p(3, s)));
  };
  const auto zlong = [&r, &pot](int s) {
    return r.x(3, s) - (pot.pnorm(0) * r.x(0, s) - r.x(3, s) * pot.pnorm(3)) * pot.pnorm(3);
  };
  r.ylast(identl) = rapidity(l);
  r.zlast(identl) = zlong(l);

  // First product in the parent's slot.
  {
    const double eb = std::sqrt(double(prel) * prel + double(d.embr) * d.embr);
    const double gg = (gam - 1.0) * (-pb) / b2 + eb * gam;
    r.p(1, ind) = float(bx * gg - pxrel);
    r.p(2, ind) = float(by * gg - pyrel);
    r.p(3, ind) = float(bz * gg - pzrel);
    r.p(0, ind) = std::sqrt(r.p(1, ind) * r.p(1, ind) + r.p(2, ind) * r.p(2, ind) +
                            r.p(3, ind) * r.p(3, ind) + d.embr * d.embr);
  }
  b.ityp(ind) = d.in;
  b.npidec(ind) = d.npidn;
  r.em(ind) = d.embar;
  b.lastcl(ind) = d.ievnt;
  r.tlast(ind) = xind[0];
  b.itdth(4, ident) = 0;

  const float decold = r.decay(ind);
  dupdat(l, r.x(0, l));
  if (resampling.lresamp) return;
  dupdat(ind, decold);
  if (resampling.lresamp) return;

  ntag = 0;
  if (b.ifndnx == 0) {
    int isccss = 2;
    if (pm.ida(28) == 0) {
      isccss = 0;
      mscstr(2, ind, l, isccss);
      if (resampling.lresamp) return;
    }
    if (nlist2.switch_(10)) {
      ntag = d.id1232 == 1 ? l : 0;
      paulin(ind, ntag);
      if (ntag >= 1) {
        errex("ntag>0 not allowed in resdec");
        return;
      }
    }
    if (isccss < 1) ntag = -1;
    if (ntag < 0) {
      rstifo(ind, 1);
      dupdat(ind, xind[0]);
      if (resampling.lresamp) return;
      // The serial number given back may have been written.
      qmd_rows_used(b.nprtcl);
      --b.nprtcl;
      --b.npion;
      if (iwo == 1)
        --b.nrclst;
      else
        --b.nrmes(b.kclst);
      b.ityp(l) = -9999;
      ntag = -1;
      return;
    }
  }

  // Accepted.
  lmes = l;
  for (int mu = 0; mu <= 3; ++mu) r.x(mu, ind) = xind[mu];
  int iexpon = 0;
  if (b.itdth(2, ident) != 0 && r.tdtg(ident) > xind[0]) {
    // The first product inherits the parent's formation state.
    qdrot(ind, ident, float(bx), float(by), float(bz));
    r.decay(ind) = r.tdtg(ident);
    const int c = b.itdth(2, ident);
    iexpon = (c < 0 ? -1 : 1) * (std::abs(c) % 100);
  }
  r.ylast(ident) = rapidity(ind);
  r.zlast(ident) = zlong(ind);

  float xform[4];
  const bool history = pm.ida(42) == 1;
  if (pm.ida(25) == 1 || history) {
    if (iexpon != 0 && r.qdot(0, ind) != 0.0f) {
      for (int mu = 0; mu <= 3; ++mu)
        xform[mu] = xind[mu] + r.qdot(mu, ind) / r.qdot(0, ind) * (r.decay(ind) - xind[0]);
    } else {
      for (int mu = 0; mu <= 3; ++mu) xform[mu] = xind[mu];
    }
  }
  if (pm.ida(25) == 1) {
    if (pm.ida(36) == 1 && b.ifndnx == 0) {
      int i2 = ind, i1 = -1;
      float dens1 = 0;
      dnscal(1, i2, i1, dens1);
    }
    Kstorbk& ks = kstorbk;
    const int mode = pm.ida(38);
    if (mode == 3 || mode == 4) {
      const int kind = (d.itind >= 3 && d.itind <= 6 && (d.npold == 0 || d.npold == 1)) ? 7 : 3;
      ks.kstor(identl, 1) = kind;
      ks.kstor(ident, 1) = kind;
      for (int j = 1; j <= 4; ++j) {
        if (mode == 3) {
          ks.stork(identl, j) = r.x(j - 1, l);
          ks.stork(ident, j) = r.x(j - 1, ind);
        } else {
          ks.stork(identl, j) = ks.stork(ident, j);
        }
      }
      for (int j = 1; j <= 3; ++j) {
        ks.stork(identl, 5 + j) = r.p(j, l);
        ks.stork(ident, 5 + j) = r.p(j, ind);
      }
    } else if (mode == 1) {
      if (issers(1, mode, b.ityp(l), b.npidec(l), r.em(l)) != 0) {
        for (int j = 1; j <= 7; ++j) ks.kstor(identl, j) = ks.kstor(ident, j);
        for (int j = 1; j <= 5; ++j) ks.stork(identl, j) = ks.stork(ident, j);
      }
    }
  }

  if (history && history_open()) {
    history_particle(ind, true);
    if (iexpon != 0) {
      const float zero = 0.0f;
      const int iz = 0;
      rt::write_bin(lunqhs, b.ityp(ind), b.issn(ind), b.npidec(ind), std::span<const float>(xform),
                    std::span<const float>(&r.p(0, ind), 4), r.em(ind), zero, iz, iz);
    }
    history_particle(l, false);
  }

  if (iwo == 1)
    propag(ind, -2, 0);
  else
    propag(ind, l, 0);
}

} // namespace

void resdec(int ind, int& lmes, int& ntag) {
  if (qdfirst.resdec) {
    qdfirst.resdec = false;
    qmd_version_report("r e s d e c  -- resonance decay               ",
                       "version devo 2.4 -- 22-nov-96    ");
    al.pt2max = 0.16f;
    al.ptgau = 0.3f;
    al.pt2gau = 0.09f;
    al.tavmax = 0.16f;
    al.tavgau = 0.09f;
  }
  Bl1& b = bl1;
  Bl4& r = bl4;
  if (nlist2.switch_(19)) {
    ntag = -1;
    r.decay(ind) = 1.0e35f;
    return;
  }
  d = Decay();
  d.ind = ind;
  d.ievnt = b.lastcl(ind);
  d.zrand = ranf(0);
  for (int mu = 0; mu <= 3; ++mu) d.ptot[mu] = r.p(mu, ind);
  d.emold = r.em(ind);
  d.pvec2 = d.ptot[1] * d.ptot[1] + d.ptot[2] * d.ptot[2] + d.ptot[3] * d.ptot[3];
  const float m2 = d.ptot[0] * d.ptot[0] - d.pvec2;
  if (m2 < 0.0f) {
    errex("resdec: negative mass squared of the decaying particle");
    return;
  }
  d.eminva = std::sqrt(m2);
  d.npidol = d.npold = b.npidec(ind);
  d.npabs = std::abs(d.npold);
  d.itind = d.itold = b.ityp(ind);
  {
    int it = d.itold, np = d.npold;
    oldnew(1, it, np, d.emold, d.kmult, d.ltyp);
  }
  if (resampling.lresamp) return;
  d.ident = b.issn(ind);
  d.iqinv = 0;

  if (!classify()) return;
  if (!effective_mass(ntag)) return;

  bool ok = false;
  switch (d.label2) {
  case 13: ok = lambda_branch(); break;
  case 15: ok = delta_branch(); break;
  case 16: ok = nstar_branch(); break;
  case 17:
    d.casyes = true;
    ok = cascade_channels(false);
    break;
  case 18: ok = meson_branch(); break;
  case 19:
    d.omeyes = true;
    ok = cascade_channels(true);
    break;
  default:
    parmbl.ida(43) = 1;
    errex("resdec: undefined label2");
    return;
  }
  if (!ok || resampling.lresamp) return;
  place_products(lmes, ntag);
}

} // namespace voran
