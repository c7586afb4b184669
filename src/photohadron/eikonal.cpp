// Eikonal unitarisation: the Born graphs of the four mass combinations of the two-channel model
// become Gaussian impact-parameter profiles, and the unitarised elastic, quasi-elastic,
// diffractive, central-diffractive and single-cut amplitudes are formed at an impact parameter.
#include <cmath>
#include <complex>
#include <string>

#include "photohadron/cross_sections.hpp"
#include "photohadron/photohadron.hpp"
#include "records/po2cha.hpp"
#include "records/pocsec.hpp"
#include "records/podebg.hpp"
#include "records/pogcms.hpp"
#include "records/poinou.hpp"
#include "records/point1.hpp"
#include "records/point4.hpp"
#include "records/point5.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/popreg.hpp"
#include "records/posbrn.hpp"
#include "records/pozbrn.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
struct EikonState {
  double elast = 0;
  double pvold[2] = {0, 0};
  int ipold = 0;
  bool evaluated = false;
};
EikonState eik;

// Sign tables of the two-channel model: mass combination k to eigen-channel c, and eigen-channel
// c to physical combination i.
constexpr double kChifac[4][4] = {{1, 1, 1, 1}, {1, -1, -1, 1}, {-1, 1, -1, 1}, {-1, -1, 1, 1}};
constexpr double kExpfac[4][4] = {{1, 1, -1, -1}, {1, -1, 1, -1}, {1, -1, -1, 1}, {1, 1, 1, 1}};
// chifac(k, c) = kChifac[k-1][c-1]; expfac(c, i) = kExpfac[c-1][i-1].

// Profile Z exp(-b^2/(4B)); a graph without normalisation contributes nothing.
inline double prof(double z, double bslope, double b24) {
  if (z == 0.0) return 0.0;
  return z * std::exp(-b24 / bslope);
}

void store_profiles(int k) {
  auto& p = point5;
  const auto& z = pozbrn;
  p.zxp(1, k) = z.zigp.real(), p.bxp(1, k) = z.bpom.real();
  p.zxr(1, k) = z.zigr.real(), p.bxr(1, k) = z.breg.real();
  p.zxh(1, k) = z.zighr.real(), p.bxh(1, k) = z.bhar.real();
  p.zxd(1, k) = z.zighd.real(), p.bxd(1, k) = z.bhad.real();
  p.zxt1a(1, k) = z.zigt1(1).real(), p.bxt1a(1, k) = z.btr1(1).real();
  p.zxt1b(1, k) = z.zigt1(2).real(), p.bxt1b(1, k) = z.btr1(2).real();
  p.zxt2a(1, k) = z.zigt2(1).real(), p.bxt2a(1, k) = z.btr2(1).real();
  p.zxt2b(1, k) = z.zigt2(2).real(), p.bxt2b(1, k) = z.btr2(2).real();
  p.zxdpe(1, k) = z.zigdp(1).real(), p.bxdpe(1, k) = z.bdp(1).real();
  p.zxdpa(1, k) = z.zigdp(2).real(), p.bxdpa(1, k) = z.bdp(2).real();
  p.zxdpb(1, k) = z.zigdp(3).real(), p.bxdpb(1, k) = z.bdp(3).real();
  p.zxdpd(1, k) = z.zigdp(4).real(), p.bxdpd(1, k) = z.bdp(4).real();
  p.zxl(1, k) = z.zigl.real(), p.bxl(1, k) = z.bloo.real();
  auto& s = point1;
  const auto& b = posbrn;
  s.sbopom(k) = b.sigp.real();
  s.sboreg(k) = b.sigr.real();
  s.sbohar(k) = b.sighr.real();
  s.sbohad(k) = k == 1 ? b.sighd.real() : 0.0;
  for (int j = 1; j <= 2; ++j) {
    s.sbotr1(k, j) = b.sigt1(j).real();
    s.sbotr2(k, j) = b.sigt2(j).real();
  }
  s.sbolpo(k) = b.sigl.real();
  for (int j = 1; j <= 4; ++j) s.sbodpo(k, j) = b.sigdp(j).real();
}

template <typename A>
void weigh(A& a) {
  const auto& e = po2cha.elafac;
  a(0) = e(1) * a(1) + e(2) * a(2) + e(3) * a(3) + e(4) * a(4);
}
template <typename A>
void weigh2(A& a, int j) {
  const auto& e = po2cha.elafac;
  a(0, j) = e(1) * a(1, j) + e(2) * a(2, j) + e(3) * a(3, j) + e(4) * a(4, j);
}
} // namespace

void wkt_eikon_forget() { eik = EikonState{}; }

void wkt_eikon(int ip, int ifhard, double b) {
  auto& g = pogcms;
  auto& a = point4;
  const bool born = !eik.evaluated || g.ecm != eik.elast || ifhard == -1 ||
                    g.pvirt(1) != eik.pvold[0] || g.pvirt(2) != eik.pvold[1] || ip != eik.ipold;
  if (born) {
    double x1 = g.pmass(1), x2 = g.pmass(2), r1 = po2cha.rmass(1), r2 = po2cha.rmass(2);
    if (g.ifpap(1) == 22 || g.ifpap(1) == 990) x1 = 0.766;
    if (g.ifpap(2) == 22 || g.ifpap(2) == 990) x2 = 0.766;
    if (ip == 2) {
      x2 = r2 = 0.766;
    } else if (ip == 3) {
      x1 = x2;
      r1 = r2;
      x2 = r2 = 0.766;
    } else if (ip == 4) {
      x1 = r1 = x2 = r2 = 0.766;
    }
    eik.ipold = ip;
    popcms.ecmp = g.ecm;
    popcms.pmassp(1) = x1;
    popcms.pmassp(2) = x2;
    eik.elast = g.ecm;
    eik.pvold[0] = g.pvirt(1);
    eik.pvold[1] = g.pvirt(2);
    eik.evaluated = true;
    wkt_borncs(ip, ifhard, x1, x2, x1, x2);
    store_profiles(1);
    wkt_borncs(ip, 1, x1, x2, r1, x2);
    store_profiles(2);
    wkt_borncs(ip, 1, x1, x2, x1, r2);
    store_profiles(3);
    wkt_borncs(ip, 1, x1, x2, r1, r2);
    store_profiles(4);
    auto& s = point1;
    weigh(s.sbopom);
    weigh(s.sboreg);
    weigh(s.sbohar);
    weigh(s.sbohad);
    weigh(s.sbolpo);
    for (int j = 1; j <= 2; ++j) {
      weigh2(s.sbotr1, j);
      weigh2(s.sbotr2, j);
    }
    for (int j = 1; j <= 4; ++j) weigh2(s.sbodpo, j);
    auto& cs = pocsec;
    cs.sigpom = s.sbopom(0);
    cs.sigreg = s.sboreg(0);
    cs.sighar = s.sbohar(0);
    cs.sigdir = s.sbohad(0);
    for (int j = 1; j <= 2; ++j) {
      cs.sigtr1(j) = s.sbotr1(0, j);
      cs.sigtr2(j) = s.sbotr2(0, j);
    }
    cs.sigloo = s.sbolpo(0);
    for (int j = 1; j <= 4; ++j) cs.sigdpo(j) = s.sbodpo(0, j);
  }

  const double b24 = b * b / 4.0;
  a.ampel = 0.0;
  a.amlmsd.fill(0.0);
  a.amhmsd.fill(0.0);
  a.amlmdd = 0.0;
  a.amhmdd = 0.0;
  const int model = pomdls.iswmdl(1);
  if (model == 3) {
    wkt_chan2a(b);
    return;
  }
  if (model == 0 || model == 1) {
    const auto& p = point5;
    const double auxp = prof(p.zxp(1, 1), p.bxp(1, 1), b24);
    const double auxr = prof(p.zxr(1, 1), p.bxr(1, 1), b24);
    const double auxh = prof(p.zxh(1, 1), p.bxh(1, 1), b24);
    const double auxd = prof(p.zxd(1, 1), p.bxd(1, 1), b24);
    const double auxt1 =
        prof(p.zxt1a(1, 1), p.bxt1a(1, 1), b24) + prof(p.zxt1b(1, 1), p.bxt1b(1, 1), b24);
    const double auxt2 =
        prof(p.zxt2a(1, 1), p.bxt2a(1, 1), b24) + prof(p.zxt2b(1, 1), p.bxt2b(1, 1), b24);
    const double auxl = prof(p.zxl(1, 1), p.bxl(1, 1), b24);
    const auto& v = popreg.vdmq2f;
    if (model == 0) {
      const double chi = auxp + auxr + auxh - auxt1 - auxt2 - auxl;
      a.ampel = 0.5 * ((v(1) + v(2) + v(3) + v(4)) * (1.0 - std::exp(-chi)) +
                       (1.0 - v(1) + v(2) + v(3) + v(4)) * auxd);
    } else {
      const double ampr = 0.5 * std::sqrt(v(1)) * (1.0 - std::exp(-auxr - auxp - v(1) * auxh));
      const double ampo =
          0.5 * std::sqrt(v(2)) * (1.0 - std::exp(-3.0 * auxr - auxp - v(2) * auxh));
      const double ampp = 0.5 * std::sqrt(v(3)) * (1.0 - std::exp(-auxp - v(3) * auxh));
      const double ampq = 0.5 * std::sqrt(v(4)) * (1.0 - std::exp(-auxr - auxp - v(4) * auxh));
      a.ampel = std::sqrt(v(1)) * ampr + std::sqrt(v(2)) * ampo + std::sqrt(v(3)) * ampp +
                std::sqrt(v(4)) * ampq + 0.5 * auxd;
    }
    return;
  }
  if (poinou.lpri > 4)
    rt::write(poinou.lo, "(1X,A,I2)", "EIKON: ERROR: unsupported model ISWMDL(1) ", model);
  wkt_fatal("EIKON: ERROR: unsupported model ISWMDL(1)");
}

void wkt_chan2a(double bb) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int deb = podebg.ideb(86);
  auto& a = point4;
  const auto& p = point5;
  if (talk && deb >= 20) rt::write(lo, "(1X,A,E12.3)", "WKT_CHAN2A: impact parameter B", bb);
  const double b24 = bb * bb / 4.0;
  double ab[9][4];
  double absum[4];
  for (int k = 1; k <= 4; ++k) {
    ab[0][k - 1] = prof(p.zxp(1, k), p.bxp(1, k), b24) + prof(p.zxr(1, k), p.bxr(1, k), b24);
    ab[1][k - 1] = prof(p.zxh(1, k), p.bxh(1, k), b24);
    ab[2][k - 1] = -prof(p.zxt1a(1, k), p.bxt1a(1, k), b24);
    ab[3][k - 1] = -prof(p.zxt2a(1, k), p.bxt2a(1, k), b24);
    ab[4][k - 1] = -prof(p.zxl(1, k), p.bxl(1, k), b24) - prof(p.zxt1b(1, k), p.bxt1b(1, k), b24) -
                   prof(p.zxt2b(1, k), p.bxt2b(1, k), b24);
    ab[5][k - 1] = prof(p.zxdpe(1, k), p.bxdpe(1, k), b24);
    ab[6][k - 1] = prof(p.zxdpa(1, k), p.bxdpa(1, k), b24);
    ab[7][k - 1] = prof(p.zxdpb(1, k), p.bxdpb(1, k), b24);
    ab[8][k - 1] = prof(p.zxdpd(1, k), p.bxdpd(1, k), b24);
    absum[k - 1] = 0.0;
    for (int m = 0; m < 9; ++m) absum[k - 1] += ab[m][k - 1];
  }
  if (talk && deb >= 20)
    rt::write(lo, "(1X,A,4E12.3)", "WKT_CHAN2A: ABSUM", absum[0], absum[1], absum[2], absum[3]);
  // Projections of the graph kinds on the eigen-channels.
  double chi[4], ex1chi[4], ex2chi[4], chd[9][4];
  for (int c = 0; c < 4; ++c) {
    for (int i = 1; i <= 4; ++i) a.ampvm(c + 1, i) = 0.0;
    chi[c] = 0.0;
    for (int m = 0; m < 9; ++m) chd[m][c] = 0.0;
    for (int k = 0; k < 4; ++k) {
      chi[c] += kChifac[k][c] * absum[k];
      for (int m = 0; m < 9; ++m) chd[m][c] += kChifac[k][c] * ab[m][k];
    }
    if (chi[c] < -1e-5 && deb >= 0 && talk) {
      rt::write(lo, "(1X,A,I3,2E12.3)", "WKT_CHAN2A: neg.eigenvalue (I,B,CHI)", c + 1, bb, chi[c]);
      rt::write(lo, "(5X,A,5E12.3)", "E,CHIs:", pogcms.ecm, absum[0], absum[1], absum[2], absum[3]);
    }
    if (std::abs(chi[c]) > 200.0) {
      ex1chi[c] = ex2chi[c] = 0.0;
    } else {
      ex1chi[c] = std::exp(-chi[c]);
      ex2chi[c] = ex1chi[c] * ex1chi[c];
    }
  }
  if (talk && deb >= 20)
    rt::write(lo, "(1X,A,4E12.3)", "WKT_CHAN2A: EX1CHI", ex1chi[0], ex1chi[1], ex1chi[2],
              ex1chi[3]);
  // Physical combinations: absorption and single cuts of one graph kind.
  static constexpr double kSign[9] = {1, 1, -1, -1, -1, 1, 1, 1, 1};
  double ampela[4][10];
  for (int i = 0; i < 4; ++i) {
    ampela[i][0] = 0.0;
    for (int m = 1; m <= 9; ++m) ampela[i][m] = 0.0;
    for (int c = 0; c < 4; ++c) {
      ampela[i][0] += kExpfac[c][i] * (1.0 - ex1chi[c]);
      const double gc = 2.0 * kExpfac[c][i] * ex2chi[c];
      for (int m = 1; m <= 9; ++m) ampela[i][m] += kSign[m - 1] * gc * chd[m - 1][c];
    }
  }
  if (talk && deb >= 25)
    for (int m = 1; m <= 9; ++m)
      rt::write(lo, "(1X,A,I3,4E10.3)", "WKT_CHAN2A: AMPELA(1-4,I)", m, ampela[0][m], ampela[1][m],
                ampela[2][m], ampela[3][m]);
  const auto& f = po2cha.ampfac;
  const double a1 = ampela[0][0], a2 = ampela[1][0], a3 = ampela[2][0], a4 = ampela[3][0];
  const double ampcha1 = f(1) * a1 + f(2) * a2 + f(3) * a3 + f(4) * a4;
  const double ampcha2 = f(1) * a2 + f(2) * a1 + f(3) * a4 + f(4) * a3;
  const double ampcha3 = f(1) * a3 + f(2) * a4 + f(3) * a1 + f(4) * a2;
  const double ampcha4 = f(1) * a4 + f(2) * a3 + f(3) * a2 + f(4) * a1;
  const double ampvme = ampcha1 / 8.0;
  a.amlmsd(1) = ampcha2 / 8.0;
  a.amlmsd(2) = ampcha3 / 8.0;
  a.amlmdd = ampcha4 / 8.0;
  const auto& e = po2cha.elafac;
  auto esum = [&](int m) {
    double s = 0.0;
    for (int i = 0; i < 4; ++i) s += e(i + 1) * ampela[i][m];
    return s;
  };
  a.ampel = 0.5 * prof(p.zxd(1, 1), p.bxd(1, 1), b24) + esum(0) / 8.0;
  a.ampsof = esum(1) / 16.0;
  a.amphar = esum(2) / 16.0;
  auto clip = [](double v) { return v <= 0.0 ? 0.0 : v; };
  a.amhmsd(1) = clip(esum(3) / 16.0);
  a.amhmsd(2) = clip(esum(4) / 16.0);
  a.amhmdd = clip(esum(5) / 16.0);
  for (int k = 1; k <= 4; ++k) a.ampdp(k) = clip(esum(5 + k) / 16.0);
  const auto& pm = pomdls.parmdl;
  const bool g1 = pogcms.ifpap(1) == 22, g2 = pogcms.ifpap(2) == 22;
  if (g1 && g2) {
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) a.ampvm(i, j) = pm(9 + i) * pm(9 + j) * ampvme;
  } else if (g1) {
    for (int i = 1; i <= 4; ++i) a.ampvm(i, 1) = pm(9 + i) * ampvme;
  } else if (g2) {
    for (int j = 1; j <= 4; ++j) a.ampvm(1, j) = pm(9 + j) * ampvme;
  }
  if (deb > 4 && talk) {
    rt::write(lo, "(/,1X,A)", "WKT_CHAN2A: impact parameter amplitudes");
    rt::write(lo, "(1X,A,1P,2E12.3)", "       AMPEL", a.ampel.real(), a.ampel.imag());
    static const char* const vml[4] = {"AMPVM(1,1-4)", "AMPVM(2,1-4)", "AMPVM(3,1-4)",
                                       "AMPVM(4,1-4)"};
    for (int i = 1; i <= 4; ++i)
      rt::write(lo, "(1X,A,1P,8E10.3)", vml[i - 1], a.ampvm(i, 1).real(), a.ampvm(i, 1).imag(),
                a.ampvm(i, 2).real(), a.ampvm(i, 2).imag(), a.ampvm(i, 3).real(),
                a.ampvm(i, 3).imag(), a.ampvm(i, 4).real(), a.ampvm(i, 4).imag());
    rt::write(lo, "(1X,A,1P,4E12.3)", "  AMPSOF/HAR", a.ampsof.real(), a.ampsof.imag(),
              a.amphar.real(), a.amphar.imag());
    rt::write(lo, "(1X,A,1P,4E12.3)", "      AMLMSD", a.amlmsd(1).real(), a.amlmsd(1).imag(),
              a.amlmsd(2).real(), a.amlmsd(2).imag());
    rt::write(lo, "(1X,A,1P,4E12.3)", "      AMHMSD", a.amhmsd(1).real(), a.amhmsd(1).imag(),
              a.amhmsd(2).real(), a.amhmsd(2).imag());
    rt::write(lo, "(1X,A,1P,2E12.3)", "      AMLMDD", a.amlmdd.real(), a.amlmdd.imag());
    rt::write(lo, "(1X,A,1P,2E12.3)", "      AMHMDD", a.amhmdd.real(), a.amhmdd.imag());
    rt::write(lo, "(1X,A,1P,8E10.3)", "  AMPDP(1-4)", a.ampdp(1).real(), a.ampdp(1).imag(),
              a.ampdp(2).real(), a.ampdp(2).imag(), a.ampdp(3).real(), a.ampdp(3).imag(),
              a.ampdp(4).real(), a.ampdp(4).imag());
  }
}

} // namespace voran
