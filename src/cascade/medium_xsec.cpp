// In-medium cross sections of a cascade particle on the local protons and neutrons, per
// channel, in the plain mode (at its own energy) or as upper bounds over the Fermi motion of the
// struck nucleon (bound mode), with its decay rate.
#include <algorithm>
#include <cmath>

#include "cascade/entry_services.hpp"
#include "cascade/nn_inmedium.hpp"
#include "cascade/pion_medium_xsec.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "neutrino/lepton_nucleon.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmpisg.hpp"
#include "records/corinc.hpp"
#include "records/currpt.hpp"
#include "records/global.hpp"
#include "records/incpot.hpp"
#include "records/iounit.hpp"
#include "records/likncm.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kTnucP = 0.27966140397498, kTnucN = 0.279648039999871;
constexpr double kEkfNuc = 0.006746372528484383;
int iermsg = 0; // kaon and antikaon warnings of the run

bool nucleon_like(int kp) { return kp == 1 || kp == 2 || kp == 8 || kp == 9; }
double ekfrmn(int kp) { return nucleon_like(kp) ? kEkfNuc : 0.005; }
double eksgmn(int kp) {
  if (nucleon_like(kp)) return kEkfNuc;
  if (kp == 15 || kp == 16 || kp == 25) return 0.001;
  return 1e-5;
}
double sigma_np_low(double x) {
  const double a = 94.15 * x - 1.86 + 130.6 * x * x;
  const double b = 130 * x + 0.4223;
  return 9424.77796076938 / (a * a + 1206 * x) + 3141.592653589793 / (b * b + 1206 * x);
}
double like_pair(double b) { return 13.73 - 15.04 / b + 8.76 / (b * b) + 68.67 * b * b * b * b; }
double unlike_pair(double b) { return -70.67 - 18.18 / b + 25.26 / (b * b) + 113.85 * b; }

void warn(const char* text, int kp, double p) {
  if (iermsg <= 19) {
    if (!global.lvoran) rt::write_l(iounit::lunout, text, kp, p);
    rt::write_l(iounit::lunerr, text, kp, p);
  }
  ++iermsg;
}

// Energy window of the call.
struct Window {
  double ekemin, ekemax, pprmin, pprmax, fudunf = 1;
};

} // namespace

void sigfer_reset() { iermsg = 0; }

void sigfer(int kp, double ekin, double poo, bool lfermi, const double* rppipt,
            const double* rnpipt, int isfcls, int isftrs, bool lrheff, bool lbchck) {
  switch (kp) {
  case -6: flabrt("SIGFER", "SIGFER-ALPHA");
  case -5: flabrt("SIGFER", "SIGFER-3-HE");
  case -4: flabrt("SIGFER", "SIGFER-TRITON");
  case -3: flabrt("SIGFER", "SIGFER-DEUTERON");
  case -2: flabrt("SIGFER", "SIGFER-ION");
  case -1: flabrt("SIGFER", "SIGFER-OPTICAL-PHOTON");
  default: break;
  }
  if (kp < -6 || kp > 64) flabrt("SIGFER", "SIGFER-KP");
  const int s = currpt.iptcur;
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  const Nucgeo& g = nucgeo;
  const Nucpot& pot = nucpot;
  const double m = paprop.am(kp);
  Window w{};
  const bool vpos = pot.vptbpr(std::clamp(ncsfta.mrsfbn(s), 0, 50)) > 0;
  if (lfermi) {
    const int k = std::clamp(g.itncmx(s), 1, 2);
    const double M = nucdat.amnucl(k), M2 = nucdat.amnusq(k);
    g2.ekewll = ekin + g2.vprbim;
    const double eemax = g.ekfbim(s) + g2.ekewll + M + m;
    g2.pprwll = std::sqrt(std::max(0.0, (2 * m + g2.ekewll) * g2.ekewll));
    double ppmin = 0;
    if (g2.pprwll > g.pfrbim(s)) {
      const double ppmax = g2.pprwll + g.pfrbim(s);
      ppmin = g2.pprwll - g.pfrbim(s);
      const double umo2 = eemax * eemax - ppmax * ppmax;
      const double e0 = (umo2 - m * m - M2) * 0.5 / M - m;
      w.ekemin = std::max(0.1111 * ekin, std::min(ekin, e0));
      w.ekemin = std::max(w.ekemin, ekfrmn(kp));
    } else {
      w.ekemin = std::max(0.1111 * ekin, ekfrmn(kp));
    }
    w.pprmin = std::sqrt(std::max(0.0, (2 * m + w.ekemin) * w.ekemin));
    w.ekemin = std::max(w.ekemin, 5e-16);
    const double umo2 = eemax * eemax - ppmin * ppmin;
    w.ekemax = (umo2 - m * m - M2) * 0.5 / M - m;
    w.pprmax = std::sqrt(std::max(0.0, (2 * m + w.ekemax) * w.ekemax));
    if (incpot.lunrnf) w.fudunf = w.ekemax > 2 ? 1 + 0.4 / w.ekemax : 1.2;
    if (vpos) {
      w.ekemin = std::min(ekin, w.ekemin);
      w.pprmin = std::min(poo, w.pprmin);
    }
    // Safety factors of the nucleon values; a primary other than a nucleon takes 1.
    double f1 = 1, f2 = 1;
    if (g3.kprin == 1 || g3.kprin == 8) {
      if (w.ekemin < 0.2 && w.ekemax > 0.3) {
        f1 = 1.4;
        f2 = vpos ? 1.4 : 1.3;
      } else if (w.ekemin > 0.23 || w.ekemax > 0.25) {
        f1 = 1.3;
        f2 = vpos ? 1.4 : 1.2;
        if (vpos) f1 = 1.4;
      } else {
        f1 = vpos ? 1.3 : 1.0;
        f2 = vpos ? 1.2 : 1.0;
      }
    }
    g2.fexnuc(1) = f1 * w.fudunf;
    g2.fexnuc(2) = f2 * w.fudunf;
  } else {
    g2.fexnuc(1) = g2.fexnuc(2) = 1;
    if (ekin >= eksgmn(kp)) {
      w.ekemin = w.ekemax = ekin;
      w.pprmin = w.pprmax = poo;
    } else {
      double e = eksgmn(kp);
      if (!(g2.ekecon > 5e-16)) e *= 0.1;
      w.ekemin = w.ekemax = e;
      w.pprmin = w.pprmax = std::sqrt((2 * m + e) * e);
    }
  }
  g2.sigmap = g2.sigman = 0;
  g3.sigmpr.fill(0);
  g3.sigmnu.fill(0);
  g3.sigsxp.fill(0);
  g3.sigsxn.fill(0);
  g3.sigmdc = 0;
  const double rhoref = 0.085;
  // Local densities.
  auto at = [&](const double* t, int col, int sh) {
    if (lrheff) return pot.rhoeff(std::clamp(sh, 1, 100), col);
    return t != nullptr && sh >= 1 ? t[sh - 1] : 0.0;
  };
  double rhopro = 0.5 * (at(rppipt, 1, isfcls) + at(rppipt, 1, isftrs));
  double rhoneu = 0.5 * (at(rnpipt, 2, isfcls) + at(rnpipt, 2, isftrs));
  auto decay_rate = [&] {
    const double p = lfermi ? g2.pprwll : w.pprmin;
    const double d = p * paprop.tmnlf(kp) * 2.99792458e23;
    // No momentum or no life: the particle decays at once.
    g3.sigmdc = d > 0 ? paprop.am(kp) / d : 2e15;
    if (lfermi && d > 0) g3.sigmdc *= 1.5;
  };
  auto& sp = g3.sigmpr;
  auto& sn = g3.sigmnu;
  switch (kp) {
  case 1:
  case 8: {
    const double lim = kp == 1 ? 40 : 14, t = kp == 1 ? kTnucP : kTnucN;
    if (lbchck) rhopro = rhoneu = 0;
    double like = 0, unlike = 0;
    if (w.pprmax > lim) {
      g2.sigmap = shptot(kp, w.pprmin);
      g2.sigman = shntot(kp, w.pprmin);
      sp(1) = shpela(kp, w.pprmin);
      sn(1) = shnela(kp, w.pprmin);
      sp(3) = g2.sigmap - sp(1);
      sn(3) = g2.sigman - sn(1);
    } else if (lfermi && w.ekemin <= 0.04) {
      const double x = w.ekemin;
      unlike = sigma_np_low(x);
      like = x < 0.02 ? unlike / 3 : like_pair(w.pprmin / (w.ekemin + m));
      (kp == 1 ? sp : sn)(1) = like;
      (kp == 1 ? sn : sp)(1) = unlike;
      g2.sigmap = sp(1);
      g2.sigman = sn(1);
    } else if (lfermi && w.ekemin < t) {
      const double b = w.pprmin / (w.ekemin + m);
      like = like_pair(b);
      unlike = unlike_pair(b);
      if (w.ekemax > t + 0.005) {
        const double bx = w.pprmax / (w.ekemax + m);
        like = std::max(like, like_pair(bx));
        unlike = std::max(unlike, unlike_pair(bx));
      }
      g2.sigmap = kp == 1 ? like : unlike;
      g2.sigman = kp == 1 ? unlike : like;
    } else {
      w.ekemin = w.ekemax;
      w.pprmin = w.pprmax;
      sp(1) = sgnnim(kp, 1, w.ekemin, w.pprmin, rhopro, rhoneu, false);
      sn(1) = sgnnim(kp, 8, w.ekemin, w.pprmin, rhopro, rhoneu, false);
      if (w.ekemin > t + 0.005) {
        sp(3) = kp == 1 ? sppine(w.ekemin) : snpine(w.ekemin);
        sn(3) = kp == 1 ? spnine(w.ekemin) : snnine(w.ekemin);
      }
      g2.sigmap = sp(1) + sp(3);
      g2.sigman = sn(1) + sn(3);
    }
    g2.sigmap *= kp == 1 ? g2.fexnuc(1) : g2.fexnuc(2);
    g2.sigman *= kp == 1 ? g2.fexnuc(2) : g2.fexnuc(1);
    break;
  }
  case 2:
  case 9: {
    const double f = lfermi ? 1 + 0.2 * 0.3 / (w.pprmin + 0.3) : 1;
    g2.fexnuc(1) = g2.fexnuc(2) = f;
    double scratch = 0;
    sapnpn(kp, 1, w.pprmin, g2.sigmap, sp(1), scratch, sp(2), sp(3), sp(6));
    sapnpn(kp, 8, w.pprmin, g2.sigman, sn(1), scratch, sn(2), sn(3), sn(6));
    g2.sigmap *= f;
    g2.sigman *= f;
    break;
  }
  case 3:
  case 4:
  case 10:
  case 11: {
    bool lblwth = false;
    liknst(kp, 1, 1, w.ekemax, w.pprmax, true, lblwth);
    if (lblwth) break;
    g2.sigman = 0;
    g2.sigmap = 10 * xslept(likncm.q2mxlk);
    if (lfermi) {
      const double bmax = w.pprmax / (w.ekemax + m), bmin = w.pprmin / (w.ekemin + m);
      if (bmin > 0) g2.sigmap *= 1.1 * (bmax / bmin) * (bmax / bmin);
    }
    sp(1) = g2.sigmap;
    sn(1) = g2.sigman;
    break;
  }
  case 7:
  case 13:
  case 14:
  case 23:
  case 26: {
    const bool photon = kp == 7;
    if (photon && w.pprmin < 5e10) break;
    const int code = kp == 26 ? 23 : kp;
    const double ppk = photon ? 0.323 : 0.28, plo = photon ? 0.215 : 0.15,
                 pmid = photon ? 0.162 : 0.06;
    double pev = w.pprmin, eev = w.ekemin, fudelc = 1, fudabs = 1;
    if (lfermi) {
      rhopro = lrheff ? pot.rhoeff(1, 1) : (rppipt != nullptr ? rppipt[0] : 0.0);
      rhoneu = lrheff ? pot.rhoeff(1, 2) : (rnpipt != nullptr ? rnpipt[0] : 0.0);
      if (w.pprmax < ppk) {
        pev = w.pprmax;
        eev = w.ekemax;
        fudelc = w.pprmax > plo ? 1.15 : 1.3;
        fudabs = w.pprmax > plo || w.pprmin > pmid || !(w.pprmin > 0) ? 2 : w.pprmax / w.pprmin;
      } else if (w.pprmin > ppk) {
        fudelc = 1.5;
        fudabs = 1.2;
      } else {
        pev = ppk;
        eev = std::sqrt(m * m + ppk * ppk) - m;
        fudelc = 1.15;
        fudabs = 1.5;
      }
      fudelc *= w.fudunf;
      fudabs *= w.fudunf;
    }
    const double ekfs = lfermi ? g.ekfbim(s) : g.ekfimj(1, s);
    auto one = [&](int tg, auto& ch) {
      const double tot = photon ? phnusg(7, tg, pev, eev, g2.ekecon, rhopro, rhoneu, rhoref,
                                         ch.data(), ekfs, g.ekfave(s), lfermi)
                                : pinusg(code, tg, pev, eev, g2.ekecon, rhopro, rhoneu, rhoref,
                                         ch.data(), ekfs, g.ekfave(s), lfermi);
      return lfermi ? (tot - ch(4)) * fudelc + ch(4) * fudabs : tot;
    };
    g2.sigmap = one(1, sp);
    g2.sigman = one(8, sn);
    if (photon) {
      sp.fill(0);
      sn.fill(0);
    } else if (lfermi && w.pprmax > pev + 0.01 && w.pprmax > 0.22) {
      const double al = w.pprmax >= cmpisg.pmmpis ? std::log(w.pprmax) : 0.0;
      const double np = piinsg(code, 1, w.pprmax, al), nn = piinsg(code, 8, w.pprmax, al);
      g2.sigmap += (np - sp(3)) * fudelc;
      g2.sigman += (nn - sn(3)) * fudelc;
      sp(3) = np;
      sn(3) = nn;
    }
    break;
  }
  case 15:
  case 24: {
    auto free_kaon = [&](double p, auto& ch, int tg) {
      const double tot = tg == 1 ? shptot(kp, p) : shntot(kp, p);
      ch(1) = tg == 1 ? shpela(kp, p) : shnela(kp, p);
      ch(2) = 0;
      ch(3) = tot - ch(1);
      return tot;
    };
    if (lfermi) {
      const double f = 1.2 * w.fudunf;
      if (w.pprmax > 1.5) {
        g2.sigmap = free_kaon(w.pprmax, sp, 1);
        g2.sigman = free_kaon(w.pprmax, sn, 8);
      } else {
        sgkaon(kp, 1, w.pprmax, w.ekemax, g2.sigmap, sp(3), sp(1), sp(2));
        sgkaon(kp, 8, w.pprmax, w.ekemax, g2.sigman, sn(3), sn(1), sn(2));
        if (kp == 24 && w.pprmin < 0.15) {
          double t = 0, in = 0, el = 0, cx = 0;
          sgkaon(kp, 1, w.pprmin, w.ekemin, t, in, el, cx);
          if (t > g2.sigmap) {
            g2.sigmap = t;
            sp(3) = in;
            sp(1) = el;
            sp(2) = cx;
          }
        }
      }
      g2.sigmap *= f;
      g2.sigman *= f;
    } else {
      const bool louphs = w.pprmin >= 1.5;
      double pprmsv = w.pprmin, ekemsv = w.ekemin;
      if (louphs) {
        warn(" *** Kaon: P_min > 1.5 GeV/c: ", kp, w.pprmin);
        w.pprmin = 1.4999;
        w.ekemin = std::sqrt(m * m + 2.24970001) - m;
      }
      sgkaon(kp, 1, w.pprmin, w.ekemin, g2.sigmap, sp(3), sp(1), sp(2));
      sgkaon(kp, 8, w.pprmin, w.ekemin, g2.sigman, sn(3), sn(1), sn(2));
      if (louphs) {
        for (const int tg : {1, 8}) {
          auto& ch = tg == 1 ? sp : sn;
          double& tot = tg == 1 ? g2.sigmap : g2.sigman;
          const double mt = part.am(tg);
          const double sq = std::sqrt((2 * mt * w.ekemin + (m + mt) * (m + mt)) /
                                      (2 * mt * ekemsv + (m + mt) * (m + mt)));
          tot = tg == 1 ? shptot(kp, pprmsv) : shntot(kp, pprmsv);
          ch(1) = tg == 1 ? shpela(kp, pprmsv) : shnela(kp, pprmsv);
          ch(2) *= sq;
          ch(3) = tot - ch(1) - ch(2);
        }
      }
    }
    break;
  }
  case 16:
  case 25: {
    auto& xp = g3.sigsxp;
    auto& xn = g3.sigsxn;
    if (lfermi) {
      const double pm = w.pprmin;
      const double f =
          w.fudunf * (pm < 0.25 || pm > 1.5 ? 1.2 : (pm > 0.45 && pm < 0.75 ? 2.0 : 1.5));
      if (pm > 1.8) {
        g2.sigmap = shptot(kp, pm);
        g2.sigman = shntot(kp, pm);
        sp(1) = shpela(kp, pm);
        sn(1) = shnela(kp, pm);
        sp(3) = g2.sigmap - sp(1);
        sn(3) = g2.sigman - sn(1);
      } else {
        sgkbar(kp, 1, pm, w.ekemin, g2.sigmap, sp(3), sp(1), sp(2), xp(1), xp(2), xp(4), xp(3));
        sgkbar(kp, 8, pm, w.ekemin, g2.sigman, sn(3), sn(1), sn(2), xn(1), xn(2), xn(4), xn(3));
      }
      g2.sigmap *= f;
      g2.sigman *= f;
    } else {
      const bool louphs = w.pprmin >= 1.8;
      double pprmsv = w.pprmin, ekemsv = w.ekemin;
      if (louphs) {
        warn(" *** Kbar: P_min > 1.8 GeV/c: ", kp, w.pprmin);
        w.pprmin = 1.7999;
        w.ekemin = std::sqrt(m * m + 3.23964001) - m;
      }
      sgkbar(kp, 1, w.pprmin, w.ekemin, g2.sigmap, sp(3), sp(1), sp(2), xp(1), xp(2), xp(4), xp(3));
      sgkbar(kp, 8, w.pprmin, w.ekemin, g2.sigman, sn(3), sn(1), sn(2), xn(1), xn(2), xn(4), xn(3));
      if (louphs) {
        for (const int tg : {1, 8}) {
          auto& ch = tg == 1 ? sp : sn;
          auto& x = tg == 1 ? xp : xn;
          double& tot = tg == 1 ? g2.sigmap : g2.sigman;
          const double mt = part.am(tg);
          const double sq = std::sqrt((2 * mt * w.ekemin + (m + mt) * (m + mt)) /
                                      (2 * mt * ekemsv + (m + mt) * (m + mt)));
          tot = tg == 1 ? shptot(kp, pprmsv) : shntot(kp, pprmsv);
          ch(1) = tg == 1 ? shpela(kp, pprmsv) : shnela(kp, pprmsv);
          ch(2) *= sq;
          double h = 0;
          for (int j = 1; j <= 4; ++j) h += (x(j) *= sq);
          ch(3) = tot - ch(1) - ch(2) - h;
        }
      }
    }
    sp(5) = xp(1) + xp(2) + xp(3) + xp(4);
    sn(5) = xn(1) + xn(2) + xn(3) + xn(4);
    break;
  }
  case 30: {
    const double r = lfermi ? 1.2 * w.fudunf : 1;
    const Corinc& c = corinc;
    g2.sigmap = c.stvmdp * r;
    g2.sigman = c.stvmdn * r;
    sp(3) = c.sivmdp * r;
    sn(3) = c.sivmdn * r;
    sp(1) = (c.stvmdp - c.sivmdp) * r;
    sn(1) = (c.stvmdn - c.sivmdn) * r;
    g2.fexnuc(1) = g2.fexnuc(2) = r;
    if (nucgii.nuscin(s) >= 1) decay_rate();
    break;
  }
  case 0: {
    const double f = lfermi ? 1.2 * w.fudunf : 1;
    g2.fexnuc(1) = g2.fexnuc(2) = f;
    if (nucflg.lrsrei) {
      decay_rate();
    } else {
      g3.sigmdc = 2e15;
    }
    break;
  }
  default: break;
  }
  if (nucflg.lftcac) g3.sigmdc = 0;
  g2.sigmap *= 0.1;
  g2.sigman *= 0.1;
}

} // namespace voran
