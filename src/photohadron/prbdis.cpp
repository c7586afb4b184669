// One column of the cross-section table and of the cut-probability table: the cross sections of
// a particle combination at one energy, and the probabilities of i cut soft and k cut hard
// pomerons in a non-diffractive event from the cutting rules of the two-channel eikonal (two
// Poisson distributions per eigen-channel, integrated over impact parameter).
#include <cmath>
#include <string>

#include "photohadron/cross_sections.hpp"
#include "photohadron/photohadron.hpp"
#include "records/po2cha.hpp"
#include "records/pocons.hpp"
#include "records/pocsec.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/pogaup.hpp"
#include "records/poinou.hpp"
#include "records/point2.hpp"
#include "records/point5.hpp"
#include "records/pomdls.hpp"
#include "records/poprob.hpp"
#include "records/potabl.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
struct PrbdisState {
  double elast = 0;
  int iplast = 0;
  bool computed = false;
  double ampcof[4] = {0, 0, 0, 0};
  int npnt = 0; // number of impact-parameter points below
  double xpnt[96] = {};
  double wght[96] = {};
};
PrbdisState pst;

// Sign pattern: chifac(j, c) = kChifac[j-1][c-1].
constexpr double kChifac[4][4] = {{1, 1, 1, 1}, {1, -1, -1, 1}, {-1, 1, -1, 1}, {-1, -1, 1, 1}};

inline double prof(double z, double bslope, double b24) {
  if (z == 0.0) return 0.0;
  return z * std::exp(-b24 / bslope);
}

void copy_column(int ip, int ie) {
  const auto& c = pocsec;
  auto& t = potabl.sigtab;
  t(ip, 1, ie) = c.sigtot;
  t(ip, 2, ie) = c.sigela;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) t(ip, 3 + 5 * i + j, ie) = c.sigvm(i, j);
  t(ip, 28, ie) = c.sigine;
  t(ip, 29, ie) = c.sigdir;
  t(ip, 30, ie) = c.siglsd(1);
  t(ip, 31, ie) = c.siglsd(2);
  t(ip, 32, ie) = c.sighsd(1);
  t(ip, 33, ie) = c.sighsd(2);
  t(ip, 34, ie) = c.sigldd;
  t(ip, 35, ie) = c.sighdd;
  t(ip, 36, ie) = c.sigcdf(0);
  t(ip, 37, ie) = c.sig1so;
  t(ip, 38, ie) = c.sig1ha;
  t(ip, 39, ie) = c.sloel;
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) t(ip, 40 + 4 * (i - 1) + (j - 1), ie) = c.slovm(i, j);
  t(ip, 56, ie) = c.sigpom;
  t(ip, 57, ie) = c.sigreg;
  t(ip, 58, ie) = c.sighar;
  t(ip, 59, ie) = c.sigdir;
  t(ip, 60, ie) = c.sigtr1(1);
  t(ip, 61, ie) = c.sigtr1(2);
  t(ip, 62, ie) = c.sigtr2(1);
  t(ip, 63, ie) = c.sigtr2(2);
  t(ip, 64, ie) = c.sigloo;
  for (int k = 1; k <= 4; ++k) t(ip, 64 + k, ie) = c.sigdpo(k);
}

void list_cross_sections(int ip, double ecm) {
  const auto& c = pocsec;
  const int lo = poinou.lo;
  rt::write(lo, "(1X,A)", std::string(48, '-'));
  rt::write_l(lo, "IP,ECM:", ip, ecm);
  rt::write_l(lo, "SIGTOT:", c.sigtot);
  rt::write_l(lo, "SIGELA:", c.sigela);
  rt::write_l(lo, "SIGVM :", c.sigvm(0, 0));
  rt::write_l(lo, "SIGCDF:", c.sigcdf(0));
  rt::write_l(lo, "SIGDIR:", c.sigdir);
  rt::write_l(lo, "SIGLSD:", c.siglsd(1), c.siglsd(2));
  rt::write_l(lo, "SIGHSD:", c.sighsd(1), c.sighsd(2));
  rt::write_l(lo, "SIGLDD:", c.sigldd);
  rt::write_l(lo, "SIGHDD:", c.sighdd);
  rt::write_l(lo, "SIGNDF:", c.signdf);
  rt::write_l(lo, "SIGPOM:", c.sigpom);
  rt::write_l(lo, "SIGREG:", c.sigreg);
  rt::write_l(lo, "SIGHAR:", c.sighar);
  rt::write_l(lo, "SIGDIR:", c.sigdir);
  rt::write_l(lo, "SIGTR1:", c.sigtr1(1), c.sigtr1(2));
  rt::write_l(lo, "SIGTR2:", c.sigtr2(1), c.sigtr2(2));
  rt::write_l(lo, "SIGLOO:", c.sigloo);
  rt::write_l(lo, "SIGDPO:", c.sigdpo(1), c.sigdpo(2), c.sigdpo(3), c.sigdpo(4));
  rt::write_l(lo, "SIG1SO:", c.sig1so);
  rt::write_l(lo, "SIG1HA:", c.sig1ha);
}
} // namespace

void wkt_prbdis_forget() { pst = PrbdisState{}; }

void wkt_prbdis(int ip, double ecm, int ie) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri >= 5;
  const int deb = podebg.ideb(55);
  auto& c = pocsec;
  auto& pr = poprob;
  auto& tab = potabl;
  const int imax = pr.imax, kmax = pr.kmax;
  constexpr double bmax = 10.0;

  if (!pst.computed || ecm != pst.elast || ip != pst.iplast) {
    pst.computed = true;
    pst.iplast = ip;
    pst.elast = ecm;
    wkt_xsect(ip, 0, pst.elast);
    tab.isimax = ie;
    tab.sigecm(ip, ie) = ecm;
    copy_column(ip, ie);
    c.signdf = c.sigtot - c.sigela - c.sigvm(0, 0) - c.sigcdf(0) - c.sigdir - c.siglsd(1) -
               c.sighsd(1) - c.siglsd(2) - c.sighsd(2) - c.sigldd - c.sighdd;
    if (c.signdf <= 0.0) {
      if (talk) {
        rt::write(lo, "(//1X,A,/)", "WKT_PRBDIS:ERROR: neg.cross section for unitarization!");
        rt::write(lo, "(1X,A,I3,1P,2E12.4)", "WKT_PRBDIS: IP,ECM,SIGNDF:", ip, ecm, c.signdf);
        rt::write(lo, "(4X,A,/1P,8E10.3)",
                  "(SIGTOT,SIGELA,SIGVM,SIGCDF,SIGDIR,SIGLSD(1),SIGLSD(2),SIGLDD):", c.sigtot,
                  c.sigela, c.sigvm(0, 0), c.sigcdf(0), c.sigdir, c.siglsd(1), c.siglsd(2),
                  c.sigldd);
      }
      wkt_fatal("WKT_PRBDIS: negative non-diffractive cross section");
    }
    if (deb >= 2 && ip == 1 && talk) list_cross_sections(ip, ecm);
    tab.sigtab(ip, 77, ie) = pocut1.ptcut(ip);
    tab.sigtab(ip, 78, ie) = c.signdf;
    const double auxfac = pocons.pi2 / c.signdf;
    if (pomdls.iswmdl(1) == 3) {
      for (int ch = 0; ch < 4; ++ch) {
        double s = 0.0;
        for (int j = 0; j < 4; ++j) s += kChifac[j][ch] * po2cha.elafac(j + 1);
        pst.ampcof[ch] = auxfac * 0.25 * s;
      }
    }
    pr.eptab(ip, ie) = ecm;
    // The cross-section driver has refused more points than the arrays hold.
    pst.npnt = pogaup.ngauso;
    wkt_gauset(0.0, bmax, pst.npnt, pst.xpnt, pst.wght);
  }
  if (imax < 0 || kmax < 0 || imax > 20 || kmax > 20) {
    if (talk)
      rt::write(lo, "(1X,2A,3I6)", "WKT_PRBDIS: internal field ",
                "dimension too small (IMAX,KMAX,int):", imax, kmax, 20);
    wkt_abort();
  }

  // Probabilities in double precision, stored in single precision.
  double p[21][21] = {};
  double pchain[41] = {};
  static double faclog[31];
  if (faclog[2] == 0.0)
    for (int n = 1; n <= 30; ++n) faclog[n] = std::log(static_cast<double>(n));
  const auto& q = point5;
  for (int ib = 0; ib < pst.npnt; ++ib) {
    const double b = pst.xpnt[ib];
    const double b24 = b * b / 4.0;
    const double fac = b * pst.wght[ib];
    const int model = pomdls.iswmdl(1);
    if (model != 3 && model != 4) {
      if (talk) rt::write(lo, "(1X,A,I3)", "WKT_PRBDIS:ERROR: invalid setting of ISWMDL(1)", model);
      wkt_fatal("WKT_PRBDIS: invalid setting of ISWMDL(1)");
    }
    double ab[2][4];
    for (int j = 1; j <= 4; ++j) {
      double soft = prof(q.zxp(1, j), q.bxp(1, j), b24) + prof(q.zxr(1, j), q.bxr(1, j), b24);
      const double hard = prof(q.zxh(1, j), q.bxh(1, j), b24);
      const double enh =
          -prof(q.zxt1a(1, j), q.bxt1a(1, j), b24) - prof(q.zxt1b(1, j), q.bxt1b(1, j), b24) -
          prof(q.zxt2a(1, j), q.bxt2a(1, j), b24) - prof(q.zxt2b(1, j), q.bxt2b(1, j), b24) -
          prof(q.zxl(1, j), q.bxl(1, j), b24);
      const double d =
          prof(q.zxdpe(1, j), q.bxdpe(1, j), b24) + prof(q.zxdpa(1, j), q.bxdpa(1, j), b24) +
          prof(q.zxdpb(1, j), q.bxdpb(1, j), b24) + prof(q.zxdpd(1, j), q.bxdpd(1, j), b24);
      soft += enh + d;
      ab[0][j - 1] = soft;
      ab[1][j - 1] = hard;
    }
    for (int ch = 0; ch < 4; ++ch) {
      double absum2[2] = {0, 0};
      for (int n = 0; n < 2; ++n)
        for (int j = 0; j < 4; ++j) absum2[n] += 2.0 * kChifac[j][ch] * ab[n][j];
      const double chi2 = absum2[0] + absum2[1];
      for (double& v : absum2) v = std::abs(v) < 1.0e-30 ? -50.0 : std::log(std::abs(v));
      const double s = absum2[0], h = absum2[1];
      double li = 0.0;
      for (int i = 0; i <= imax; ++i) {
        if (i > 0) li += s - faclog[i];
        double mk = 0.0;
        for (int k = 0; k <= kmax; ++k) {
          if (k > 0) mk += h - faclog[k];
          const double dexp = li + mk - chi2;
          if (dexp < -30.0) continue;
          p[i][k] = static_cast<float>(p[i][k] + fac * std::exp(dexp) * pst.ampcof[ch]);
        }
      }
    }
    p[0][0] = 0.0;
  }
  if (deb >= 15 && talk) {
    rt::write(lo, "(1X,A,I3,E12.4)", "WKT_PRBDIS: list of probabilities (uncorrected,IP,ECM)", ip,
              ecm);
    for (int i = 0; i <= std::min(imax, 5); ++i)
      for (int k = 0; k <= std::min(kmax, 5); ++k)
        if (std::abs(p[i][k]) > 1.0e-10) rt::write(lo, "(10X,2I3,5X,E12.3)", i, k, p[i][k]);
  }
  if (deb >= 5 && talk) {
    for (int i = 0; i <= imax; ++i)
      for (int k = 0; k <= kmax; ++k) {
        const int n = 2 * i + 2 * k;
        if (n >= 1 && n <= 40) pchain[n] += p[i][k];
      }
    rt::write(lo, "(/1X,2A,E11.4)", "WKT_PRBDIS: ", "list of selected probabilities (uncorr,ECM)",
              ecm);
    rt::write(lo, "(10X,A)", "I,   0HPOM,   1HPOM,   2HPOM");
    for (int i = 0; i <= imax; ++i)
      if (std::abs(p[i][0]) > 1.0e-10)
        rt::write(lo, "(5X,I4,3E12.4)", i, p[i][0], kmax >= 1 ? p[i][1] : 0.0,
                  kmax >= 2 ? p[i][2] : 0.0);
  }
  // High-mass and central diffraction leave the one-cut sample.
  if (imax >= 1) {
    p[1][0] = static_cast<float>(p[1][0] -
                                 (c.sighsd(1) + c.sighsd(2) + c.sighdd + c.sigcdf(0)) / c.signdf);
    if (p[1][0] < static_cast<double>(0.01f)) p[1][0] = static_cast<double>(0.01f);
  }
  double chksum = 0, proneg = 0, averi = 0, averk = 0, sigmi = 0, sigmk = 0;
  double psoft[21] = {}, phard[21] = {};
  for (int k = 0; k <= kmax; ++k)
    for (int i = 0; i <= imax; ++i) {
      double t = p[i][k];
      if (t < 0.0) {
        if (deb >= 0 && t < -1.0e-10 && talk)
          rt::write(lo, "(1X,A,4I4,E14.4)", "WKT_PRBDIS: neg.probability:", ip, ie, i, k, t);
        proneg += t;
        t = 0.0;
      }
      chksum += t;
      averi += i * t;
      averk += k * t;
      sigmi += i * i * t;
      sigmk += k * k * t;
      psoft[i] += t;
      phard[k] += t;
      p[i][k] = static_cast<float>(chksum);
    }
  if (deb > 0 && talk)
    rt::write(lo, "(/,1X,A,2E15.6)", "WKT_PRBDIS: first sum of probabilities", chksum, proneg);
  if (deb >= 5 && talk) {
    rt::write(lo, "(1X,A)", "list of cut probabilities (uncorr/corr)");
    for (int n = 1; n <= 40; ++n)
      if (std::abs(pchain[n]) > 1.0e-10) rt::write(lo, "(5X,I4,2E12.3)", n, pchain[n], 0.0);
  }
  double averl = 0, averm = 0;
  if (std::abs(chksum - 1.0) > 1.0e-15 && chksum != 0.0) {
    const double r = 1.0 / chksum;
    if (deb > 0 && talk)
      rt::write(lo, "(/,1X,A,E15.6)", "WKT_PRBDIS: rescaling of probabilities with factor", r);
    for (int k = 0; k <= kmax; ++k)
      for (int i = 0; i <= imax; ++i) p[i][k] = static_cast<float>(p[i][k] * r);
    averi *= r;
    averk *= r;
    averl *= r;
    averm *= r;
    sigmi *= r;
    sigmk *= r;
    for (int i = 0; i <= imax; ++i) psoft[i] *= r;
    for (int k = 0; k <= kmax; ++k) phard[k] *= r;
  }
  for (int k = 0; k <= kmax; ++k)
    for (int i = 0; i <= imax; ++i) pr.prob(ip, ie, i, k) = static_cast<float>(p[i][k]);
  const double preg = c.sigpom + c.sigreg != 0.0 ? c.sigreg / (c.sigpom + c.sigreg) : 0.0;
  pr.prob(ip, ie, 0, 0) = static_cast<float>(-preg);
  const double share = -static_cast<double>(pr.prob(ip, ie, 0, 0));
  const double averj = averi * share;
  const double averii = averi - averj;
  auto& m = point2;
  m.averi = averi;
  m.averk = averk;
  m.averl = averl;
  m.averm = averm;
  m.avern = 0.0;
  tab.sigtab(ip, 74, ie) = averii;
  tab.sigtab(ip, 75, ie) = averk;
  tab.sigtab(ip, 76, ie) = averj;
  tab.sigtab(ip, 79, ie) = static_cast<double>(pr.prob(ip, ie, imax, 0)) * c.signdf;
  tab.sigtab(ip, 80, ie) = c.signdf - tab.sigtab(ip, 79, ie);
  if (deb > 0 && talk) {
    rt::write(lo, "(/1X,A,/1X,A)", "WKT_PRBDIS: expected interaction statistics",
              std::string(43, '-'));
    rt::write(lo, "(1X,A,E12.4,2I3)", "energy,IP,table index:", pr.eptab(ip, ie), ip, ie);
    rt::write(lo, "(1X,A,2I4)", "current limitations (soft,hard):", imax, kmax);
    rt::write(lo, "(1X,A,E12.4/,4X,A,/,1X,6E11.3)",
              "averaged number of cuts per event (eff. cs):", c.signdf,
              " (Pom / Pom-h / Reg / enh-tri-loop / enh-dble / sum):", averii, averk, averj, averl,
              averm, averi);
    rt::write(lo, "(1X,A,/,4X,A,/,1X,4E11.3)", "standard deviation ( sqrt(sigma) ):",
              " (Pomeron / Pomeron-h / enh-tri-loop / enh-dble):",
              std::sqrt(std::abs(sigmi - averi * averi)),
              std::sqrt(std::abs(sigmk - averk * averk)), 0.0, 0.0);
    rt::write(lo, "(1X,A)", "cross section / probability  soft, hard");
    double sums = 0, sumh = 0;
    for (int n = 0; n <= std::min(imax, kmax); ++n)
      rt::write(lo, "(I5,2E12.4,3X,2E12.4)", n, psoft[n] * c.signdf, psoft[n], phard[n] * c.signdf,
                phard[n]);
    for (int n = 1; n <= imax; ++n) sums += psoft[n];
    for (int n = 1; n <= kmax; ++n) sumh += phard[n];
    rt::write(lo, "(1x,a,2E12.4,3X,2E12.4)", "sum:", averi * c.signdf, sums, averk * c.signdf,
              sumh);
  }
}

} // namespace voran
