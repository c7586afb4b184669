// Two-photon weights of lepton beams: the helicity factor chosen for each photon helicity pair,
// the exact luminosity against the equivalent-photon flux where the photons are almost real,
// the flux weight without hard process, and the events that the transverse-momentum loss
// removes.
#include <cmath>

#include "photohadron/photon_luminosity.hpp"
#include "photohadron_support.hpp"
#include "records/pockin.hpp"

namespace voran::test {
namespace {

using PhotonLuminosityTest = PhotohadronTest;

// Leptons of energy e (mass m) head-on along z; each radiates a photon of energy y e and
// virtuality q2 at azimuth phi.
void set_configuration(double e, double m, double y1, double q21, double y2, double q22, int h1,
                       int h2) {
  auto& s = pofsrc;
  const double p = std::sqrt(e * e - m * m);
  const double ys[2] = {y1, y2}, qs[2] = {q21, q22}, phis[2] = {0.3, 2.1};
  double q[2][4];
  for (int i = 0; i < 2; ++i) {
    const double sign = i == 0 ? 1.0 : -1.0;
    const double ep = (1 - ys[i]) * e, pp = std::sqrt(ep * ep - m * m);
    // Q^2 = 2 (e ep - p pp cos) - 2 m^2 fixes the lepton's scattering angle.
    const double c = (2 * e * ep - 2 * m * m - qs[i]) / (2 * p * pp);
    const double st = std::sqrt(1 - c * c);
    const double out[4] = {pp * st * std::cos(phis[i]), pp * st * std::sin(phis[i]), sign * pp * c,
                           ep};
    const double in[4] = {0, 0, sign * p, e};
    for (int j = 0; j < 4; ++j) {
      s.pini(j + 1, i + 1) = in[j];
      s.pfin(j + 1, i + 1) = out[j];
      q[i][j] = in[j] - out[j];
      s.pgam(j + 1, i + 1) = q[i][j];
    }
    s.pini(5, i + 1) = m;
    s.pgam(5, i + 1) = -std::sqrt(qs[i]);
    s.gyy(i + 1) = ys[i];
    s.gq2(i + 1) = qs[i];
    s.amsrc(i + 1) = m;
  }
  double w[4];
  for (int j = 0; j < 4; ++j) w[j] = q[0][j] + q[1][j];
  s.ggecm = std::sqrt(w[3] * w[3] - w[0] * w[0] - w[1] * w[1] - w[2] * w[2]);
  s.ighel(1) = h1;
  s.ighel(2) = h2;
}

TEST_F(PhotonLuminosityTest, HelicityPairChoosesItsLuminosityFactor) {
  struct Case {
    int h1, h2, factor;
  };
  const Case table[] = {{1, 1, 1}, {-1, -1, 1}, {1, 0, 3}, {0, 1, 4}, {0, 0, 5}};
  for (const Case& c : table) {
    set_configuration(50, 0.000511, 0.3, 0.5, 0.2, 2.0, c.h1, c.h2);
    double app = 0, qpm = 0;
    wkt_wgepem(app, qpm, 0);
    const auto& r = wkt_wgepem_results();
    EXPECT_EQ(pockin.weight, r.helflx(c.factor)) << c.h1 << c.h2;
    EXPECT_GT(qpm, 0.0);
    EXPECT_EQ(r.wghqq, 1.0);
    EXPECT_DOUBLE_EQ(app, r.wgheq(1) * r.wgheq(2) / (2 * pocons.pi));
  }
  poinou.lpri = 5;
  for (auto [h1, h2] : {std::pair{1, -1}, std::pair{-1, 0}, std::pair{2, 1}}) {
    set_configuration(50, 0.000511, 0.3, 0.5, 0.2, 2.0, h1, h2);
    double app = 0, qpm = 1;
    auto out = printed([&] { wkt_wgepem(app, qpm, 0); });
    EXPECT_EQ(qpm, 0.0) << h1 << h2;
    EXPECT_EQ(count_containing(out, "WKT_GGEPEM:ERROR: invalid photon helicities: "), 1);
    EXPECT_EQ(count_containing(out, "WKT_GGEPEM: event rejected (KEVENT)"), 1);
  }
}

TEST_F(PhotonLuminosityTest, ExactLuminosityApproachesTheEquivalentPhotonFluxForAlmostRealPhotons) {
  // Far below the photon-photon energy the helicity density matrices reduce to the
  // equivalent-photon fluxes: the ratio of the two weights tends to 1.
  struct Case {
    double y1, q21, y2, q22;
    int h1, h2;
    double tol;
  };
  const Case table[] = {{0.3, 1e-4, 0.2, 1e-4, 1, 1, 0.01}, {0.5, 1e-3, 0.5, 1e-5, 1, 1, 0.01},
                        {0.3, 1e-4, 0.2, 1e-4, 0, 0, 0.01}, {0.3, 1e-4, 0.6, 1e-4, 1, 0, 0.01},
                        {0.7, 1e-4, 0.2, 1e-3, 0, 1, 0.01}, {0.3, 1e-4, 0.2, 1e-4, -1, -1, 0.01}};
  for (const Case& c : table) {
    set_configuration(50, 0.000511, c.y1, c.q21, c.y2, c.q22, c.h1, c.h2);
    double app = 0, qpm = 0;
    wkt_wgepem(app, qpm, 0);
    EXPECT_NEAR(qpm / app, 1.0, c.tol) << c.y1 << " " << c.q21 << " " << c.h1 << c.h2;
  }
}

TEST_F(PhotonLuminosityTest,
       FluxWeightIgnoresTheHardProcessAndLostTransverseMomentumRemovesEvents) {
  set_configuration(50, 0.000511, 0.3, 0.5, 0.2, 2.0, 1, 1);
  poprcs.iproce = 8;
  pockin.mspr = 14;
  pockin.ptwant = 5.0;
  pockin.ptfin = 4.0;
  double app = 0, qpm = 0;
  wkt_wgepem(app, qpm, 0); // before the event: flux weights alone, whatever the process
  const auto& r = wkt_wgepem_results();
  EXPECT_EQ(r.wghqq, 1.0);
  EXPECT_DOUBLE_EQ(app, r.wgheq(1) * r.wgheq(2) / (2 * pocons.pi));
  EXPECT_GT(qpm, 0.0);
  struct Case {
    int ipamdl121, mspr;
    bool removed;
  };
  const Case table[] = {{1, 14, true}, {2, 14, true}, {2, 11, true}, {0, 14, false}};
  for (const Case& c : table) {
    pomdls.ipamdl(121) = c.ipamdl121;
    pockin.mspr = c.mspr;
    app = 0;
    qpm = 7;
    if (c.removed) {
      wkt_wgepem(app, qpm, 1);
      EXPECT_EQ(app, 1.0) << c.ipamdl121 << " " << c.mspr;
      EXPECT_EQ(qpm, 0.0) << c.ipamdl121 << " " << c.mspr;
    } else {
      // Not removed: it goes on to the hard-scattering entry, which this record lacks.
      bool fatal = false;
      poinou.lpri = 5;
      auto out = printed([&] { wkt_wgepem(app, qpm, 1); }, &fatal);
      poinou.lpri = 0;
      EXPECT_TRUE(fatal);
      EXPECT_EQ(count_containing(out, "WKT_WGEPEM:ERROR: inconsistent process information (MSPR)"),
                1);
    }
  }
}

// Direct hard scattering of the configuration in the event record: incoming a = xa q1 and
// b = xb q2 (xa = 1 or xb = 1 for the direct photon), outgoing massless partons at positions
// 6 (code c) and 7 (code d) scattered by cos(theta) in the a + b rest frame, the
// hard-scattering entry at 3.
void set_direct_event(int mspr, double xa, double xb, double cth, int c, int d, double mq = 0.0) {
  auto& s = pofsrc;
  double a[4], b[4], pp[4];
  for (int j = 0; j < 4; ++j) {
    a[j] = xa * s.pgam(j + 1, 1);
    b[j] = xb * s.pgam(j + 1, 2);
    pp[j] = a[j] + b[j];
  }
  const double m = std::sqrt(pp[3] * pp[3] - pp[0] * pp[0] - pp[1] * pp[1] - pp[2] * pp[2]);
  // a in the rest frame of a + b fixes the scattering axis.
  auto boost = [&](const double* v, double sign, double* out) {
    const double bx = sign * pp[0] / pp[3], by = sign * pp[1] / pp[3], bz = sign * pp[2] / pp[3];
    const double b2 = bx * bx + by * by + bz * bz, g = 1 / std::sqrt(1 - b2);
    const double bp = bx * v[0] + by * v[1] + bz * v[2];
    const double g2 = b2 > 0 ? (g - 1) / b2 : 0.0;
    out[0] = v[0] + g2 * bp * bx + g * bx * v[3];
    out[1] = v[1] + g2 * bp * by + g * by * v[3];
    out[2] = v[2] + g2 * bp * bz + g * bz * v[3];
    out[3] = g * (v[3] + bp);
  };
  double ar[4];
  boost(a, -1.0, ar);
  const double an = std::sqrt(ar[0] * ar[0] + ar[1] * ar[1] + ar[2] * ar[2]);
  double ez[3] = {ar[0] / an, ar[1] / an, ar[2] / an};
  // A unit vector perpendicular to the axis.
  double ex[3] = {ez[1], -ez[0], 0.0};
  const double en = std::sqrt(ex[0] * ex[0] + ex[1] * ex[1]);
  for (double& x : ex) x /= en;
  const double sth = std::sqrt(1 - cth * cth), e = m / 2, pk = std::sqrt(e * e - mq * mq);
  double k1r[4], k2r[4], k1[4], k2[4];
  for (int j = 0; j < 3; ++j) {
    k1r[j] = pk * (cth * ez[j] + sth * ex[j]);
    k2r[j] = -k1r[j];
  }
  k1r[3] = k2r[3] = e;
  boost(k1r, 1.0, k1);
  boost(k2r, 1.0, k2);
  auto& ev = poevt1;
  ev.nhep = 7;
  for (int i = 1; i <= 7; ++i) ev.isthep(i) = 21;
  ev.isthep(3) = 25;
  ev.idhep(6) = c;
  ev.idhep(7) = d;
  for (int j = 0; j < 4; ++j) {
    ev.phep(j + 1, 6) = k1[j];
    ev.phep(j + 1, 7) = k2[j];
  }
  ev.phep(5, 6) = ev.phep(5, 7) = mq;
  poprcs.iproce = 8;
  auto& k = pockin;
  k.mspr = mspr;
  k.x1 = xa;
  k.x2 = xb;
  k.qqal = 25.0;
  k.ptwant = k.ptfin = 5.0;
  // Real-photon t and u of the direct photon against the parton that takes its momentum.
  auto sq = [](const double* p, const double* q) {
    double v[4];
    for (int j = 0; j < 4; ++j) v[j] = p[j] - q[j];
    return v[3] * v[3] - v[0] * v[0] - v[1] * v[1] - v[2] * v[2];
  };
  const double sh = xa * xb * s.ggecm * s.ggecm;
  const bool first = mspr == 10 || mspr == 11 || mspr == 14;
  const double* g = first ? a : b;
  k.v = sq(g, first ? k1 : k2) / sh;
  k.u = sq(g, first ? k2 : k1) / sh;
}

TEST_F(PhotonLuminosityTest, DirectProcessCrossSectionsOfAlmostRealPhotonsAreTheRealPhotonOnes) {
  // With the photons almost real and massless quarks, the helicity cross sections of virtual
  // photons reduce to the real-photon matrix elements the event was generated with: the ratio
  // of the two weights tends to 1.
  struct Case {
    int mspr;
    double xa, xb;
    int c, d;
  };
  wkt_alphas(0.2 * 0.2, -3); // a strong coupling with Lambda = 0.2 GeV for the hard processes
  const Case table[] = {{10, 1.0, 0.3, 21, 2},
                        {11, 1.0, 0.4, -1, 1},
                        {12, 0.3, 1.0, 21, -2},
                        {13, 0.5, 1.0, 3, -3},
                        {14, 1.0, 1.0, 2, -2}};
  for (const Case& c : table) {
    for (double cth : {-0.6, 0.1, 0.7}) {
      set_configuration(50, 0.000511, 0.4, 1e-5, 0.5, 1e-5, 1, 1);
      set_direct_event(c.mspr, c.xa, c.xb, cth, c.c, c.d);
      double app = 0, qpm = 0;
      wkt_wgepem(app, qpm, 1);
      ASSERT_NE(app, 0.0) << c.mspr;
      EXPECT_NEAR(qpm / app, 1.0, 0.02) << c.mspr << " " << cth;
    }
  }
  // A single-photon direct event keeps its weight when only photon-photon events are removed
  // for lost transverse momentum.
  set_configuration(50, 0.000511, 0.4, 1e-5, 0.5, 1e-5, 1, 1);
  set_direct_event(11, 1.0, 0.4, 0.2, -1, 1);
  pockin.ptwant = 6.0;
  pomdls.ipamdl(121) = 1;
  double app = 0, qpm = 0;
  wkt_wgepem(app, qpm, 1);
  EXPECT_NEAR(qpm / app, 1.0, 0.02);
  // A longitudinal resolved photon has no cross section.
  set_configuration(50, 0.000511, 0.4, 1e-5, 0.5, 1e-5, 1, 0);
  set_direct_event(10, 1.0, 0.3, 0.2, 21, 2);
  wkt_wgepem(app, qpm, 1);
  EXPECT_EQ(qpm, 0.0);
}

TEST_F(PhotonLuminosityTest, HeavyQuarkPairsOfAlmostRealPhotonsCarryTheMassTerms) {
  // Real photons into a quark pair of mass m: the matrix element t1/u1 + u1/t1 +
  // 4 m^2 s/(t1 u1) (1 - m^2 s/(t1 u1)), t1 = t - m^2, u1 = u - m^2, against the massless
  // t/u + u/t the event was generated with.
  for (double mq : {1.5, 4.5}) {
    for (double cth : {-0.8, 0.0, 0.5}) {
      set_configuration(50, 0.000511, 0.4, 1e-5, 0.5, 1e-5, 1, 1);
      set_direct_event(14, 1.0, 1.0, cth, 4, -4, mq);
      const double sh = pofsrc.ggecm * pofsrc.ggecm;
      const double t = pockin.v * sh, u = pockin.u * sh, m2 = mq * mq;
      const double t1 = t - m2, u1 = u - m2, x = m2 * sh / (t1 * u1);
      const double massive = t1 / u1 + u1 / t1 + 4 * x * (1 - x), massless = t / u + u / t;
      double app = 0, qpm = 0;
      wkt_wgepem(app, qpm, 1);
      EXPECT_NEAR(qpm / app, massive / massless, 0.02 * massive / massless) << mq << " " << cth;
    }
  }
}

TEST_F(PhotonLuminosityTest, NoQuarkAtTheChargedPartonPositionGivesNoWeight) {
  // A flavour 0 or a gluon where the quark whose charge enters is expected: message, zero
  // charge, zero weight.
  wkt_alphas(0.2 * 0.2, -3);
  poinou.lpri = 5;
  for (int code : {0, 21}) {
    set_configuration(50, 0.000511, 0.4, 1e-5, 0.5, 1e-5, 1, 1);
    set_direct_event(10, 1.0, 0.3, 0.2, 2, code);
    double app = 0, qpm = 1;
    auto out = printed([&] { wkt_wgepem(app, qpm, 1); });
    EXPECT_EQ(count_containing(out, "WKT_WGEPEM:ERROR: invalid hard process - flavor combination"),
              1)
        << code;
    EXPECT_EQ(qpm, 0.0) << code;
  }
}

} // namespace
} // namespace voran::test
