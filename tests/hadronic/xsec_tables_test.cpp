// The per-material cross-section tables: the energy grid and its extent, the listing and the
// pool, the agreement of the tables with the cross sections they hold, the positioning and
// interpolation, and the total of the transport step with decay, delta rays and the region
// density factors.  Iron as an element, water as a compound of hydrogen and oxygen.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "dedx/delta_rays.hpp"
#include "dedx/dpdx.hpp"
#include "hadronic/hadron_nucleus.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "hadronic/sigtab.hpp"
#include "hadronic/xsec_tables.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/brprhv.hpp"
#include "records/cmphnu.hpp"
#include "records/dpdxcm.hpp"
#include "records/genthr.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/phmpcm.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/sgtbcm.hpp"
#include "records/thrscm.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"
#include "support/xsec_tables.hpp"

namespace voran {
namespace {

using namespace sgtbcn;

constexpr int hydrog = 3, oxygen = 8, iron = 11, water = 26;

class XsecTables : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    test::load_nuclear_data();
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
    chqvzm.matnam(water) = "WATER";
    qvzmat.nregs = 4;
    qvzmat.medqvz(1, 1) = 1;
    qvzmat.medqvz(2, 1) = 2;
    qvzmat.medqvz(3, 1) = iron;
    qvzmat.medqvz(4, 1) = water;
    beamcm.ijbeam = 1;
    test::plain_material_options(water);
  }
  void TearDown() override {
    reset_particle_tables();
    test::TempDirTest::TearDown();
  }
  // Delta rays above 1 MeV in iron, with the stopping-power constant of iron.
  static void delta_rays_in_iron() {
    dpdxcm.ldelta(iron) = true;
    dpdxcm.t0dpdx(iron) = 0.001;
    dpdxcm.d0dpdx(iron) = 0.1535375e-3 * 26 / 55.845;
  }
  static double direct_inelastic(int ij, int m, double eke) {
    const double pla = std::sqrt((2 * paprop.am(ij) + eke) * eke);
    double s = 0, length = 0;
    siginm(ij, m, eke, pla, s, length);
    return qvzmat.rho(m) / length;
  }
  static double direct_elastic(int ij, int m, double eke) {
    const double pla = std::sqrt((2 * paprop.am(ij) + eke) * eke);
    double s = 0, length = 0;
    sigelm(ij, m, eke, pla, s, length);
    return qvzmat.rho(m) / length;
  }

  test::Saved<Qvzmat> saved_mat_{qvzmat};
  test::Saved<Qvzcmp> saved_cmp_{qvzcmp};
  test::Saved<Chqvzm> saved_nam_{chqvzm};
  test::Saved<Sgtbcm> saved_sgt_{sgtbcm};
  test::Saved<Addrcm> saved_adr_{addrcm};
  test::Saved<Beamcm> saved_beam_{beamcm};
  test::Saved<Dpdxcm> saved_dpdx_{dpdxcm};
  test::Saved<Thrscm> saved_thr_{thrscm};
  test::Saved<Brprhv> saved_brp_{brprhv};
  test::Saved<Cmphnu> saved_phn_{cmphnu};
  test::Saved<Phnccm> saved_phc_{phnccm};
  test::Saved<Phmpcm> saved_phm_{phmpcm};
  test::Saved<Genthr> saved_gen_{genthr};
};

TEST_F(XsecTables, GridSegmentsJoinAndExtendAboveTheBeam) {
  EXPECT_DOUBLE_EQ(sgtgrd(41), eksig1);
  EXPECT_DOUBLE_EQ(sgtgrd(55), eksig2);
  EXPECT_DOUBLE_EQ(sgtgrd(68), eksig3);
  EXPECT_NEAR(eksig0 * std::pow(1.1, 40), eksig1, 1e-15);
  EXPECT_NEAR(eksig1 * std::pow(1.2, 14), eksig2, 1e-14);
  EXPECT_NEAR(eksig2 * std::pow(1.25, 13), eksig3, 1e-13);
  struct Case {
    double pbmmax;
    int npsig3;
    const char* line;
  };
  const Case cases[] = {
      {10.0, 3,
       " ***** Total,elastic,inelastic,pair,bremss. macroscopic cross sections "
       "tabulated in     70 intervals *****"},
      {1000.0, 16,
       " ***** Total,elastic,inelastic,pair,bremss. macroscopic cross sections "
       "tabulated in     83 intervals *****"},
  };
  for (const Case& c : cases) {
    test::build_xsec_tables(c.pbmmax);
    EXPECT_EQ(sgtbcm.npsig3, c.npsig3);
    EXPECT_DOUBLE_EQ(sgtbcm.eksig4, sgtgrd(67 + c.npsig3));
    rt::close_all_units();
    EXPECT_NE(slurp("fort.11").find(c.line), std::string::npos) << c.pbmmax;
  }
}

TEST_F(XsecTables, ListingAndPoolLayout) {
  test::build_xsec_tables(10.0);
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  // Iron first, then the components of water, then water; each block after two blank lines.
  const char* blocks[] = {
      "\n\n\n *****  Sigtab : material number  11 \"IRON    \"    *****\n\n"
      " *****  Muon photonuclear interac. not requested   *****\n\n"
      " *****  Xsec tabulations in blank common start at location  80000003 *****\n"
      " *****  end at location  80006652 (I*4 addresses) for this medium *****\n",
      "\n\n\n *****  Sigtab : material number   3 \"HYDROGEN\"    *****\n",
      "\n\n\n *****  Sigtab : material number   8 \"OXYGEN  \"    *****\n",
      "\n\n\n *****  Sigtab : material number  26 \"WATER   \"    *****\n",
  };
  size_t pos = 0;
  for (const char* b : blocks) {
    pos = out.find(b, pos);
    ASSERT_NE(pos, std::string::npos) << b << "\n" << out;
  }
  // 31 total, 30 elastic and 34 inelastic tables of 70 words, and the heavy ion's pair table
  // is not there (no ion class without ion transport).
  EXPECT_EQ(sgtbcm.ktsigt(1, iron), 80000002);
  EXPECT_EQ(sgtbcm.kesigt(1, iron), 80000002 + 31 * 70);
  EXPECT_EQ(sgtbcm.kisigt(1, iron), 80000002 + 61 * 70);
  EXPECT_EQ(sgtbcm.ktsigt(1, water), 80000002 + 3 * 95 * 70);
  EXPECT_EQ(sgtbcm.kbsigt(1, iron), 0);
  EXPECT_EQ(sgtbcm.ijsigt(-2), 0);
  EXPECT_EQ(sgtbcm.ijsigt(-6), 0);
  EXPECT_NE(out.find(" *****  end at location  80026602 (I*4 addresses) *****"), std::string::npos);
}

TEST_F(XsecTables, PoolTooSmallStops) {
  test::build_xsec_tables(10.0);
  sgtbcm.ktsigt.fill(0);
  addrcm.kblnkl = test::kXsecTablesBase;
  addrcm.mblnmx = test::kXsecTablesBase + 10000; // room for iron, not for hydrogen
  int status = 0;
  try {
    sigtab();
  } catch (const rt::Stop& s) { status = s.status; }
  EXPECT_NE(status, 0);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(
                "\n ***** Insufficient residual storage in blank common for Xsec tabulations "
                "*****\n ***** Voran stopped in sigtab at material n. :   3, region n. :    4 "
                "*****\n"),
            std::string::npos)
      << slurp("fort.11");
}

TEST_F(XsecTables, TablesHoldTheCrossSectionsTheyInterpolate) {
  test::build_xsec_tables(1000.0);
  // At grid points the lookups give the tabulated cross sections, to single precision.
  struct Case {
    int ij, m, ie;
  };
  const Case cases[] = {{1, iron, 30}, {1, iron, 60},  {13, iron, 75}, {8, iron, 50},
                        {2, iron, 45}, {14, iron, 80}, {16, iron, 62}};
  for (const Case& c : cases) {
    const double e = sgtgrd(c.ie);
    const double in = direct_inelastic(c.ij, c.m, e), el = direct_elastic(c.ij, c.m, e);
    EXPECT_NEAR(sgtinl(c.ij, e, std::log(e), c.m, false), in, 2e-7 * in) << c.ij << " " << c.ie;
    EXPECT_NEAR(sgtels(c.ij, e, std::log(e), c.m, false), el, 2e-7 * el + 1e-12);
    // The total of a neutral stable hadron is inelastic plus elastic (the neutron adds decay).
    if (c.ij == 1) {
      const double p = std::sqrt((2 * paprop.am(1) + e) * e);
      EXPECT_NEAR(sgttot(1, p, e, std::log(e), c.m, 1, 1, false, false), in + el, 4e-7 * (in + el));
    }
  }
  // A compound: its components at their partial densities.
  const double e = sgtgrd(70);
  const double sum = qvzcmp.contnt(1) / qvzmat.rho(hydrog) * direct_inelastic(13, hydrog, e) +
                     qvzcmp.contnt(2) / qvzmat.rho(oxygen) * direct_inelastic(13, oxygen, e);
  EXPECT_NEAR(sgtinl(13, e, std::log(e), water, false), sum, 4e-7 * sum);
  // Between points: linear in the logarithm of the energy.
  const double e1 = sgtgrd(60), e2 = sgtgrd(61), em = std::sqrt(e1 * e2);
  const double mid =
      0.5 * (sgtinl(1, e1, std::log(e1), iron, false) + sgtinl(1, e2, std::log(e2), iron, false));
  EXPECT_NEAR(sgtinl(1, em, std::log(em), iron, false), mid, 1e-12 * mid);
  // Proton and antiproton share the pair and bremsstrahlung class; black hole, vacuum and
  // codes without tables give 0.
  EXPECT_EQ(sgtbcm.ijsigb(1), sgtbcm.ijsigb(2));
  EXPECT_EQ(sgtinl(1, 1.0, 0.0, 1, false), 0.0);
  EXPECT_EQ(sgtinl(1, 1.0, 0.0, 2, false), 0.0);
  for (int ij : {45, 50, 64}) {
    EXPECT_EQ(sgtinl(ij, 1.0, 0.0, iron, false), 0.0);
    EXPECT_EQ(sgtels(ij, 1.0, 0.0, iron, false), 0.0);
    EXPECT_EQ(sgtbre(ij, 1.0, 0.0, iron, false), 0.0);
    EXPECT_EQ(sgtpai(ij, 1.0, 0.0, iron, false), 0.0);
  }
  // Below the grid only the antineutron keeps an inelastic cross section.
  const double low = 0.9 * eksig0;
  EXPECT_EQ(sgtinl(8, low, std::log(low), iron, false), 0.0);
  EXPECT_GT(sgtinl(9, low, std::log(low), iron, false), 0.0);
  EXPECT_EQ(sgtels(9, low, std::log(low), iron, false), 0.0);
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11").find("inconsistently called"), std::string::npos);
}

TEST_F(XsecTables, PositioningAtBoundariesAndBeyondTheTop) {
  test::build_xsec_tables(10.0);
  const int k = sgtbcm.kisigt(sgtbcm.ijsigi(1), iron);
  // Exactly at a segment boundary: the upper segment, weight 0, the value of point 41.
  const double v = sgtinl(1, 0.05, std::log(0.05), iron, false);
  EXPECT_EQ(sgtbcm.npsgmn, 40);
  EXPECT_EQ(sgtbcm.iesgtb, 40);
  EXPECT_NEAR(sgtbcm.desgtb, 0.0, 1e-13);
  EXPECT_NEAR(v, blnkcm.fget(k + 41), 1e-12 * v);
  // An ion of mass number 4 at 4 GeV is positioned at 1 GeV per nucleon.
  sgtpos(1.0, std::log(4.0), std::log(4.0));
  const int ie1 = sgtbcm.iesgtb;
  sgtpos(1.0, 0.0, 0.0);
  EXPECT_EQ(sgtbcm.iesgtb, ie1);
  // Above the top: the last interval extrapolated; the words after the table are not read.
  const int top = 67 + sgtbcm.npsig3;
  const float after = blnkcm.fget(k + top + 1);
  blnkcm.fset(k + top + 1, 1e30f);
  const double e = 10 * sgtbcm.eksig4;
  const double x = sgtinl(1, e, std::log(e), iron, false);
  EXPECT_EQ(sgtbcm.iesgtb, top - 2);
  EXPECT_GT(sgtbcm.desgtb, 1.0);
  const double a = blnkcm.fget(k + top - 1), b = blnkcm.fget(k + top);
  EXPECT_NEAR(x, a * (1 - sgtbcm.desgtb) + b * sgtbcm.desgtb, 1e-12 * std::fabs(x));
  EXPECT_LT(std::fabs(x), 1.0);
  blnkcm.fset(k + top + 1, after);
}

TEST_F(XsecTables, TotalOfTheTransportStep) {
  delta_rays_in_iron();
  test::build_xsec_tables(1000.0);
  constexpr double clight = 2.99792458e10;
  const int pip = 13;
  // A charged pion: the ionisation density factor scales exactly its delta-ray part.
  for (double e : {0.02, 0.3, 2.0, 40.0}) {
    const double p = std::sqrt((2 * paprop.am(pip) + e) * e);
    const double r1 = sgttot(pip, p, e, std::log(e), iron, 1.0, 1.0, false, false);
    const double r2 = sgttot(pip, p, e, std::log(e), iron, 2.0, 1.0, false, false);
    const double del = deltas(pip, e, p, iron);
    EXPECT_GT(del, 0.0) << e;
    EXPECT_NEAR(r2 - r1, del, 1e-12 * r1) << e;
    // A long step takes an upper bound over the energy loss.
    EXPECT_GE(sgttot(pip, p, e, std::log(e), iron, 1.0, 1.0, true, false), r1 * (1 - 1e-7)) << e;
    // The decay part is one over the decay length, divided by the density factor.
    const double r3 = sgttot(pip, p, e, std::log(e), iron, 0.5, 0.5, false, false);
    const double decay = paprop.am(pip) / (clight * paprop.tmnlf(pip) * p);
    EXPECT_NEAR(r3 - r1, decay, 1e-9 * r1) << e;
  }
  // K-long inside the grid: only its decay and the strong part of its K0 state.
  sgtbcm.lkaon0 = true;
  sgtbcm.lkshrt = false;
  const double e = 3.0, p = std::sqrt((2 * paprop.am(24) + e) * e);
  const double k0 = sgttot(24, p, e, std::log(e), iron, 1.0, 1.0, false, false);
  sgtbcm.lkaon0 = false;
  const double strong =
      sgtinl(24, e, std::log(e), iron, false) + sgtels(24, e, std::log(e), iron, false);
  const double decay = paprop.am(12) / (clight * paprop.tmnlf(12) * p);
  EXPECT_NEAR(k0, strong + decay, 1e-7 * k0);
  const int kl = sgtbcm.ktsigt(sgtbcm.ijsigt(12), iron);
  for (int ie = 1; ie <= 67 + sgtbcm.npsig3; ++ie) EXPECT_EQ(blnkcm.fget(kl + ie), 0.0f);
  // Neutrinos: 0 without a word; an electron: 0 with the message.
  for (int nu : {5, 6, 27, 28, 43, 44})
    EXPECT_EQ(sgttot(nu, 1.0, 1.0, 0.0, iron, 1, 1, false, false), 0.0);
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11").find("inconsistently"), std::string::npos);
  EXPECT_EQ(sgttot(3, 1.0, 1.0, 0.0, iron, 1, 1, false, false), 0.0);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(" *****  Sgttot inconsistently called, part. n.     3"),
            std::string::npos);
  EXPECT_NE(slurp("fort.15").find(" *****  Sgttot inconsistently called, part. n.     3"),
            std::string::npos);
}

TEST_F(XsecTables, HeavyIonOfAnotherIsotopeIsComputedDirectly) {
  test::build_xsec_tables(10.0);
  // No ion tables without ion transport: the ion's cross section comes from siginm, kept
  // only above the lowest ion-model energy or below the fusion limit for A <= 9.
  paprop.ibarch(-2) = 12;
  paprop.ichrge(-2) = 6;
  paprop.am(-2) = 11.1748;
  paprop.iparid(-2) = 601200;
  const double e = 12 * 20.0;
  EXPECT_EQ(sgtinl(-2, e, std::log(e), iron, false), 0.0); // emnhio above it
  genthr.emnhio = 1.0;
  EXPECT_NEAR(sgtinl(-2, e, std::log(e), iron, false), direct_inelastic(-2, iron, e),
              1e-12 * direct_inelastic(-2, iron, e));
  genthr.emnhio = 1e30;
}

TEST_F(XsecTables, KeptDirectValuesAnswerOnlyTheSameQuestion) {
  // An ion without a table: its inelastic and elastic cross sections come from the nuclear
  // cross sections and are kept for a repeated question.  A question that differs from the
  // kept one in a single part of its key is answered as a fresh computation (one after
  // sgttot_forget) answers it.
  test::build_xsec_tables(10.0);
  genthr.emnhio = 0.01;
  const double proton = paprop.am(1);
  auto base = [&](double& e, int& m) {
    paprop.ibarch(-2) = 12;
    paprop.ichrge(-2) = 6;
    paprop.am(-2) = 11.1748;
    paprop.iparid(-2) = 601200;
    paprop.biasin(-2) = 0.5;
    paprop.am(1) = proton;
    qvzmat.libsnm(water) = true;
    e = 12 * 0.4; // in the range of the analytic nucleus-nucleus formula
    m = water;
  };
  const struct {
    const char* what;
    void (*change)(double& e, int& m);
    bool inelastic, elastic; // whether the change moves the value
  } cases[] = {
      {"energy", [](double& e, int&) { e *= 1.5; }, true, true},
      {"material", [](double&, int& m) { m = hydrog; }, true, true},
      {"charge", [](double&, int&) { paprop.ichrge(-2) = 5; }, true, true},
      {"mass number", [](double&, int&) { paprop.ibarch(-2) = 13; }, true, true},
      {"mass", [](double&, int&) { paprop.am(-2) = 11.0; }, true, true},
      {"biasing", [](double&, int&) { paprop.biasin(-2) = 0.25; }, true, false},
      {"biased material", [](double&, int&) { qvzmat.libsnm(water) = false; }, true, false},
      {"proton mass", [](double&, int&) { paprop.am(1) = 0.9; }, false, true},
  };
  for (const auto& c : cases) {
    double e;
    int m;
    base(e, m);
    sgttot_forget();
    const double inl0 = sgtinl(-2, e, std::log(e), m, false);
    const double els0 = sgtels(-2, e, std::log(e), m, false);
    ASSERT_GT(inl0, 0.0) << c.what;
    ASSERT_GT(els0, 0.0) << c.what;
    c.change(e, m);
    const double inl = sgtinl(-2, e, std::log(e), m, false);
    const double els = sgtels(-2, e, std::log(e), m, false);
    sgttot_forget();
    EXPECT_EQ(inl, sgtinl(-2, e, std::log(e), m, false)) << c.what;
    EXPECT_EQ(els, sgtels(-2, e, std::log(e), m, false)) << c.what;
    EXPECT_EQ(inl != inl0, c.inelastic) << c.what;
    EXPECT_EQ(els != els0, c.elastic) << c.what;
    // Back to the first question: the kept value is the first answer to the last bit.
    base(e, m);
    EXPECT_EQ(sgtinl(-2, e, std::log(e), m, false), inl0) << c.what;
    EXPECT_EQ(sgtels(-2, e, std::log(e), m, false), els0) << c.what;
  }
  genthr.emnhio = 1e30;
}

TEST_F(XsecTables, IonTablesHoldTheDirectCrossSectionsOverTheirRange) {
  // An ion without a table of the run: its inelastic and elastic cross sections come from a
  // table of its species and material on a grid in ln(energy per nucleon), interpolated by
  // cubics where they hold the direct values and computed directly elsewhere.  On the grid
  // points, between them and at both ends of the table the lookups give the direct cross
  // sections within 1e-5 relative; over the smooth part of the range the values are
  // interpolated (off the points they are not the direct ones to the last bit).
  test::build_xsec_tables(10.0);
  genthr.emnhio = 0.001;
  const struct {
    int z, a;
    double am; // GeV
  } species[] = {{3, 7, 6.5338}, {5, 11, 10.2526}, {8, 16, 14.8951}, {6, 11, 10.2542}};
  const double fractions[] = {0, 0.1, 0.25, 0.5, 0.75, 0.9};
  for (const int m : {water, iron}) {
    for (const auto& s : species) {
      sgttot_forget();
      paprop.ichrge(-2) = s.z;
      paprop.ibarch(-2) = s.a;
      paprop.am(-2) = s.am;
      paprop.iparid(-2) = 100000 * s.z + 100 * s.a;
      int smooth = 0, interpolated = 0;
      for (int i = 0; i < ion_table_nodes; ++i) {
        for (const double u : fractions) {
          const double epn = std::exp(ion_table_log_low + (i + u) / ion_table_per_efold);
          const double e = s.a * epn;
          const double in = direct_inelastic(-2, m, e), el = direct_elastic(-2, m, e);
          const double tin = sgtinl(-2, e, std::log(e), m, false);
          const double tel = sgtels(-2, e, std::log(e), m, false);
          if (epn < eksig0) {
            // Below the energies of the run's tables an ion has no nuclear cross section.
            EXPECT_EQ(tin, 0.0);
            EXPECT_EQ(tel, 0.0);
            continue;
          }
          EXPECT_NEAR(tin, in, 1e-5 * in) << s.z << " " << s.a << " " << m << " " << epn;
          EXPECT_NEAR(tel, el, 1e-5 * el + 1e-20) << s.z << " " << s.a << " " << m << " " << epn;
          // The direct values the lookups fall back on are the ones computed here to the last
          // bit for the inelastic cross section of an element and the elastic one of water.
          if (u == 0.5 && epn > 0.05 && epn < 2) {
            ++smooth;
            interpolated += m == iron ? tin != in : tel != el;
          }
        }
      }
      EXPECT_GT(interpolated, 0.8 * smooth) << s.z << " " << s.a << " " << m;
    }
  }
  // The last interpolated interval ends at the third last point; beyond it the value is the
  // direct one.
  const double top = paprop.ibarch(-2) * ion_table_energy(ion_table_nodes - 2) * 1.01;
  EXPECT_EQ(sgtinl(-2, top, std::log(top), iron, false), direct_inelastic(-2, iron, top));
  genthr.emnhio = 1e30;
}

TEST_F(XsecTables, IonTableMadeAgainGivesTheSameValues) {
  // More species than the tables hold: a species whose table was emptied for others finds the
  // interpolated values of its first table again, to the last bit.
  test::build_xsec_tables(10.0);
  genthr.emnhio = 0.001;
  auto ion = [](int z, int a) {
    paprop.ichrge(-2) = z;
    paprop.ibarch(-2) = a;
    paprop.am(-2) = 0.9315 * a;
    paprop.iparid(-2) = 100000 * z + 100 * a;
  };
  sgttot_forget();
  ion(5, 11);
  const double e = 11 * 0.3;
  const double first = sgtinl(-2, e, std::log(e), iron, false);
  ASSERT_NE(first, direct_inelastic(-2, iron, e)); // interpolated
  EXPECT_NEAR(first, direct_inelastic(-2, iron, e), 1e-5 * first);
  for (int z = 3; z <= 11; ++z)
    for (int a = 2 * z; a < 2 * z + 9; ++a) {
      ion(z, a);
      const double ea = a * 0.3;
      EXPECT_GT(sgtinl(-2, ea, std::log(ea), iron, false), 0.0);
    }
  ion(5, 11);
  EXPECT_EQ(sgtinl(-2, e, std::log(e), iron, false), first);
  genthr.emnhio = 1e30;
}

TEST_F(XsecTables, KeptDeltaRayValueAnswersOnlyTheSameQuestion) {
  // The total of an ion without a table computes the delta-ray cross section at its energy;
  // the choice of the event asks for it again (sgttot_deltas).  After a total at the first
  // question, a question that differs in a single part of its key is answered as deltas
  // answers it afresh, and the first question again gets the first answer to the last bit.
  // The questions lie above the energies of the ion's delta-ray tables (there every value is
  // the direct one).
  test::build_xsec_tables(10.0);
  delta_rays_in_iron();
  dpdxcm.ldelta(water) = true;
  dpdxcm.t0dpdx(water) = 0.001;
  dpdxcm.d0dpdx(water) = 0.1535375e-3 * 10 / 18.0153;
  dpdxcm.lhmott = false;
  struct Question {
    int ij, m;
    double e, p;
  };
  auto base = [](Question& q) {
    paprop.ibarch(-2) = 12;
    paprop.ichrge(-2) = 6;
    paprop.am(-2) = 11.1748;
    paprop.iparid(-2) = 601200;
    paprop.jspinp(-2) = 0;
    q = {-2, iron, 12 * 20.0, std::sqrt((2 * 11.1748 + 12 * 20.0) * 12 * 20.0)};
  };
  const struct {
    const char* what;
    void (*change)(Question& q);
  } cases[] = {
      {"energy", [](Question& q) { q.e *= 1.5; }},
      {"momentum", [](Question& q) { q.p *= 1.01; }},
      {"material", [](Question& q) { q.m = water; }},
      {"charge", [](Question&) { paprop.ichrge(-2) = 5; }},
      {"mass", [](Question&) { paprop.am(-2) = 11.0; }},
      {"spin", [](Question&) { paprop.jspinp(-2) = 1; }},
      {"particle", [](Question& q) { q.ij = 1; }},
  };
  for (const auto& c : cases) {
    Question q;
    base(q);
    sgttot_forget();
    const double total = sgttot(q.ij, q.p, q.e, std::log(q.e), q.m, 1, 1, false, false);
    ASSERT_GT(total, 0.0) << c.what;
    const double first = deltas(q.ij, q.e, q.p, q.m);
    ASSERT_GT(first, 0.0) << c.what;
    EXPECT_EQ(sgttot_deltas(q.ij, q.e, q.p, q.m), first) << c.what;
    c.change(q);
    const double fresh = deltas(q.ij, q.e, q.p, q.m);
    EXPECT_NE(fresh, first) << c.what;
    EXPECT_EQ(sgttot_deltas(q.ij, q.e, q.p, q.m), fresh) << c.what;
    base(q);
    EXPECT_EQ(sgttot_deltas(q.ij, q.e, q.p, q.m), first) << c.what;
  }
}

TEST_F(XsecTables, IonDeltaRayTablesHoldTheDirectValues) {
  // The delta-ray cross section of an ion comes from a table of its species and material on
  // the grid of the ion tables, interpolated by cubics where they hold the direct values and
  // computed directly elsewhere: around the production threshold, with and without the Mott
  // correction, for the beam isotope and for fragments, on the grid points, between them and at
  // both ends, the lookups give deltas within 1e-6 relative (and the "none" below the
  // threshold).  Over the smooth part the values are interpolated (not the direct ones to the
  // last bit), and a species whose table was emptied for others finds its values again.
  test::build_xsec_tables(10.0);
  delta_rays_in_iron();
  dpdxcm.ldelta(water) = true;
  dpdxcm.t0dpdx(water) = 1e-5;
  dpdxcm.d0dpdx(water) = 0.1535375e-3 * 10 / 18.0153;
  auto ion = [](int z, int a, double am, int spin) {
    paprop.ichrge(-2) = z;
    paprop.ibarch(-2) = a;
    paprop.am(-2) = am;
    paprop.iparid(-2) = 100000 * z + 100 * a;
    paprop.jspinp(-2) = spin;
  };
  const struct {
    int z, a, spin;
    double am; // GeV
  } species[] = {{6, 12, 0, 11.1748}, {3, 7, 3, 6.5338}, {5, 11, 3, 10.2526}, {8, 16, 0, 14.8951}};
  const double fractions[] = {0, 0.1, 0.25, 0.5, 0.75, 0.9};
  for (const bool mott : {true, false}) {
    dpdxcm.lhmott = mott;
    for (const int m : {water, iron}) {
      for (const auto& s : species) {
        sgttot_forget();
        ion(s.z, s.a, s.am, s.spin);
        int smooth = 0, interpolated = 0, below = 0;
        for (int i = -2; i < ion_table_nodes + 2; ++i) {
          for (const double u : fractions) {
            const double e = s.a * std::exp(ion_table_log_low + (i + u) / ion_table_per_efold);
            const double p = std::sqrt((2 * s.am + e) * e);
            const double direct = deltas(-2, e, p, m), table = sgttot_deltas(-2, e, p, m);
            SCOPED_TRACE(testing::Message() << s.z << " " << s.a << " mat " << m << " mott " << mott
                                            << " point " << i + u);
            if (direct == 1e-30) {
              ++below;
              EXPECT_NEAR(table, direct, 1e-36);
              continue;
            }
            EXPECT_NEAR(table, direct, 1e-6 * direct);
            if (u == 0.5 && direct > 1e-20 && i >= 1 && i < ion_table_nodes - 2) {
              ++smooth;
              interpolated += table != direct;
            }
          }
        }
        EXPECT_GT(below, 0) << s.z << " " << s.a << " " << m; // the threshold is covered
        EXPECT_GT(interpolated, 0.8 * smooth) << s.z << " " << s.a << " " << m << " " << mott;
      }
    }
  }
  // A momentum that is not the one of the energy is not looked up.
  ion(6, 12, 11.1748, 0);
  const double e = 12 * 0.3, p = 1.001 * std::sqrt((2 * 11.1748 + e) * e);
  EXPECT_EQ(sgttot_deltas(-2, e, p, water), deltas(-2, e, p, water));
  // More species than the tables hold: the first finds its interpolated value again.
  sgttot_forget();
  const double pc = std::sqrt((2 * 11.1748 + e) * e);
  const double first = sgttot_deltas(-2, e, pc, water);
  ASSERT_NE(first, deltas(-2, e, pc, water));
  for (int z = 3; z <= 11; ++z)
    for (int a = 2 * z; a < 2 * z + 9; ++a) {
      ion(z, a, 0.9315 * a, 0);
      const double ea = a * 0.3;
      EXPECT_GT(sgttot_deltas(-2, ea, std::sqrt((2 * 0.9315 * a + ea) * ea), water), 0.0);
    }
  ion(6, 12, 11.1748, 0);
  EXPECT_EQ(sgttot_deltas(-2, e, pc, water), first);
}

TEST_F(XsecTables, IonDeltaRayTablesOfOneSpeciesInTwoMaterials) {
  // A fragment crosses from one material into another and back: the delta-ray tables of both
  // stay, each with its own material's values.  Asked in water, in iron and in water again at
  // the same energies, without the tables forgotten in between, every answer is the direct
  // value of the material asked for (the two differ by the electron densities).
  test::build_xsec_tables(10.0);
  delta_rays_in_iron();
  dpdxcm.ldelta(water) = true;
  dpdxcm.t0dpdx(water) = 1e-5;
  dpdxcm.d0dpdx(water) = 0.1535375e-3 * 10 / 18.0153;
  dpdxcm.lhmott = true;
  paprop.ichrge(-2) = 6;
  paprop.ibarch(-2) = 12;
  paprop.am(-2) = 11.1748;
  paprop.iparid(-2) = 600000 + 1200;
  paprop.jspinp(-2) = 0;
  sgttot_forget();
  for (const int m : {water, iron, water, iron}) {
    for (const double epn : {0.8, 1.5, 3.0, 8.0}) {
      const double e = 12 * epn, p = std::sqrt((2 * 11.1748 + e) * e);
      const double direct = deltas(-2, e, p, m);
      ASSERT_GT(direct, 1e-20) << "mat " << m << " " << epn;
      EXPECT_NEAR(sgttot_deltas(-2, e, p, m), direct, 1e-6 * direct) << "mat " << m << " " << epn;
    }
  }
  const double e = 12 * 1.5, p = std::sqrt((2 * 11.1748 + e) * e);
  EXPECT_GT(std::fabs(deltas(-2, e, p, iron) / deltas(-2, e, p, water) - 1), 0.01);
}

TEST_F(XsecTables, KeptLargeStepSearchAnswersOnlyTheSameQuestion) {
  // The bound of a long step searches the tables over the grid points below the present
  // energy; the search is kept for the next question in the same interval of the same table.
  // Asked in a sequence that moves one part of the question at a time (the energy within and
  // across an interval and a segment of the grid, the particle, the material) and comes back,
  // every answer is the one of a fresh computation (after sgttot_forget).
  delta_rays_in_iron();
  dpdxcm.ldelta(water) = true;
  dpdxcm.t0dpdx(water) = 0.001;
  dpdxcm.d0dpdx(water) = 0.1535375e-3 * 10 / 18.0153;
  test::build_xsec_tables(1000.0);
  struct Question {
    int ij, m;
    double e, rhoi; // the ionisation density factor of the region (the nuclear one is 1)
  };
  const Question questions[] = {
      {1, iron, 0.3, 1},      {1, iron, 0.3 * 1.0001, 1},
      {1, iron, 0.45, 1},     {1, iron, 30.0, 1},
      {1, iron, 0.3, 1},      {13, iron, 0.3, 1},
      {1, water, 0.3, 1},     {13, water, 0.3, 1},
      {1, iron, 0.04, 1},     {1, iron, 0.06, 1},
      {14, iron, 0.002, 1},   {1, iron, 0.3 * 1.0002, 1.5},
      {1, iron, 0.0025, 1.5}, {1, iron, 0.0026, 1.5},
      {1, water, 30.0, 1.5},  {1, iron, 30.0 * 1.001, 1.5},
  };
  double kept[std::size(questions)];
  int moved = 0;
  sgttot_forget();
  for (std::size_t i = 0; i < std::size(questions); ++i) {
    const Question& q = questions[i];
    const double p = std::sqrt((2 * paprop.am(q.ij) + q.e) * q.e);
    kept[i] = sgttot(q.ij, p, q.e, std::log(q.e), q.m, q.rhoi, 1.0, true, false);
    if (i > 0 && kept[i] != kept[i - 1]) ++moved;
  }
  EXPECT_GE(moved, 12);
  for (std::size_t i = 0; i < std::size(questions); ++i) {
    const Question& q = questions[i];
    const double p = std::sqrt((2 * paprop.am(q.ij) + q.e) * q.e);
    sgttot_forget();
    const double fresh = sgttot(q.ij, p, q.e, std::log(q.e), q.m, q.rhoi, 1.0, true, false);
    EXPECT_GT(fresh, 0.0) << i;
    EXPECT_EQ(kept[i], fresh) << i << ": particle " << q.ij << ", material " << q.m << ", " << q.e
                              << " GeV";
  }
  // Tables made anew (iron half as dense again, the same layout) do not find the search of the
  // old ones.
  const double e = 0.3, p = std::sqrt((2 * paprop.am(1) + e) * e);
  const double old = sgttot(1, p, e, std::log(e), iron, 1.0, 1.0, true, false);
  qvzmat.rho(iron) *= 1.5;
  test::build_xsec_tables(1000.0);
  const double renewed = sgttot(1, p, e, std::log(e), iron, 1.0, 1.0, true, false);
  sgttot_forget();
  EXPECT_EQ(renewed, sgttot(1, p, e, std::log(e), iron, 1.0, 1.0, true, false));
  EXPECT_NE(renewed, old);
}

TEST(LogMassNumber, TheLibraryLogarithmOfEachMassNumber) {
  // Asked downwards and then upwards, across the end of the kept range: each answer is the
  // logarithm of that mass number, never one kept for another.
  for (int a = 320; a >= 2; --a) {
    volatile double x = a; // the reference from the library at run time
    EXPECT_EQ(log_mass_number(a), std::log(x)) << a;
  }
  for (int a = 2; a <= 320; a += 7) {
    volatile double x = a;
    EXPECT_EQ(log_mass_number(a), std::log(x)) << a;
  }
}

TEST_F(XsecTables, HeavyIonTableAgreesWithTheNucleusNucleusFormula) {
  // Ion transport on, the HEAVYION slot holding carbon-12: its inelastic table is looked up at
  // the ion's total kinetic energy and must give the nucleus-nucleus cross section of that
  // energy (the one the material listing prints for the beam), whichever energy per nucleon,
  // on and between the grid points, on both sides of the cross section's minimum.
  thrscm.lhvtrn = thrscm.liontr = true;
  thrscm.khvtrn = 6;
  dpdxcm.iazmdp = 601200;
  test::build_xsec_tables(20.0);
  stiodp(12, 6, 0, 0);
  ASSERT_EQ(paprop.ibarch(-2), 12);
  const struct {
    double epn;  // GeV per nucleon
    double tol;  // relative, the linear interpolation between grid points
    double on56; // mb, the reaction cross section of 12C on 56Fe (0: not checked)
  } cases[] = {{0.1, 3e-3, 1783.79}, {0.2, 3e-3, 1669.83},    {0.5, 3e-3, 1696.65},
               {1.0, 3e-3, 1779.54}, {sgtgrd(60), 1e-6, 0.0}, {sgtgrd(66), 1e-6, 0.0}};
  for (const auto& c : cases) {
    const double e = 12 * c.epn;
    const double direct = direct_inelastic(-2, iron, e);
    EXPECT_NEAR(sgtinl(-2, e, std::log(e), iron, false), direct, c.tol * direct) << c.epn;
    if (c.on56 == 0) continue;
    // The parametrisation at the ion's kinetic energy, and natural iron (92 % iron-56, the
    // rest within 2 % of it) from it.
    double am = paprop.am(-2), at = 0, s = 0;
    sigiaa(6, 12, am, 26, 56, at, e, s);
    EXPECT_NEAR(s, c.on56, 1e-3 * c.on56) << c.epn;
    double sine = 0, ainl = 0;
    siginm(-2, iron, e, std::sqrt((2 * paprop.am(-2) + e) * e), sine, ainl);
    EXPECT_NEAR(sine, s, 0.02 * s) << c.epn;
  }
  // The cross section changes by more than the tolerance over a factor 2 in energy per
  // nucleon, so a lookup at the energy per nucleon taken as the total (or the reverse) fails.
  const double d1 = direct_inelastic(-2, iron, 12 * 0.1), d2 = direct_inelastic(-2, iron, 12 * 0.2);
  EXPECT_GT(std::fabs(d1 - d2), 0.05 * d2);
  rsiodp();
}

TEST(MuonPairXsec, NucleiAboveThresholdWeightedByNumberDensity) {
  reset_particle_tables();
  test::load_nuclear_data();
  test::Saved<Qvzmat> saved_mat{qvzmat};
  test::Saved<Qvzcmp> saved_cmp{qvzcmp};
  // sigma = A + 1000 Z mb, so that every nucleus is seen in the sum.
  auto xs = [](double, int a, int z) { return a + 1000.0 * z; };
  constexpr double avog = 0.00060221367;
  double s = 0;
  // A single isotope.
  constexpr int m = 30;
  qvzmat.rho(m) = 2.0;
  qvzmat.amss(m) = 12.0;
  qvzmat.ztar(m) = 6;
  qvzmat.mssnum(m) = 12;
  qvzmat.icomp(m) = 0;
  sgmupr_detail::sgmupr_sum(10.0, m, s, xs);
  EXPECT_NEAR(s, 2.0 / 12.0 * 6012 * avog, 1e-15);
  // Below every threshold: 0.
  sgmupr_detail::sgmupr_sum(0.2, m, s, xs);
  EXPECT_EQ(s, 0.0);
  // A natural element: the abundance-weighted sum over its isotopes.
  qvzmat.mssnum(m) = 0;
  sgmupr_detail::sgmupr_sum(10.0, m, s, xs);
  double want = 0;
  for (int js = isotop.isondx(1, 6); js <= isotop.isondx(2, 6); ++js)
    want += isotop.abuiso(js) * (isotop.isomnm(js) + 6000.0);
  EXPECT_NEAR(s, 2.0 / 12.0 * want * avog, 1e-12);
  // A compound: partial densities and the components' atomic weights.
  constexpr int c = 31;
  qvzmat.rho(c) = 99.0;
  qvzmat.icomp(c) = 10;
  qvzcmp.icompl(c) = 2;
  qvzcmp.matnum(10) = m;
  qvzcmp.matnum(11) = hydrog;
  qvzcmp.contnt(10) = 0.5;
  qvzcmp.contnt(11) = 0.25;
  qvzmat.mssnum(m) = 12;
  qvzmat.mssnum(hydrog) = 2;
  sgmupr_detail::sgmupr_sum(10.0, c, s, xs);
  EXPECT_NEAR(s, (0.5 / 12.0 * 6012 + 0.25 / qvzmat.amss(hydrog) * 1002) * avog, 1e-13);
  // The hydrogen threshold: ((M + 2 m_mu + 10 MeV)^2 - M^2) / 2M.
  qvzmat.mssnum(hydrog) = 1;
  qvzmat.rho(hydrog) = 1.0;
  int izz0 = 0;
  const double mh = 0.9312389069362119 + 0.001 * exmsaz(1, 1, true, izz0);
  const double eth = ((mh + 0.221316778) * (mh + 0.221316778) - mh * mh) / (2 * mh);
  sgmupr_detail::sgmupr_sum(eth * 0.999, hydrog, s, xs);
  EXPECT_EQ(s, 0.0);
  sgmupr_detail::sgmupr_sum(eth * 1.001, hydrog, s, xs);
  EXPECT_GT(s, 0.0);
}

TEST(MuonPairXsec, MoreThan240NucleiStops) {
  reset_particle_tables();
  test::load_nuclear_data();
  test::Saved<Qvzmat> saved_mat{qvzmat};
  test::Saved<Qvzcmp> saved_cmp{qvzcmp};
  constexpr int c = 31, m = 30;
  qvzmat.rho(m) = 1.0;
  qvzmat.amss(m) = 12.0;
  qvzmat.ztar(m) = 6;
  qvzmat.mssnum(m) = 12;
  qvzmat.icomp(m) = 0;
  qvzmat.icomp(c) = 1;
  qvzcmp.icompl(c) = 241;
  for (int i = 1; i <= 241; ++i) {
    qvzcmp.matnum(i) = m;
    qvzcmp.contnt(i) = 0.01;
  }
  double s = 0;
  int status = 0;
  try {
    sgmupr(10.0, c, s);
  } catch (const rt::Stop& e) { status = e.status; }
  EXPECT_NE(status, 0);
  rt::close_all_units();
}

} // namespace
} // namespace voran
