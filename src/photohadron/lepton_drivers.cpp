// Photon-photon collisions of e+e- beams and photon-proton collisions of lepton-proton beams:
// the photons are sampled from the equivalent-photon flux of the leptons (energy fraction
// uniform in ln y weighted with the Q^2-integrated flux, then Q^2 at fixed y), with the exact
// kinematics of the scattered leptons, the cuts and tagging conditions of the flux record.
#include <cmath>

#include "photohadron/driver_common.hpp"
#include "photohadron/photon_luminosity.hpp"
#include "records/pocons.hpp"
#include "records/podebg.hpp"
#include "records/pofcut.hpp"
#include "records/pofsrc.hpp"
#include "records/pomdls.hpp"
#include "records/powght.hpp"

namespace voran {

namespace {

// 2 pi times the inverse fine-structure constant of the flux normalisation.
constexpr double k274pi = 274.0 * 3.141592653589793;

// Helicity factor of the flux: transverse, or transverse and longitudinal photons.
double yeff_of(double y) {
  double ye = 1.0 + (1.0 - y) * (1.0 - y);
  if (pomdls.iswmdl(10) > 1) ye += 2.0 * (1.0 - y);
  return ye;
}

// Q^2 at fixed y: uniform in ln Q^2 corrected by the mass term of the flux.
double sample_q2(double y, double yeff, double m2, double q2lo, double q2max, const char* who) {
  if (pomdls.ipamdl(174) != 1) return q2lo;
  const double lq = std::log(q2max / q2lo);
  drv::TryBound bound{who};
  for (;;) {
    const double q2 = q2lo * std::exp(dt_rndm(q2lo) * lq);
    if (dt_rndm(q2) * yeff <= yeff - 2.0 * m2 * y * y / q2) return q2;
    bound.fail();
  }
}

// Transverse (1) or longitudinal (0) photon; -1 when the photons are not decomposed.
int helicity(double y, double yeff, double m2, double q2) {
  if (pomdls.iswmdl(10) <= 1) return -1;
  const double wghl = 2.0 * (1.0 - y);
  const double wgh = yeff - 2.0 * m2 * y * y / q2;
  return dt_rndm(wgh) * wgh < wghl ? 0 : 1;
}

// Flux table of one side (transverse and longitudinal), printed on request.
void flux_table(const char* head, const char* tail, double ymin, double ymax, double q2min,
                double q2max, double m2, bool rows) {
  const double del = std::log(ymax / ymin) / 49.0;
  double fluxt = 0, fluxl = 0;
  if (rows) rt::write(poinou.lo, "(1X,A,I5)", head, 50);
  for (int i = 1; i <= 50; ++i) {
    const double y = ymin * std::exp((i - 1) * del);
    double fft = 0, ffl = 0;
    if (1.0 - y > 1e-8) {
      const double ql = drv::q2low(q2min, m2, y);
      if (ql < q2max) {
        const double l = std::log(q2max / ql);
        fft = ((1 + (1 - y) * (1 - y)) / y * l - 2 * m2 * y * (1 / ql - 1 / q2max)) / k274pi;
        ffl = 2 * (1 - y) / y * l / k274pi;
      }
    }
    fluxt += fft * y;
    fluxl += ffl * y;
    if (rows) rt::write(poinou.lo, "(5X,1P3E14.4)", y, fft, ffl);
  }
  rt::write(poinou.lo, "(1X,A,1P2E12.4)", tail, fluxt * del, fluxl * del);
}

// Scattered lepton and photon of a lepton of energy e moving along sign(pz) z.
bool lepton_kinematics(double e, double sgn, double y, double q2, double m, double* gam,
                       double* fin, double& sfe, double& cfe) {
  const double m2 = m * m;
  const double pz = sgn * (1.0 - m2 / (2 * e * e)) * e;
  const double pp = (2 * e * e * y + q2) / (2 * pz);
  double pt2 = (((1 - y) * q2 - y * y * m2) * e * e - q2 * q2 / 4 - q2 * m2) / (pz * pz);
  // At the smallest virtuality of the flux, m^2 y^2 / (1 - y), the exact kinematics leave
  // -(Q^4/4 + Q^2 m^2) / pz^2, of relative size m^2/E^2: that photon is emitted collinearly.
  if (pt2 < 0 && (1 - y) * q2 - y * y * m2 <= 1e-6 * y * y * m2) pt2 = 0;
  if (pt2 < 0) return false;
  const double pt = std::sqrt(pt2);
  wkt_sfecfe(sfe, cfe);
  gam[0] = pt * cfe;
  gam[1] = pt * sfe;
  gam[2] = pp;
  gam[3] = y * e;
  fin[0] = -gam[0];
  fin[1] = -gam[1];
  fin[2] = pz - pp;
  fin[3] = (1 - y) * e;
  fin[4] = m;
  return true;
}

// An upper y limit lowered to the kinematic limit top (note msg).
void lower_ymax(double& ymax, double top, const char* msg) {
  if (!(ymax > top)) return;
  if (drv::talk()) rt::write(poinou.lo, "(/1X,A,2E12.5)", msg, ymax, top);
  ymax = top;
}

// A lower y limit raised to the c.m.-energy limit ymi (note raised), or the note that the cut
// alone would allow less (note cut).
void raise_ymin(double& ymin, double ymi, const char* raised, const char* cut) {
  const bool talk = drv::talk();
  if (ymin < ymi) {
    if (talk) rt::write(poinou.lo, "(/1X,A,2E12.5)", raised, ymin, ymi);
    ymin = ymi;
  } else if (ymin > ymi && talk) {
    rt::write(poinou.lo, "(/1X,A,/1X,A,E12.5,A,E12.5)", "WKT_GGEPEM:", cut, ymi, "  INSTEAD OF",
              ymin);
  }
}

double mass2(const double* a, const double* b) {
  const double e = a[3] + b[3], x = a[0] + b[0], y = a[1] + b[1], z = a[2] + b[2];
  return e * e - x * x - y * y - z * z;
}

struct Ggepem {
  int ihetry[4] = {}, iheac1[4] = {}, iheac2[4] = {};
  double elem = 0, elem2 = 0;
  double thmic1 = 0, thmac1 = 0, thmic2 = 0, thmac2 = 0;
  double x1min = 0, x1max = 0, x1del = 0, x2min = 0, x2max = 0, x2del = 0;
  double wgmax = 0, ecmin2 = 0, ecmax2 = 0, ecfrac = 0;
  double p1[4] = {}, p2[4] = {};
  double sigmax = 0, sigcur = 0, weight = 0;
  long niter = 0, itry_low = 0, itry_high = 0, itrw_low = 0, itrw_high = 0;
  double ay1 = 0, ay2 = 0, ays1 = 0, ays2 = 0, q21ave = 0, q21av2 = 0, q22ave = 0, q22av2 = 0;
  double q21min = 0, q21max = 0, q22min = 0, q22max = 0, an1min = 0, an1max = 0, an2min = 0,
         an2max = 0, yy1min = 0, yy1max = 0, yy2min = 0, yy2max = 0;
  double ee1 = 0, ee2 = 0;
  bool ready = false; // initialised for a run
};
Ggepem gg;

void count(long& low, long& high) {
  if (++low >= 1000000) {
    low = 0;
    ++high;
  }
}

// Tagging conditions of both scattered leptons.
bool tagging_passes(const Ggepem& s) {
  const auto& f = pofcut;
  const auto& src = pofsrc;
  const double c1 = src.pfin(3, 1) / src.pfin(4, 1), c2 = src.pfin(3, 2) / src.pfin(4, 2);
  const int itg1 = src.pfin(4, 1) >= f.eemin1 && c1 >= s.thmac1 && c1 <= s.thmic1;
  const int itg2 = src.pfin(4, 2) >= f.eemin2 && c2 >= s.thmac2 && c2 <= s.thmic2;
  const int ntag = itg1 + itg2;
  if ((f.itag1 == -1 && itg1) || (f.itag2 == -1 && itg2)) return false;
  if ((f.itag1 == 1 && !itg1) || (f.itag2 == 1 && !itg2)) return false;
  if (f.itag1 == 2 && f.itag2 == 2 && ntag != 1) return false;
  if (f.itag1 == 0 && f.itag2 == 0 && ntag == 0) return false;
  return true;
}

void ggepem_init(double ee1, double ee2) {
  Ggepem& s = gg;
  auto& f = pofcut;
  auto& src = pofsrc;
  const int lo = poinou.lo;
  const bool talk = drv::talk();
  s.ready = false;
  for (int i = 0; i < 4; ++i) s.ihetry[i] = s.iheac1[i] = s.iheac2[i] = 0;
  if (talk) rt::write(lo, "(//1X,A)", "WKT_GGEPEM: initialization");
  s.elem = 5.12e-4;
  s.elem2 = 2.62144e-7;
  s.ee1 = ee1;
  s.ee2 = ee2;
  src.amsrc(1) = src.amsrc(2) = s.elem;
  src.idpsrc(1) = 11;
  src.idpsrc(2) = -11;
  src.idbsrc(1) = iwkt_pdg2id(11);
  src.idbsrc(2) = iwkt_pdg2id(-11);
  lower_ymax(f.ymax1, 1.0 - s.elem / ee1, "WKT_GGEPEM: Ymax1 decreased (old/new)");
  lower_ymax(f.ymax2, 1.0 - s.elem / ee2, "WKT_GGEPEM: Ymax2 decreased (old/new)");
  raise_ymin(f.ymin1, f.ecmin * f.ecmin / (4 * ee1 * ee2 * f.ymax2),
             "WKT_GGEPEM: Ymin1 increased (old/new)", "ECM-CUT corresponds to YMIN1 of");
  raise_ymin(f.ymin2, f.ecmin * f.ecmin / (4 * ee1 * ee2 * f.ymax1),
             "WKT_GGEPEM: Ymin2 increased (old/new)", "ECM-CUT corresponds to YMIN2 of");
  if (!(f.ymin1 > 0) || !(f.ymin2 > 0) || f.ymax1 < f.ymin1 || f.ymax2 < f.ymin2) {
    // The fractions are sampled in ln y: both ranges must be positive and not empty.
    if (talk)
      rt::write(lo, "(/1X,2A,4E12.4)",
                "WKT_GGEPEM:ERROR: ", "invalid Y ranges (Ymin1,Ymax1,Ymin2,Ymax2)", f.ymin1,
                f.ymax1, f.ymin2, f.ymax2);
    return;
  }
  s.ready = true;
  const double pi = 3.141592653589793;
  s.thmic1 = f.thmin1 > 0 ? std::cos(f.thmin1) : 1.0;
  s.thmac1 = std::cos(std::min(f.thmax1, pi));
  s.thmic2 = f.thmin2 > 0 ? std::cos(f.thmin2) : 1.0;
  s.thmac2 = std::cos(std::min(f.thmax2, pi));
  s.x1min = std::log(f.ymin1);
  s.x1max = std::log(f.ymax1);
  s.x1del = s.x1max - s.x1min;
  s.x2min = std::log(f.ymin2);
  s.x2max = std::log(f.ymax2);
  s.x2del = s.x2max - s.x2min;
  if (podebg.ideb(30) > 0 && talk)
    flux_table("WKT_GGEPEM: table of photon flux (trans/long side 1)",
               "WKT_GGEPEM: integrated flux (trans/long side 1):", f.ymin1, f.ymax1, f.q2min1,
               f.q2max1, s.elem2, podebg.ideb(30) >= 2);
  const double ql1 = drv::q2low(f.q2min1, s.elem2, f.ymin1);
  const double ql2 = drv::q2low(f.q2min2, s.elem2, f.ymin2);
  s.wgmax = drv::flux_weight(yeff_of(f.ymin1), s.elem2, f.ymin1, ql1, f.q2max1) *
            drv::flux_weight(yeff_of(f.ymin2), s.elem2, f.ymin2, ql2, f.q2max2);
  const double e1 = f.ymax1 * ee1, e2 = f.ymax2 * ee2;
  s.p1[0] = s.p1[1] = 0;
  s.p1[2] = std::sqrt(std::max(0.0, e1 * e1 - ql1));
  s.p1[3] = e1;
  s.p2[0] = s.p2[1] = 0;
  s.p2[2] = -std::sqrt(std::max(0.0, e2 * e2 - ql2));
  s.p2[3] = e2;
  src.ighel(1) = src.ighel(2) = -1;
  pomdls.parmdl(19) = std::min(pomdls.parmdl(19), f.ecmin);
  wkt_setpar(1, 22, 0, 0.0);
  wkt_setpar(2, 22, 0, 0.0);
  int irej = 0;
  drv::event(-1, s.p1, s.p2, s.sigmax, irej);
  drv::hists(-1, s.sigmax);
  s.ay1 = s.ay2 = s.ays1 = s.ays2 = 0;
  s.q21ave = s.q21av2 = s.q22ave = s.q22av2 = 0;
  s.q21min = s.q22min = s.an1min = s.an2min = s.yy1min = s.yy2min = 1e30;
  s.q21max = s.q22max = s.an1max = s.an2max = s.yy1max = s.yy2max = 0;
  s.niter = s.itry_low = s.itry_high = s.itrw_low = s.itrw_high = 0;
  s.ecmin2 = f.ecmin * f.ecmin;
  s.ecmax2 = f.ecmax * f.ecmax;
  s.ecfrac = f.ecmin * f.ecmin / (4 * ee1 * ee2);
}

void ggepem_events(int nevent) {
  Ggepem& s = gg;
  auto& f = pofcut;
  auto& src = pofsrc;
  const int lo = poinou.lo;
  const bool talk = drv::talk();
  const double m2 = s.elem2;
  s.niter += nevent;
  drv::TryBound bound{"WKT_GGEPEM"};
  for (int iev = 0; iev < nevent; ++iev) {
    bound.ok();
    double y1 = 0, y2 = 0, q2p1 = 0, q2p2 = 0, s1 = 0, c1 = 0, s2 = 0, c2 = 0, wgfx = 1;
    for (;;) { // one try
      count(s.itry_low, s.itry_high);
      for (;;) { // one flux configuration
        count(s.itrw_low, s.itrw_high);
        y1 = std::exp(dt_rndm(y1) * s.x1del + s.x1min);
        y2 = std::exp(dt_rndm(y2) * s.x2del + s.x2min);
        if (y1 * y2 < s.ecfrac) {
          bound.fail();
          continue;
        }
        const double yeff1 = yeff_of(y1), yeff2 = yeff_of(y2);
        const double ql1 = drv::q2low(f.q2min1, m2, y1), ql2 = drv::q2low(f.q2min2, m2, y2);
        const double wgh = drv::flux_weight(yeff1, m2, y1, ql1, f.q2max1) *
                           drv::flux_weight(yeff2, m2, y2, ql2, f.q2max2);
        if (wgh > s.wgmax && talk)
          rt::write(lo, "(1X,A,4E12.5)", "WKT_GGEPEM: inconsistent weight:", y1, y2, s.wgmax, wgh);
        if (dt_rndm(wgh) * s.wgmax > wgh) {
          bound.fail();
          continue;
        }
        if (4 * y1 * y2 * s.ee1 * s.ee2 < s.ecmin2) {
          bound.fail();
          continue;
        }
        q2p1 = sample_q2(y1, yeff1, m2, ql1, f.q2max1, "WKT_GGEPEM");
        q2p2 = sample_q2(y2, yeff2, m2, ql2, f.q2max2, "WKT_GGEPEM");
        double g1[4], g2[4], fin1[5], fin2[5];
        if (!lepton_kinematics(s.ee1, 1.0, y1, q2p1, s.elem, g1, fin1, s1, c1) ||
            !lepton_kinematics(s.ee2, -1.0, y2, q2p2, s.elem, g2, fin2, s2, c2)) {
          bound.fail();
          continue;
        }
        const double pz1 = (1.0 - m2 / (2 * s.ee1 * s.ee1)) * s.ee1;
        const double pz2 = (1.0 - m2 / (2 * s.ee2 * s.ee2)) * s.ee2;
        const double ini1[5] = {0, 0, pz1, s.ee1, s.elem}, ini2[5] = {0, 0, -pz2, s.ee2, 0};
        drv::source_states(ini1, ini2, fin1, fin2, y1, y2, q2p1, q2p2);
        for (int i = 0; i < 4; ++i) {
          s.p1[i] = g1[i];
          s.p2[i] = g2[i];
        }
        const double w2 = mass2(s.p1, s.p2);
        if (w2 < s.ecmin2 || w2 > s.ecmax2) {
          bound.fail();
          continue;
        }
        src.ggecm = std::sqrt(w2);
        if (!tagging_passes(s)) {
          bound.fail();
          continue;
        }
        drv::photon_sources(s.p1, s.p2, q2p1, q2p2);
        src.ighel(1) = helicity(y1, yeff1, m2, q2p1);
        src.ighel(2) = helicity(y2, yeff2, m2, q2p2);
        if (pomdls.iswmdl(10) > 1) ++s.ihetry[2 * src.ighel(1) + src.ighel(2)];
        int irej = 0;
        wkt_presel(5, irej);
        if (irej != 0) {
          bound.fail();
          continue;
        }
        break;
      }
      wgfx = 1;
      if (pomdls.ipamdl(116) > 0) {
        double flxapp = 0, flxqpm = 0;
        wkt_wgepem(flxapp, flxqpm, 0);
        wgfx = flxqpm / flxapp;
        if (wgfx > 1 && talk)
          rt::write(lo, "(1x,a,/,5x,1p,5e11.4)", " WKT_GGEPEM: flux weight > 1 (y1/2,Q21/2,W)", y1,
                    y2, q2p1, q2p2, src.ggecm);
      }
      int irej = 0;
      drv::event(1, s.p1, s.p2, s.sigcur, irej);
      if (irej != 0) {
        bound.fail();
        continue;
      }
      if (pomdls.iswmdl(10) > 1) ++s.iheac1[2 * src.ighel(1) + src.ighel(2)];
      bool weighted = false;
      double wg = 1;
      if (podebg.khdir >= 1 && pomdls.ipamdl(116) >= 2) {
        weighted = true;
        if (pomdls.iswmdl(10) < 2) {
          wg = wgfx;
        } else {
          double wghapp = 0, wghqpm = 0;
          wkt_wgepem(wghapp, wghqpm, 1);
          wg = (wghqpm / wghapp) / std::max(wgfx, 1.0);
        }
      } else if (pomdls.ipamdl(116) >= 1) {
        weighted = true;
        wg = wgfx;
      }
      if (weighted && dt_rndm(wg) > wg) {
        bound.fail();
        continue;
      }
      break;
    }
    src.pfthe(1) = std::acos(std::clamp(src.pfin(3, 1) / src.pfin(4, 1), -1.0, 1.0));
    src.pfthe(2) = std::acos(std::clamp(src.pfin(3, 2) / src.pfin(4, 2), -1.0, 1.0));
    src.pfphi(1) = std::atan2(c1, s1);
    src.pfphi(2) = std::atan2(c2, s2);
    s.ay1 += y1;
    s.ays1 += y1 * y1;
    s.ay2 += y2;
    s.ays2 += y2 * y2;
    s.yy1min = std::min(s.yy1min, y1);
    s.yy1max = std::max(s.yy1max, y1);
    s.yy2min = std::min(s.yy2min, y2);
    s.yy2max = std::max(s.yy2max, y2);
    s.q21ave += q2p1;
    s.q21av2 += q2p1 * q2p1;
    s.q22ave += q2p2;
    s.q22av2 += q2p2 * q2p2;
    s.q21min = std::min(s.q21min, q2p1);
    s.q21max = std::max(s.q21max, q2p1);
    s.q22min = std::min(s.q22min, q2p2);
    s.q22max = std::max(s.q22max, q2p2);
    s.an1min = std::min(s.an1min, src.pfthe(1));
    s.an1max = std::max(s.an1max, src.pfthe(1));
    s.an2min = std::min(s.an2min, src.pfthe(2));
    s.an2max = std::max(s.an2max, src.pfthe(2));
    if (pomdls.iswmdl(10) > 1) ++s.iheac2[2 * src.ighel(1) + src.ighel(2)];
    drv::hists(1, powght.hswght(0));
  }
}

void ggepem_summary(double& sig_tot, double& sig_gg) {
  Ggepem& s = gg;
  const auto& f = pofcut;
  const int lo = poinou.lo;
  const bool talk = drv::talk();
  const double ditry = s.itry_high * 1.0e6 + s.itry_low;
  const double ditrw = s.itrw_high * 1.0e6 + s.itrw_low;
  if (s.niter < 1 || ditry <= 0 || ditrw <= 0) {
    // Nothing was generated: there is no cross section to give.
    if (talk)
      rt::write(lo, "(1X,A,I5)", "WKT_GGEPEM: no events simulated", static_cast<int>(s.niter));
    sig_tot = 0;
    sig_gg = 0;
    return;
  }
  const double wgy = ditry * s.wgmax / ditrw / (k274pi * k274pi) * std::log(f.ymax1 / f.ymin1) *
                     std::log(f.ymax2 / f.ymin2);
  const double n = static_cast<double>(s.niter);
  double ay1, day1, ay2, day2, aq1, daq1, aq2, daq2;
  drv::average(s.ay1, s.ays1, n, ay1, day1);
  drv::average(s.ay2, s.ays2, n, ay2, day2);
  drv::average(s.q21ave, s.q21av2, n, aq1, daq1);
  drv::average(s.q22ave, s.q22av2, n, aq2, daq2);
  s.weight = wgy * s.sigmax * n / ditry;
  sig_tot = s.weight;
  sig_gg = n * s.sigmax / ditry;
  drv::box(s.weight);
  if (talk) {
    rt::write(lo, "(//1X,A,I10,1p,2e14.6)", "WKT_GGEPEM:summary: NITER,ITRY,ITRW",
              static_cast<int>(s.niter), ditry, ditrw);
    const char* fm = "(1X,A,1P2E12.4)";
    rt::write(lo, fm, "effective weight (FLUX,TOTAL)", wgy, s.weight);
    rt::write(lo, fm, "average Y1,DY1               ", ay1, day1);
    rt::write(lo, fm, "average Y2,DY2               ", ay2, day2);
    rt::write(lo, fm, "sampled Y range photon 1     ", s.yy1min, s.yy1max);
    rt::write(lo, fm, "sampled Y range photon 2     ", s.yy2min, s.yy2max);
    rt::write(lo, fm, "average Q2,DQ2 photon 1      ", aq1, daq1);
    rt::write(lo, fm, "sampled Q2 range photon 1    ", s.q21min, s.q21max);
    rt::write(lo, fm, "average Q2,DQ2  photon 2     ", aq2, daq2);
    rt::write(lo, fm, "sampled Q2 range photon 2    ", s.q22min, s.q22max);
    rt::write(lo, fm, "sampled THETA range electron1", s.an1min, s.an1max);
    const double pi = 3.141592653589793;
    rt::write(lo, "(1X,A,1P4E12.4)", "sampled THETA range electron2", s.an2min, s.an2max,
              pi - s.an2max, pi - s.an2min);
    if (pomdls.iswmdl(10) > 1)
      rt::write(lo, "(/1X,A,3(/1X,A,4I12))",
                "Helicity decomposition:    0 0      0 1      1 0       1 1",
                "tried:        ", s.ihetry[0], s.ihetry[1], s.ihetry[2], s.ihetry[3],
                "accepted (1): ", s.iheac1[0], s.iheac1[1], s.iheac1[2], s.iheac1[3],
                "accepted (2): ", s.iheac2[0], s.iheac2[1], s.iheac2[2], s.iheac2[3]);
  }
  int irej = 0;
  drv::event(-2, s.p1, s.p2, s.weight, irej);
  if (s.niter > 1) {
    drv::hists(-2, s.weight);
  } else if (talk) {
    rt::write(lo, "(1X,A,I4)", "WKT_GGEPEM: no output of histograms", static_cast<int>(s.niter));
  }
}

// One-sided state of the lepton-proton driver.
struct Gphera {
  double p1[4] = {}, p2[4] = {};
  double sigmax = 0, sigcur = 0, weight = 0;
};
Gphera gp;

} // namespace

void wkt_ggepem(int nevent, double& ee1, double& ee2) {
  if (nevent == -1) {
    if (!(ee1 > 0) || !(ee2 > 0)) {
      if (drv::talk())
        rt::write(poinou.lo, "(/1X,A,2E12.4)", "WKT_GGEPEM:ERROR: invalid beam energies", ee1, ee2);
      return;
    }
    ggepem_init(ee1, ee2);
  } else if ((nevent > 0 || nevent == -2) && !gg.ready) {
    if (drv::talk())
      rt::write(poinou.lo, "(1X,A,I5)", "WKT_GGEPEM: not initialized, call ignored (NEVENT)",
                nevent);
    if (nevent == -2) ee1 = ee2 = 0;
  } else if (nevent > 0) {
    ggepem_events(nevent);
  } else if (nevent == -2) {
    ggepem_summary(ee1, ee2);
  }
}

void wkt_gphera(int nevent, double ee1, double ee2) {
  Gphera& s = gp;
  auto& f = pofcut;
  auto& src = pofsrc;
  const int lo = poinou.lo;
  const bool talk = drv::talk();
  if (talk) rt::write(lo, "(//1X,A,I10)", "WKT_GPHERA: events to process", nevent);
  if (!drv::events_requested(nevent, "WKT_GPHERA")) return;
  if (!(f.ymin2 > 0) || f.ymax2 < f.ymin2 || !(f.ymax2 < 1)) {
    if (talk)
      rt::write(lo, "(/1X,2A,2E12.4)", "WKT_GPHERA:ERROR: ", "invalid Y range (Ymin2,Ymax2)",
                f.ymin2, f.ymax2);
    return;
  }
  const double prom = wkt_pmass(2212, 1);
  const double elem = 5.12e-4, m2 = 2.62144e-7;
  src.amsrc(2) = elem;
  src.idpsrc(1) = src.idbsrc(1) = 0;
  src.idpsrc(2) = 11;
  src.idbsrc(2) = iwkt_pdg2id(11);
  const double xmin = std::log(f.ymin2), xdel = std::log(f.ymax2) - xmin;
  const double klim = m2 * f.ymin2 * f.ymin2 / (1 - f.ymin2);
  if (f.q2min2 > klim && talk)
    rt::write(lo, "(/1X,A,1P2E11.4)",
              "WKT_GPHERA: lower Q2 cutoff larger than kin. limit:", f.q2min2, klim);
  if (talk && podebg.ideb(30) >= 1)
    flux_table("WKT_GPHERA: table of photon flux (trans/long)",
               "WKT_GPHERA: integrated flux (trans./long.):", f.ymin2, f.ymax2, f.q2min2, f.q2max2,
               m2, true);
  const double ql0 = drv::q2low(f.q2min2, m2, f.ymin2);
  const double wgmax = drv::flux_weight(yeff_of(f.ymin2), m2, f.ymin2, ql0, f.q2max2);

  s.p1[0] = s.p1[1] = 0;
  s.p1[2] = std::sqrt(std::max(0.0, ee1 * ee1 - prom * prom + 1e-10));
  s.p1[3] = ee1;
  s.p2[0] = s.p2[1] = 0;
  s.p2[2] = -ee2 * f.ymax2;
  s.p2[3] = ee2 * f.ymax2;
  src.ighel(2) = -1;
  wkt_setpar(1, 2212, 0, 0.0);
  wkt_setpar(2, 22, 0, 0.0);
  int irej = 0;
  drv::event(-1, s.p1, s.p2, s.sigmax, irej);
  drv::hists(-1, s.sigmax);
  double ay = 0, ay2 = 0, q2s = 0, q2s2 = 0, q2mn = 1e30, q2mx = 0, anmn = 1e30, anmx = 0,
         ymn = 1e30, ymx = 0;
  const double ecmin2 = f.ecmin * f.ecmin, ecmax2 = f.ecmax * f.ecmax;
  const int niter = nevent;
  long itry = 0, itrw = 0;
  const double pzp = std::sqrt(std::max(0.0, ee1 * ee1 - prom * prom));
  drv::TryBound bound{"WKT_GPHERA"};
  for (int iev = 0; iev < nevent; ++iev) {
    bound.ok();
    double yy = 0, q2 = 0;
    for (;;) {
      ++itry;
      for (;;) {
        ++itrw;
        yy = std::exp(dt_rndm(yy) * xdel + xmin);
        const double yeff = yeff_of(yy);
        const double ql = drv::q2low(f.q2min2, m2, yy);
        const double wgh = drv::flux_weight(yeff, m2, yy, ql, f.q2max2);
        if (wgh > wgmax && talk)
          rt::write(lo, "(1X,A,3E12.5)", "WKT_GPHERA: inconsistent weight:", yy, wgmax, wgh);
        if (dt_rndm(wgh) * wgmax > wgh) {
          bound.fail();
          continue;
        }
        q2 = sample_q2(yy, yeff, m2, ql, f.q2max2, "WKT_GPHERA");
        // Scattered lepton with massless kinematics.
        src.pini(1, 2) = 0;
        src.pini(2, 2) = 0;
        src.pini(3, 2) = -ee2;
        src.pini(4, 2) = ee2;
        src.pini(5, 2) = 0;
        const double yq2 = std::sqrt((1 - yy) * q2), e1y = (1 - yy) * ee2, q2e = q2 / (4 * ee2);
        double sf = 0, cf = 0;
        wkt_sfecfe(sf, cf);
        src.pfin(1, 2) = yq2 * cf;
        src.pfin(2, 2) = yq2 * sf;
        src.pfin(3, 2) = q2e - e1y;
        src.pfin(4, 2) = e1y + q2e;
        src.pfin(5, 2) = 0;
        src.gyy(2) = yy;
        src.gq2(2) = q2;
        src.pfthe(2) = std::acos(std::clamp((q2e - e1y) / (e1y + q2e), -1.0, 1.0));
        if (src.pfin(4, 2) > f.eemin2 && (src.pfthe(2) < f.thmin2 || src.pfthe(2) > f.thmax2)) {
          bound.fail();
          continue;
        }
        src.pfphi(2) = std::atan2(cf, sf);
        for (int i = 0; i < 4; ++i) s.p2[i] = src.pini(i + 1, 2) - src.pfin(i + 1, 2);
        s.p1[0] = s.p1[1] = 0;
        s.p1[2] = pzp;
        s.p1[3] = ee1;
        const double w2 = mass2(s.p1, s.p2);
        if (w2 < ecmin2 || w2 > ecmax2) {
          bound.fail();
          continue;
        }
        src.ggecm = std::sqrt(w2);
        for (int i = 1; i <= 4; ++i) src.pgam(i, 2) = s.p2[i - 1];
        src.pgam(5, 2) = -std::sqrt(q2);
        src.ighel(2) = helicity(yy, yeff, m2, q2);
        int ir = 0;
        wkt_presel(5, ir);
        if (ir != 0) {
          bound.fail();
          continue;
        }
        break;
      }
      drv::event(1, s.p1, s.p2, s.sigcur, irej);
      if (irej == 0) break;
      bound.fail();
    }
    ay += yy;
    ay2 += yy * yy;
    q2s += q2;
    q2s2 += q2 * q2;
    ymn = std::min(ymn, yy);
    ymx = std::max(ymx, yy);
    q2mn = std::min(q2mn, q2);
    q2mx = std::max(q2mx, q2);
    anmn = std::min(anmn, src.pfthe(2));
    anmx = std::max(anmx, src.pfthe(2));
    drv::hists(1, powght.hswght(0));
  }
  const double wgy = static_cast<double>(itry) * wgmax / static_cast<double>(itrw) / k274pi *
                     std::log(f.ymax2 / f.ymin2);
  double a, da, aq, daq;
  drv::average(ay, ay2, niter, a, da);
  drv::average(q2s, q2s2, niter, aq, daq);
  s.weight = wgy * s.sigmax * niter / static_cast<double>(itry);
  drv::box(s.weight);
  if (talk) {
    rt::write(lo, "(//1X,A,3I10)", "WKT_GPHERA:SUMMARY:NITER,ITRY,ITRW", niter,
              static_cast<int>(itry), static_cast<int>(itrw));
    const char* fm = "(1X,A,1P2E12.4)";
    rt::write(lo, fm, "EFFECTIVE WEIGHT (FLUX,TOTAL)", wgy, s.weight);
    rt::write(lo, fm, "AVERAGE Y,DY                 ", a, da);
    rt::write(lo, fm, "SAMPLED Y RANGE PHOTON       ", ymn, ymx);
    rt::write(lo, fm, "AVERAGE Q2,DQ2               ", aq, daq);
    rt::write(lo, fm, "SAMPLED Q2 RANGE PHOTON      ", q2mn, q2mx);
    const double pi = 3.141592653589793;
    rt::write(lo, "(1X,A,1P4E12.4)", "SAMPLED THETA RANGE ELECTRON ", anmn, anmx, pi - anmx,
              pi - anmn);
  }
  drv::event(-2, s.p1, s.p2, s.weight, irej);
  if (niter > 1) {
    drv::hists(-2, s.weight);
  } else if (talk) {
    rt::write(lo, "(1X,A,I4)", "WKT_GPHERA:NO OUTPUT OF HISTOGRAMS", niter);
  }
}

} // namespace voran
