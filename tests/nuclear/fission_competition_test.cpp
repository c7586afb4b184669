#include "nuclear/fission_competition.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/checks_support.hpp"
#include "nuclear/fission.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/evaflg.hpp"
#include "records/evaprd.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kAmu = 931.238906936212;

class FissionCompetition : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    test::load_nuclear_data();
    higfis = Higfis{};
    evaflg.ifssbr = 202;
    evaflg.mrmode = 0;
    int izz0 = 0;
    evaprd.exmsev(1) = exmsaz(1, 0, true, izz0);
  }
  Saved<Evaflg> ef_{evaflg};
  Saved<Evaprd> ev_{evaprd};
  Saved<Higfis> hf_{higfis};
  FissionPass fp_;
  const int mode_[2] = {106 + 10000 * 13 + 1000000 + 10000000 * 17, 2};
};

TEST_F(FissionCompetition, WhenFissionMayCompete) {
  evaflg.ievfss = 2;
  // Light or little fissile nuclei never fission.
  for (auto [a, z] : {std::pair{120, 54}, {100, 50}, {190, 60}}) {
    fission_conditions(a, z, 200.0, 0.0, 1e6, true, fp_);
    EXPECT_FALSE(fp_.lfswdt) << a;
    EXPECT_FALSE(fp_.lfscur) << a;
    EXPECT_EQ(higfis.ebfiss, -1e30);
  }
  // 212-Po: statistical channel above the barrier, closed more than subfis below it.
  fission_conditions(212, 84, 100.0, 0.0, 1e6, true, fp_);
  EXPECT_TRUE(fp_.lfswdt);
  EXPECT_TRUE(fp_.lfscur);
  double db = 0;
  EXPECT_EQ(higfis.ebfis0, fssbrr(84, 212, -1e30, db, true));
  EXPECT_EQ(higfis.ebfiss, higfis.ebfis0);
  EXPECT_EQ(fp_.subfis, 2.0); // option 2: two MeV below a single hump
  fission_conditions(212, 84, higfis.ebfis0 - 2.5, 0.0, 1e6, true, fp_);
  EXPECT_FALSE(fp_.lfswdt);
  fission_conditions(212, 84, higfis.ebfis0 - 1.5, 0.0, 1e6, true, fp_);
  EXPECT_TRUE(fp_.lfscur);
  // With the rotational option the barrier rises by L^2 / (2 * 0.7 * I).
  evaflg.ifssbr = 10202;
  fission_conditions(212, 84, 100.0, 2000.0, 4e6, true, fp_);
  EXPECT_NEAR(higfis.ebfiss - higfis.ebfis0, 0.5 * 2000.0 * 2000.0 / 0.7 / 4e6, 1e-12);
  // Fission from the probability: no statistical channel, no barrier yet.
  evaflg.ievfss = 1;
  fission_conditions(212, 84, 100.0, 0.0, 1e6, true, fp_);
  EXPECT_TRUE(fp_.lfswdt);
  EXPECT_FALSE(fp_.lfscur);
  EXPECT_EQ(higfis.ebfiss, -1e30);
  // Not after a fission in this call, nor after ten declined ones, nor with a full list.
  higfis.lhefss = true;
  fission_conditions(212, 84, 100.0, 0.0, 1e6, true, fp_);
  EXPECT_FALSE(fp_.lfswdt);
  higfis.lhefss = false;
  fp_.ndecln = 10;
  fission_conditions(212, 84, 100.0, 0.0, 1e6, true, fp_);
  EXPECT_FALSE(fp_.lfswdt);
  fp_.ndecln = 0;
  higfis.nfiss = 29;
  fission_conditions(212, 84, 100.0, 0.0, 1e6, true, fp_);
  EXPECT_FALSE(fp_.lfswdt);
}

TEST_F(FissionCompetition, ProbabilityCaps) {
  fp_.agoes = 1.0;
  // 240-Cf fissions almost surely at 20 MeV; without the neutron correction 2/3 at most.
  const double p = fprob(98, 240, 20.0, true, mode_);
  ASSERT_GT(p, 0.9);
  higfis.lagoes = false;
  fission_probability(240, 98, 20.0, true, mode_, fp_);
  EXPECT_EQ(fp_.probfs, 2.0 / 3.0);
  higfis.lagoes = true;
  fp_.agoes = 1.25;
  fission_probability(240, 98, 20.0, true, mode_, fp_);
  EXPECT_DOUBLE_EQ(fp_.probfs, p / 1.25);
  fp_.agoes = 1.0;
  fission_probability(238, 92, 5.0, true, mode_, fp_);
  EXPECT_EQ(fp_.probfs, 0.0);
}

// I0, I1, I2 of the neutron continuum by quadrature (Simpson, fine steps), scaled by e^-soffst.
struct Moments {
  double i0 = 0, i1 = 0, i2 = 0;
};
Moments quadrature(double smax, double a, double soffst) {
  constexpr double sm = 2.5, cm = 1.2327817119062041;
  Moments m;
  const int n = 200000;
  const double h = smax / n;
  for (int i = 0; i <= n; ++i) {
    const double s = i * h;
    const double w = s < sm ? cm * s * std::exp(-soffst) : std::exp(s - soffst) / std::pow(s, 1.5);
    const double eps = (smax * smax - s * s) / (4 * a);
    const double c = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    m.i0 += c * w;
    m.i1 += c * w * eps;
    m.i2 += c * w * eps * eps;
  }
  m.i0 *= h / 3;
  m.i1 *= h / 3;
  m.i2 *= h / 3;
  return m;
}

TEST_F(FissionCompetition, NeutronsBeforeScission) {
  fp_.lfswdt = true;
  higfis.lagoes = true;
  struct Case {
    double u, a, beta;
  };
  for (const Case c : {Case{60.0, 20.0, 1.5}, Case{150.0, 22.0, 0.8}, Case{0.06, 20.0, 1.0}}) {
    const double smax = 2 * std::sqrt(c.a * c.u);
    const double soffst = smax - 23.025850929940454;
    const Moments m = quadrature(smax, c.a, soffst);
    prefission_correction(82, c.u, 1.0, smax, c.a, c.beta, soffst, std::exp(-soffst), m.i0, m.i1,
                          fp_);
    const double mean = (m.i2 + c.beta * m.i1) / (c.beta * m.i0 + m.i1);
    EXPECT_NEAR(fp_.aekemi, mean, 1e-5 * mean) << c.u;
    EXPECT_NEAR(fp_.agoes, std::max(1.0, (c.u - 7) / (mean + 7)), 1e-5 * fp_.agoes) << c.u;
  }
  // No correction beyond Z = 88, without the option, or without a neutron width.
  for (int z : {89, 82}) {
    higfis.lagoes = z == 82 ? false : true;
    prefission_correction(z, 150.0, 1.0, 100.0, 20.0, 1.0, 80.0, std::exp(-80.0), 1.0, 1.0, fp_);
    EXPECT_EQ(fp_.agoes, 1.0);
  }
  higfis.lagoes = true;
  prefission_correction(82, 150.0, 0.0, 100.0, 20.0, 1.0, 80.0, std::exp(-80.0), 1.0, 1.0, fp_);
  EXPECT_EQ(fp_.agoes, 1.0);
}

TEST_F(FissionCompetition, ChosenFissionAndFragmentEntries) {
  // A fission that happens: two fragments, the residual cleared.
  int ia = 238, iz = 92;
  double am = 238 * kAmu, u = 40.0, ek = 2.0, pr = 300.0, px = 180.0, py = 0.0, pz = 240.0;
  const double umo = am + u;
  const double gam = (umo + ek) / umo, eta = pr / umo;
  EXPECT_TRUE(fission_chosen(ia, iz, am, u, ek, pr, px, py, pz, umo, gam, eta, kAmu, true, 0,
                             nullptr, nullptr, fp_));
  EXPECT_EQ(higfis.nfiss, 2);
  EXPECT_TRUE(higfis.lhefss);
  EXPECT_EQ(fp_.kfiss, 1);
  EXPECT_DOUBLE_EQ(higfis.coslff(1, 0), 0.6);
  EXPECT_DOUBLE_EQ(higfis.coslff(3, 0), 0.8);
  EXPECT_EQ(ia + iz, 0);
  EXPECT_EQ(am + u + ek + pr + std::abs(px) + std::abs(py) + std::abs(pz), 0.0);
  // A split that the generator declines: the nucleus stays, the count of declines grows.
  ia = 238, iz = 92, am = 238 * kAmu, u = 0.0, ek = 0.0, pr = px = py = pz = 0.0;
  EXPECT_FALSE(fission_chosen(ia, iz, am, u, ek, pr, px, py, pz, am - 300.0, 1.0, 0.0, kAmu, true,
                              0, nullptr, nullptr, fp_));
  EXPECT_EQ(ia, 238);
  EXPECT_EQ(fp_.ndecln, 1);
  EXPECT_DOUBLE_EQ(higfis.coslff(3, 0), 1.0); // at rest: the z axis
  test::drain(iounit::lunerr);
  // A heavy fragment of the evaporation joins the list with its ground-state mass.
  const int j = 7;
  evaprd.iaevpr(j) = 7;
  evaprd.izevpr(j) = 3;
  int izz0 = 0;
  const double m7 = 7 * kAmu + exmsaz(7, 3, true, izz0);
  evaprd.amevpr(j) = m7 + 0.4776;
  evaprd.kfbevp(j) = 123;
  fragment_entry(j, 12.0, 300.0, 0.0, 0.6, 0.8, kAmu, true);
  EXPECT_TRUE(higfis.lfrgmn);
  EXPECT_EQ(higfis.nfiss, 3);
  EXPECT_EQ(higfis.afiss(3), 7);
  EXPECT_EQ(higfis.zfiss(3), 3);
  EXPECT_DOUBLE_EQ(higfis.amfis(3), m7);
  EXPECT_NEAR(higfis.ufiss(3), 0.4776, 1e-9);
  EXPECT_EQ(higfis.istfis(3), 123);
  EXPECT_EQ(higfis.coslff(2, 3), 0.6);
  evaprd.amevpr(j) = m7 - 1.0; // below the ground state: no excitation
  fragment_entry(j, 12.0, 300.0, 0.0, 0.6, 0.8, kAmu, true);
  EXPECT_EQ(higfis.ufiss(4), 0.0);
  higfis.nfiss = Higfis::mxfiss;
  const test::Outcome o = test::run([&] { fragment_entry(j, 1.0, 1.0, 0, 0, 1, kAmu, true); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(test::drain(iounit::lunerr).find("Fragment list higfis full"), std::string::npos);
  test::drain(iounit::lunout);
}

} // namespace
} // namespace voran
