// Resonance formation in two-body collisions of the QMD generator: a meson fuses with a
// baryon (or another hadron) into one hadron of the pair's mass in the slot of the second
// particle. The pair is classified and its quark lines followed, pion-nucleon pairs may go to
// the in-medium absorption, and the class handlers weigh and choose the formed state:
// nucleon and Delta resonances, hyperons and cascades, or a continuum state of the pair's
// flavours, each formation accepted only when its cross section reaches the share offered.
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "qmd/resonance_services.hpp"
#include "records/parmbl.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "records/qmdxs.hpp"
#include "records/resbk.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

int sgn(int v) { return v < 0 ? -1 : 1; }

// Working values of absorb, kept between calls.
struct Work {
  bool fomega = false, fcasc = false, fhyper = false, fmb = false, fpin = false, fpins = false;
  int kmul1 = 0, kmul2 = 0, kfinms = 0, kfinba = 0, imesp = 0, ibasp = 0, irehev = 0, mfld = 0;
  int kswi = 1, ida53 = 0, ida55 = 0;
  int j1 = 0, m1 = 0, j2 = 0, m2 = 0, m = 0, jtm1 = 0, jt2 = 0, jtm2 = 0;
  int ifla1 = 0, iflb1 = 0, iflc1 = 0, ifla2 = 0, iflb2 = 0, iflc2 = 0;
  int ifla3 = 0, iflb3 = 0, iflc3 = 0;
  float em2nur = 0, srt = 0, emstr = 0, pcms = 0, pcms4 = 0;
  int imixt = 0, ichrgp = 0, ichrgb = 0, kestim = 0;
  float rat3 = 0, rat1 = 0, xsann = 0;
  float fnlrg = 1;
  float sigqsq = 0;
};
Work w;

// The call's arguments that the class handlers read or set.
struct Call {
  int ipi, id;
  int& jesant;
  int& isoan;
  int& ichanl;
  int ityp1, npid1, ityp2, npid2, icltyp, ltype1, kmult1, ltype2, kmult2;
  float sigqsq, xstot, em1, em2;
};

// Pion-nucleon cross section with the in-medium switch ida(4) suspended for the call.
float cross1_free(int iswel, float srt, float pr, int icltp, int ityp2) {
  const Prtpar& pp = prtpar;
  const int ida4 = parmbl.ida(4);
  parmbl.ida(4) = 0;
  float sig = 0;
  cross1(iswel, srt, pr, icltp, sig, pp.emnuc, pp.empion, 2, ityp2, 0, 0);
  parmbl.ida(4) = ida4;
  return sig;
}

float bw(int idn, float srt, int j, int ibr, float* dcrat = nullptr) {
  float r = 0, wgt = 0;
  int jj = j;
  bwdist(idn, 1, srt, jj, ibr, r, wgt);
  if (dcrat) *dcrat = r;
  return wgt;
}

int bw_draw(int idn, float srt, int ibr) {
  float r = 0, wgt = 0;
  int j = 0;
  bwdist(idn, -1, srt, j, ibr, r, wgt);
  return j;
}

// Formation-cross-section factor 0.5 pi 10 (hbar c)^2 / p^2 (mb per unit of Breit-Wigner sum).
float unit_xs(float p) {
  const Prtpar& pp = prtpar;
  const float h = pp.hc / pp.pi2;
  return 0.5f * pp.pi * 10 * h * h / (p * p);
}

float cgk_pair(int ltype1, int ltype2, int j) {
  int t2 = 99, c2 = ltype2;
  float c = 0;
  retcgk(99, ltype1, t2, c2, j, c);
  return c;
}

// One member of the string-channel estimate: the reference hadron split into its ends, the
// reference pair and the upper bound U and resonance part R of the first-trial test.
struct Member {
  int ltyper;
  float prbas, emda, emdb;
  int ichoba, mbfix, jt1, jt1new, jt2new, idntbc;
  float u, r;
};

// Mean enlargement of the string part s over trials of a low-mass string break-up; false when
// the event was flagged for resampling.
bool enlarge(const Member& mb, float& s) {
  int iflfa = 0, iflfb = 0;
  bele(iflfa, iflfb, mb.ltyper);
  int jtm1nw = 0, jtm2nw = 0, itag = 0;
  isocgk(w.jtm1, mb.jt1, w.jtm2, w.jt2, mb.jt1new, mb.jt2new, jtm1nw, jtm2nw, itag);
  const int klmold = (jtm1nw / 2) * 17 + (46 - 23 * std::abs(jtm1nw)) / 2;
  const int klbold = (mb.idntbc - jtm2nw) / 2;
  float fnlrga = 0;
  int ktry = 0;
  for (;;) {
    ++ktry;
    float f1ia = 1, f2ia = 1;
    int kfbaa = 0, kfmea = 0, kmltba = 0, kmltma = 0, iflb = 0, ifla = 0, ifl3 = 0, kdfr = 0;
    float embaa = 0, emmea = 0, ptx = 0, pty = 0, proia = 0;
    int kfbria = 0, kfmsia = 0, kex = 0, iscd = 0;
    float pr0r = 0, spw = 0;
    if (w.srt <= w.em2nur || ranf(0) <= w.em2nur / w.srt) {
      int imany = 0;
      bresdc(imany, iflfb, iflfa, mb.ichoba, mb.mbfix, w.kswi, w.ida53, w.ida55, klbold, klmold,
             w.emstr, mb.emda, mb.emdb, kfbaa, kfmea, kmltba, kmltma, iflb, ifla, ifl3, kdfr, embaa,
             emmea, ptx, pty);
      if (resampling.lresamp) return false;
      if (imany == 0) {
        proia = prcms(w.emstr, embaa, emmea);
        kfbria = 100 * kmltba + kfbaa;
        kfmsia = sgn(kfmea) * (100 * kmltma + std::abs(kfmea));
        f1ia = regsup(w.ida55, kfmsia, kfbria, klmold, klbold, ifl3, kex, mb.prbas, proia, w.emstr,
                      pr0r, spw, iscd);
      } else {
        kfbaa = 0;
      }
    }
    float enlrga = 1;
    if (kfbaa != 0) {
      f2ia = w.irehev == 1 ? 0.0f
                           : regsup(w.ida55, w.kfinms, w.kfinba, kfmsia, kfbria, w.mfld, kex,
                                    w.pcms4, proia, w.emstr, pr0r, spw, iscd);
      // A fully suppressed reference pair gives no estimate from this trial.
      enlrga = f1ia > 0 ? f2ia / f1ia : 1.0f;
    }
    fnlrga += enlrga;
    if (ktry == 1) {
      // First trial: the bounds decide whether more trials are worth making.
      if (w.sigqsq > mb.u) w.kestim = 2;
      if (mb.r >= w.sigqsq) w.kestim = 1;
    }
    if (w.kestim == 1 || ktry >= 6) break;
  }
  w.fnlrg = fnlrga / ktry;
  s *= w.fnlrg;
  return true;
}

void diag_estimate(const char* tag, const Call& c, float val) {
  const Iounits& io = iounits;
  if (!io.ioflag) return;
  rt::write_l(io.iou, tag, w.fnlrg);
  rt::write_l(io.iou, "-8-", c.ltype1, c.kmult1, c.ltype2, c.kmult2);
  rt::write_l(io.iou, "-8- srt=", w.srt, w.pcms, val, w.xsann);
}

// Continuum state of the pair's mass: the formation step's outcome with channel code 10.
void continuum(const Call& c) {
  bl1.npidec(c.id) = 3;
  c.jesant = 1;
  c.isoan = 10;
}

// Class 1 except pion-nucleon: N* and Delta* sums normalised to the pion-nucleon data.
void meson_baryon(Call& c) {
  const Prtpar& pp = prtpar;
  const Xspibk& xp = xspibk;
  const Iounits& io = iounits;
  Bl1& b = bl1;
  const float srt = w.srt, pcms = w.pcms;
  if (pp.emnuc + pp.empion >= srt) {
    c.ichanl = 0;
    return;
  }
  int icollc = 0, mstr = 0, ichd = 0, ichn = 0, ireco = 0, nscod = 0;
  float strrat = 0, vfspin = 0;
  ndstar(srt, pcms, c.em1, c.em2, c.icltyp, c.ityp1, c.npid1, c.ityp2, c.npid2, icollc, mstr, ichd,
         ichn, ireco, nscod, strrat, vfspin);
  w.xsann = xsesti(1, srt, pcms, strrat, ireco, mstr, icollc);
  const float prpin = pcmsr(srt, pp.emnuc, pp.empion);
  float sigmb1 = 0, sigmb3 = 0, dxsmb1 = 0, dxsmb3 = 0;
  float sig3t = 0, sig1t = 0;
  if (srt <= 2) {
    sig3t = cross1_free(1, srt, prpin, 38, 9);
    sig1t = cross1_free(1, srt, prpin, 23, 7);
  }
  const int jreco = ireco == 0 ? 1 : 0;
  const float vfflav = strrat;
  float bmigs = 0, bmigst = 0;
  int jentry = 0;

  // Delta* weights through the pair's branch and the flavour-exchange states.
  if (w.fpins) {
    if (ireco != 0) {
      if (nscod == 1) {
        int ntry = 0;
        for (;;) {
          jentry = bw_draw(1, srt, ichd);
          if (jentry != 3 && jentry != 5 && jentry != 8 && jentry != 9) break;
          if (++ntry == 50) {
            errex("absorb 264:mtry>50");
            if (resampling.lresamp) return;
          }
        }
        if (jentry == 999) jentry = 0;
        if (jentry != 0)
          for (int j = 1; j <= 9; ++j)
            if (j != 3 && j != 5 && j != 8 && j != 9) bmigs += bw(1, srt, j, ichd);
      } else if (nscod == 2 || nscod == 5 || nscod == 6) {
        jentry = nscod == 2 ? 5 : nscod == 5 ? 8 : 9;
        bmigs = bw(1, srt, jentry, ichd);
      }
    }
  } else {
    for (int j = 1; j <= 9; ++j) {
      if ((j == 6 || j == 8 || (j == 7 && ichd != 4)))
        bmigst += bw(1, srt, j, 1);
      else if (jreco != 1 && ichd >= 0)
        bmigs += bw(1, srt, j, ichd);
    }
  }

  // Delta* normalisation to the pion-nucleon isospin-3/2 data below 2 GeV.
  float vfak = 0;
  if (srt < 2) {
    float siginb = 0;
    if (srt < 1.8f) {
      const float g = 29 * prpin * prpin * prpin / (1 + 40 * prpin * prpin);
      const float h = 0.5f * pp.hc / pp.pi, d = srt - pp.emdelt;
      siginb = 20 * pp.pi * h * h / (prpin * prpin) * g * g / (0.25f * g * g + d * d);
    }
    sig3t = std::fmax(cvalbk.cvalu0, sig3t - siginb - xp.xsbgl3);
    float bmigsp = 0;
    for (int j = 1; j <= 9; ++j) bmigsp += bw(1, srt, j, 1);
    const float q = prpin / pcms;
    vfak = bmigsp > 0 ? q * q * sig3t / bmigsp : 0.0f;
  } else {
    vfak = unit_xs(pcms) / xp.wnorm3;
  }
  if (ireco != 0) sigmb3 = vfspin * vfak * bmigs;
  if (w.irehev == 0) dxsmb3 = vfak * vfflav * bmigst;

  // N* weights and normalisation to the isospin-1/2 data below 1.8 GeV.
  bmigs = bmigst = 0;
  for (int j = 1; j <= 10; ++j) {
    if (j == 10)
      bmigst += bw(2, srt, 10, 1);
    else if (jreco != 1 && ichn >= 1)
      bmigs += bw(2, srt, j, ichn);
  }
  if (srt < 1.8f) {
    float bmigsp = 0;
    for (int j = 1; j <= 10; ++j) bmigsp += bw(2, srt, j, 1);
    sig1t = std::fmax(cvalbk.cvalu0, 1.5f * sig1t - 0.5f * sig3t - xp.xsbgl1);
    const float q = prpin / pcms;
    vfak = bmigsp > 0 ? q * q * sig1t / bmigsp : 0.0f;
  } else {
    vfak = unit_xs(pcms) / xp.wnorm1;
  }
  if (ireco != 0) sigmb1 = vfspin * vfak * bmigs;
  if (w.irehev == 0) dxsmb1 = vfak * vfflav * bmigst;

  // Unstable incoming hadrons: only the part of their mass distribution below the available
  // mass can form the state.
  if (parmbl.ida(54) == 1) {
    float emr1 = 0, gamm1 = 0, emr2 = 0, gamm2 = 0;
    hprop(c.kmult1, c.ltype1, c.em1, emr1, gamm1);
    hprop(c.kmult2, c.ltype2, c.em2, emr2, gamm2);
    float freson = 1;
    if (gamm1 > 0) {
      const float f = std::atan(2 * (srt - c.em2 - emr1) / gamm1) / pp.pi + 0.5f;
      if (f > 0) freson /= f;
    }
    if (gamm2 > 0) {
      const float f = std::atan(2 * (srt - c.em1 - emr2) / gamm2) / pp.pi + 0.5f;
      if (f > 0) freson /= f;
    }
    sigmb1 *= freson;
    sigmb3 *= freson;
  }
  sigmb3 += dxsmb3;
  sigmb1 += dxsmb1;
  const float cgk212 = cgk_pair(c.ltype1, c.ltype2, 1);
  const float cgk232 = cgk_pair(c.ltype1, c.ltype2, 3);
  sigmb1 *= cgk212;
  dxsmb1 *= cgk212;
  sigmb3 *= cgk232;
  dxsmb3 *= cgk232;

  // Continuum (string) parts and their enlargement.
  const float q = prpin / pcms;
  const float vf = q * q * strrat;
  const float da7 = parmbl.da(7);
  float scon1 = 0, scon3 = 0;
  if (srt > 1.8f && cgk212 != 0) {
    const float apin = std::pow(1.2345679f, da7);
    scon1 = cgk212 * vf * xp.xspin1 *
            (std::pow(4 / (srt * srt), da7) - apin * std::pow(1.8f / srt, xp.pow12));
  }
  if (srt > 2 && cgk232 != 0)
    scon3 =
        vf * cgk232 * xp.xspin3 * (std::pow(4 / (srt * srt), da7) - std::pow(2 / srt, xp.pow32));
  if (w.ida55 != 0 && std::abs(w.m) == 1 && scon1 > cvalbk.cvalu0) {
    const float f = prpin * prpin / 0.64f + 1;
    const Member mb{(83 - w.m) / 2,
                    prpin,
                    pp.emnuc,
                    pp.empion,
                    2,
                    -11,
                    1,
                    2,
                    1,
                    83,
                    f * (scon1 + scon3) + sigmb1 + sigmb3,
                    sigmb1 + sigmb3};
    if (!enlarge(mb, scon1)) return;
    if (scon1 > w.xsann) diag_estimate("-8- warning: absorb126:", c, w.fnlrg * scon3);
  }
  if (w.ida55 != 0 && w.m >= -3 && w.m <= 3 && scon3 > cvalbk.cvalu0) {
    const float f = prpin * prpin / 0.64f + 1;
    const Member mb{(125 - w.m) / 2,
                    prpin,
                    pp.emnuc,
                    pp.empion,
                    1,
                    -11,
                    3,
                    2,
                    1,
                    83,
                    f * scon3 + scon1 + sigmb1 + sigmb3,
                    sigmb1 + sigmb3 + scon1};
    if (!enlarge(mb, scon3)) return;
    if (scon3 > w.xsann) diag_estimate("-8- warning: absorb226:", c, w.fnlrg * scon3);
  }

  // Acceptance and outcome.
  const float sigr3 = scon3 + sigmb3, sigr1 = sigmb1 + scon1;
  if (sigr1 + sigr3 > w.xsann) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- absorb: estimated xs_ann to low");
      rt::write_l(io.iou, "-8-", b.issn(c.ipi), b.issn(c.id), srt, c.ltype1, c.kmult1, c.ltype2,
                  c.kmult2);
      rt::write_l(io.iou, "-8-", sigr1, sigr3, w.xsann);
    }
  } else if (sigr1 + sigr3 < c.sigqsq) {
    c.ichanl = 0;
    return;
  }
  if (srt > 2) resbk.resfrm += 1;
  const int icharg = (w.m1 + w.m2 + 1) / 2;
  if (sigr1 == 0 && sigr3 == 0) {
    c.ichanl = 0;
    return;
  }
  if (ranf(0) * (sigr1 + sigr3) < sigr1) {
    b.ityp(c.id) = icharg + 10;
    if (ranf(0) * sigr1 < sigmb1) {
      const int je = ranf(0) * sigmb1 <= dxsmb1 ? 10 : bw_draw(2, srt, ichn);
      if (je == 999) return continuum(c);
      c.isoan = mbtage(2, je, srt, c.jesant);
      b.npidec(c.id) = -je;
    } else {
      continuum(c);
    }
  } else {
    b.ityp(c.id) = icharg + 4;
    if (ranf(0) * sigr3 < sigmb3) {
      int je = jentry;
      if (!w.fpins) {
        if (ranf(0) * sigmb3 <= dxsmb3) {
          // One of the flavour-exchange states 6, 7, 8 by weight over branching.
          float p[3] = {0, 0, 0}, sum = 0;
          for (int k = 0; k < 3; ++k) {
            float r = 0;
            const float wt = bw(1, srt, 6 + k, 1, &r);
            p[k] = r > 0 ? wt / r : 0.0f;
            sum += p[k];
          }
          float z = ranf(0) * sum;
          je = 8;
          for (int k = 0; k < 3; ++k) {
            if (p[k] > 0 && z <= p[k]) {
              je = 6 + k;
              break;
            }
            z -= p[k];
          }
        } else {
          je = bw_draw(1, srt, ichd);
        }
      }
      if (je == 999 || je == 0) return continuum(c);
      c.isoan = mbtage(1, je, srt, c.jesant);
      b.npidec(c.id) = -je;
    } else {
      continuum(c);
    }
  }
  if (w.kestim == 2 && io.ioflag)
    rt::write_l(io.iou, "-8- 226:srt=", srt, c.ltype1, c.ltype2, c.em1, c.em2);
}

// Class 1, pion on a nucleon: the measured pion-nucleon cross sections split into isospin 3/2
// and 1/2, Delta(1232), heavier resonances, elastic background and continuum.
void pion_nucleon(Call& c) {
  const Prtpar& pp = prtpar;
  const Xspibk& xp = xspibk;
  const Iounits& io = iounits;
  Bl1& b = bl1;
  const float srt = w.srt;
  const int icharg = w.ichrgb + w.ichrgp;
  if (pp.emnuc + pp.empion >= srt) {
    c.ichanl = 0;
    return;
  }
  const float prpin = pcmsr(srt, pp.emnuc, pp.empion);
  static float sig1t = 0, xspimp = 0; // kept between calls like every working value
  const float sig3t = cross1_free(1, srt, prpin, 38, 9);
  const float sig3 = sig3t * w.rat3;
  float sigtpn = sig3;
  if (w.imixt >= 2) {
    if (srt < pp.emmnn2) {
      sig1t = 0;
    } else {
      xspimp = cross1_free(1, srt, prpin, 23, 7);
      sig1t = std::fmax(cvalbk.cvalu0, 1.5f * xspimp - 0.5f * sig3t);
    }
    sigtpn += sig1t * w.rat1;
  }
  if (sigtpn <= 1.0e-10f) {
    if (io.ioflag) rt::write_l(io.iou, "-8- warning: sigtpn.lt. 1.e-10 in absorb", sigtpn);
    w.rat3 = 1;
    w.rat1 = 0;
  } else {
    w.rat3 = sig3 / sigtpn;
    w.rat1 = 1 - w.rat3;
  }
  const float da7 = parmbl.da(7);
  w.xsann = std::pow(4 / (srt * srt), da7) * xp.xspin3;

  // Isospin-3/2 decomposition.
  const int ilocms = bl4.em(c.id) > pp.emnuc + 2 * pp.empion ? 1 : 0;
  float xspipe = 0, zdnpi = 1, spinds = 0, probbw = 1, spind = 0, xsdelt = 0, xselb3 = 0;
  int jentry = 0;
  if (ilocms == 1) {
    xspipe = cross1_free(2, srt, prpin, 38, 9);
    if (srt >= pp.emmnd2) {
      float bwigs = 0, zr = 0;
      for (int j = 1; j <= 9; ++j) {
        float r = 0;
        const float wt = bw(1, srt, j, 1, &r);
        bwigs += wt;
        zr += r * wt;
      }
      zdnpi = bwigs > 0 ? zr / bwigs : 0.0f;
      const float sigbws = unit_xs(prpin) * bwigs;
      probbw = 1;
      if (srt > 2) {
        probbw = sigbws / xp.wnorm3 / w.xsann;
        zdnpi *= probbw;
      }
      jentry = bw_draw(1, srt, 1);
      // Without open heavier states nothing of the cross section is theirs.
      spinds = (zdnpi == 1 || !(bwigs > 0)) ? 0.0f : (sig3t - xspipe) / (1 - zdnpi);
    }
    if (spinds > 1.08f * sig3t) {
      if (io.ioflag) {
        rt::write_l(io.iou, "-8- srt,sig3t,spinds", srt, sig3t, spinds);
        rt::write_l(io.iou, "-8- xspipe,zdnpi=", xspipe, zdnpi);
      }
      errex("absorb:spinds.gt.sig3t");
      if (resampling.lresamp) return;
    }
    spinds = std::fmax(std::fmin(spinds, sig3t), 0.0f);
    spind = sig3t - spinds;
    if (srt > 2.8f) {
      xsdelt = 0;
    } else if (srt <= 1.5f) {
      xsdelt = spind;
    } else {
      const float g = 29 * prpin * prpin * prpin / (1 + 40 * prpin * prpin);
      const float h = pp.hc / pp.pi2, d = srt - pp.emdelt;
      xsdelt = h * h * 10 * pp.pi2 / (prpin * prpin) * g * g / (0.25f * g * g + d * d);
    }
    xselb3 = std::fmax(cvalbk.cvalu0, spind - xsdelt);
  }

  if (ranf(0) <= w.rat3) {
    b.ityp(c.id) = icharg + 4;
    if (ilocms == 0) {
      b.npidec(c.id) = 1;
    } else if (ranf(0) * sig3t <= spind) {
      if (ranf(0) * spind < xsdelt)
        b.npidec(c.id) = 1;
      else
        c.ichanl = 1;
    } else if ((srt > 2 && ranf(0) > probbw) || jentry == 999 || jentry == 0) {
      c.jesant = 1;
      c.isoan = 11;
      b.npidec(c.id) = 3;
    } else {
      c.isoan = mbtage(1, jentry, srt, c.jesant);
      b.npidec(c.id) = -jentry;
    }
    return;
  }

  // Isospin 1/2.
  if (icharg != 0 && icharg != 1) {
    errex("wrong charge in absorb");
    if (resampling.lresamp) return;
  }
  b.ityp(c.id) = icharg + 10;
  if (ilocms == 0) {
    errex("too low cms energy,n* branch  absorb?????");
    return;
  }
  if (sig1t < 1.0e-10f) {
    errex("sig1t=0. in absorb?????");
    return;
  }
  const float xspime = cross1_free(2, srt, prpin, 23, 7);
  const float reltm = xspime / xspimp;
  const float reltp = (2 * xselb3 + xspipe) / sig3t;
  const float rat3mp = w.imixt == 2 ? w.rat3 : 1 / (2 * sig1t / sig3t + 1);
  float xelbg = reltm - 0.33333f * rat3mp * reltp;
  if (xelbg < -0.02f) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8-", srt, xelbg, reltm, rat3mp, reltp);
      rt::write_l(io.iou, "-8- 3/2 channel provides too much el. xs, absorb");
    }
    xelbg = 0;
  }
  float bwigs = 0, zr = 0;
  for (int j = 1; j <= 10; ++j) {
    float r = 0;
    const float wt = bw(2, srt, j, 1, &r);
    bwigs += wt;
    zr += r * wt;
  }
  float znnpi = bwigs > 0 ? zr / bwigs : 0.0f;
  const float sigbws = unit_xs(prpin) * bwigs;
  if (srt <= 1.8f) {
    probbw = 1;
    w.xsann = sig1t - xp.xsbgl1;
  } else if (srt <= 2) {
    w.xsann = xp.xs1218 + (srt - 1.8f) / 0.2f * (xp.xspin1 - xp.xs1218);
    probbw = sigbws / xp.wnorm1 / w.xsann;
    if (probbw > 1) {
      if (io.ioflag) rt::write_l(io.iou, "-8- absorb-warning: probbw=", probbw);
      probbw = 1;
    }
  } else {
    w.xsann = std::pow(4 / (srt * srt), da7) * xp.xspin1;
    probbw = sigbws / xp.wnorm1 / w.xsann;
    if (probbw > 1.001f) {
      if (io.ioflag) {
        rt::write_l(io.iou, "-8-", probbw, sigbws, xp.wnorm1, w.xsann, srt, c.icltyp);
        rt::write_l(io.iou, "-8-", prpin, bwigs, sigbws);
      }
      errex("absorb: probbw>1");
      if (resampling.lresamp) return;
    }
  }
  const float rat1mp = 1 - rat3mp;
  znnpi *= probbw;
  xelbg = (xelbg - 0.66667f * rat1mp * znnpi) / (1 - 0.66667f * znnpi) / rat1mp;
  if ((xelbg < -0.05f || xelbg > 1.02f) && srt > 1.55f && io.ioflag)
    rt::write_l(io.iou, "-8-", srt, xelbg, "no consistent i=1/2 background el. xs, absorb");
  if (ranf(0) <= xelbg) {
    c.ichanl = 1;
    return;
  }
  jentry = bw_draw(2, srt, 1);
  if ((srt > 1.8f && ranf(0) > probbw) || jentry == 999 || jentry == 0) {
    c.jesant = 1;
    c.isoan = 11;
    b.npidec(c.id) = 3;
  } else {
    c.isoan = mbtage(2, jentry, srt, c.jesant);
    b.npidec(c.id) = -jentry;
  }
}

// One break-up sample of the hyperon estimate with the weight of the incoming pair against the
// reference antikaon-nucleon pair; Sigma(1385) pairs count with their decay partners.
struct Sample {
  int kfba = 0, kfme = 0, kmltb = 0, kmltm = 0, ifl3 = 0;
  float emba = 0, emme = 0, pro = 0, f1 = 1;
};

// The hyperon member of the string-channel estimate; false after a resampling flag.
bool hyperon_estimate(Call& c, float prkan, float xstkmp, float sigsum, float& sig0, float& sig2,
                      float& allow, float& fa, float& fb) {
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  const float srt = w.srt, srtpar = 2.5f;
  const int mbfix = -5, ichoba = 3, ichobb = 4;
  const float prbas = prkan, emda = pp.emnuc, emdb = pp.emkap;
  const int ltyper = (88 - w.m) / 2;
  int iflfa = 0, iflfb = 0;
  bele(iflfa, iflfb, ltyper);
  int jtm1nw = 0, jtm2nw = 0, itag = 0;
  isocgk(w.m, 2, 0, 0, 1, 1, jtm1nw, jtm2nw, itag);
  const int klmold = (-37 - jtm1nw) / 2;
  const int klbold = (83 - jtm2nw) / 2;
  float fnlrga = 0, fnlrgb = 0;
  int ktry = 0;
  auto sample = [&](int ichob, Sample& s) {
    int imany = 0, iflb = 0, ifla = 0, kdfr = 0;
    float ptx = 0, pty = 0;
    bresdc(imany, iflfb, iflfa, ichob, mbfix, w.kswi, w.ida53, w.ida55, klbold, klmold, w.emstr,
           emda, emdb, s.kfba, s.kfme, s.kmltb, s.kmltm, iflb, ifla, s.ifl3, kdfr, s.emba, s.emme,
           ptx, pty);
    if (resampling.lresamp) return false;
    if (imany != 0) {
      s.kfba = 0;
      return true;
    }
    s.pro = prcms(w.emstr, s.emba, s.emme);
    int kex = 0, iscd = 0;
    float pr0r = 0, spw = 0;
    s.f1 = regsup(w.ida55, sgn(s.kfme) * (100 * s.kmltm + std::abs(s.kfme)), 100 * s.kmltb + s.kfba,
                  klmold, klbold, s.ifl3, kex, prbas, s.pro, w.emstr, pr0r, spw, iscd);
    return true;
  };
  auto incoming = [&](int kfms, int kfbr, float pnew) {
    int kex = 0, iscd = 0;
    float pr0r = 0, spw = 0;
    return regsup(w.ida55, w.kfinms, w.kfinba, kfms, kfbr, w.mfld, kex, w.pcms4, pnew, w.emstr,
                  pr0r, spw, iscd);
  };
  const float prspi = pcmsr(srt, pp.emsig0, pp.empion);
  for (;;) {
    ++ktry;
    Sample a, bsm;
    if (w.ida55 != 0 && (srt <= w.em2nur || ranf(0) <= w.em2nur / srt)) {
      if (w.m == 0 && !sample(ichoba, a)) return false;
      if (!sample(ichobb, bsm)) return false;
    }
    auto enlrg = [&](const Sample& s, bool lam) {
      if (s.kfba == 0) return 1.0f;
      float e = w.irehev == 1 ? 0.0f
                              : incoming(sgn(s.kfme) * (100 * s.kmltm + std::abs(s.kfme)),
                                         100 * s.kmltb + s.kfba, s.pro);
      const int akm = std::abs(s.kfme);
      if (s.kfba >= 65 && s.kfba <= 67 && s.kmltb == 0 && s.kmltm == 0 &&
          (akm == 17 || akm == 23)) {
        const float clpsi = clphh(srt, prspi, pp.emsig0, pp.empion, 0, 0);
        const float clpkao = clphh(srt, prkan, pp.emnuc, pp.emkap, 0, 0);
        const float prout = pcmsr(srt, s.emba, s.emme);
        const float clpout = clphh(srt, prout, s.emba, s.emme, 0, 0);
        const float f2kao =
            (c.isoan == 6 || w.irehev == 1) ? 0.0f : incoming(klmold, klbold, prbas);
        auto partner = [&](int j1new, int kfyfix, float pr) {
          int itm1 = 0, itm2 = 0, it = 0;
          isocgk(w.m, lam ? 2 : 0, 0, 0, j1new, 2, itm1, itm2, it);
          const int kfpi = (itm2 / 2) * 17 + (46 - 23 * std::abs(itm2)) / 2;
          const int kfy = kfyfix != 0 ? kfyfix : 44 - itm1 / 2;
          if (w.irehev == 1 || srt >= srtpar) return 0.0f;
          return incoming(kfpi, kfy, pr);
        };
        if (!lam) {
          const float f2sig0 = partner(2, 0, prspi);
          e += 0.5f / clpout * (clpsi * f2sig0 + clpkao * f2kao);
        } else {
          const float prlpi = pcmsr(srt, pp.emlamb, pp.empion);
          const float clpla = clphh(srt, prlpi, pp.emlamb, pp.empion, 0, 0);
          const float f2lam2 = partner(0, 57, prlpi);
          const float f2sig2 = partner(2, 0, prspi);
          e += 0.5f / clpout * (clpsi * f2sig2 + clpla * f2lam2 + clpkao * f2kao);
        }
      }
      return s.f1 > 0 ? e / s.f1 : 1.0f;
    };
    fnlrga += enlrg(a, false);
    fnlrgb += enlrg(bsm, true);
    if (ktry == 1) {
      hyper(srt, w.pcms, c.em1, c.em2, sig0, sig2, c.ityp1, c.npid1, c.ityp2, c.npid2);
      w.xsann = xsesti(4, srt, w.pcms, 0, 0, 0, 0);
      const float q = prkan / w.pcms;
      const float sigupl = (prbas * prbas / 0.64f + 1) * 1.3f * q * q * xstkmp;
      if (srt > 2 && c.sigqsq > sigupl) w.kestim = 2;
      if (sigsum >= c.sigqsq) w.kestim = 1;
    }
    if (w.xsann == 0) {
      errex("absorb: allow uncalculable");
      allow = w.xsann;
      if (resampling.lresamp) return false;
    } else {
      allow = ((fnlrga * sig0 + fnlrgb * sig2) / ktry + sigsum) / w.xsann;
    }
    if (!(w.ida55 != 0 && w.kestim != 1 && ktry < 6)) break;
  }
  fa = fnlrga / ktry;
  fb = fnlrgb / ktry;
  if (allow > 1 && io.ioflag) {
    rt::write_l(io.iou, "-8- warning: absorb26:", allow);
    rt::write_l(io.iou, "-8-", c.ltype1, c.kmult1, c.ltype2, c.kmult2);
    rt::write_l(io.iou, "-8- srt=", srt, w.pcms, allow * w.xsann, w.xsann);
  }
  return true;
}

// Class 2: Lambda-type and Sigma-type states from antikaon-nucleon strength, with the
// strangeness-exchange channels.
void hyperon(Call& c) {
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  Bl1& b = bl1;
  const float srt = w.srt, srtpar = 2.5f;
  if ((c.icltyp == 92 || c.icltyp == 93) && c.em1 < 0.5f) {
    c.isoan = 5;
    if (srt <= pp.emnuc + pp.emkap) {
      c.ichanl = 0;
      return;
    }
  } else {
    const bool piy = (c.icltyp >= 112 && c.icltyp <= 114) || (c.icltyp >= 85 && c.icltyp <= 87);
    c.isoan = (piy && c.em1 < 0.2f && c.em2 <= 1.2f && srt < 2.5f) ? 6 : 10;
    if (srt <= pp.emnuc + pp.emkap || srt <= 1.5f) {
      c.ichanl = 0;
      return;
    }
  }
  const float prkan = pcmsr(srt, pp.emnuc, pp.emkap);
  float xstkmp = 0, xsekmp = 0, xstkmn = 0, xsekmn = 0;
  cross1(1, srt, prkan, 93, xstkmp, pp.emnuc, pp.emkap, 2, 14, 0, -2);
  cross1(2, srt, prkan, 93, xsekmp, pp.emnuc, pp.emkap, 2, 14, 0, -2);
  cross1(1, srt, prkan, 92, xstkmn, pp.emnuc, pp.emkap, 1, 14, 0, -2);
  cross1(2, srt, prkan, 92, xsekmn, pp.emnuc, pp.emkap, 1, 14, 0, -2);
  if (resampling.lresamp) return;
  const float rlimit = std::fmin(cvalbk.cvalu1, std::pow(4 / (srt * srt), parmbl.da(7)));
  float sigkmp = (xstkmp - xsekmp) * rlimit, sigkmn = (xstkmn - xsekmn) * rlimit;
  float delxsp = 0, delxsm = 0;
  for (int itot = 0; itot <= 2; itot += 2)
    for (int inum = 1; inum <= 3; ++inum) {
      float s = piynkb(1, -1, 1, 1, itot, inum, srt, prkan);
      if (srt >= srtpar) s = 0;
      delxsp += s;
      if (inum != 2) delxsm += 2 * s;
    }
  sigkmp -= delxsp;
  sigkmn -= delxsm;
  float sig2 = std::fmax(sigkmn, 0.0f), sig0 = std::fmax(2 * sigkmp - sigkmn, 0.0f);

  // Strangeness-exchange channels of the pair itself.
  float sigch[6] = {0, 0, 0, 0, 0, 0}, sigsum = 0;
  if (c.isoan != 10)
    for (int itot = 0; itot <= 2; itot += 2)
      for (int inu = 1; inu <= 5; ++inu) {
        const int inum = c.isoan == 6 ? -inu : inu;
        float s = 0;
        if (inu <= 4) {
          s = piynkb(w.j1, w.m1, w.j2, w.m2, itot, inum, srt, w.pcms);
          if (inu == 4) s = 2 * s;
          if (inu <= 3 && srt >= srtpar) s = 0;
        } else if (c.isoan == 5 && itot == 2 && std::abs(w.m1 + w.m2) == 2) {
          s = srt > 2 ? std::pow(2 / srt, 5.0f) * xsekmn : xsekmn;
        }
        if (s != 0) {
          sigch[inu] = s;
          sigsum += s;
        }
      }

  if (c.isoan == 5) {
    if (w.m == 0) {
      sig0 *= 0.5f;
      sig2 *= 0.5f;
    } else {
      sig0 = 0;
    }
    w.xsann = c.xstot;
    if (w.xsann <= 0) {
      errex("absorb:kbar n,xsann wrong");
      if (resampling.lresamp) return;
    }
    if (srt < 1.52f) w.xsann = sigsum;
  } else {
    float allow = 0, fa = 1, fb = 1;
    if (!hyperon_estimate(c, prkan, xstkmp, sigsum, sig0, sig2, allow, fa, fb)) return;
    if (allow * w.xsann < c.sigqsq) {
      c.ichanl = 0;
      return;
    }
    w.xsann *= allow;
    sig0 *= fa;
    sig2 *= fb;
  }
  if (c.isoan == 5 || c.isoan == 6) {
    if (ranf(0) * w.xsann < sigsum) {
      float z = ranf(0);
      int k = 4;
      for (int kk = 1; kk <= 5; ++kk) {
        const float f = sigch[kk] / sigsum;
        if (z <= f) {
          k = kk;
          break;
        }
        z -= f;
      }
      const int was = c.isoan;
      sig0 = (k == 2 || k == 4) ? 1.0f : 0.0f;
      sig2 = 1 - sig0;
      c.isoan = k == 1 ? 8 : (k == 2 || k == 3) ? (was == 5 ? 9 : 7) : 7;
    }
  }
  if (sig0 == 0 && sig2 == 0) {
    c.ichanl = 0;
    return;
  }
  if (srt <= 1.5f && (c.isoan == 5 || c.isoan == 10)) {
    c.ichanl = 0;
    return;
  }
  int ityp = 0, npid = 0, fam = 0;
  const bool lam = ranf(0) * (sig0 + sig2) < sig0;
  if (lam) {
    ityp = 13, npid = 0, fam = 3;
  } else {
    if (std::abs(w.m) > 2) {
      errex("absorb:wrong charge for sigma* baryon");
      if (resampling.lresamp) return;
    }
    ityp = 15, npid = w.m / 2, fam = 4;
  }
  const int mbaf = mbafnd(fam, srt);
  if (mbaf >= 1) {
    ityp = mbaf + 84;
    npid = lam ? 57 : 44 - w.m / 2;
  }
  b.ityp(c.id) = ityp;
  b.npidec(c.id) = npid;
  if (w.kestim == 2 && io.ioflag)
    rt::write_l(io.iou, "-8- 26:srt=", srt, c.ltype1, c.ltype2, c.em1, c.em2);
  c.jesant = 1;
}

// Class 3: cascade states of a meson-hyperon pair of strangeness -2.
void cascade(Call& c) {
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  Bl1& b = bl1;
  const float srt = w.srt;
  float sigstr = 0, sigres = 0, xs1530 = 0;
  int inchan = 0;
  casca(srt, w.pcms, c.em2, c.em1, sigstr, sigres, xs1530, inchan, c.ltype2, c.kmult2, c.ltype1,
        c.kmult1);
  if (sigres + sigstr == cvalbk.cvalu0) {
    c.ichanl = 0;
    return;
  }
  const float emcasc = 1.318f;
  if (pp.empion + emcasc >= srt) {
    c.ichanl = 0;
    return;
  }
  w.xsann = xsesti(5, srt, w.pcms, 0, 0, 0, 0);
  if (w.ida55 != 0 && std::abs(w.m) == 1 && sigstr > cvalbk.cvalu0) {
    const float prbas = pcmsr(srt, emcasc, pp.empion);
    const Member mb{(93 - w.m) / 2,
                    prbas,
                    emcasc,
                    pp.empion,
                    5,
                    0,
                    1,
                    2,
                    1,
                    93,
                    (prbas * prbas / 0.64f + 1) * 1.2f * sigstr + sigres,
                    sigres};
    if (!enlarge(mb, sigstr)) return;
  }
  const float sigmb = sigres + sigstr;
  if (sigmb > w.xsann && io.ioflag) {
    rt::write_l(io.iou, "-8- warning: absorb326:", w.xsann, sigmb);
    rt::write_l(io.iou, "-8-", c.ltype1, c.kmult1, c.ltype2, c.kmult2);
    rt::write_l(io.iou, "-8- srt=", srt, w.pcms, sigstr, w.xsann);
  }
  if (sigmb < c.sigqsq) {
    c.ichanl = 0;
    return;
  }
  if (std::abs(w.m) != 1) {
    errex("absorb:cascade w wrong i3 component");
    if (resampling.lresamp) return;
  }
  const int xi = (93 - w.m) / 2;
  int ityp = 0, npid = 0;
  if (ranf(0) * sigmb > sigres) {
    int mbaf = 0, ntry = 0;
    for (;;) {
      mbaf = mbafnd(7, srt);
      if (mbaf != 4) break;
      if (++ntry == 20) {
        errex("absorb 46-abort");
        if (resampling.lresamp) return;
      }
    }
    if (mbaf <= 0)
      ityp = 98, npid = xi;
    else
      ityp = mbaf + 84, npid = xi + 22;
    c.jesant = 1;
    c.isoan = 10;
  } else if (xs1530 != cvalbk.cvalu0 && ranf(0) * sigres <= xs1530) {
    ityp = 99, npid = (137 - w.m) / 2;
  } else {
    float r = 0, wt = 0;
    int km = 0;
    bwdist(5, -1, srt, km, inchan, r, wt);
    if (km < 1 || km > 5) {
      errex("absorb: wrong random km from bwdist");
      if (resampling.lresamp) return;
    }
    if (km == 5)
      ityp = 88, npid = xi + 22;
    else
      ityp = km == 4 ? 93 : 85 + km, npid = xi;
  }
  b.ityp(c.id) = ityp;
  b.npidec(c.id) = npid;
  if (w.kestim == 2 && io.ioflag)
    rt::write_l(io.iou, "-8- 326:srt=", srt, c.ltype1, c.ltype2, c.em1, c.em2);
}

} // namespace

void absorb(int ipi, int id, int& i3, int& i4, int& nop, int& itagdl, int& jesant, int iann,
            int& iqqst, int& isoan, int& ityp1, int& npid1, int& ityp2, int& npid2, int itag1,
            int /*iqid1*/, int itag2, int /*iqid2*/, int& ichanl, int icltyp, int ltype1,
            int kmult1, int ltype2, int kmult2, float sigqsq, float xstot, float& em1, float& em2,
            float prel, float /*pi1sq*/, float /*pi2sq*/, float cme) {
  const Iounits& io = iounits;
  Bl1& b = bl1;
  Bl4& r = bl4;
  if (qmdfirst.absorb) {
    qmd_version_report("a b s o r b  -- resonance formation           ",
                       "version  devo 2.3 -- 23-sep-96   ");
    qmdfirst.absorb = false;
    resbk.resfrm = 0;
    if (xspibk.wnorm1 == 0 || xspibk.wnorm3 == 0) errex("absorb abort: wnorm not initialized");
  }
  // Without the normalisations (resampling mode after the report above) nothing can form.
  if (xspibk.wnorm1 == 0 || xspibk.wnorm3 == 0) {
    ichanl = 0;
    return;
  }

  w.fomega = w.fcasc = w.fhyper = w.fmb = w.fpin = w.fpins = false;
  w.kestim = 0;
  int f = 0;
  switch (iann) {
  case 1: w.fmb = true, f = 0; break;
  case 2: w.fhyper = true, f = 1; break;
  case 3: w.fcasc = true, f = 2; break;
  case 4: w.fomega = true, f = 3; break;
  default:
    errex("absorb:iann.ne.1-4 not  implemented");
    ichanl = 0;
    return;
  }
  if (itag1 != 0 || itag2 != 0) {
    ichanl = 0;
    return;
  }

  // Working codes: level in the hundreds, decaying ground states as levels 9 and 14.
  w.kmul1 = kmult1 == -1 ? 9 : kmult1;
  w.kmul2 = kmult2 == -1 ? 14 : kmult2;
  w.kfinms = sgn(ltype1) * (std::abs(ltype1) + 100 * w.kmul1);
  w.kfinba = ltype2 + 100 * w.kmul2;
  w.imesp = std::abs(ltype1) + 100 * w.kmul1;
  w.ibasp = ltype2 + 100 * w.kmul2;
  w.irehev = (w.kmul1 == 9 || w.kmul2 == 14) ? 1 : 0;
  w.mfld = 0;
  if (ltype1 == 24 || ltype1 == 25) {
    const int ms = imspin(w.kfinms);
    if (ms >= 30 && ms <= 39) w.mfld = 3;
  }
  w.kswi = 1;
  w.ida53 = parmbl.ida(53);
  w.ida55 = parmbl.ida(55);
  {
    float dum = 0;
    retcgk(99, ltype1, w.j1, w.m1, -1, dum);
    retcgk(99, ltype2, w.j2, w.m2, -1, dum);
    if (resampling.lresamp) {
      ichanl = 0;
      return;
    }
  }
  w.m = w.m1 + w.m2;
  w.jtm1 = w.m;
  w.jt2 = w.jtm2 = 0;

  // Quark lines: which quark of the second hadron annihilates with the meson's antiquark,
  // and which pair stays as spectators.
  if (cme > 1.5f || iann >= 2 || em1 > 0.2f) {
    int ksp = 0;
    luiflv(ltype1, w.ifla1, w.iflb1, w.iflc1, ksp);
    luiflv(ltype2, w.ifla2, w.iflb2, w.iflc2, ksp);
    bool go = true;
    if (w.iflc1 != 0 && w.iflc2 != 0) {
      if (io.ioflag) rt::write_l(io.iou, "-8-", ltype1, kmult1, ltype2, kmult2);
      errex("absorb:mb annihilation, but wrong types");
      go = false;
    } else if (w.iflc1 != 0) {
      errex("absorb: meson not in first position");
      go = false;
    }
    if (go && w.ifla1 + w.iflb1 != 0) {
      if (w.ifla1 * w.ifla2 >= 1) iswap(w.ifla1, w.iflb1);
      if (w.ifla2 == -w.ifla1) {
        w.ifla3 = w.iflb1, w.iflb3 = w.iflb2, w.iflc3 = w.iflc2;
      } else if (w.iflb2 == -w.ifla1) {
        w.ifla3 = w.iflb1, w.iflb3 = w.ifla2, w.iflc3 = w.iflc2;
      } else if (w.iflc2 == -w.ifla1) {
        w.ifla3 = w.iflb1, w.iflb3 = w.ifla2, w.iflc3 = w.iflb2;
      } else {
        ichanl = 0;
        if (io.ioflag) {
          rt::write_l(io.iou, "-8-", ltype1, kmult1, ltype2, kmult2, b.issn(ipi), b.issn(id));
          rt::write_l(io.iou, "-8- absorb:mb-ann, no common q/qbar-pair");
        }
        return;
      }
    } else if (go) {
      w.ifla3 = w.ifla2, w.iflb3 = w.iflb2, w.iflc3 = w.iflc2;
      const float z = ranf(0);
      if (z < 0.33333f)
        iswap(w.ifla3, w.iflb3);
      else if (z < 0.66667f)
        iswap(w.ifla3, w.iflc3);
      else
        iswap(w.iflb3, w.iflc3);
      if (ranf(0) < 0.5f) iswap(w.ifla3, w.iflb3);
      if (std::abs(w.ifla1) == 3) {
        if (w.ifla3 != 3 && (iann == 1 || iann == 2)) {
          if (w.iflc3 == 3)
            iswap(w.ifla3, w.iflc3);
          else
            iswap(w.ifla3, w.iflb3);
        }
      } else if (w.ifla3 == 3) {
        if (iann <= 1)
          iswap(w.ifla3, w.iflc3);
        else if (iann == 2) {
          if (w.iflc3 <= 2)
            iswap(w.ifla3, w.iflc3);
          else
            iswap(w.ifla3, w.iflb3);
        }
      }
    }
  }

  // Pion entrance: pion-nucleon pairs may be absorbed in the medium.
  if (w.fmb && ityp1 >= 7 && ityp1 <= 9 && npid1 == 0) {
    if (ityp2 == 1 || ityp2 == 2) {
      w.fmb = false, w.fpin = true;
    } else if (ityp2 == 10 || ityp2 == 11) {
      w.fmb = false, w.fpins = true;
    }
  }
  if (w.fpin) {
    switch (icltyp) {
    case 22:
    case 38: w.imixt = 1, w.rat3 = 1, w.rat1 = 0; break;
    case 23:
    case 37: w.imixt = 2, w.rat3 = 0.333f, w.rat1 = 0.667f; break;
    case 29:
    case 30: w.imixt = 3, w.rat3 = 0.667f, w.rat1 = 0.333f; break;
    default: break;
    }
    const int ida4 = parmbl.ida(4);
    if (ida4 == 1 || ida4 == 2) {
      piweg(ipi, id, i3, i4, nop, w.imixt, itag1, itag2, ichanl, cme, icltyp);
      if (ida4 == 2) itagdl = 1;
      if (ichanl == 0 || nop != 1 || resampling.lresamp) return;
    }
    w.ichrgp = ityp1 - 8;
    w.ichrgb = ityp2 - 1;
  }

  // Threshold and merging of the pair into the second slot.
  w.srt = cme;
  if (cme <= em1 + em2) {
    ichanl = 0;
    return;
  }
  w.pcms = w.pcms4 = prel;
  w.emstr = cme;
  r.em(ipi) = 0;
  r.em(id) = cme;
  for (int k = 0; k <= 3; ++k) r.p(k, id) += r.p(k, ipi);
  b.ityp(ipi) = -9999;
  r.decay(ipi) = 1.0e35f;
  w.em2nur = 2.8f + 0.15f * f;
  const int nflag =
      int(w.fomega) + int(w.fcasc) + int(w.fhyper) + int(w.fmb) + int(w.fpin) + int(w.fpins);
  if (nflag != 1) {
    errex("error in absorb:wrong ingoing particles");
    if (resampling.lresamp) return;
  }

  w.sigqsq = sigqsq;
  Call c{ipi,    id,     jesant, isoan,  ichanl, ityp1,  npid1, ityp2, npid2,
         icltyp, ltype1, kmult1, ltype2, kmult2, sigqsq, xstot, em1,   em2};
  if (w.fomega) {
  } else if (w.fcasc) {
    cascade(c);
  } else if (w.fhyper) {
    hyperon(c);
  } else if (w.fmb || w.fpins) {
    meson_baryon(c);
  } else if (w.fpin) {
    pion_nucleon(c);
  } else {
    errex("absorb:dead end");
  }
  if (resampling.lresamp || ichanl != 2) return;

  // Outcome codes: spectator diquark and the channel with the incoming codes.
  if (jesant == 1) {
    iqqst = iqqsto(b.ityp(id), b.npidec(id), w.iflb3, w.iflc3);
    const int t = sgn(ltype1) * (100 * w.imesp + isoan);
    isoan = sgn(t) * (100000 * w.ibasp + std::abs(t));
  }
}

} // namespace voran
