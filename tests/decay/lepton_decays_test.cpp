#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "decay/decay_fixture.hpp"
#include "decay/decays.hpp"
#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using test::drain;

class LeptonDecays : public test::DecayTest {
protected:
  static double dir_dot(int i, double x, double y, double z) {
    return genstk.cxr(i) * x + genstk.cyr(i) * y + genstk.czr(i) * z;
  }
  // Polarisation of entry i equals s times its direction.
  static void expect_helicity(int i, double s) {
    EXPECT_NEAR(genstk.cxrpol(i), s * genstk.cxr(i), 1e-15);
    EXPECT_NEAR(genstk.cyrpol(i), s * genstk.cyr(i), 1e-15);
    EXPECT_NEAR(genstk.czrpol(i), s * genstk.czr(i), 1e-15);
  }
  static void expect_unpolarised(int i) {
    EXPECT_EQ(genstk.cxrpol(i), -2.0);
    EXPECT_EQ(genstk.cyrpol(i), 0.0);
    EXPECT_EQ(genstk.czrpol(i), 0.0);
  }
};

// Unpolarised muon decay at rest: the Michel distribution x^2 (3 - 2x) of the electron energy.
TEST_F(LeptonDecays, MuonDecayFollowsTheMichelDistribution) {
  const double mmu = paprop.am(10), me = paprop.am(3);
  const double emax = (mmu * mmu + me * me) / (2 * mmu);
  constexpr int n = 100000, bins = 10;
  int hist[bins] = {};
  double sumx = 0;
  for (int k = 0; k < n; ++k) {
    genstk.np0 = genstk.np = 0;
    double sx = -2, sy = 0, sz = 0;
    muodcy(11, 0.0, 0.0, 0, 0, 1, sx, sy, sz, 1.0);
    ASSERT_EQ(genstk.np, 3);
    ASSERT_EQ(genstk.kpart(1), 3);
    ASSERT_EQ(genstk.kpart(2), 27);
    ASSERT_EQ(genstk.kpart(3), 6);
    const auto s = sum_products(1, 3);
    ASSERT_NEAR(s.e, mmu, 1e-15);
    ASSERT_NEAR(std::fabs(s.px) + std::fabs(s.py) + std::fabs(s.pz), 0.0, 1e-15);
    const double x = (genstk.tki(1) + me) / emax;
    sumx += x;
    ++hist[std::min(bins - 1, static_cast<int>(x * bins))];
  }
  EXPECT_NEAR(sumx / n, 0.7, 0.003);
  for (int b = 0; b < bins; ++b) {
    const double x0 = double(b) / bins, x1 = double(b + 1) / bins;
    const auto cdf = [](double x) { return 2 * x * x * x - x * x * x * x; }; // of x^2(3-2x)
    const double expect = n * (cdf(x1) - cdf(x0));
    // The electron mass cuts the lowest bin a little.
    EXPECT_NEAR(hist[b], expect, 5 * std::sqrt(expect) + 0.002 * n) << "bin " << b;
  }
  EXPECT_EQ(drain(iounit::lunerr), "");
}

// Polarised muons: the positron leaves along the spin, the electron against it, with mean
// cosine 1/9 (angular distribution 1 + cos/3); the neutrinos carry their helicities.
TEST_F(LeptonDecays, MuonSpinAsymmetry) {
  struct Case {
    int ij;
    double spin[3];
    double asym; // mean cosine of the charged lepton to the spin
  };
  const double r = 1 / std::sqrt(3.0);
  const Case cases[] = {{10, {0, 0, 1}, 1.0 / 9},
                        {10, {0, 0, -1}, 1.0 / 9},
                        {11, {0, 0, 1}, -1.0 / 9},
                        {10, {r, -r, r}, 1.0 / 9},
                        {11, {0.6, 0.8, 0}, -1.0 / 9}};
  constexpr int n = 60000;
  for (const Case& c : cases) {
    double sum = 0;
    for (int k = 0; k < n; ++k) {
      genstk.np0 = genstk.np = 0;
      double sx = c.spin[0], sy = c.spin[1], sz = c.spin[2];
      muodcy(c.ij, 0.0, 0.0, 0, 0, 1, sx, sy, sz, 1.0);
      sum += dir_dot(1, c.spin[0], c.spin[1], c.spin[2]);
    }
    EXPECT_NEAR(sum / n, c.asym, 5 / std::sqrt(3.0 * n)) << c.ij << " " << c.spin[2];
  }
  // mu+ at rest with spin +z: positron unpolarised, anti-nu_mu along, nu_e against its direction.
  genstk.np0 = genstk.np = 0;
  double sx = 0, sy = 0, sz = 1;
  muodcy(10, 0.0, 0.0, 0, 0, 1, sx, sy, sz, 1.0);
  EXPECT_EQ(genstk.kpart(1), 4);
  EXPECT_EQ(genstk.kpart(2), 28);
  EXPECT_EQ(genstk.kpart(3), 5);
  expect_unpolarised(1);
  expect_helicity(2, 1);
  expect_helicity(3, -1);
  EXPECT_EQ(drain(iounit::lunerr), "");
}

TEST_F(LeptonDecays, SpinOffUnitLengthIsReportedAndRenormalised) {
  const double f = std::sqrt(1.0001);
  double sx = 0.6 * f, sy = 0, sz = 0.8 * f;
  genstk.np0 = 1; // a survivor in entry 1: the products go to 2..4
  muodcy(10, 0.5, 0.3, 0, 1, 0, sx, sy, sz, 1.0);
  EXPECT_EQ(genstk.np, 4);
  EXPECT_NEAR(sx * sx + sy * sy + sz * sz, 1.0, 1e-11);
  const std::string err = drain(iounit::lunerr);
  EXPECT_EQ(err.find(" Muodcy: cosine troubles!! TXYZ"), 1u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  // In flight: energy and momentum of the muon.
  const double m = paprop.am(10), p = std::sqrt(0.3 * (0.3 + 2 * m));
  const auto s = sum_products(2, 4);
  EXPECT_NEAR(s.e, 0.3 + m, 1e-14);
  EXPECT_NEAR(s.py, p, 1e-14);
  EXPECT_NEAR(s.px, 0.0, 1e-14);
}

// Leptonic tau decays: the channel shares 0.1783 : 0.1735 and the helicities of "TAU+".
TEST_F(LeptonDecays, TauLeptonicChannelsAndHelicities) {
  constexpr int n = 40000;
  int electron = 0;
  for (int k = 0; k < n; ++k) {
    genstk.np0 = genstk.np = 0;
    double sx = -2, sy = 0, sz = 0;
    taldcy(42, 0.0, 2.0, 0, 0, 1, sx, sy, sz, 1.0);
    ASSERT_EQ(genstk.kpart(2), 43);
    if (genstk.kpart(1) == 3) {
      ++electron;
      ASSERT_EQ(genstk.kpart(3), 6);
    } else {
      ASSERT_EQ(genstk.kpart(1), 11);
      ASSERT_EQ(genstk.kpart(3), 28);
    }
    const auto s = sum_products(1, 3);
    ASSERT_NEAR(s.e, 2.0 + paprop.am(42), 1e-13);
    ASSERT_NEAR(s.pz, std::sqrt(2.0 * (2.0 + 2 * paprop.am(42))), 1e-13);
  }
  const double f = 0.1783 / 0.3518;
  EXPECT_NEAR(electron / double(n), f, 5 * std::sqrt(f * (1 - f) / n));

  double sx = 0, sy = 0, sz = 1;
  genstk.np0 = genstk.np = 0;
  taldcy(41, 0.0, 0.0, 0, 0, 1, sx, sy, sz, 1.0);
  EXPECT_EQ(genstk.kpart(2), 44);
  EXPECT_TRUE(genstk.kpart(3) == 5 || genstk.kpart(3) == 27);
  expect_unpolarised(1);
  expect_helicity(2, 1);
  expect_helicity(3, -1);
  EXPECT_EQ(drain(iounit::lunerr), "");
}

TEST_F(LeptonDecays, ThreeBodySamplersKeepTheirEnvelope) {
  const double masses[][4] = {{paprop.am(10), paprop.am(3), 0, 0},
                              {paprop.am(41), paprop.am(3), 0, 0},
                              {paprop.am(41), paprop.am(10), 0, 0}};
  for (const auto& m : masses) {
    for (int k = 0; k < 20000; ++k) {
      double e[3], px[3], py[3], pz[3], w;
      if (k % 2 == 0) {
        lepdcy(m[0], m[1], m[2], m[3], e[0], px[0], py[0], pz[0], e[1], px[1], py[1], pz[1], e[2],
               px[2], py[2], pz[2], w);
      } else {
        lepdcp(m[0], m[1], m[2], m[3], 1.0, e[0], px[0], py[0], pz[0], e[1], px[1], py[1], pz[1],
               e[2], px[2], py[2], pz[2], w);
      }
      ASSERT_EQ(w, 1.0);
      ASSERT_NEAR(e[0] + e[1] + e[2], m[0], 1e-15);
    }
  }
  EXPECT_EQ(drain(iounit::lunerr), ""); // no weight above the envelope
}

// The envelope of the three-body weight: slightly above 2 M^4 for the muon, exactly 2 M^4 for a
// massless lepton.  A configuration space where almost nothing is accepted stops the sampler
// naming it instead of looping for ever.
TEST_F(LeptonDecays, ThreeBodyEnvelopeAndBoundedSampling) {
  const double mmu = 0.1056583, me = 0.00051099906;
  EXPECT_NEAR(lepton_envelope(mmu, me), 2.4925971e-4, 5e-12);
  EXPECT_NEAR(2 * std::pow(mmu, 4), 2.4925534e-4, 5e-12);
  EXPECT_DOUBLE_EQ(lepton_envelope(1.777, 0.0), 2 * std::pow(1.777, 4));
  for (const char* name : {"LEPDCY", "LEPDCP"}) {
    double e[3], px[3], py[3], pz[3], w;
    int status = 0;
    try {
      if (name[5] == 'Y')
        lepdcy(1.0, 0.0, 0.5, 0.5 - 1e-12, e[0], px[0], py[0], pz[0], e[1], px[1], py[1], pz[1],
               e[2], px[2], py[2], pz[2], w);
      else
        lepdcp(1.0, 0.0, 0.5, 0.5 - 1e-12, 0.5, e[0], px[0], py[0], pz[0], e[1], px[1], py[1],
               pz[1], e[2], px[2], py[2], pz[2], w);
    } catch (const rt::Stop& s) { status = s.status; }
    EXPECT_NE(status, 0) << name;
    rt::close_all_units();
    EXPECT_NE(slurp("fort.11").find(std::string(" Abort called from ") + name +
                                    " reason REJECTION LOOP DID NOT CONVERGE"),
              std::string::npos);
  }
}

// Two-body leptonic decays: the lepton's spin lies along the neutrino direction seen from the
// lepton rest frame (against it for negative leptons), at rest and in flight.
TEST_F(LeptonDecays, PionAndKaonLeptonsCarryTheirSpin) {
  // pi+ at rest: mu+ spin against its direction, nu_mu polarisation against its direction.
  int kp1 = 0, kp2 = 0;
  pikdcy(13, 0.0, 0.0, 0, 0, 1, 1.0, kp1, kp2);
  EXPECT_EQ(kp1, 10);
  EXPECT_EQ(kp2, 27);
  expect_helicity(1, -1);
  expect_helicity(2, -1);
  const double mpi = paprop.am(13), mmu = paprop.am(10);
  EXPECT_NEAR(genstk.plr(1), (mpi * mpi - mmu * mmu) / (2 * mpi), 1e-15);
  EXPECT_EQ(genstk.plr(2), genstk.plr(1));
  // pi- : the defaults 11 and 28 are written back.
  kp1 = 0, kp2 = 0;
  pikdcy(14, 0.0, 0.0, 0, 0, 1, 1.0, kp1, kp2);
  EXPECT_EQ(kp1, 11);
  EXPECT_EQ(kp2, 28);
  // K- into electron and anti-nu_e at rest: both along their directions.
  kp1 = 3, kp2 = 6;
  pikdcy(16, 0.0, 0.0, 0, 0, 1, 1.0, kp1, kp2);
  expect_helicity(1, 1);
  expect_helicity(2, 1);

  // In flight: the stored spin (rest frame reached by a pure boost from the laboratory) is
  // along the neutrino's direction in that frame.
  for (int ij : {13, 14, 15, 16}) {
    for (int k = 0; k < 300; ++k) {
      const double ekin = 0.01 + 50 * flrndm();
      double u, v, w;
      raco(u, v, w);
      kp1 = kp2 = 0;
      genstk.np0 = genstk.np = 0;
      pikdcy(ij, 0.0, ekin, u, v, w, 1.0, kp1, kp2);
      const double m = paprop.am(kp1);
      const double t = genstk.tki(1), p = genstk.plr(1);
      const double gam = (t + m) / m;
      const double ex = genstk.cxr(1) * p / m, ey = genstk.cyr(1) * p / m,
                   ez = genstk.czr(1) * p / m;
      const double pn = genstk.plr(2);
      double nx = genstk.cxr(2) * pn, ny = genstk.cyr(2) * pn, nz = genstk.czr(2) * pn;
      const double en = genstk.tki(2);
      const double q = ex * nx + ey * ny + ez * nz;
      const double f = q / (gam + 1) - en; // inverse boost of the neutrino
      nx += ex * f, ny += ey * f, nz += ez * f;
      const double nn = std::sqrt(nx * nx + ny * ny + nz * nz);
      const double sgn = (ij == 13 || ij == 15) ? 1.0 : -1.0;
      const double sp2 = genstk.cxrpol(1) * genstk.cxrpol(1) + genstk.cyrpol(1) * genstk.cyrpol(1) +
                         genstk.czrpol(1) * genstk.czrpol(1);
      ASSERT_NEAR(sp2, 1.0, 1e-10);
      EXPECT_NEAR(genstk.cxrpol(1), sgn * nx / nn, 1e-6) << ij << " " << ekin;
      EXPECT_NEAR(genstk.cyrpol(1), sgn * ny / nn, 1e-6) << ij << " " << ekin;
      EXPECT_NEAR(genstk.czrpol(1), sgn * nz / nn, 1e-6) << ij << " " << ekin;
      const auto s = sum_products(1, 2);
      const double mp = paprop.am(ij), pp = std::sqrt(ekin * (ekin + 2 * mp));
      EXPECT_NEAR(s.e, ekin + mp, 1e-12 * (ekin + mp));
      EXPECT_NEAR(s.px, pp * u, 1e-12 * (ekin + mp));
    }
  }
}

TEST_F(LeptonDecays, Kl3ChannelsAndHelicities) {
  constexpr int n = 20000;
  // K+ with its channel chosen here: pi0 mu+ nu_mu in 0.0318 / 0.08 of the calls.
  int muon = 0;
  for (int k = 0; k < n; ++k) {
    int kp1 = 0, kp2 = 7, kp3 = 7;
    genstk.np0 = genstk.np = 0;
    kl3dcy(15, 0.0, 0.0, 0, 0, 1, 1.0, kp1, kp2, kp3);
    ASSERT_EQ(kp1, 23);
    ASSERT_TRUE((kp2 == 10 && kp3 == 27) || (kp2 == 4 && kp3 == 5));
    muon += kp2 == 10;
    const auto s = sum_products(1, 3);
    ASSERT_NEAR(s.e, paprop.am(15), 1e-15);
    ASSERT_NEAR(std::fabs(s.px) + std::fabs(s.py) + std::fabs(s.pz), 0.0, 1e-15);
    expect_unpolarised(1);
    expect_unpolarised(2);
    expect_helicity(3, -1);
  }
  EXPECT_NEAR(muon / double(n), 0.3975, 5 * std::sqrt(0.3975 * 0.6025 / n));

  // K-long: pi+ and pi- equally often, the muon channel in 0.27 / 0.657 of each.
  int piplus = 0;
  muon = 0;
  for (int k = 0; k < n; ++k) {
    int kp1 = 0, kp2 = 0, kp3 = 0;
    genstk.np0 = genstk.np = 0;
    kl3dcy(12, 2.0, 1.5, 0, 1, 0, 1.0, kp1, kp2, kp3);
    ASSERT_TRUE(kp1 == 13 || kp1 == 14);
    piplus += kp1 == 13;
    muon += kp2 == 10 || kp2 == 11;
    expect_helicity(3, kp1 == 13 ? 1 : -1);
    const auto s = sum_products(1, 3);
    ASSERT_NEAR(s.e, 1.5 + paprop.am(12), 1e-13);
    ASSERT_NEAR(s.py, std::sqrt(1.5 * (1.5 + 2 * paprop.am(12))), 1e-13);
  }
  EXPECT_NEAR(piplus / double(n), 0.5, 5 * std::sqrt(0.25 / n));
  const double fm = 0.27 / 0.657;
  EXPECT_NEAR(muon / double(n), fm, 5 * std::sqrt(fm * (1 - fm) / n));
  EXPECT_EQ(drain(iounit::lunerr), "");

  // Invalid codes: a message, no products.
  struct Bad {
    int ij, kp1, kp2, kp3, code;
  };
  const Bad bad[] = {{13, 23, 10, 27, 1}, {12, 23, 10, 27, 3}, {15, 23, 5, 27, 2}};
  for (const Bad& b : bad) {
    genstk.np0 = genstk.np = 0;
    int kp1 = b.kp1, kp2 = b.kp2, kp3 = b.kp3;
    kl3dcy(b.ij, 0.0, 0.0, 0, 0, 1, 1.0, kp1, kp2, kp3);
    EXPECT_EQ(genstk.np, 0);
    const std::string err = drain(iounit::lunerr);
    EXPECT_EQ(err.find(" *** KL3DCY: ERROR CODE"), 1u) << err;
    EXPECT_NE(err.find(std::to_string(b.code)), std::string::npos) << err;
  }
}

// K+ -> pi0 e+ nu: with a massless lepton the pion energy distribution is f+(t)^2 p_pi^3, f+ linear
// in t = M^2 + m_pi^2 - 2 M E_pi with slope 0.0286 / m_pi^2 (phase space alone would give p_pi).
TEST_F(LeptonDecays, Ke3PionEnergiesFollowTheMatrixElement) {
  constexpr int n = 40000;
  double sum = 0, sum2 = 0;
  for (int k = 0; k < n; ++k) {
    int kp1 = 23, kp2 = 4, kp3 = 5;
    genstk.np0 = genstk.np = 0;
    kl3dcy(15, 0.0, 0.0, 0, 0, 1, 1.0, kp1, kp2, kp3);
    const double e = genstk.tki(1) + paprop.am(23);
    sum += e;
    sum2 += e * e;
  }
  const double mk = paprop.am(15), mpi = paprop.am(23);
  const double emax = (mk * mk + mpi * mpi) / (2 * mk);
  double w0 = 0, w1 = 0;
  constexpr int steps = 20000;
  for (int i = 0; i < steps; ++i) {
    const double e = mpi + (emax - mpi) * (i + 0.5) / steps;
    const double p = std::sqrt(e * e - mpi * mpi);
    const double fp = 1 + 0.0286 * (mk * mk + mpi * mpi - 2 * mk * e) / (mpi * mpi);
    const double w = fp * fp * p * p * p;
    w0 += w;
    w1 += w * e;
  }
  const double mean = sum / n, sd = std::sqrt(sum2 / n - mean * mean);
  EXPECT_NEAR(mean, w1 / w0, 5 * sd / std::sqrt(n) + 2e-4);
}

} // namespace
} // namespace voran
