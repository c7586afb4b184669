// The generator's neutrino channels: quasi-elastic scattering against the cross section it
// samples, the polarisation and the tau decay, the rotations onto the neutrino axis, Delta
// production, and the neutrino event in the generator's record. Every event closes charge,
// lepton and baryon number and four-momentum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dpm/dpm_init.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/neutrino.hpp"
#include "dpm_cards.hpp"
#include "photohadron/photohadron_support.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtprta.hpp"
#include "records/pyjets.hpp"
#include "records/qnmass.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

constexpr double kMp = 0.93827231, kMn = 0.93956563;

class DpmNeutrino : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_cards();
    test::reset_photohadron();
    dt_initjs_reset();
    qnmass = Qnmass();
    qnpol = Qnpol();
    dt_mass_ini();
  }
  void TearDown() override {
    test::reset_dpm_cards();
    test::reset_photohadron();
    dt_initjs_reset();
  }

  // Sums over the final lines (K(i,1) = 1) of pyjets from line 4 on.
  struct Totals {
    double p[4] = {0, 0, 0, 0};
    int charge3 = 0, baryon3 = 0, lepton_e = 0, lepton_mu = 0, lepton_tau = 0;
  };
  static int lepton_flavour(int kf) { // 1 e, 2 mu, 3 tau; 0 not a lepton
    const int a = std::abs(kf);
    return (a >= 11 && a <= 16) ? (a - 9) / 2 : 0;
  }
  static int lepton_number(int kf) {
    return std::abs(kf) >= 11 && std::abs(kf) <= 16 ? (kf > 0 ? 1 : -1) : 0;
  }
  static void add(Totals& t, int kf, const double* four, int sign) {
    for (int j = 0; j < 4; ++j) t.p[j] += sign * four[j];
    t.charge3 += sign * pychge(kf);
    const int a = std::abs(kf);
    if (a > 1000 && a < 10000) t.baryon3 += sign * (kf > 0 ? 3 : -3);
    const int fl = lepton_flavour(kf);
    int* ln[3] = {&t.lepton_e, &t.lepton_mu, &t.lepton_tau};
    if (fl > 0) *ln[fl - 1] += sign * lepton_number(kf);
  }
  // Final state minus the incoming neutrino (line 1) and nucleon (line 2).
  static Totals balance() {
    Totals t;
    for (int i = 1; i <= 2; ++i) {
      const double f[4] = {pyjets.p(i, 1), pyjets.p(i, 2), pyjets.p(i, 3), pyjets.p(i, 4)};
      add(t, pyjets.k(i, 2), f, -1);
    }
    for (int i = 4; i <= pyjets.n; ++i) {
      if (pyjets.k(i, 1) != 1) continue;
      const double f[4] = {pyjets.p(i, 1), pyjets.p(i, 2), pyjets.p(i, 3), pyjets.p(i, 4)};
      add(t, pyjets.k(i, 2), f, +1);
    }
    return t;
  }
  static void expect_closed(const std::string& what) {
    const Totals t = balance();
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(t.p[j], 0.0, 1e-9) << what << " component " << j;
    EXPECT_EQ(t.charge3, 0) << what;
    EXPECT_EQ(t.baryon3, 0) << what;
    EXPECT_EQ(t.lepton_e, 0) << what;
    EXPECT_EQ(t.lepton_mu, 0) << what;
    EXPECT_EQ(t.lepton_tau, 0) << what;
  }
  // The incoming lines come back to the target rest frame as they went in.
  static void expect_incoming(double enu, const double* nucleon, const std::string& what) {
    const double nu[4] = {0, 0, enu, enu};
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(pyjets.p(1, j + 1), nu[j], 1e-9) << what << " neutrino " << j;
      EXPECT_NEAR(pyjets.p(2, j + 1), nucleon[j], 1e-9) << what << " nucleon " << j;
    }
  }
  static double on_shell(double m, double px, double py, double pz) {
    return std::sqrt(m * m + px * px + py * py + pz * pz);
  }
};

TEST_F(DpmNeutrino, ThresholdsFollowFromTheMasses) {
  const double want[6] = {-0.0007819943045068471, 0.001806054875167861, 0.11016207932223915,
                          0.11304799107089764,    3.455704321373186,    3.46550649899631};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_NEAR(qnmass.etqe(k), want[k - 1], 1e-14) << k;
    EXPECT_EQ(qnmass.emn1(k), k % 2 == 1 ? kMn : kMp) << k;
  }
  EXPECT_DOUBLE_EQ(qnmass.emn, 0.93891897);
}

TEST_F(DpmNeutrino, InverseRotationsGiveTheVectorBack) {
  const double vecs[3][3] = {{0.3, -1.2, 4.0}, {1e-3, 2.0, -0.5}, {-7.0, 0.0, 0.1}};
  for (const auto& v : vecs)
    for (const double phi : {0.0, 0.37, -1.1, 2.9}) {
      for (const auto& [fwd, inv] : {std::pair{2, 3}, std::pair{1, 4}}) {
        double a[3], b[3];
        dt_testrot(v, a, phi, fwd);
        dt_testrot(a, b, phi, inv);
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(b[j], v[j], 1e-14) << fwd << " " << phi;
        EXPECT_NEAR(a[0] * a[0] + a[1] * a[1] + a[2] * a[2],
                    v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1e-12);
      }
    }
  const double v[3] = {1, 2, 3};
  double o[3];
  try {
    dt_testrot(v, o, 0.1, 5);
    ADD_FAILURE() << "mode 5 accepted";
  } catch (const rt::Stop& s) {
    EXPECT_EQ(s.message, " TESTROT: mode not supported!");
    EXPECT_NE(s.status, 0);
  }
}

TEST_F(DpmNeutrino, IntegratedQuasiElasticCrossSection) {
  // The ten-point rule against a fine midpoint sum, and the muon-neutrino cross section on a
  // neutron at 2 GeV near its measured plateau of about 1e-38 cm^2.
  for (const auto& [typ, e] : {std::pair{3, 2.0}, std::pair{4, 2.0}, std::pair{1, 0.5}}) {
    const double s = 2 * e * kMn + kMn * kMn;
    const double q2max = (s - kMn * kMn) * (s - kMn * kMn) / s; // massless-lepton limit
    double gl = 0;
    dt_qgaus(0.0, q2max, gl, e, typ);
    double mid = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
      const double v = dt_dsqel_q2(typ, e, (i + 0.5) * q2max / n);
      EXPECT_GE(v, 0.0);
      mid += v * q2max / n;
    }
    EXPECT_NEAR(gl, mid, 2e-3 * mid) << typ;
    if (typ == 3) {
      EXPECT_GT(gl, 0.8);
      EXPECT_LT(gl, 1.2);
    }
  }
}

TEST_F(DpmNeutrino, BelowThresholdEveryAttemptFails) {
  dtnpot.pfermn(2) = 0.0;
  double enu = 0.11;
  const long long before = test::host_draws();
  const auto lines = test::dpm_printed([&] { dt_gen_qel(enu, 4, 0, 0, 0, kMp, kMp); });
  EXPECT_EQ(test::host_draws(), before); // no Q^2 was ever sampled
  EXPECT_EQ(enu, 0.11);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("  DT_GEN_QEL   : event rejected     0", 0), 0u) << lines[0];
  EXPECT_EQ(qneuto.dsigsu, 0.0);
}

// Sampled Q^2 against the cross section on a nucleon at rest: above the cut that the escape
// energy of the proton makes, the density is dt_dsqel_q2 renormalised.
TEST_F(DpmNeutrino, QuasiElasticQ2FollowsTheCrossSection) {
  dtnpot.pfermp(2) = 0.0;
  for (const double e : {0.3, 1.0}) {
    const int typ = 3, nev = 60000, nbin = 20;
    const double ml = 0.105659, mi = kMn, mf = kMp;
    const double s = 2 * e * mi + mi * mi, rs = std::sqrt(s);
    const double ps = (s - mi * mi) / (2 * rs), el = (s - mf * mf + ml * ml) / (2 * rs);
    const double pl = std::sqrt(el * el - ml * ml);
    const double q2max = 2 * ps * (el + pl) - ml * ml;
    // Kinetic energy of the proton: T = mi - mf + (Q^2 + mf^2 - mi^2) / (2 mi) >= 0.008.
    const double qcut = 2 * mi * 0.008 - (mi - mf) * (mi - mf);
    std::vector<int> count(nbin, 0);
    for (int ev = 0; ev < nev; ++ev) {
      double enu = e;
      dt_gen_qel(enu, typ, 0, 0, 0, mi, mi);
      ASSERT_EQ(pyjets.n, 5);
      const double q2 = -pyjets.p(3, 5);
      ASSERT_GE(q2, qcut - 1e-9);
      const int b = std::min(nbin - 1, static_cast<int>((q2 - qcut) / (q2max - qcut) * nbin));
      ++count[b];
      if (ev < 200) expect_closed("QE event");
    }
    std::vector<double> w(nbin, 0.0);
    double tot = 0;
    for (int b = 0; b < nbin; ++b) {
      const double a = qcut + (q2max - qcut) * b / nbin, c = qcut + (q2max - qcut) * (b + 1) / nbin;
      dt_qgaus(a, c, w[b], e, typ);
      tot += w[b];
    }
    double chi2 = 0;
    for (int b = 0; b < nbin; ++b) {
      const double expct = nev * w[b] / tot;
      chi2 += (count[b] - expct) * (count[b] - expct) / expct;
    }
    EXPECT_LT(chi2, 45.3) << "E = " << e; // 19 degrees of freedom, p = 0.0007
  }
}

TEST_F(DpmNeutrino, MovingNucleonsLeaveTheFermiSea) {
  dtnpot.pfermp(2) = 0.26;
  dtnpot.pfermn(2) = 0.26;
  const double ef_p = std::sqrt(0.26 * 0.26 + kMn * kMn) - kMn; // neutrino: initial neutron
  const double ef_n = std::sqrt(0.26 * 0.26 + kMp * kMp) - kMp;
  const double pn[4][3] = {{0.1, -0.15, 0.12}, {0.0, 0.2, -0.1}, {-0.22, 0.05, 0.0}, {0, 0, 0}};
  int accepted = 0;
  for (int typ : {1, 2, 3, 4}) {
    const double m = typ % 2 == 1 ? kMn : kMp;
    for (int ev = 0; ev < 400; ++ev) {
      const auto& q = pn[ev % 4];
      const double sig_before = qneuto.dsigsu;
      double enu = 0.8;
      dt_gen_qel(enu, typ, q[0], q[1], q[2], on_shell(m, q[0], q[1], q[2]), m);
      EXPECT_EQ(enu, 0.8);
      if (qneuto.dsigsu == sig_before) continue; // gave up
      ++accepted;
      const double nucleon[4] = {q[0], q[1], q[2], on_shell(m, q[0], q[1], q[2])};
      expect_incoming(0.8, nucleon, "moving nucleon");
      const double t = pyjets.p(5, 4) - pyjets.p(5, 5);
      EXPECT_GE(t, (typ % 2 == 1 ? ef_p : ef_n) + 0.008 - 1e-12);
      EXPECT_NEAR(pyjets.p(5, 4),
                  on_shell(pyjets.p(5, 5), pyjets.p(5, 1), pyjets.p(5, 2), pyjets.p(5, 3)), 1e-9);
      expect_closed("moving nucleon, type " + std::to_string(typ));
    }
  }
  EXPECT_GT(accepted, 1000);
}

TEST_F(DpmNeutrino, PolarisationIsNearlyAtMostComplete) {
  dtnpot.pfermp(2) = dtnpot.pfermn(2) = 0.0;
  double pmax[4] = {0, 0, 0, 0};
  for (int typ : {3, 4, 5, 6}) {
    const double e = typ > 4 ? 8.0 : 1.5;
    const double m = typ % 2 == 1 ? kMn : kMp;
    for (int ev = 0; ev < 300; ++ev) {
      double enu = e;
      dt_gen_qel(enu, typ, 0, 0, 0, m, m);
      ASSERT_EQ(pyjets.n, 5);
      pmax[typ - 3] = std::max(pmax[typ - 3], qnpol.pmodul);
      EXPECT_GT(qnpol.pmodul, 0.0) << typ;
    }
    // The structure functions neglect the pion mass and mix two nucleon masses: the length
    // overshoots 1 by a few per cent for neutrinos, never for antineutrinos.
    EXPECT_LE(pmax[typ - 3], typ % 2 == 1 ? 1.05 : 1.0) << typ;
    EXPECT_GT(pmax[typ - 3], 0.5) << typ;
  }
}

TEST_F(DpmNeutrino, TauDecaysIntoMuonOrElectron) {
  dtnpot.pfermp(2) = dtnpot.pfermn(2) = 0.0;
  for (const auto& [typ, dec] :
       {std::pair{5, 1}, std::pair{5, 2}, std::pair{6, 1}, std::pair{6, 0}}) {
    qneuto.neudec = dec;
    const double m = typ == 5 ? kMn : kMp;
    const int sg = typ == 5 ? 1 : -1;
    for (int ev = 0; ev < 100; ++ev) {
      double enu = 10.0;
      dt_gen_qel(enu, typ, 0.05, 0.0, -0.1, on_shell(m, 0.05, 0, -0.1), m);
      if (dec == 0) {
        ASSERT_EQ(pyjets.n, 5);
        EXPECT_EQ(pyjets.k(4, 1), 1);
        EXPECT_EQ(pyjets.k(4, 2), sg * 15);
        continue;
      }
      ASSERT_EQ(pyjets.n, 8);
      EXPECT_EQ(pyjets.k(4, 1), 15);
      const int lep = dec == 1 ? 13 : 11;
      EXPECT_EQ(pyjets.k(6, 2), sg * lep);
      EXPECT_EQ(pyjets.k(7, 2), sg * 16);
      EXPECT_EQ(pyjets.k(8, 2), -sg * (lep + 1));
      expect_closed("tau decay");
      const double nucleon[4] = {0.05, 0, -0.1, on_shell(m, 0.05, 0, -0.1)};
      expect_incoming(10.0, nucleon, "tau");
    }
  }
}

// The third particle's direction carries the polarisation: its cosine has density
// (1 - pol cos) / 2 whatever the energies.
TEST_F(DpmNeutrino, PolarisedDecayAngle) {
  for (const double pol : {0.0, 0.8, -1.0}) {
    const int n = 8000;
    std::vector<double> c(n);
    for (int i = 0; i < n; ++i) {
      double el, xl, yl, zl, eb, xb, yb, zb, en, xn, yn, zn;
      dt_lepdcyp(1.777, 0.105659, pol, el, xl, yl, zl, eb, xb, yb, zb, en, xn, yn, zn);
      if (i < 100) {
        EXPECT_NEAR(el + eb + en, 1.777, 1e-9);
        EXPECT_NEAR(xl + xb + xn, 0.0, 1e-9);
        EXPECT_NEAR(zl + zb + zn, 0.0, 1e-9);
      }
      c[i] = zn / std::sqrt(xn * xn + yn * yn + zn * zn);
    }
    std::sort(c.begin(), c.end());
    double d = 0;
    for (int i = 0; i < n; ++i) {
      const double f = (c[i] + 1) / 2 - pol * (c[i] * c[i] - 1) / 4;
      d = std::max({d, std::abs(f - double(i) / n), std::abs(f - double(i + 1) / n)});
    }
    EXPECT_LT(d, 1.63 / std::sqrt(double(n))) << "pol " << pol; // KS at p = 0.01
  }
}

TEST_F(DpmNeutrino, DeltaEventsCloseAndStayInTheMassWindow) {
  struct Case {
    int typ, targ, jint, delta, boson;
  };
  const Case cases[] = {{3, 1, 1, 2224, 24},  {3, 2, 1, 2214, 24}, {4, 1, 1, 2114, -24},
                        {4, 2, 1, 1114, -24}, {1, 1, 2, 2214, 23}, {2, 2, 2, 2114, 23}};
  for (const Case& c : cases) {
    const double m = c.targ == 1 ? kMp : kMn;
    double mmin = 10, mmax = 0;
    for (int ev = 0; ev < 150; ++ev) {
      dt_gen_delta(2.0, c.typ, c.targ, c.jint, 0.1, -0.05, 0.08, on_shell(m, 0.1, -0.05, 0.08), m);
      EXPECT_EQ(pyjets.k(5, 2), c.delta);
      EXPECT_EQ(pyjets.k(3, 2), c.boson);
      if (c.jint == 2) {
        EXPECT_EQ(pyjets.k(4, 2), pyjets.k(1, 2));
        EXPECT_EQ(pyjets.p(4, 5), 0.0);
      }
      const double md = pyjets.p(5, 5);
      mmin = std::min(mmin, md), mmax = std::max(mmax, md);
      EXPECT_GE(md, 1.084);
      EXPECT_LE(md, 1.4);
      EXPECT_GT(pyjets.n, 5); // the Delta was decayed
      EXPECT_NE(pyjets.k(5, 1), 1);
      expect_closed("Delta " + std::to_string(c.delta));
    }
    EXPECT_LT(mmin, 1.15);
    EXPECT_GT(mmax, 1.30);
  }
}

TEST_F(DpmNeutrino, DeltaBelowThresholdGivesUp) {
  const auto lines = test::dpm_printed([&] {
    dtqvza.lpri = 0; // the message comes whatever the print level
    dt_gen_delta(0.1, 3, 1, 1, 0, 0, 0, kMp, kMp);
  });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("  DT_GEN_DELTA : event rejected     0", 0), 0u) << lines[0];
  EXPECT_EQ(pyjets.n, 5);
}

// The vector-axial interference raises the neutrino's Delta production above the
// antineutrino's, and the density is positive over the whole Q^2 range.
TEST_F(DpmNeutrino, DeltaCrossSectionNeutrinoAboveAntineutrino) {
  const double mn = 0.938, md = 1.232, ml = 0.105659;
  for (const double e : {0.5, 1.0, 3.0}) {
    const double s = 2 * mn * e + mn * mn, rs = std::sqrt(s);
    const double ps = (s - mn * mn) / (2 * rs), el = (s - md * md + ml * ml) / (2 * rs);
    const double pl = std::sqrt(el * el - ml * ml);
    const double lo = std::max(0.0, 2 * ps * (el - pl) - ml * ml),
                 hi = 2 * ps * (el + pl) - ml * ml;
    double sig[2] = {0, 0};
    for (int lnu = 1; lnu <= 2; ++lnu)
      for (int i = 0; i < 1000; ++i) {
        const double f = dt_dsigma_delta(lnu, -(lo + (i + 0.5) * (hi - lo) / 1000), s, ml, md);
        EXPECT_GT(f, 0.0) << e << " " << lnu;
        sig[lnu - 1] += f;
      }
    EXPECT_GT(sig[0], 1.3 * sig[1]) << e;
  }
}

// Each sampled Q^2 mapped through the cumulative cross section of its own event (Delta mass,
// limits) must be uniform: the probability-integral transform of the sampler.
TEST_F(DpmNeutrino, DeltaQ2FollowsTheCrossSection) {
  const double mn = kMp;
  for (const auto& [typ, jint] : {std::pair{3, 1}, std::pair{4, 1}, std::pair{3, 2}}) {
    const int nev = 3000, nint = 400;
    const double e = 1.0, ml = jint == 1 ? 0.105659 : 0.0;
    const int lnu = typ % 2 == 1 ? 1 : 2;
    std::vector<double> u(nev);
    for (int ev = 0; ev < nev; ++ev) {
      dt_gen_delta(e, typ, 1, jint, 0, 0, 0, mn, mn);
      const double md = pyjets.p(5, 5), q2 = -pyjets.p(3, 5);
      const double s = 2 * mn * e + mn * mn, rs = std::sqrt(s);
      const double ps = (s - mn * mn) / (2 * rs), el = (s - md * md + ml * ml) / (2 * rs);
      const double pl = std::sqrt(el * el - ml * ml);
      const double lo = std::max(0.0, 2 * ps * (el - pl) - ml * ml),
                   hi = 2 * ps * (el + pl) - ml * ml;
      ASSERT_GE(q2, lo);
      ASSERT_LE(q2, hi);
      double below = 0, all = 0;
      for (int i = 0; i < nint; ++i) {
        const double q = lo + (i + 0.5) * (hi - lo) / nint;
        const double f = std::max(0.0, dt_dsigma_delta(lnu, -q, s, ml, md));
        all += f;
        if (q < q2) below += f;
      }
      u[ev] = below / all;
    }
    std::sort(u.begin(), u.end());
    double d = 0;
    for (int i = 0; i < nev; ++i)
      d = std::max({d, std::abs(u[i] - double(i) / nev), std::abs(u[i] - double(i + 1) / nev)});
    // KS at p = 0.01, widened by the midpoint steps of the cumulative sum.
    EXPECT_LT(d, 1.63 / std::sqrt(double(nev)) + 1.0 / nint) << typ << " " << jint;
  }
}

// ---- The neutrino event in the generator's record ----------------------------------------------

class DpmNeutrinoEvent : public DpmNeutrino {
protected:
  void SetUp() override {
    DpmNeutrino::SetUp();
    dtltra.gacms(2) = 1.0; // the c.m. frame is the target frame: products stay as made
    dtltra.bgcms(2) = 0.0;
    dtltra.eproj = dtltra.pproj = 1.2;
    dtprta.it = 4;
    dtprta.itz = 2;
    dtnpot.pfermp(2) = dtnpot.pfermn(2) = 0.0;
  }
  // Entry 1 the projectile, then target nucleons of the given codes at rest.
  static void fill_record(int nu_code, const std::vector<int>& codes) {
    auto& e = dtevt1;
    e.nhkk = 0;
    auto put = [&](int st, int id, double pz, double en, double m) {
      const int i = ++e.nhkk;
      e.isthkk(i) = st;
      e.idhkk(i) = id;
      // Along the axis and without relations, whatever an earlier event left in the entry.
      e.phkk(1, i) = e.phkk(2, i) = 0.0;
      e.jmohkk(1, i) = e.jmohkk(2, i) = e.jdahkk(1, i) = e.jdahkk(2, i) = 0;
      e.phkk(3, i) = pz, e.phkk(4, i) = en, e.phkk(5, i) = m;
      for (int j = 1; j <= 4; ++j) e.vhkk(j, i) = 0.1 * i + j, e.whkk(j, i) = -0.1 * i - j;
    };
    put(1, nu_code, 1.2, 1.2, 0.0);
    for (int c : codes) put(12, c, 0.0, c == 2212 ? kMp : kMn, c == 2212 ? kMp : kMn);
  }
};

TEST_F(DpmNeutrinoEvent, AntineutrinoNeedsAProton) {
  qneuto.neutyp = 4;
  fill_record(-14, {2112, 2112});
  int irej = 0;
  try {
    dt_eventd(irej);
    ADD_FAILURE() << "no stop";
  } catch (const rt::Stop& s) {
    EXPECT_EQ(s.message, " EVENTD: interacting target nucleon not found! ");
    EXPECT_NE(s.status, 0);
  }
}

TEST_F(DpmNeutrinoEvent, QuasiElasticProductsJoinTheRecord) {
  qneuto.neutyp = 3;
  dtflg1.lemcck = true;
  dtflg1.ioulev(2) = 1; // a failed balance would be printed
  for (int ev = 0; ev < 50; ++ev) {
    fill_record(14, {2212, 2112, 2112});
    int irej = 7;
    const auto lines = test::dpm_printed([&] { dt_eventd(irej); });
    EXPECT_TRUE(lines.empty()) << lines.front(); // the balance check passed
    EXPECT_EQ(irej, 0);
    EXPECT_EQ(dtevt1.isthkk(3), 12); // the first neutron is struck
    EXPECT_EQ(dtevt1.isthkk(2), 14);
    EXPECT_EQ(dtevt1.isthkk(4), 14);
    ASSERT_EQ(dtevt1.nhkk, 6);
    EXPECT_EQ(dtevt2.npoint(1), 5);
    EXPECT_EQ(dtevt1.idhkk(5), 13);
    EXPECT_EQ(dtevt1.idhkk(6), 2212);
    double sum[4] = {0, 0, 0, 0};
    for (int i = 5; i <= 6; ++i) {
      EXPECT_EQ(dtevt1.jmohkk(1, i), 1);
      EXPECT_EQ(dtevt1.jmohkk(2, i), 3);
      for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(dtevt1.vhkk(j, i), dtevt1.vhkk(j, 3));
        sum[j - 1] += dtevt1.phkk(j, i);
      }
    }
    EXPECT_EQ(dtevt1.vhkk(2, 1), dtevt1.vhkk(2, 3));
    EXPECT_NEAR(sum[2], 1.2, 1e-9);
    EXPECT_NEAR(sum[3], 1.2 + kMn, 1e-9);
    EXPECT_NEAR(sum[0], 0.0, 1e-9);
  }
}

TEST_F(DpmNeutrinoEvent, AChannelThatGivesUpRejectsTheEvent) {
  qneuto.neutyp = 4;
  dtltra.eproj = dtltra.pproj = 0.11; // below the threshold on a proton at rest
  fill_record(-14, {2212});
  int irej = 0;
  dt_eventd(irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(dtevt1.nhkk, 2); // nothing of the failed attempts was copied
}

TEST_F(DpmNeutrinoEvent, SlowNucleonsStayInside) {
  qneuto.neutyp = 3;
  for (const double pot : {0.0, 10.0}) {
    dtnpot.epot(2, 1) = pot;
    fill_record(14, {2112});
    int irej = 0;
    dt_eventd(irej);
    ASSERT_EQ(dtevt1.nhkk, 4);
    EXPECT_EQ(dtevt1.isthkk(4), pot > 0 ? 16 : 1);
    EXPECT_EQ(dtevt1.isthkk(3), 1); // the muon leaves in any case
  }
}

TEST_F(DpmNeutrinoEvent, DeltaOnHydrogenAlwaysHitsAProton) {
  qneuto.neutyp = 3;
  qneuto.neudec = 10;
  dtprta.it = dtprta.itz = 1;
  for (int ev = 0; ev < 30; ++ev) {
    fill_record(14, {2112, 2212});
    int irej = 0;
    dt_eventd(irej);
    EXPECT_EQ(dtevt1.isthkk(3), 12);
    EXPECT_EQ(dtevt1.isthkk(2), 14);
    int charge3 = 0;
    for (int i = 4; i <= dtevt1.nhkk; ++i) charge3 += pychge(dtevt1.idhkk(i));
    EXPECT_EQ(charge3, 3); // mu- and the Delta++'s products: the proton's charge
  }
}

} // namespace
} // namespace voran
