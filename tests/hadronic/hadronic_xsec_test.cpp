#include "hadronic/hadronic_xsec.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "records/genstk.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "run/particles.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr int carbon = 6, iron = 11, lead = 17, hydrog = 3, oxygen = 8, water = 26;
constexpr double clight = 2.99792458e10;

class HadronicXsec : public ::testing::Test {
protected:
  void SetUp() override {
    reset_particle_tables();
    derive_particle_properties();
    test::load_nuclear_data();
    // Water as a compound of two slots at their partial densities (1 g/cm3 in all).
    const double mol = 2 * qvzmat.amss(hydrog) + qvzmat.amss(oxygen);
    qvzmat.nmat = water;
    qvzmat.rho(water) = 1.0;
    qvzmat.icomp(water) = 1;
    qvzcmp.icompl(water) = 2;
    qvzcmp.matnum(1) = hydrog;
    qvzcmp.matnum(2) = oxygen;
    qvzcmp.contnt(1) = 2 * qvzmat.amss(hydrog) / mol;
    qvzcmp.contnt(2) = qvzmat.amss(oxygen) / mol;
    qvzmat.amss(water) = mol / 3;
  }
  void TearDown() override { reset_particle_tables(); }

  test::Saved<Qvzmat> saved_mat_{qvzmat};
  test::Saved<Qvzcmp> saved_cmp_{qvzcmp};
  test::Saved<Genstk> saved_gen_{genstk};
  test::Saved<Resnuc> saved_res_{resnuc};
};

TEST_F(HadronicXsec, ElementsFollowTheGeometricLength) {
  // The per-material lookups give hadrons and ions of every kind lambda_I = 35 A^(1/3) g/cm2,
  // per cm at the nominal density, the elastic part a quarter of it.
  const int hadrons[] = {1, 2, 8, 9, 13, 14, 12, 15, 17, 23, 38, -6, -3, -2};
  for (int m : {carbon, iron, lead}) {
    const double lambda = 35.0 * std::cbrt(qvzmat.amss(m));
    for (int ij : hadrons) {
      const double sigin = sgtinl(ij, 3.0, std::log(3.0), m, false);
      EXPECT_NEAR(sigin, qvzmat.rho(m) / lambda, 1e-12 * sigin) << m << " " << ij;
      EXPECT_NEAR(sgtels(ij, 3.0, std::log(3.0), m, false), 0.25 * sigin, 1e-12 * sigin);
      EXPECT_EQ(sgtbre(ij, 3.0, std::log(3.0), m, false), 0.0);
      EXPECT_EQ(sgtpai(ij, 3.0, std::log(3.0), m, false), 0.0);
    }
  }
  // Iron: 5.9 interactions per metre of steel.
  EXPECT_NEAR(100 * sgtinl(1, 1.0, 0.0, iron, false), 5.88, 0.01);
  // The energy does not matter.
  EXPECT_EQ(sgtinl(1, 1e-3, std::log(1e-3), lead, false),
            sgtinl(1, 1e4, std::log(1e4), lead, true));
}

TEST_F(HadronicXsec, CompoundAddsItsElements) {
  const double sum = qvzcmp.contnt(1) / (35.0 * std::cbrt(qvzmat.amss(hydrog))) +
                     qvzcmp.contnt(2) / (35.0 * std::cbrt(qvzmat.amss(oxygen)));
  const double sigin = sgtinl(13, 2.0, std::log(2.0), water, false);
  EXPECT_NEAR(sigin, sum, 1e-13 * sum);
  EXPECT_NEAR(sgtels(13, 2.0, std::log(2.0), water, false), 0.25 * sum, 1e-13 * sum);
}

TEST_F(HadronicXsec, NothingInteractsInVacuumOrWithoutStrongForce) {
  struct Case {
    int ij, m;
  };
  const Case cases[] = {
      {1, 1},     {1, 2},     {8, 2},     {-6, 1},
      {-2, 2}, // hadrons and ions in black hole, vacuum
      {3, iron},  {4, iron},  {7, iron},  {5, iron},
      {6, iron},  {27, lead}, {28, lead}, // e, gamma, nu
      {43, lead}, {44, lead}, {10, iron}, {11, water},
      {-1, iron}, {0, iron}, // nu, mu, optical, ray
  };
  for (const Case& c : cases) {
    double sine = 1, ainl = 0, sel = 1, zl = 0;
    siginm(c.ij, c.m, 5.0, 5.5, sine, ainl);
    sigelm(c.ij, c.m, 5.0, 5.5, sel, zl);
    EXPECT_EQ(sine, 1e-30) << c.ij << " in " << c.m;
    EXPECT_EQ(ainl, 1e30) << c.ij << " in " << c.m;
    EXPECT_EQ(sel, 1e-30) << c.ij << " in " << c.m;
    EXPECT_EQ(zl, 1e30) << c.ij << " in " << c.m;
    EXPECT_EQ(sgtinl(c.ij, 5.0, std::log(5.0), c.m, false), 0.0) << c.ij << " in " << c.m;
    EXPECT_EQ(sgtels(c.ij, 5.0, std::log(5.0), c.m, false), 0.0) << c.ij << " in " << c.m;
    // Only the unstable ones (muons and the free neutron) have a decay part left.
    const double tot = sgttot(c.ij, 5.5, 5.0, std::log(5.0), c.m, 1.0, 1.0, false, false);
    if (c.ij == 10 || c.ij == 11 || c.ij == 8)
      EXPECT_GT(tot, 0.0) << c.ij;
    else
      EXPECT_EQ(tot, 0.0) << c.ij << " in " << c.m;
  }
}

TEST_F(HadronicXsec, TotalAddsTheDecayRate) {
  struct Case {
    int ij;
    double pla;
    int m;
    double sfrhot;
    bool large0;
    bool reduced; // the decay part is taken at the reduced momentum
  };
  const Case cases[] = {
      {13, 10.0, iron, 1.0, false, false}, // pi+ in iron
      {13, 10.0, iron, 2.5, false, false}, // the density factor divides the decay part
      {13, 10.0, 2, 1.0, true, true},      // charged: bounded over the coming energy loss
      {14, 0.3, lead, 0.5, true, true},    // pi-
      {12, 4.0, iron, 1.0, true, false},   // K-long is neutral: no enlargement
      {17, 2.0, water, 1.0, true, false},  // lambda
      {8, 1.0, 2, 1.0, false, false},      // the free neutron decays too
      {10, 1.0, 2, 1.0, false, false},     // mu+ in vacuum: decay only
  };
  for (const Case& c : cases) {
    const double ek =
        std::sqrt(c.pla * c.pla + paprop.am(c.ij) * paprop.am(c.ij)) - paprop.am(c.ij);
    const double strong =
        sgtinl(c.ij, ek, std::log(ek), c.m, false) + sgtels(c.ij, ek, std::log(ek), c.m, false);
    const double tot = sgttot(c.ij, c.pla, ek, std::log(ek), c.m, 1.0, c.sfrhot, c.large0, false);
    const double p = c.reduced ? c.pla / 1.2909944487358056 : c.pla;
    const double decay_length = clight * paprop.tmnlf(c.ij) * p / paprop.am(c.ij);
    // Multiplied by the density factor, the decay part is one over the decay length.
    EXPECT_NEAR((tot - strong) * c.sfrhot * decay_length, 1.0, 1e-9) << "code " << c.ij;
  }
  // Stable particles have no decay part: the total is the strong part alone.
  for (int ij : {1, 2, -6, -3}) {
    const double tot = sgttot(ij, 10.0, 9.1, std::log(9.1), iron, 1.0, 1.0, true, false);
    EXPECT_EQ(tot, 1.25 * sgtinl(ij, 9.1, std::log(9.1), iron, false)) << ij;
  }
}

} // namespace
} // namespace voran
