#include "hadronic/hadronic_xsec.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "particles/particles.hpp"
#include "records/genstk.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/sgtbcm.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/xsec_tables.hpp"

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
  test::Saved<Sgtbcm> saved_sgt_{sgtbcm};
};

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
  // The tables of iron, lead and water for the strong part.
  qvzmat.nregs = 5;
  const int mat[6] = {0, 1, 2, iron, lead, water};
  for (int r = 1; r <= 5; ++r) qvzmat.medqvz(r, 1) = mat[r];
  test::build_xsec_tables(100.0);
  struct Case {
    int ij;
    double pla;
    int m;
    double sfrhot;
    bool large0;
    bool reduced; // a long step of a charged particle: the decay length times 0.6
  };
  const Case cases[] = {
      {13, 10.0, iron, 1.0, false, false}, // pi+ in iron
      {13, 10.0, iron, 2.5, false, false}, // the density factor divides the decay part
      {13, 10.0, lead, 1.0, true, true},   // charged: bounded over the coming energy loss
      {14, 0.3, lead, 0.5, true, true},    // pi-
      {12, 4.0, iron, 1.0, true, false},   // K-long is neutral: no enlargement
      {17, 2.0, water, 1.0, true, false},  // lambda
      {8, 1.0, iron, 1.0, false, false},   // the free neutron decays too
      {10, 1.0, lead, 1.0, false, false},  // mu+
  };
  for (const Case& c : cases) {
    const double ek =
        std::sqrt(c.pla * c.pla + paprop.am(c.ij) * paprop.am(c.ij)) - paprop.am(c.ij);
    // The strong part alone: the decay part vanishes with a huge density factor.
    const double strong =
        c.large0 && c.reduced
            ? sgttot(c.ij, c.pla, ek, std::log(ek), c.m, 1e30, 1e30, true, false)
            : sgttot(c.ij, c.pla, ek, std::log(ek), c.m, 1e30, 1e30, false, false);
    const double tot = sgttot(c.ij, c.pla, ek, std::log(ek), c.m, 1.0, c.sfrhot, c.large0, false);
    const double f = c.reduced ? 0.6 : 1.0;
    const double decay_length = f * clight * paprop.tmnlf(c.ij) * c.pla / paprop.am(c.ij);
    // Multiplied by the density factor, the decay part is one over the decay length.
    EXPECT_GT(strong, 0.0) << "code " << c.ij;
    const double decay = 1 / (c.sfrhot * decay_length);
    EXPECT_NEAR(tot - strong, decay, 1e-6 * decay + 1e-15 * strong) << "code " << c.ij;
  }
}

} // namespace
} // namespace voran
