#include "input/material_properties.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "hadronic/hadronic_xsec.hpp"
#include "input/compound_setup.hpp"
#include "input/compounds.hpp"
#include "input/material_data.hpp"
#include "input/materials.hpp"
#include "input/reader_support.hpp"
#include "nuclear/nuclear_data.hpp"
#include "photonuclear/pphcho.hpp"
#include "records/beamcm.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr double avogad = 6.0221367e23;
// Materials of the pre-defined set used below.
constexpr int hydrog = 3, oxygen = 8, iron = 11, copper = 12, lead = 17;

// The records at START after the compound set-up, restored after each test.
class MaterialProperties : public test::MaterialRecordsTest {
protected:
  void SetUp() override {
    MaterialRecordsTest::SetUp();
    paprop.am(0) = paprop.am(7) = 0;
    paprop.am(1) = 0.93827231;
    paprop.am(8) = 0.93956563;
    beamcm.ijbeam = 1;
    beamcm.pbeam = 200;
    beamcm.lrdbea = false;
    thrscm.ethrij(8) = 0.0196;
    thrscm.ennmax = 0.02;
    for (int m = 3; m <= matini::npredf; ++m) qvzmat.imetal(m) = -1;
  }

  static void element(int m, const char* name, double z, double a, double rho) {
    chqvzm.matnam(m) = name;
    qvzmat.ztar(m) = z;
    qvzmat.amss(m) = a;
    qvzmat.rho(m) = rho;
    qvzmat.icomp(m) = 0;
    qvzmat.imetal(m) = -1;
    qvzcmp.icompl(m) = 1;
    qvzmat.nmat = std::max(qvzmat.nmat, m);
  }

  // Compound m resolved as the compound set-up leaves it: partial densities from the atom
  // counts and atomic weights scaled to the density, cumulative atom fractions ending at 1,
  // atom and electron densities per slot.
  static void compound(int m, const char* name, double rho,
                       const std::vector<std::pair<int, double>>& atoms, int first) {
    chqvzm.matnam(m) = name;
    qvzmat.rho(m) = rho;
    qvzmat.ztar(m) = 0;
    qvzmat.amss(m) = 0;
    qvzmat.icomp(m) = first;
    qvzmat.imetal(m) = -1;
    qvzcmp.icompl(m) = static_cast<int>(atoms.size());
    qvzmat.nmat = std::max(qvzmat.nmat, m);
    double totrho = 0;
    for (const auto& [e, n] : atoms) totrho += n * qvzmat.amss(e);
    const int last = first + static_cast<int>(atoms.size()) - 1;
    for (int k = first; k <= last; ++k) {
      const auto [e, n] = atoms[k - first];
      qvzcmp.matnum(k) = e;
      qvzcmp.contnt(k) = n * qvzmat.amss(e) * rho / totrho;
      qvzcmp.sumacn(k) = qvzcmp.contnt(k) / qvzmat.amss(e) + (k > first ? qvzcmp.sumacn(k - 1) : 0);
      qvzcmp.aocmbc(k) = avogad * qvzcmp.contnt(k) / qvzmat.amss(e) * 1e-24;
      qvzcmp.eocmbc(k) = qvzcmp.aocmbc(k) * qvzmat.ztar(e);
    }
    const double norm = qvzcmp.sumacn(last);
    for (int k = first; k <= last; ++k) qvzcmp.sumacn(k) /= norm;
  }

  // WATER as material 26, given by atoms: two of hydrogen, one of oxygen, density 1.
  static void water() { compound(26, "WATER", 1.0, {{hydrog, 2}, {oxygen, 1}}, 1); }

  static std::string listing() {
    rt::flush_unit(11);
    return slurp("fort.11");
  }

  // Runs mtprin, which must stop the run; returns what the abort routine printed.
  static std::string mtprin_stops() {
    testing::internal::CaptureStdout();
    int status = 0;
    try {
      mtprin();
    } catch (const rt::Stop& s) { status = s.status; }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(status, 0) << "the run did not stop";
    return out;
  }

  // Interaction lengths (g/cm2) from the cross-section services, as mtprin must use them.
  static double inelastic(int kproj, int m, double ekin, double p) {
    double si = 0, ainl = 0;
    siginm(kproj, m, ekin, p, si, ainl);
    return ainl;
  }
  static double elastic(int kproj, int m, double ekin, double p) {
    double si = 0, ael = 0;
    sigelm(kproj, m, ekin, p, si, ael);
    return ael;
  }

  test::Saved<Beamcm> saved_beam_{beamcm};
  test::Saved<Thrscm> saved_thr_{thrscm};
  test::Saved<Phnccm> saved_phn_{phnccm};
  test::Saved<Paprop> saved_pap_{paprop};
  test::Saved<Cmpsav> saved_sav_{cmpsav};
};

TEST_F(MaterialProperties, WaterTakesTheMeansPerAtom) {
  water();
  mtprin();
  // 18.02 g/mol shared by three atoms; (2 * 1 + 8) / 3 electrons per atom.
  EXPECT_NEAR(qvzmat.amss(26), 6.005, 1e-4);
  EXPECT_NEAR(qvzmat.amss(26), (2 * qvzmat.amss(hydrog) + qvzmat.amss(oxygen)) / 3, 1e-14);
  EXPECT_NEAR(qvzmat.ztar(26), 10.0 / 3.0, 1e-14);
  // One molecule of 18.015 g/mol per 3 atoms, 10 electrons, at 1 g/cm3.
  const double molecules = 0.60221367 / (3 * qvzmat.amss(26));
  EXPECT_NEAR(qvzmat.aocmbm(26), 3 * molecules, 1e-14);
  EXPECT_NEAR(qvzmat.eocmbm(26), 10 * molecules, 1e-14);
  EXPECT_EQ(qvzmat.cberho(26), 0.0);
  // The radiation length of the mixture is the compound formula's, 36.08 cm of water.
  EXPECT_NEAR(qvzmat.x0rad(26), flrdln(26, false), 1e-13 * qvzmat.x0rad(26));
  EXPECT_NEAR(qvzmat.x0rad(26), 36.08, 0.002 * 36.08);
  // The shower sees an effective atom between hydrogen and oxygen, closer to oxygen.
  EXPECT_GT(qvzmat.ztarem(26), 6.0);
  EXPECT_LT(qvzmat.ztarem(26), 8.0);
  EXPECT_NEAR(qvzmat.amssem(26), qvzmat.x0rad(26) / flrdln(26, true), 1e-13 * 15);
}

// The same water from its cards: MATERIAL 0. 0. 1.0 26. 0. 0. WATER and
// COMPOUND 2. 3. 1. 8. 0. 0. WATER, resolved at START.
TEST_F(MaterialProperties, WaterFromItsCards) {
  const double material[] = {0, 0, 1.0, 26, 0, 0};
  const double comp[] = {2, 3, 1, 8, 0, 0};
  bool lexit = false;
  matcrd(material, "WATER");
  cmpcrd(comp, "WATER", lexit);
  ASSERT_FALSE(lexit);
  compnd();
  mtprin();
  EXPECT_NEAR(qvzmat.amss(26), 6.005, 1e-4);
  EXPECT_NEAR(qvzmat.ztar(26), 10.0 / 3.0, 1e-14);
  EXPECT_NEAR(qvzmat.x0rad(26), 36.08, 0.002 * 36.08);
}

TEST_F(MaterialProperties, SingleElementCompoundIsTheElement) {
  compound(26, "PBCOMP", qvzmat.rho(lead), {{lead, 1}}, 1);
  mtprin();
  const double a = qvzmat.amss(lead);
  EXPECT_NEAR(qvzmat.amss(26), a, 1e-13 * a);
  EXPECT_NEAR(qvzmat.ztar(26), 82.0, 1e-13);
  EXPECT_NEAR(qvzmat.x0rad(26), qvzmat.x0rad(lead), 1e-13 * qvzmat.x0rad(lead));
  EXPECT_NEAR(qvzmat.ztarem(26), 82.0, 1e-11);
  EXPECT_NEAR(qvzmat.amssem(26), a, 1e-11 * a);
  EXPECT_NEAR(qvzmat.aocmbm(26), qvzmat.aocmbm(lead), 1e-14);
  EXPECT_NEAR(qvzmat.eocmbm(26), qvzmat.eocmbm(lead), 1e-12);
  // The element itself: shower values are its own.
  EXPECT_EQ(qvzmat.ztarem(lead), 82.0);
  EXPECT_EQ(qvzmat.amssem(lead), a);
  EXPECT_NEAR(qvzmat.aocmbm(lead), 0.60221367 * 11.35 / a, 1e-15);
}

TEST_F(MaterialProperties, ComponentsDefinedLaterOrWithoutDensity) {
  // The same water from elements defined after it, hydrogen even without a density of its
  // own: each element radiates at its partial density in the compound all the same.
  compound(29, "WATER1", 1.0, {{hydrog, 2}, {oxygen, 1}}, 1);
  element(31, "HYDROG0", 1, qvzmat.amss(hydrog), 0.0);
  element(32, "OXYGEN2", 8, qvzmat.amss(oxygen), qvzmat.rho(oxygen));
  compound(30, "WATER2", 1.0, {{31, 2}, {32, 1}}, 3);
  mtprin();
  EXPECT_NEAR(qvzmat.x0rad(30), qvzmat.x0rad(29), 1e-13 * qvzmat.x0rad(29));
  EXPECT_NEAR(qvzmat.ztarem(30), qvzmat.ztarem(29), 1e-12);
  EXPECT_NEAR(qvzmat.aocmbm(30), qvzmat.aocmbm(29), 1e-15);
  // The density-less element keeps no densities and lengths of its own.
  EXPECT_EQ(qvzmat.aocmbm(31), 0.0);
  EXPECT_EQ(qvzmat.x0rad(31), 1e30);
}

TEST_F(MaterialProperties, AtomicWeightWarning) {
  const struct {
    double input;
    bool warns;
  } cases[] = {{57.0, true}, {55.9, false}, {0.0, false}};
  for (const auto& c : cases) {
    qvzmat.amss(iron) = c.input;
    mtprin();
    const std::string out = listing();
    if (c.warns) {
      EXPECT_EQ(out, "\n *** Material IRON    (#     11) input atomic weight   57.00 differs "
                     "from computed   55.85 ***\n");
      EXPECT_EQ(qvzmat.amss(iron), c.input); // the input value is kept
    } else {
      EXPECT_EQ(out, "") << c.input;
    }
    if (c.input == 0) { EXPECT_NEAR(qvzmat.amss(iron), dfatwg(iron), 1e-13); }
    rt::close_all_units();
    std::filesystem::remove("fort.11");
  }
  // A single isotope takes its own mass: carbon-12 weighs 12.
  element(26, "C-12", 6, 0, 2.0);
  qvzmat.mssnum(26) = 12;
  mtprin();
  EXPECT_NEAR(qvzmat.amss(26), 12.0, 1e-13);
}

TEST_F(MaterialProperties, ElementWithoutNaturalIsotopes) {
  // Technetium with its atomic weight given: nothing to compare with, no warning.
  element(26, "TECHNETI", 43, 98, 11.5);
  mtprin();
  EXPECT_EQ(listing(), "");
  EXPECT_NEAR(qvzmat.aocmbm(26), 0.60221367 * 11.5 / 98, 1e-15);
  // Without one there is no weight to divide by: the run stops naming the material.
  qvzmat.amss(26) = 0;
  const std::string out = mtprin_stops();
  EXPECT_NE(out.find("NO ATOMIC WEIGHT"), std::string::npos);
  EXPECT_NE(listing().find(" *** Material TECHNETI (#     26) has no atomic weight"),
            std::string::npos);
}

TEST_F(MaterialProperties, EmptyMaterials) {
  // Black hole, vacuum, a density of next to nothing and an element without atomic number.
  element(26, "THIN", 26, 55.845, 1e-11);
  compound(27, "THINCOMP", 1e-11, {{hydrog, 2}, {oxygen, 1}}, 1);
  element(28, "NOZ", 0, 10, 1.0);
  for (int m : {1, 2}) qvzmat.aocmbm(m) = qvzmat.x0rad(m) = 5;
  mtprin();
  for (int m : {1, 2, 26, 27, 28}) {
    EXPECT_EQ(qvzmat.ainlng(m), 1e30) << m;
    EXPECT_EQ(qvzmat.aellng(m), 1e30) << m;
    EXPECT_EQ(qvzmat.x0rad(m), 1e30) << m;
    EXPECT_EQ(qvzmat.ainnth(m), 1e30) << m;
    EXPECT_EQ(qvzmat.aocmbm(m), 0.0) << m;
    EXPECT_EQ(qvzmat.eocmbm(m), 0.0) << m;
  }
}

TEST_F(MaterialProperties, GivenRadiationLengthIsKept) {
  water();
  qvzmat.x0rad(iron) = 1.5;
  qvzmat.x0rad(26) = 40.0;
  mtprin();
  EXPECT_EQ(qvzmat.x0rad(iron), 1.5);
  EXPECT_EQ(qvzmat.x0rad(26), 40.0);
  EXPECT_NEAR(qvzmat.amssem(26), 40.0 / flrdln(26, true), 1e-12);
  EXPECT_NEAR(qvzmat.x0rad(copper), flrdln(copper, false), 0.0);
}

TEST_F(MaterialProperties, InteractionLengthsOfTheBeam) {
  water();
  const double rho_fe = qvzmat.rho(iron);
  const double ekthne = 0.02;
  const double pthneu = std::sqrt((2 * 0.93956563 + ekthne) * ekthne);
  // Neutrons at the threshold: in every case computed, for elements and compounds alike.
  auto neutron_lengths_hold = [&] {
    EXPECT_NEAR(thrscm.pthneu, pthneu, 1e-15);
    EXPECT_EQ(qvzmat.ainnth(iron), inelastic(8, iron, ekthne, pthneu) / rho_fe);
    const double sig = qvzcmp.contnt(1) / inelastic(8, hydrog, ekthne, pthneu) +
                       qvzcmp.contnt(2) / inelastic(8, oxygen, ekthne, pthneu);
    EXPECT_NEAR(qvzmat.ainnth(26), 1 / sig, 1e-13 / sig);
  };

  // Protons of 200 GeV/c.
  const double ekp = std::sqrt(0.93827231 * 0.93827231 + 200.0 * 200.0) - 0.93827231;
  mtprin();
  EXPECT_EQ(qvzmat.ainlng(iron), inelastic(1, iron, ekp, 200) / rho_fe);
  EXPECT_EQ(qvzmat.aellng(iron), elastic(1, iron, ekp, 200) / rho_fe);
  const double sig = qvzcmp.contnt(1) / inelastic(1, hydrog, ekp, 200) +
                     qvzcmp.contnt(2) / inelastic(1, oxygen, ekp, 200);
  EXPECT_NEAR(qvzmat.ainlng(26), 1 / sig, 1e-13 / sig);
  neutron_lengths_hold();

  // The geometry-scanning RAY interacts nowhere.
  beamcm.ijbeam = 0;
  mtprin();
  for (int m : {iron, 26}) {
    EXPECT_EQ(qvzmat.ainlng(m), 1e30);
    EXPECT_EQ(qvzmat.aellng(m), 1e30);
  }
  neutron_lengths_hold();

  // Photons: photonuclear interactions where the material asks for them, else the hadronic
  // inelastic length.
  beamcm.ijbeam = 7;
  beamcm.pbeam = 0.5;
  phnccm.ifphnc(iron) = 1111;
  mtprin();
  double pphnsg = 0;
  pphcho(0.5, iron, pphnsg, false);
  EXPECT_EQ(qvzmat.ainlng(iron), pphnsg > 5e-16 ? 1 / pphnsg : 1e30);
  EXPECT_EQ(qvzmat.ainlng(copper), inelastic(7, copper, 0.5, 0.5) / qvzmat.rho(copper));

  // A radioactive source beam is followed as photons of the electron mass.
  beamcm.ijbeam = 1;
  beamcm.lrdbea = true;
  mtprin();
  EXPECT_EQ(qvzmat.ainlng(copper),
            inelastic(7, copper, 0.00051099906, 0.00051099906) / qvzmat.rho(copper));
  pphcho(0.00051099906, iron, pphnsg, false);
  EXPECT_EQ(qvzmat.ainlng(iron), pphnsg > 5e-16 ? 1 / pphnsg : 1e30);

  // A beam code outside the particle table stops the run.
  beamcm.lrdbea = false;
  beamcm.ijbeam = 65;
  EXPECT_NE(mtprin_stops().find("BEAM PARTICLE CODE OUT OF RANGE"), std::string::npos);
}

TEST_F(MaterialProperties, ConductionElectronsOfMetals) {
  // Iron as a metal (two conduction electrons per atom); copper flagged as no metal.
  qvzmat.imetal(iron) = 1;
  // FeO: only the iron atoms bring conduction electrons.
  compound(26, "FEO", 5.7, {{iron, 1}, {oxygen, 1}}, 1);
  mtprin();
  EXPECT_NEAR(qvzmat.cberho(iron), 2 * avogad * 7.874 / qvzmat.amss(iron), 1e9);
  EXPECT_EQ(qvzmat.cberho(copper), 0.0);
  EXPECT_NEAR(qvzmat.cberho(26), 2 * avogad * qvzcmp.contnt(1) / qvzmat.amss(iron), 1e9);
}

} // namespace
} // namespace voran
