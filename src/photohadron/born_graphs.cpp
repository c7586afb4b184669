// Born cross sections and slopes of every graph of a particle combination at the energy of the
// current sub-collision, for one choice of the masses at the two ends of the amplitude: soft
// pomeron and reggeon exchange, hard resolved and direct scattering, the triple-pomeron, loop
// and double-pomeron graphs; with them the channel factors of the two-channel model.
#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "dpm/photon_xs.hpp"
#include "photohadron/cross_sections.hpp"
#include "photohadron/photohadron.hpp"
#include "records/po2cha.hpp"
#include "records/pocons.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/pohpro.hpp"
#include "records/pohrcs.hpp"
#include "records/pohtab.hpp"
#include "records/poinou.hpp"
#include "records/point3.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/popreg.hpp"
#include "records/posbrn.hpp"
#include "records/pozbrn.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
// dsigma/dpT at the cut-off per process, kept for the calls that reuse the hard part.
rt::FArray<double, rt::Dim{0, 16}> dspt{};

struct Scales {
  double g1, g2, b1, b2;
};
Scales scales_of(double m1, double m2, double m3, double m4) {
  Scales s{};
  wkt_scales(m1, m2, m3, m4, s.g1, s.g2, s.b1, s.b2);
  return s;
}

// Amplitude normalisation sigma/(8 pi B) of a graph; a graph without slope has none.
std::complex<double> norm_of(const std::complex<double>& sig, const std::complex<double>& b) {
  if (b == 0.0) return 0.0;
  return sig / (pocons.pi2 * 4.0 * b);
}
} // namespace

void wkt_scales(double xm1, double xm2, double xm3, double xm4, double& scg1, double& scg2,
                double& scb1, double& scb2) {
  const auto& c = popcms;
  const auto& ch = po2cha;
  auto coupling = [&](double ma, double mb, double phi) {
    if (std::abs(ma - mb) <= 0.001) return 1.0;
    if (c.ecmp >= 1.0) return phi;
    return phi * std::log(c.ecmp * c.ecmp / 2.0) / std::log(1.0 / 2.0);
  };
  scg1 = coupling(xm1, xm3, ch.phisup(1));
  scg2 = coupling(xm2, xm4, ch.phisup(2));
  const int model = pomdls.iswmdl(1);
  if (model <= 1 || pomdls.ipamdl(10) == 1) {
    scb1 = scb2 = 1.0;
  } else if (model == 2) {
    scb1 = 2.0 * c.pmassp(1) * c.pmassp(1) / (xm1 * xm1 + xm3 * xm3);
    scb2 = 2.0 * c.pmassp(2) * c.pmassp(2) / (xm2 * xm2 + xm4 * xm4);
  } else {
    auto slope = [&](double ma, double mb) {
      const double t = (ma - mb) * (ma - mb) * ch.var;
      return t < 25.0 ? std::exp(-t) : 0.0;
    };
    scb1 = slope(xm1, xm3);
    scb2 = slope(xm2, xm4);
  }
  if (poinou.lpri > 4 && podebg.ideb(65) >= 10) {
    rt::write(poinou.lo, "(1X,A,4E11.3)", "WKT_SCALES: M1..M4", xm1, xm2, xm3, xm4);
    rt::write(poinou.lo, "(5X,A,4E11.3)", "SCB1,SCB2,SCG1,SCG2", scb1, scb2, scg1, scg2);
  }
}

void wkt_borncs(int ip, int ifhard, double xm1, double xm2, double xm3, double xm4) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int deb = podebg.ideb(48);
  auto& sb = posbrn;
  auto& zb = pozbrn;
  auto& ch = po2cha;
  auto& rg = popreg;
  const auto& c = popcms;
  const auto& pm = pomdls.parmdl;
  const auto& ipm = pomdls.ipamdl;
  if (talk && deb > 9)
    rt::write(lo, "(/1X,A,I3,4E12.3,I3)", "WKT_BORNCS: IP,M1..M4,IFHARD", ip, xm1, xm2, xm3, xm4,
              ifhard);
  if (ip < 1 || ip > 4) {
    if (talk) rt::write(lo, "(/1X,A,I7)", "WKT_BORNCS:ERROR:invalid IP", ip);
    wkt_abort();
  }
  const Scales s0 = scales_of(xm1, xm2, xm3, xm4);
  const double scale1 = s0.g1, scale2 = s0.g2, scalb1 = s0.b1, scalb2 = s0.b2;

  if (ifhard != 1) {
    if (ifhard == 0 && pohtab.hecm_tab(1, ip) > 1.0) {
      wkt_harint(ip, c.ecmp, 0, 0, 0, 16, 3, 4, 1);
      for (int m = 0; m <= 16; ++m) {
        sb.dsigh(m) = pohrcs.hsig(m);
        dspt(m) = pohrcs.hdpt(m);
      }
    } else {
      wkt_harint(ip, c.ecmp, 0, 0, 0, -2, 0, 0, 1);
      wkt_harxto(c.ecmp, pocut1.ptcut(ip), pocut1.ptcut(ip), sb.dsigh, dspt);
    }
    // Channel weights of the combination: a pomeron side has one channel.
    double q[5] = {0, 0, 0, 0, 0};
    switch (ip) {
    case 1:
      for (int k = 1; k <= 4; ++k) q[k] = rg.vdmfac(k);
      break;
    case 2: q[1] = rg.vdmfac(1), q[2] = rg.vdmfac(2), q[3] = 1, q[4] = 0; break;
    case 3: q[1] = rg.vdmfac(3), q[2] = rg.vdmfac(4), q[3] = 1, q[4] = 0; break;
    default: q[1] = 1, q[2] = 0, q[3] = 1, q[4] = 0; break;
    }
    for (int k = 1; k <= 4; ++k) rg.vdmq2f(k) = q[k];
    const double s13 = std::sqrt(q[1] * q[3]), s23 = std::sqrt(q[2] * q[3]);
    const double s14 = std::sqrt(q[1] * q[4]), s24 = std::sqrt(q[2] * q[4]);
    ch.ampfac(1) = s13;
    ch.ampfac(2) = s23;
    ch.ampfac(3) = s14;
    ch.ampfac(4) = s24;
    ch.elafac(1) = (q[1] + q[2]) * (q[3] + q[4]);
    ch.elafac(2) = 2.0 * (s13 * s23 + s14 * s24);
    ch.elafac(3) = 2.0 * (s13 * s14 + s23 * s24);
    ch.elafac(4) = 4.0 * s13 * s24;
    ch.vfac = ch.elafac(1) + ch.phisup(1) * ch.elafac(2) + ch.phisup(2) * ch.elafac(3) +
              ch.phisup(1) * ch.phisup(2) * ch.elafac(4);
    point3.dsighp = dspt(9) / ch.vfac;
    point3.sigh = sb.dsigh(9).real() / ch.vfac;
    if (talk && deb > 14) {
      rt::write(lo, "(/1X,A,1P,2E11.3)", "WKT_BORNCS: QCD-PM cross sections (mb)", c.ecmp,
                pocut1.ptcut(ip));
      for (int m = 0; m <= 16; ++m)
        rt::write(lo, "(10X,A,2E14.4)", pohpro.proc(m), sb.dsigh(m).real(), sb.dsigh(m).imag());
    }
    if (ip == 1 && ipm(13) > 0) sb.dsigh(9) -= dt_sano(c.ecmp);
  }
  sb.sighd = std::abs(sb.dsigh(15)) >= 1e-30 ? sb.dsigh(15) : 0.0;
  sb.sighr = std::abs(sb.dsigh(9)) >= 1e-30 ? sb.dsigh(9) * scale1 * scale2 / ch.vfac : 0.0;

  // Energy variable of the soft graphs (real with the default energy option).
  const double ss = c.ecmp * c.ecmp - c.pmassp(1) * c.pmassp(1) - c.pmassp(2) * c.pmassp(2) + 0.01;
  const double sp = ss, sr = ss;

  double gpa, gpb, gra, grb, bpa, bpb, bra, brb, b0hard, ra, rb;
  // A pomeron side couples with parmdl(77) to the pomeron, gppr*parmdl(77)/gppp to the reggeon.
  const double gpom = pm(77);
  const double greg = ip == 1 ? 0.0 : rg.gppr * pm(77) / rg.gppp;
  switch (ip) {
  case 1:
    gpa = rg.gp(1), gpb = rg.gp(2), gra = rg.gr(1), grb = rg.gr(2);
    bpa = rg.b0pom(1), bpb = rg.b0pom(2), bra = rg.b0reg(1), brb = rg.b0reg(2);
    b0hard = rg.b0har, ra = ch.rmass(1), rb = ch.rmass(2);
    break;
  case 2:
    gpa = rg.gp(1), gpb = gpom, gra = rg.gr(1), grb = greg;
    bpa = rg.b0pom(1), bpb = rg.b0ppp, bra = rg.b0reg(1), brb = rg.b0ppr;
    b0hard = rg.b0pom(1) + rg.b0ppp, ra = ch.rmass(1), rb = 0.766;
    break;
  case 3:
    gpa = rg.gp(2), gpb = gpom, gra = rg.gr(2), grb = greg;
    bpa = rg.b0pom(2), bpb = rg.b0ppp, bra = rg.b0reg(2), brb = rg.b0ppr;
    b0hard = rg.b0pom(2) + rg.b0ppp, ra = ch.rmass(2), rb = 0.766;
    break;
  default:
    gpa = gpb = gpom, gra = grb = greg;
    bpa = bpb = rg.b0ppp, bra = brb = rg.b0ppr;
    b0hard = 2.0 * rg.b0ppp, ra = rb = 0.766;
    break;
  }
  const double gp1 = gpa * scale1, gp2 = gpb * scale2, gr1 = gra * scale1, gr2 = grb * scale2;
  const double bpom1 = bpa * scalb1, bpom2 = bpb * scalb2, breg1 = bra * scalb1,
               breg2 = brb * scalb2;

  const double xmr2 = std::pow(2.0 * std::min(xm1, xm3) * std::min(xm2, xm4), 2);
  const double scale = xmr2 * ss / ((xm1 * xm1 + xm3 * xm3) * (xm2 * xm2 + xm4 * xm4)) + 2.0;
  zb.bpom = rg.alpomp * std::log(scale) + bpom1 + bpom2;
  zb.breg = rg.alregp * std::log(scale) + breg1 + breg2;
  double bhard;
  switch (ipm(9)) {
  case 0: bhard = b0hard; break;
  case 1: bhard = 0.5 * (scalb1 + scalb2) * b0hard; break;
  case 2: bhard = bpom1 + bpom2; break;
  default: bhard = zb.bpom.real(); break;
  }
  zb.bhar = zb.bhad = bhard;

  sb.sigp = gp1 * gp2 * std::pow(sp, rg.alpom - 1.0);
  sb.sigr = gr1 * gr2 * std::pow(sr, rg.alreg - 1.0);
  point3.sigs = (sb.sigp + sb.sigr).real() / (scale1 * scale2);

  // Enhanced graphs.
  const double sd = c.ecmp * c.ecmp;
  const double deltap = ipm(8) != 0 ? pm(48) - 1.0 : rg.alpom - 1.0;
  const double alp = rg.alpomp, g3 = rg.gppp, b3 = rg.b0ppp;
  const double virt1 = c.pvirtp(1), virt2 = c.pvirtp(2);
  const double ma = c.pmassp(1), mb = c.pmassp(2);
  double sig = 0, slo = 0;
  wkt_looreg(sd, gp1, 2.0 * bpom1, gp2, 2.0 * bpom2, deltap, alp, g3, b3, virt1, virt2, sig, slo);
  sb.sigl = sig;
  zb.bloo = slo;

  for (int k = 1; k <= 2; ++k) {
    const double mbk = k == 1 ? mb : rb;
    const Scales s1 = scales_of(xm1, xm2, xm3, mbk), s2 = scales_of(xm1, mbk, xm3, xm4);
    const double bp1 = 2.0 * bpom1 * 0.5 * (s1.b1 + s2.b1);
    const double bp2 = 2.0 * bpom2 * 0.5 * (s1.b2 + s2.b2);
    wkt_trireg(sd, gp1, bp1, gp2, bp2, deltap, alp, g3, b3, virt1, sig, slo);
    sb.sigt1(k) = s1.g1 * s1.g2 * s2.g2 * sig;
    zb.btr1(k) = slo;
  }
  for (int k = 1; k <= 2; ++k) {
    const double mak = k == 1 ? ma : ra;
    const Scales s1 = scales_of(xm1, xm2, mak, xm4), s2 = scales_of(mak, xm2, xm3, xm4);
    const double bp1 = 2.0 * bpom1 * 0.5 * (s1.b1 + s2.b1);
    const double bp2 = 2.0 * bpom2 * 0.5 * (s1.b2 + s2.b2);
    wkt_trireg(sd, gp2, bp2, gp1, bp1, deltap, alp, g3, b3, virt2, sig, slo);
    sb.sigt2(k) = s1.g1 * s2.g1 * s1.g2 * sig;
    zb.btr2(k) = slo;
  }
  for (int k = 1; k <= 4; ++k) {
    const double x1 = (k == 2 || k == 4) ? ra : ma;
    const double x2 = (k == 3 || k == 4) ? rb : mb;
    const Scales s1 = scales_of(xm1, xm2, x1, xm4), s2 = scales_of(x1, xm2, xm3, xm4);
    const Scales s3 = scales_of(xm1, xm2, xm3, x2), s4 = scales_of(xm1, x2, xm3, xm4);
    const double sb1 = 0.25 * (s1.b1 + s2.b1 + s3.b1 + s4.b1);
    const double sb2 = 0.25 * (s1.b2 + s2.b2 + s3.b2 + s4.b2);
    wkt_trxpom(sd, gp2, bpom2 * sb2, gp1, bpom1 * sb1, deltap, alp, g3, b3, sig, slo);
    sb.sigdp(k) = s1.g1 * s2.g1 * s3.g2 * s4.g2 * sig;
    zb.bdp(k) = slo;
  }

  if (talk && deb > 4) {
    rt::write(lo, "(/1X,A,/1X,A)", "WKT_BORNCS: Born graph input cross sections and slopes",
              std::string(54, '-'));
    rt::write(lo, "(1X,A,1P,3E12.3)", " energy, virtualities:", c.ecmp, virt1, virt2);
    rt::write(lo, "(1X,A,1P,4E12.3)", " external masses:", xm1, xm2, xm3, xm4);
    rt::write(lo, "(1X,A)", " input cross sections (millibarn):");
    rt::write(lo, "(1X,A,1P,4E12.3)", "  SIGP,SIGR,SIGHR,SIGHD", sb.sigp.real(), sb.sigr.real(),
              sb.sighr.real(), sb.sighd.real());
    rt::write(lo, "(1X,A,1P,5E12.3)", "  SIGT1,SIGT2,SIGL", sb.sigt1(1).real(), sb.sigt1(2).real(),
              sb.sigt2(1).real(), sb.sigt2(2).real(), sb.sigl.real());
    rt::write(lo, "(1X,A,1P,4E12.3)", "  SIGDP(1-4)", sb.sigdp(1).real(), sb.sigdp(2).real(),
              sb.sigdp(3).real(), sb.sigdp(4).real());
    rt::write(lo, "(1X,A)", " input slopes (GeV**-2)");
    rt::write(lo, "(1X,A,1P,4E12.3)", "  BPOM,BREG,BHAR,BHAD", zb.bpom.real(), zb.breg.real(),
              zb.bhar.real(), zb.bhad.real());
    rt::write(lo, "(1X,A,1P,5E12.3)", "  BTR1,BTR2,BLOO", zb.btr1(1).real(), zb.btr1(2).real(),
              zb.btr2(1).real(), zb.btr2(2).real(), zb.bloo.real());
    rt::write(lo, "(1X,A,1P,4E12.3)", "  BDP(1-4)", zb.bdp(1).real(), zb.bdp(2).real(),
              zb.bdp(3).real(), zb.bdp(4).real());
  }

  const double gev2mb = pocons.gev2mb;
  zb.bpom *= gev2mb;
  zb.breg *= gev2mb;
  zb.bhar *= gev2mb;
  zb.bhad *= gev2mb;
  zb.bloo *= gev2mb;
  for (int k = 1; k <= 2; ++k) {
    zb.btr1(k) *= gev2mb;
    zb.btr2(k) *= gev2mb;
  }
  for (int k = 1; k <= 4; ++k) zb.bdp(k) *= gev2mb;
  zb.zigp = norm_of(sb.sigp, zb.bpom);
  zb.zigr = norm_of(sb.sigr, zb.breg);
  zb.zighr = norm_of(sb.sighr, zb.bhar);
  zb.zighd = norm_of(sb.sighd, zb.bhad);
  zb.zigl = norm_of(sb.sigl, zb.bloo);
  for (int k = 1; k <= 2; ++k) {
    zb.zigt1(k) = norm_of(sb.sigt1(k), zb.btr1(k));
    zb.zigt2(k) = norm_of(sb.sigt2(k), zb.btr2(k));
  }
  for (int k = 1; k <= 4; ++k) zb.zigdp(k) = norm_of(sb.sigdp(k), zb.bdp(k));

  if (talk && deb > 9) {
    rt::write(lo, "(1X,A)", " normalized input values:");
    rt::write(lo, "(1X,A,1P,4E12.3)", "  ZIGP,ZIGR,ZIGHR,ZIGHD", zb.zigp.real(), zb.zigr.real(),
              zb.zighr.real(), zb.zighd.real());
    rt::write(lo, "(1X,A,1P,5E12.3)", "  ZIGT1,ZIGT2,ZIGL", zb.zigt1(1).real(), zb.zigt1(2).real(),
              zb.zigt2(1).real(), zb.zigt2(2).real(), zb.zigl.real());
    rt::write(lo, "(1X,A,1P,4E12.3)", "  ZIGDP(1-4)", zb.zigdp(1).real(), zb.zigdp(2).real(),
              zb.zigdp(3).real(), zb.zigdp(4).real());
    rt::write(lo, "(1X,A,1P,4E12.3)", "  BPOM,BREG,BHAR,BHAD (mb)", zb.bpom.real(), zb.breg.real(),
              zb.bhar.real(), zb.bhad.real());
  }
}

} // namespace voran
