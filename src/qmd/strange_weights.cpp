// Channel weights of meson-baryon pairs of non-zero strangeness: the suppression of a strange
// pair, the threshold factor of a two-hadron channel, the antikaon-nucleon reference cross
// sections carried over to another hyperon-forming pair, the three cross sections of a
// cascade-forming pair, and the diquark of a formed baryon that holds two given quarks.
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/bresbk.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
// Non-strange share of the eta from the pseudoscalar mixing angle (0.6422 at -18 degrees).
float eta_mix() {
  const float th = prtpar.pi2 / 360 * bresbk.anglmx(0, 1);
  const float v = std::cos(th) - 1.4142135f * std::sin(th);
  return v * v * 0.3333f;
}
// Formation cross-section scale 0.5 pi 10 (hbar c)^2 / p^2 (mb).
float bw_scale(float p) {
  const Prtpar& pp = prtpar;
  const float hbarc = pp.hc / pp.pi2;
  return 0.5f * pp.pi * 10 * hbarc * hbarc / (p * p);
}
} // namespace

float pssbar(int ida55, float /*pr*/) { return ida55 != 0 ? 0.3f : 0.2f; }

float clphh(float srt, float pr, float em1, float em2, int /*ika1*/, int /*ika2*/) {
  if (em1 + em2 > srt) {
    if (iounits.ioflag) rt::write_l(iounits.iou, srt, em1, em2);
    errex("clphh abort:em1+em2>srt");
    return 0;
  }
  switch (parmbl.ida(53)) {
  case 0: return pr < 1.5f ? 1 - std::exp(-(pr / 0.4f) * (pr / 0.4f)) : 1.0f;
  case 1: {
    const float m = em1 + em2;
    return pr * pr * std::exp(-1.2f * std::sqrt(srt * srt - m * m));
  }
  case 2: return 1.0f;
  default: return 0.0f;
  }
}

void hyper(float s, float pr, float em1, float em2, float& sig0, float& sig2, int ityp1, int npid1,
           int ityp2, int npid2) {
  static float str = 0;
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  const float prkan = pcmsr(s, pp.emkap, pp.emnuc);
  const float p = pssbar(parmbl.ida(55), pr);
  const float w = eta_mix();
  bool known = true;
  if (ityp1 >= 7 && ityp1 <= 9) {
    str = 1;
  } else if (ityp1 == 98 || ityp1 == 99) {
    if (npid1 == 34 || npid1 == -28 || npid1 == -29) {
      str = 1;
    } else if (npid1 == 25) {
      const float u = em1 >= 0.6f && ityp1 == 98 ? 1.0f : w;
      const float v = 1 - u;
      str = (1 - v) * p + v;
    } else if (npid1 == 35 || npid1 == 28 || npid1 == 29) {
      str = p;
    } else {
      known = false;
    }
  } else if (ityp1 == 12) {
    const float u = em1 >= 0.6f ? 1.0f : w;
    const float v = npid1 == 25 ? 1 - u : u;
    str = (1 - v) * p + v;
  } else if (ityp1 == 14) {
    str = npid1 < 0 ? 1.0f : p;
  } else {
    known = false;
  }
  if (!known) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", ityp1, npid1);
    errex("hyper: unknown ingoing meson");
  }
  const bool baryon = ityp2 <= 6 || ityp2 == 10 || ityp2 == 11 || ityp2 == 13 || ityp2 == 15 ||
                      ((ityp2 == 98 || ityp2 == 99) &&
                       (npid2 == 46 || npid2 == 47 || (npid2 >= 65 && npid2 <= 69)));
  if (!baryon) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", ityp2, npid2);
    errex("hyper: unknown ingoing baryon");
  }
  const float strrat = str * clphh(s, pr, em1, em2) / clphh(s, prkan, pp.emnuc, pp.emkap);
  float cgk20 = 0, cgk22 = 0;
  int t2 = ityp2, n2 = npid2;
  retcgk(ityp1, npid1, t2, n2, 0, cgk20);
  t2 = ityp2, n2 = npid2;
  retcgk(ityp1, npid1, t2, n2, 2, cgk22);
  const float vf = (prkan / pr) * (prkan / pr) * strrat;
  sig0 = sig0 * vf * cgk20;
  sig2 = sig2 * vf * cgk22;
}

void casca(float srt, float pr, float em1, float em2, float& sigstr, float& sigres, float& xs1530,
           int& inchan, int ltp1, int kmul1, int ltp2, int kmul2) {
  static float str = 0, vfspin = 0;
  const Iounits& io = iounits;
  float vfexc = 1;
  if (kmul1 != 0 || kmul2 != 0) {
    if (srt <= 2.3f) {
      sigstr = sigres = xs1530 = cvalbk.cvalu0;
      return;
    }
    vfexc = 1 - std::pow(2.3f / srt, 5.0f);
  }
  int idcode = 0;
  sigstr = sigres = xs1530 = 0;
  const float p = pssbar(parmbl.ida(55), pr);
  const int a2 = std::abs(ltp2);
  const float w = eta_mix();
  if (a2 == 17 || a2 == 23) {
    vfspin = kmul2 == 0 ? 1.0f : 0.3333f, str = 1;
    if (kmul2 == 0) idcode += 1;
  } else if (a2 == 27 || a2 == 33 || ltp2 == 34) {
    vfspin = 0.3333f, str = 1;
  } else if (ltp2 == 24) {
    const float v = kmul2 == 0 ? w : 1.0f;
    vfspin = 1, str = (1 - v) * p + v;
    if (kmul2 == 0) idcode += 2;
  } else if (ltp2 == 25) {
    const float v = kmul2 == 0 ? w : 1.0f;
    vfspin = 1, str = (1 - v) + p * v;
  } else if (ltp2 == 35) {
    vfspin = 0.3333f, str = p;
  } else if (ltp2 == -18 || ltp2 == -19) {
    vfspin = 1, str = 1;
    if (kmul2 == 0) idcode += 3;
  } else if (ltp2 == 18 || ltp2 == 19) {
    vfspin = 1, str = p;
    if (kmul2 == 0) idcode += 4;
  } else if (ltp2 == -28 || ltp2 == -29) {
    vfspin = 0.3333f, str = 1;
  } else if (ltp2 == 28 || ltp2 == 29) {
    vfspin = 0.3333f, str = p;
  } else {
    if (io.ioflag) rt::write_l(io.iou, "-8- kmul2,ltp2=", kmul2, ltp2);
    errex("casca: unknown ingoing meson");
  }
  int add = 0;
  switch (ltp1) {
  case 46:
  case 47: add = 10; break;
  case 68:
  case 69: add = 20, vfspin *= 0.5f; break;
  case 43:
  case 44:
  case 45: add = 30; break;
  case 57: add = 40; break;
  case 65:
  case 66:
  case 67: add = 50, vfspin *= 0.5f; break;
  case 70: add = 60, vfspin *= 0.5f; break;
  default:
    if (io.ioflag) rt::write_l(io.iou, "-8- ltp1,kmul1=", ltp1, kmul1);
    errex("casca: unknown ingoing baryon");
  }
  if (kmul1 == 0) idcode += add;
  switch (idcode) {
  case 11: inchan = 1; break;
  case 12: inchan = 2; break;
  case 21: inchan = 3; break;
  case 22: inchan = 4; break;
  case 33: inchan = 5; break;
  case 43: inchan = 6; break;
  case 53: inchan = 7; break;
  case 64: inchan = 8; break;
  default: inchan = 100;
  }
  float dcrat = 0, bwig = 0;
  if (inchan != 100) {
    if (idcode == 11) {
      // The Xi(1530) in Xi pi with its p-wave width.
      const float x = pr / 0.152f;
      const float vfg = (1.533f / srt) * 1.2f / (0.2f * x * x + 1);
      const float g = x * x * vfg * 0.0095f;
      const float d = srt - 1.533f;
      const float bwsum = 4 * g * g / (0.25f * g * g + d * d);
      xs1530 = bw_scale(pr) * bwsum;
    }
    if (srt > 1.46f) {
      float b = 0;
      for (int km = 1; km <= 5; ++km) {
        bwdist(5, 1, srt, km, inchan, dcrat, bwig);
        b += bwig;
      }
      sigres = vfspin * bw_scale(pr) * b;
    }
  }
  if (!((srt < 2.15f && parmbl.ida(58) == 1) || srt <= 1.533f)) {
    float s0 = 19.56f * std::pow(4.6225004f / (srt * srt), parmbl.da(7));
    const float pin = pcmsr(srt, 1.318f, 0.138f);
    float b1 = 0;
    for (int km = 1; km <= 5; ++km) {
      bwdist(5, 1, srt, km, 1, dcrat, bwig);
      b1 += bwig;
    }
    const float sigbws = bw_scale(pin) * b1;
    s0 = std::fmax(cvalbk.cvalu0, s0 - sigbws);
    const float strrat = str * clphh(srt, pr, em1, em2) / clphh(srt, pin, 1.318f, 0.138f);
    sigstr = (pin / pr) * (pin / pr) * strrat * s0;
  }
  sigstr *= vfexc;
  float cgk212 = 0;
  int t2 = 99, n2 = ltp2;
  retcgk(99, ltp1, t2, n2, 1, cgk212);
  sigstr *= cgk212;
  sigres = cgk212 * (sigres + xs1530);
  xs1530 *= cgk212;
}

int iqqsto(int ityp, int npidec, int iflb3, int iflc3) {
  int itp = ityp, npd = npidec, kf = 0;
  transl(-1, itp, npd, kf);
  int jfla = 0, jfl = 0;
  for (int n = 1; n <= 51; ++n) {
    bele(jfla, jfl, kf);
    const int jflc = jfl / 10, jflb = jfl - 10 * jflc;
    if ((jflb == iflb3 && jflc == iflc3) || (jflb == iflc3 && jflc == iflb3)) return jfl;
  }
  if (iounits.ioflag) rt::write_l(iounits.iou, "-8- iqqsto warning:no qq found", iflb3, iflc3, kf);
  return jfl;
}

} // namespace voran
