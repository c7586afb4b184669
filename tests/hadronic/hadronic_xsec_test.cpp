#include "hadronic/hadronic_xsec.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "hadronic/hadron_nucleus.hpp"
#include "particles/particles.hpp"
#include "records/brprhv.hpp"
#include "records/genstk.hpp"
#include "records/isotop.hpp"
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
    brprhv = Brprhv{}; // no radiative losses of charged hadrons and muons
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
  test::Saved<Brprhv> saved_brp_{brprhv};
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

// The cross sections of a material as siginm and sigelm give them: inelastic and elastic of a
// 2 GeV proton, and elastic of a 4He ion (on the hydrogen-1 entry alone).
struct MaterialXsec {
  double inl = 0, el = 0, ion_el = 0, ainl = 0, zl = 0;
  bool operator==(const MaterialXsec&) const = default;
};
MaterialXsec material_xsec(int m) {
  MaterialXsec x;
  double s = 0;
  siginm(1, m, 2.0, 2.8577, x.inl, x.ainl);
  sigelm(1, m, 2.0, 2.8577, x.el, x.zl);
  sigelm(-6, m, 0.8, 2.6, x.ion_el, s);
  return x;
}
// What the lists built anew give.
MaterialXsec fresh_xsec(int m) {
  hadronic_targets_forget();
  return material_xsec(m);
}

TEST_F(HadronicXsec, KeptIsotopeListsFollowEveryChangeOfTheMaterialAndIsotopeTables) {
  const test::Saved<Isotop> saved_iso{isotop};
  const int o_first = isotop.isondx(1, 8);
  // Each change of a value that the list of water (hydrogen and oxygen through their natural
  // isotopes) or of oxygen is made from, as a new set-up would make it.
  struct Case {
    const char* what;
    void (*change)(int o_first);
  };
  const Case cases[] = {
      {"density", [](int) { qvzmat.rho(water) = 0.9; }},
      {"partial density", [](int) { qvzcmp.contnt(2) *= 1.1; }},
      {"component material", [](int) { qvzcmp.matnum(2) = carbon; }},
      {"component count", [](int) { qvzcmp.icompl(water) = 1; }},
      {"component slots",
       [](int) {
         qvzcmp.matnum(3) = qvzcmp.matnum(1), qvzcmp.matnum(4) = qvzcmp.matnum(2);
         qvzcmp.contnt(3) = qvzcmp.contnt(1), qvzcmp.contnt(4) = 1.1 * qvzcmp.contnt(2);
         qvzmat.icomp(water) = 3;
       }},
      {"atomic weight", [](int) { qvzmat.amss(oxygen) *= 1.05; }},
      {"element charge", [](int) { qvzmat.ztar(oxygen) = 7; }},
      {"single isotope", [](int) { qvzmat.mssnum(oxygen) = 18; }},
      {"hydrogen as deuterium", [](int) { qvzmat.mssnum(hydrog) = 2; }},
      {"abundance", [](int f) { isotop.abuiso(f) *= 0.5; }},
      {"isotope mass number", [](int f) { isotop.isomnm(f) += 1; }},
      {"isotope range", [](int) { isotop.isondx(2, 8) -= 1; }},
      {"hydrogen isotopes", [](int) { isotop.isomnm(isotop.isondx(1, 1)) = 3; }},
  };
  for (const Case& c : cases) {
    const test::Saved<Qvzmat> mat{qvzmat};
    const test::Saved<Qvzcmp> cmp{qvzcmp};
    const test::Saved<Isotop> iso{isotop};
    const MaterialXsec water_before = fresh_xsec(water), oxygen_before = material_xsec(oxygen);
    // Asked again unchanged, the kept lists give the same.
    EXPECT_EQ(material_xsec(water), water_before) << c.what;
    c.change(o_first);
    const MaterialXsec water_kept = material_xsec(water), oxygen_kept = material_xsec(oxygen);
    const MaterialXsec oxygen_fresh = fresh_xsec(oxygen), water_fresh = fresh_xsec(water);
    EXPECT_NE(water_fresh, water_before) << c.what; // the change matters
    EXPECT_EQ(water_kept, water_fresh) << c.what;
    EXPECT_EQ(oxygen_kept, oxygen_fresh) << c.what;
    if (oxygen_fresh == oxygen_before) { EXPECT_EQ(oxygen_kept, oxygen_before) << c.what; }
  }
  // Back to the set-up of the fixture: the first answers again.
  const MaterialXsec water_now = material_xsec(water);
  EXPECT_EQ(water_now, fresh_xsec(water));
}

TEST_F(HadronicXsec, KeptIsotopeListIsNeverGivenForAnotherMaterial) {
  // Materials 16 places apart share a place among the kept lists; one nucleus asked through
  // siginh and sigel in between writes a list of its own.
  constexpr int spare = lead + 16;
  qvzmat.nmat = std::max(qvzmat.nmat, spare);
  qvzmat.amss(spare) = qvzmat.amss(iron);
  qvzmat.ztar(spare) = qvzmat.ztar(iron);
  qvzmat.rho(spare) = 3.0;
  qvzmat.icomp(spare) = 0;
  qvzmat.mssnum(spare) = 0;
  const int order[] = {lead, spare, water, lead, iron, spare, carbon, lead, spare};
  for (int m : order) {
    const MaterialXsec kept = material_xsec(m);
    double sine = 0, ainl = 0, sel = 0, zl = 0;
    siginh(1, 26, 56, 2.0, 2.8577, sine, ainl);
    sigel(1, 26, 56, 2.0, 2.8577, sel, zl);
    EXPECT_EQ(material_xsec(m), kept) << m;
    EXPECT_EQ(kept, fresh_xsec(m)) << m;
  }
  // Iron at another density gives the cross section per atom and the length in g/cm2 of iron,
  // and not those of the lead it shares its place with.
  const MaterialXsec fe = material_xsec(iron), other = material_xsec(spare);
  EXPECT_DOUBLE_EQ(other.inl, fe.inl);
  EXPECT_DOUBLE_EQ(other.ainl, fe.ainl);
  EXPECT_NE(material_xsec(lead).inl, other.inl);
}

} // namespace
} // namespace voran
