// The element of a compound struck by an inelastic or elastic hadron interaction: each element
// is chosen in proportion to its atoms per volume in the compound times its cross section per
// atom, and the per-element sums add up to the compound's own macroscopic cross section. Lead
// oxide, water and lead tungstate (four oxygen atoms per molecule) at several energies and
// particles, the cross sections per atom taken from the nuclear cross sections directly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hadronic/hadronic_xsec.hpp"
#include "hadronic/xsec_tables.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/brprhv.hpp"
#include "records/cmphnu.hpp"
#include "records/dpdxcm.hpp"
#include "records/paprop.hpp"
#include "records/phmpcm.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/sgtbcm.hpp"
#include "records/thrscm.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"
#include "support/xsec_tables.hpp"
#include "transport/component_choice.hpp"

namespace voran {
namespace {

constexpr int kHydrogen = 3, kOxygen = 8, kLead = 17, kTungsten = 23;
constexpr int kPbO = 26, kWater = 27, kPbWO4 = 28;
constexpr double kAtomsPerBarnCm = 0.60221367; // Avogadro's number times 1e-24 cm2 per barn

struct Element {
  int material;
  int atoms; // per molecule
};

class ComponentChoiceTest : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    test::load_nuclear_data();
    int slot = 1;
    compound(kPbO, 9.53, {{kLead, 1}, {kOxygen, 1}}, slot);
    compound(kWater, 1.0, {{kHydrogen, 2}, {kOxygen, 1}}, slot);
    compound(kPbWO4, 8.28, {{kLead, 1}, {kTungsten, 1}, {kOxygen, 4}}, slot);
    qvzmat.nmat = kPbWO4;
    const int media[] = {1, 2, kPbO, kWater, kPbWO4};
    qvzmat.nregs = 5;
    for (int r = 1; r <= 5; ++r) qvzmat.medqvz(r, 1) = media[r - 1];
    beamcm.ijbeam = 1;
    test::plain_material_options(kPbWO4);
    test::build_xsec_tables(30.0);
  }
  void TearDown() override {
    reset_particle_tables();
    test::TempDirTest::TearDown();
  }

  // Compound m of density rho from its elements and their atoms per molecule: partial
  // densities by mass fraction, atom densities from them.
  static void compound(int m, double rho, std::initializer_list<Element> elements, int& slot) {
    double mol = 0;
    for (const Element& e : elements) mol += e.atoms * qvzmat.amss(e.material);
    qvzmat.rho(m) = rho;
    qvzmat.icomp(m) = slot;
    qvzcmp.icompl(m) = static_cast<int>(elements.size());
    int atoms = 0;
    for (const Element& e : elements) {
      qvzcmp.matnum(slot) = e.material;
      qvzcmp.contnt(slot) = rho * e.atoms * qvzmat.amss(e.material) / mol;
      qvzcmp.aocmbc(slot) = kAtomsPerBarnCm * qvzcmp.contnt(slot) / qvzmat.amss(e.material);
      atoms += e.atoms;
      ++slot;
    }
    qvzmat.amss(m) = mol / atoms;
  }

  test::Saved<Qvzmat> saved_mat_{qvzmat};
  test::Saved<Qvzcmp> saved_cmp_{qvzcmp};
  test::Saved<Sgtbcm> saved_sgt_{sgtbcm};
  test::Saved<Addrcm> saved_adr_{addrcm};
  test::Saved<Beamcm> saved_beam_{beamcm};
  test::Saved<Dpdxcm> saved_dpdx_{dpdxcm};
  test::Saved<Thrscm> saved_thr_{thrscm};
  test::Saved<Brprhv> saved_brp_{brprhv};
  test::Saved<Cmphnu> saved_phn_{cmphnu};
  test::Saved<Phnccm> saved_phc_{phnccm};
  test::Saved<Phmpcm> saved_phm_{phmpcm};
};

// The grid energy nearest to e, where the tables hold the nuclear cross sections exactly.
double grid_energy(double e) {
  int best = 1;
  for (int ie = 1; sgtgrd(ie) < 2 * e; ++ie)
    if (std::fabs(std::log(sgtgrd(ie) / e)) < std::fabs(std::log(sgtgrd(best) / e))) best = ie;
  return sgtgrd(best);
}

TEST_F(ComponentChoiceTest, EachElementIsStruckInProportionToAtomsPerVolumeTimesCrossSection) {
  struct Case {
    int compound;
    int ij;
    double ekin; // GeV, moved to the nearest grid energy
    bool elastic;
  };
  const Case cases[] = {
      {kPbO, 1, 1.0, false},   {kPbO, 1, 1.0, true},     {kPbO, 13, 5.0, false},
      {kWater, 1, 0.15, true}, {kWater, 1, 0.15, false}, {kWater, 14, 20.0, true},
      {kPbWO4, 8, 0.1, false}, {kPbWO4, 15, 3.0, false}, {kPbWO4, 1, 10.0, true},
  };
  constexpr int kDraws = 200000;
  for (const Case& c : cases) {
    const double e = grid_energy(c.ekin);
    const double elke = std::log(e);
    const double pla = std::sqrt((2 * paprop.am(c.ij) + e) * e);
    SCOPED_TRACE(std::string(c.elastic ? "elastic" : "inelastic") + " ij " + std::to_string(c.ij) +
                 " material " + std::to_string(c.compound) + " at " + std::to_string(e) + " GeV");
    ComponentChoice cc;
    cc.start(c.compound);
    double expected[3] = {}, sum = 0;
    for (int k = 0; k < cc.n; ++k) {
      const int mc = cc.material(k);
      cc.add(k, c.elastic ? sgtels(c.ij, e, elke, mc, false) : sgtinl(c.ij, e, elke, mc, false));
      // Atoms per barn-cm times the cross section per atom (mb), per cm.
      double sigma = 0, length = 0;
      if (c.elastic)
        sigelm(c.ij, mc, e, pla, sigma, length);
      else
        siginm(c.ij, mc, e, pla, sigma, length);
      expected[k] = qvzcmp.aocmbc(cc.first + k) * sigma * 1e-3;
      sum += expected[k];
    }
    ASSERT_GT(sum, 0);
    // The sums are the compound's macroscopic cross section, the value its tables hold.
    const double own = c.elastic ? sgtels(c.ij, e, elke, c.compound, false)
                                 : sgtinl(c.ij, e, elke, c.compound, false);
    EXPECT_NEAR(cc.total, sum, 1e-5 * sum);
    EXPECT_NEAR(cc.total, own, 1e-5 * own);
    int hits[3] = {};
    for (int n = 0; n < kDraws; ++n) ++hits[cc.choose()];
    for (int k = 0; k < cc.n; ++k) {
      const double p = expected[k] / sum;
      EXPECT_NEAR(cc.share(k) / cc.total, p, 1e-5) << "element " << cc.material(k);
      EXPECT_NEAR(hits[k] / double(kDraws), p, 5 * std::sqrt(p * (1 - p) / kDraws) + 1e-9)
          << "element " << cc.material(k);
      // Turned back, the share is the element's cross section at its own density.
      const double own_element = c.elastic ? sgtels(c.ij, e, elke, cc.material(k), false)
                                           : sgtinl(c.ij, e, elke, cc.material(k), false);
      EXPECT_NEAR(cc.element_sigma(k), own_element, 1e-12 * own_element);
    }
  }
}

} // namespace
} // namespace voran
