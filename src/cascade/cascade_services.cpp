#include "cascade/cascade_services.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/currpt.hpp"
#include "records/difsct.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/paprop.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"

namespace voran {

namespace {

constexpr double plabrc = 0.197327053; // hbar c, GeV fm

// Saved between calls: the collision momentum of the hard-core mode 3, the exponential variate
// shared by the hadrons of one collision, and whether the last time was a proper time.
struct CorrelationState {
  double pcms = 1e30; // before any cascade call of mode 3: no reduced-wavelength term
  double rndexp = 0;
  bool ltfrin = false;
};
CorrelationState cs;

// Saved flags of the diffraction guard.
struct DiffractionState {
  bool lbimsv = false, lkeepf = false;
  bool levdsv = false, lprdsv = false, lrsdsv = false, lscdsv = false;
};
DiffractionState ds;

void keep_flags() {
  ds.levdsv = cmblnc.levdif;
  ds.lprdsv = cmblnc.lprdif;
  ds.lrsdsv = ds.levdsv && difsct.lrsdif;
  ds.lscdsv = ds.levdsv && difsct.lscdif;
}

} // namespace

double rnccrr(int kpnuc, double rhonow, double rhocmp, double harcsg, bool lprcll) {
  const Incpot& c = incpot;
  int mode = c.iflgnc, hard = c.jflgnc;
  if (lprcll) {
    mode = c.nflgnc;
    hard = c.kflgnc;
  } else if (hard == 3) {
    cs.pcms = nucge2.pcmsbg > 1e-30 ? nucge2.pcmsbg : 1e30;
  }
  double ferfac = 1;
  if (mode >= 1 && mode <= 4) ferfac = std::cbrt(rhocmp / std::max(0.005 * rhocmp, rhonow));
  double r = 0;
  switch (mode) {
  case -4: r = 2.24; break;
  case -3: r = 1.68; break;
  case -2: r = 1.12; break;
  case -1: r = 0.56; break;
  case 0: r = 1.12; break;
  case 1: r = 0.56 * ferfac; break;
  case 2: r = 1.12 * ferfac; break;
  case 3: r = 1.68 * ferfac; break;
  case 4: r = 2.24 * ferfac; break;
  case 5:
  case 6:
  case 7:
  case 8: r = 1.12; break;
  default: r = 0; break;
  }
  double length = 0;
  switch (hard) {
  case 0: length = r; break;
  case 1: length = std::max(r, std::sqrt(harcsg / std::numbers::pi)); break;
  case 2: length = std::max(r, std::sqrt(harcsg / (2 * std::numbers::pi))); break;
  case 3: length = r + plabrc / cs.pcms; break;
  default: flabrt("RNCCRR", "UNKNOWN MMFLGN");
  }
  return frexal(kpnuc, rhonow, rhocmp, lprcll) * length;
}

double frexal(int /*kprnuc*/, double /*rhonow*/, double /*rhocmp*/, bool /*lprcll*/) { return 1.0; }

double ftexal(int /*kprnuc*/, double /*amkprt*/, double /*rholoc*/, double /*pmomm*/, double taucms,
              bool /*lprcll*/) {
  if (taucms < 0) return parnuc.textau;
  return nucflg.linels ? parnuc.texres : parnuc.texqel;
}

double rtaufr(int kprnuc, double amkprt, double rholoc, double pmomm, double taufor, double taucms,
              double ptrans, double amrsft, bool lprcll) {
  const int kppnuc = std::abs(kprnuc);
  const int kpnuc = part.kptoip(kppnuc);
  const double m = amkprt > 5e-16 ? amkprt : pmomm;
  const int c = lprcll ? 2 : 1;
  int kflgft = incpot.jflgft(1, c);
  const int mflgft = incpot.jflgft(3, c);
  const int s = currpt.iptcur;
  double pmom = pmomm, amnp = m;
  if (c == 1 && std::abs(mflgft) > 1 && taucms > 5e-16) {
    if (kprnuc <= 0) {
      pmom = nucgeo.pnfrmj(1, s);
      amnp = part.am(nucgeo.knucij(1, s));
    } else {
      const Nucge2& g = nucge2;
      pmom = std::sqrt(g.pxproj * g.pxproj + g.pyproj * g.pyproj + g.pzproj * g.pzproj);
      amnp = nucge3.akprin > 5e-16 ? nucge3.akprin : pmom;
    }
  }
  const double mpi = paprop.am(13);
  const double pt2 = ptrans * ptrans;
  const bool hadron = kpnuc == 0 || (kpnuc >= -6 && kpnuc <= 64 && paprop.lhadro(kpnuc));
  double taueff = 0;
  bool fallback_used = false;
  for (;;) {
    switch (kflgft) {
    case -8:
      taueff = taufor * mpi * m / (m * m + pt2);
      cs.ltfrin = true;
      break;
    case -7:
      taueff = 0.93827231 * taufor * m / (m * m + pt2);
      cs.ltfrin = true;
      break;
    case -6:
      taueff = 0.394654106 * m / (m * m + pt2);
      cs.ltfrin = true;
      break;
    case -5:
      taueff = 1.2398424401186474 / m;
      cs.ltfrin = true;
      break;
    case -4:
      taueff = hadron ? 0.875 : 0.0;
      cs.ltfrin = true;
      break;
    case -3:
      taueff = hadron ? 1.75 : 0.0;
      cs.ltfrin = true;
      break;
    case -2:
      taueff = taufor;
      cs.ltfrin = true;
      break;
    case -1:
      taueff = taufor / 2;
      cs.ltfrin = true;
      break;
    case 0:
      taueff = taufor * mpi / (2 * m);
      cs.ltfrin = true;
      break;
    case 1:
      taueff = 0.197327053 * amnp / (pmom * pmom);
      cs.ltfrin = true;
      break;
    case 2:
      taueff = 0.394654106 * amnp / (pmom * pmom);
      cs.ltfrin = true;
      break;
    case 3:
      taueff = 0.6199212200593237 * amnp / (pmom * pmom);
      cs.ltfrin = true;
      break;
    case 4:
      taueff = 1.2398424401186474 * amnp / (pmom * pmom);
      cs.ltfrin = true;
      break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      if (taucms < 0) {
        // A time of the collision frame is wanted but none is given: the fallback mode, once;
        // a fallback that itself wants one gives no time.
        if (fallback_used) {
          taueff = 0;
          break;
        }
        fallback_used = true;
        kflgft = incpot.jflgft(2, c);
        continue;
      }
      taueff = kflgft == 5   ? taucms
               : kflgft == 6 ? 2 * taucms
               : kflgft == 7 ? std::numbers::pi * taucms
               : kflgft == 8 ? taucms / 2
                             : 1.5 * taucms;
      cs.ltfrin = false;
      break;
    default: taueff = 0; break;
    }
    break;
  }
  double pt2dnr = 0;
  if (cs.ltfrin) {
    if (amrsft < 1e-30 || amnp >= amrsft) {
      pt2dnr = pmom / amnp;
    } else {
      const double amno = amnp * (amrsft - amnp) / amrsft;
      pt2dnr = 2 * pmom * amrsft / (amnp * amnp + amrsft * amrsft - amno * amno);
    }
  } else {
    pt2dnr = pmom / amnp;
    const Nucge2& g = nucge2;
    const int f = nucflg.iftctf;
    if (f > 0 && (f % 100 <= 9 || nucgii.inindx <= 3) && g.pcmsbg > 1e-30 && taueff > 1e-30) {
      const double dzlbar = 0.197327053 * nucflg.fftctf * g.pprwll / (g.pcmsbg * g.pcmsbg);
      const double ep = g.ekewll + nucge3.akprin;
      const double dtlbar = dzlbar * ep / g.pprwll;
      double x = 0, lambda = dtlbar;
      bool correct = true;
      if (f % 10 == 1) {
        // A massless particle has no proper time to shorten: no correction.
        correct = amkprt > 0;
        if (correct) x = ep * taueff / amkprt;
      } else if (f % 10 == 2) {
        x = pt2dnr * taueff;
        lambda = dzlbar;
      } else {
        x = std::sqrt(pmom * pmom + amnp * amnp) * taueff / amnp;
      }
      if (correct && x > 0 && lambda > 0) taueff *= (1 - std::exp(-x / lambda)) * lambda / x;
    }
  }
  double length = 0;
  if (mflgft > 0) {
    length = taueff * pt2dnr;
  } else {
    if (!(mflgft == 0 && kprnuc < 0)) cs.rndexp = std::log(1 - flrndm());
    if (cs.ltfrin) {
      const double tauef1 = std::min(taueff, 0.4375);
      const double tauef2 = taueff - tauef1;
      length = (tauef1 - tauef2 * cs.rndexp) * pt2dnr;
    } else {
      length = -taueff * pt2dnr * cs.rndexp;
    }
  }
  return length * ftexal(kprnuc, amkprt, rholoc, pmomm, taucms, lprcll);
}

void svdffl(bool lbimpc) {
  ds.lkeepf = false;
  ds.lbimsv = lbimpc;
  if (lbimpc) {
    cmblnc.levdif = cmblnc.lprdif = false;
    return;
  }
  keep_flags();
}

void kpdffl() {
  if (!ds.lbimsv) return;
  ds.lkeepf = true;
  keep_flags();
}

void rsdffl(bool lbimpc) {
  if (!lbimpc || ds.lkeepf) {
    cmblnc.levdif = ds.levdsv;
    cmblnc.lprdif = ds.lprdsv;
    difsct.lrsdif = ds.levdsv && ds.lrsdsv;
    difsct.lscdif = ds.levdsv && ds.lscdsv;
  }
  ds.lbimsv = ds.lkeepf = false;
}

double prbctf(double ekenuc, double prbcum) {
  if (ekenuc >= 0.05) return 1.0;
  if (ekenuc > 0.03 && ekenuc < 0.05) {
    return prbcum +
           (1 - prbcum) * (0.5 + 0.5 * std::sin((ekenuc - 0.04) * (std::numbers::pi / 2) / 0.01));
  }
  return prbcum;
}

void pstfdm_stop() { flabrt("PSTFDM", " PSTFDM CALLED"); }

} // namespace voran
