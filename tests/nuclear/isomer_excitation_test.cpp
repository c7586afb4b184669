// Every isomer of the nuclide tables lies its excitation energy above the ground state whose
// mass the program uses, on both mass scales and through every look-up of an isomer's mass: a
// measured isomer excess beside a ground state from the mass formula (236Am), or two excesses
// rounded apart (71Ni), no longer put an isomer off its excitation or below its ground state.
#include <gtest/gtest.h>

#include <cmath>

#include "nuclear/heavy_ions.hpp"
#include "nuclear/isotope_tables.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/isotop.hpp"
#include "support/nuclear_data.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class IsomerExcitation : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
  }
};

TEST_F(IsomerExcitation, EveryIsomerLiesItsExcitationAboveItsGroundState) {
  const Isotop& t = isotop;
  int isomers = 0, at_or_below = 0;
  for (int a = 1; a <= isotopdim::namsmx; ++a) {
    for (int j = t.inwism(a - 1) + 1; j <= t.inwism(a); ++j) {
      const int z = t.izwism(j);
      int n = 0; // the isomer's number within its nuclide
      for (int i = t.inwism(a - 1) + 1; i <= j; ++i) n += t.izwism(i) == z;
      SCOPED_TRACE("A = " + std::to_string(a) + ", Z = " + std::to_string(z) + ", isomer " +
                   std::to_string(n));
      const double e = t.exeism(j);
      for (const bool nuclear : {false, true}) {
        int izz0 = 0;
        const double ground = exmsaz(a, z, nuclear, izz0);
        EXPECT_NEAR(exmsaz(1000.0 * n + a, z, nuclear, izz0) - ground, e, 1e-9);
        EXPECT_EQ(izz0, j);
        EXPECT_NEAR(exmazm(a, z, n, nuclear, izz0) - exmazm(a, z, 0, nuclear, izz0), e, 1e-9);
      }
      int ia = a, iz = z, is = n, k = 0, jsp = 0, jpr = 0;
      double t12 = 0, excess = 0;
      ismrch(ia, iz, is, k, t12, excess, jsp, jpr);
      int izz0 = 0;
      EXPECT_EQ(k, j);
      EXPECT_NEAR(excess - exmsaz(a, z, false, izz0), e, 1e-9);
      ++isomers;
      at_or_below += !(e > 0);
    }
  }
  EXPECT_EQ(isomers, isotopdim::nismmx);
  // Only the isomers whose order against the ground state the evaluation leaves open lie at or
  // below it (tests/data/check_isomer_excitation.py checks that against NUBASE itself).
  EXPECT_EQ(at_or_below, 17);
}

// The excitation of isomers whose mass excesses in the evaluation are estimates, or disagree
// with its excitation column: NUBASE 2020's excitation energies.
TEST_F(IsomerExcitation, TheEvaluationsExcitationEnergies) {
  struct Case {
    int a, z;
    double kev;
  };
  for (const Case& c :
       {Case{236, 95, 50}, Case{174, 68, 1111.5}, Case{205, 79, 907}, Case{188, 73, 99},
        Case{91, 45, 172.9}, Case{71, 28, 499}, Case{110, 47, 117.59}, Case{256, 99, 0}}) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.z));
    int izz0 = 0;
    const double e = exmsaz(1000.0 + c.a, c.z, false, izz0) - exmsaz(c.a, c.z, false, izz0);
    EXPECT_NEAR(1000 * e, c.kev, 1e-6);
  }
}

} // namespace
} // namespace voran
