// Cross sections of any energy and photon virtualities rebuilt from the tables: linear
// interpolation in ln(energy), suppression factors of transverse and longitudinal photons from
// generalised vector-meson dominance, the direct hard processes at the current energy, and for
// deep-inelastic photon-photon scattering the soft part matched to the photon structure function.
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocons.hpp"
#include "records/pocsec.hpp"
#include "records/podebg.hpp"
#include "records/pohrcs.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/potabl.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
struct CsintState {
  int i1 = 0, i2 = 0;
  double fac1 = 0, fac2 = 0;
  double fsut[3] = {0, 0, 0}, fsul[3] = {0, 0, 0};
};
CsintState cst;
} // namespace

void wkt_csint(int ip, int ifpa, int ifpb, int ihla, int ihlb, double ecm, double pvir2a,
               double pvir2b) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int deb = podebg.ideb(15);
  auto& c = pocsec;
  const auto& t = potabl;
  const auto& pm = pomdls.parmdl;
  const auto& isw = pomdls.iswmdl;
  const auto& ipm = pomdls.ipamdl;
  if (talk && deb > 9)
    rt::write(lo, "(1X,A,/10X,I3,2I6,1P3E12.4)",
              "WKT_CSINT: called with IP, IFP1, IFP2, ECM, PVIR1, PVIR2", ip, ifpa, ifpb, ecm,
              pvir2a, pvir2b);
  if (ip == c.ipfil && ecm == c.ecmfil && pvir2a == c.p2afil && pvir2b == c.p2bfil &&
      ifpa == c.ifafil && ifpb == c.ifbfil) {
    if (deb >= 20 && talk) rt::write(lo, "(1X,A)", "WKT_CSINT: nothing done");
    return;
  }
  const int ifpap[3] = {0, ifpa, ifpb};
  const double pvirt[3] = {0, pvir2a, pvir2b};
  const int ihel[3] = {0, ihla, ihlb};

  // Energy bracket.
  const int isimax = t.isimax;
  if (isimax <= 1) {
    // A single column serves every energy.
    cst.i1 = cst.i2 = 1;
    cst.fac1 = 0.0;
    cst.fac2 = 1.0;
  } else {
    if (ecm <= t.sigecm(ip, 1)) {
      cst.i1 = 1;
      cst.i2 = 2;
    } else {
      int i = 2;
      while (i <= isimax && ecm > t.sigecm(ip, i)) ++i;
      if (i > isimax) {
        if (talk)
          rt::write(lo, "(/1X,A,2E12.3)", "WKT_CSINT: too high energy", ecm, t.sigecm(ip, isimax));
        wkt_prevnt(-1);
        cst.i1 = isimax - 1;
        cst.i2 = isimax;
      } else {
        cst.i1 = i - 1;
        cst.i2 = i;
      }
    }
    cst.fac2 = std::log(ecm / t.sigecm(ip, cst.i1)) /
               std::log(t.sigecm(ip, cst.i2) / t.sigecm(ip, cst.i1));
    cst.fac1 = 1.0 - cst.fac2;
  }
  const int i1 = cst.i1, i2 = cst.i2;
  const double fac1 = cst.fac1, fac2 = cst.fac2;
  auto in = [&](int q) { return fac2 * t.sigtab(ip, q, i2) + fac1 * t.sigtab(ip, q, i1); };

  // Suppression factors of photon sides.
  for (int k = 1; k <= 2; ++k) {
    c.fsup(k) = c.fsud(k) = c.fsuh(k) = 1.0;
    if (ifpap[k] != 22 || isw(10) <= 0) continue;
    const double p2 = pvirt[k];
    const int h = ihel[k];
    double ft = 0.0, fl = 0.0;
    for (int v = 0; v < 3; ++v) {
      const double r = pm(27 + v), m2 = pm(31 + v);
      const double d = (1.0 + p2 / m2) * (1.0 + p2 / m2);
      ft += r / d;
      fl += r * p2 / (4.0 * m2) / d;
    }
    ft += pm(30) / (1.0 + p2 / pm(34));
    cst.fsut[k] = ft;
    cst.fsul[k] = fl;
    const double emax = ecm * pm(45), emin = 0.765 + pm(46);
    const double dfac =
        0.5 * std::log((emax * emax + p2) / (emin * emin + p2)) / std::log(emax / emin);
    c.fsup(k) = 0.0;
    c.fsuh(k) = 0.0;
    if (isw(10) == 1 || h == -1) {
      c.fsup(k) = ft + fl;
      c.fsuh(k) = 1.0;
      c.fsud(k) = dfac;
    } else if (h == 1) {
      c.fsup(k) = ft;
      c.fsuh(k) = ft / (ft + fl);
      c.fsud(k) = 1.0;
    } else if (h == 0 || h <= -2) {
      c.fsup(k) = fl;
      c.fsuh(k) = fl / (ft + fl);
      c.fsud(k) = dfac;
    } else {
      c.fsup(k) = 0.0;
      c.fsuh(k) = 0.0;
      c.fsud(k) = 1.0;
    }
    if (deb > 9 && talk)
      rt::write(lo, "(1x,2a,2i3,/,5x,1p5e12.4)",
                "WKT_CSINT: ", "side,helicity,F_tran,F_long,F_eff,F_hard,F_diff", k, h, ft, fl,
                c.fsup(k), c.fsuh(k), c.fsud(k));
  }
  double facp = c.fsup(1) * c.fsup(2);
  const double fach = c.fsuh(1) * c.fsuh(2);
  const double facd = c.fsud(1) * c.fsud(2);

  // Structure-function matching of deep-inelastic photon-photon scattering.
  const double pmax = std::max(pvir2a, pvir2b), pmin = std::min(pvir2a, pvir2b);
  if (ifpa == 22 && ifpb == 22 && ipm(117) > 0 && pmax > 1.0 && pmin < 1.0) {
    const double q2 = pmax, p2 = pmin;
    const int k = pvir2a > pvir2b ? 2 : 1;
    const double x = q2 / (ecm * ecm + q2 + p2);
    PdArray pd{};
    wkt_actpdf(ifpap[k], k);
    wkt_pdf(k, x, q2, p2, pd);
    double f2_light = 0.0;
    for (int q = 1; q <= 3; ++q) f2_light += pocons.q_ch2(q) * (pd(q) + pd(-q));
    double xpdf_c = 0.0;
    wkt_qpmpdf(4, x, q2, 0.0, p2, xpdf_c);
    const double f2 = 8.0 / 9.0 * xpdf_c + f2_light;
    const double sigtot = in(1);
    wkt_harint(ip, ecm, 0, 0, 0, 16, 3, 4, 1);
    const auto& hs = pohrcs.hsig;
    const double srh1 = hs(10) + hs(11), srh2 = hs(12) + hs(13), dih = hs(14);
    const double sigtmp = sigtot - srh1 - srh2 - dih;
    const double xnu = ecm * ecm + q2 + p2;
    const double f2_fac = xnu * q2 / std::sqrt(xnu * xnu - p2 * q2) /
                          (4.0 * pocons.pi * pocons.pi) * 137.0 / pocons.gev2mb;
    double f2m = 0.0, f2s = 0.0;
    if (isw(10) < 2) {
      const double sigeff =
          sigtmp * c.fsup(1) * c.fsup(2) + srh1 * c.fsup(2) + srh2 * c.fsup(1) + dih;
      f2m = sigeff * f2_fac;
      f2s = sigtmp * f2_fac * c.fsup(1) * c.fsup(2);
    } else if (ipm(115) != 0) {
      if (talk) rt::write(lo, "(1X,A)", " WKT_CSINT: invalid option for F2 matching");
      wkt_fatal("WKT_CSINT: invalid option for F2 matching");
    } else {
      const double T1 = cst.fsut[1], L1 = cst.fsul[1], T2 = cst.fsut[2], L2 = cst.fsul[2];
      const double ht1 = T1 / (T1 + L1), hl1 = 1.0 - ht1, ht2 = T2 / (T2 + L2), hl2 = 1.0 - ht2;
      const double tt = sigtmp * T1 * T2 + dih * ht1 * ht2 + srh1 * ht1 * T2 + srh2 * T1 * ht2;
      const double tl = sigtmp * T1 * L2 + dih * ht1 * hl2 + srh1 * ht1 * L2 + srh2 * T1 * hl2;
      const double lt = sigtmp * L1 * T2 + dih * hl1 * ht2 + srh1 * hl1 * T2 + srh2 * L1 * ht2;
      const double ll = sigtmp * L1 * L2 + dih * hl1 * hl2 + srh1 * hl1 * L2 + srh2 * L1 * hl2;
      if (k == 2) {
        f2s = sigtmp * f2_fac * (T1 * T2 + T2 * L1 - 0.5 * T1 * L2 - 0.5 * L1 * L2);
        f2m = (tt + lt - 0.5 * tl - 0.5 * ll) * f2_fac;
      } else {
        f2s = sigtmp * f2_fac * (T1 * T2 + T1 * L2 - 0.5 * T2 * L1 - 0.5 * L1 * L2);
        f2m = (tt + tl - 0.5 * lt - 0.5 * ll) * f2_fac;
      }
    }
    facp *= (f2 - f2m + f2s) / f2s;
  }

  const double facp2 = facp * facp;
  c.sigtot = in(1) * facp;
  c.sigela = in(2) * facp;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) c.sigvm(i, j) = in(3 + 5 * i + j) * facp2;
  c.sigine = in(28) * facp;
  c.sigdir = in(29);
  c.siglsd(1) = in(30) * facp * c.fsup(2) * c.fsud(1);
  c.sighsd(1) = in(32) * facp * c.fsup(2) * c.fsud(1);
  c.siglsd(2) = in(31) * facp * c.fsup(1) * c.fsud(2);
  c.sighsd(2) = in(33) * facp * c.fsup(1) * c.fsud(2);
  c.sigldd = in(34) * facp2 * facd;
  c.sighdd = in(35) * facp;
  c.sigcdf(0) = in(36) * facp2;
  c.sighar = in(58);
  c.sigtr1(1) = in(60) * facp * c.fsup(2) * c.fsud(1);
  c.sigtr1(2) = in(61) * facp * c.fsup(2) * c.fsud(1);
  c.sigtr2(1) = in(62) * facp * c.fsup(1) * c.fsud(2);
  c.sigtr2(2) = in(63) * facp * c.fsup(1) * c.fsud(2);
  c.sigloo = in(64) * facp;
  for (int k = 1; k <= 4; ++k) c.sigdpo(k) = in(64 + k) * facp2;
  c.sig1so = in(37) * facp;
  c.sig1ha = in(38) * fach;
  c.sloel = in(39);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) c.slovm(i, j) = in(35 + 4 * i + j);
  c.sigpom = in(56) * facp;
  c.sigreg = in(57) * facp;

  wkt_harint(ip, ecm, 0, 0, 0, 16, 3, 4, 1);
  const auto& hs = pohrcs.hsig;
  if (isw(2) == 1) {
    if (ipm(115) > 0) {
      if (talk) rt::write(lo, "(1X,A)", " WKT_CSINT: option not supported yet");
      wkt_fatal("WKT_CSINT: option not supported yet");
    }
    const double srh1 = hs(10) + hs(11), srh2 = hs(12) + hs(13), dih = hs(14);
    const double sigtmp = c.sigine - (dih + srh1 + srh2) * facp;
    c.sigdir = dih * fach + srh1 * c.fsuh(1) * c.fsup(2) + srh2 * c.fsup(1) * c.fsuh(2);
    c.sigine = c.sigdir + sigtmp;
    c.sigtot = c.sigine + c.sigela;
  } else {
    c.sighar = hs(9) * fach;
    const double srh1 = (hs(10) + hs(11)) * c.fsuh(1);
    const double srh2 = (hs(12) + hs(13)) * c.fsuh(2);
    c.sigdir = srh1 + hs(14) + srh2;
  }
  c.ipfil = ip;
  c.ecmfil = ecm;
  c.ifafil = ifpa;
  c.ifbfil = ifpb;
  c.p2afil = pvir2a;
  c.p2bfil = pvir2b;
  if (deb > 19 && talk) rt::write(lo, "(1X,A)", "WKT_CSINT: cross sections calculated");
}

} // namespace voran
