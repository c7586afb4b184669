// The nuclear stage of a dual-parton-model event: potentials and Fermi momenta of the nuclei,
// the wounded-nucleon scan with lone-nucleon release and slow-nucleon capture, the potential
// corrections booked on the residual nuclei, and their final configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dpm/dpm_init.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "dpm_support.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/parevt.hpp"
#include "records/resnuc.hpp"
#include "stringfrag/stringfrag.hpp"
#include "support/nuclear_data.hpp"

namespace voran {
namespace {

constexpr double kAmu = 0.9312389069362119;

double nucleus_mass(int a, int z) {
  int izz0 = 0;
  return a * kAmu + 0.001 * exmsaz(a, z, true, izz0);
}

int count_lines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

class DpmNuclearStage : public ::testing::Test {
protected:
  void SetUp() override {
    test::load_nuclear_data();
    test::reset_dpm_setup();
    double epn = 0.0, ppn = 0.0;
    dt_defaul(epn, ppn);
    dtwoun = Dtwoun();
    dtrnu1 = Dtrnu1();
    dtrnu2 = Dtrnu2();
    dtsta2 = Dtsta2();
    dtrejc = Dtrejc();
    dtevno = Dtevno();
    dtevno.nevent = 2;
    dtevt1.nhkk = 0;
    dt_evtini();
    dt_ficonf_new_run();
  }
  // Nucleon-nucleon frames of a proton beam of energy epn per nucleon on a nucleon.
  static void frames(double epn) {
    double e = epn, p = 0.0, ecm = 0.0;
    dt_ltini(1, 1, e, p, ecm, 1);
  }
  static void system(int ip, int ipz, int it, int itz, int ijproj = 1) {
    dtprta.ip = ip;
    dtprta.ipz = ipz;
    dtprta.it = it;
    dtprta.itz = itz;
    dtprta.ijproj = ijproj;
    dtprta.ijtarg = 1;
  }
  // Appends a particle given in the rest frame of side `side` (1 projectile, 2 target).
  static int put_rest(int ist, int pdg, int side, double px, double py, double pz) {
    const int id = idt_icihad(pdg);
    const double m = dtpart.aam(id);
    const double e = std::sqrt(px * px + py * py + pz * pz + m * m);
    double qx, qy, qz, qe;
    dt_ltrans(px, py, pz, e, qx, qy, qz, qe, id, side + 1);
    if (ist >= 11 && ist <= 18)
      dt_evtput(ist, pdg, 0, 0, px, py, pz, e, 0, 0, 0); // nucleons stay in their rest frame
    else
      dt_evtput(ist, pdg, 0, 0, qx, qy, qz, qe, 0, 0, 0);
    return dtevt1.nhkk;
  }
  static void rest_frame(int i, int side, double* q) {
    dt_ltrans(dtevt1.phkk(1, i), dtevt1.phkk(2, i), dtevt1.phkk(3, i), dtevt1.phkk(4, i), q[0],
              q[1], q[2], q[3], dtevt2.idbam(i), -(side + 1));
  }
};

// ---- Potentials ---------------------------------------------------------------------------

TEST_F(DpmNuclearStage, OxygenTargetPotentialsFollowItsFermiGasAndMassExcesses) {
  dt_nclpot(0, 1, 8, 16, 0.0, 0.0, 0);
  const Dtnpot& np = dtnpot;
  EXPECT_NEAR(np.pfermp(2), 0.4 * 0.55 * std::pow(0.5, 0.333333), 1e-12);
  EXPECT_NEAR(np.pfermp(2), 0.1746142, 1e-7);
  EXPECT_NEAR(np.pfermn(2), 0.1746145, 1e-7);
  EXPECT_NEAR(np.etacou(2), 2.53816e-3, 1e-8);
  EXPECT_EQ(np.pfermp(1), 0.0);
  EXPECT_EQ(np.etacou(1), 0.0);
  // Separation energies of O-16: 12.13 MeV for a proton, 15.66 MeV for a neutron.
  EXPECT_NEAR(np.ebindp(2), 0.01213, 1e-4);
  EXPECT_NEAR(np.ebindn(2), 0.01566, 1e-4);
  const double mp = dtpart.aam(1), mn = dtpart.aam(8);
  EXPECT_NEAR(np.epot(2, 1), std::hypot(np.pfermp(2), mp) - mp + np.ebindp(2), 1e-14);
  EXPECT_NEAR(np.epot(2, 8), std::hypot(np.pfermn(2), mn) - mn + np.ebindn(2), 1e-14);
  EXPECT_EQ(np.epot(2, 13), 0.002); // mesons keep their defaults
  EXPECT_EQ(np.epot(1, 25), 0.002);
  for (int j : {2, 9, 17, 18, 20, 21, 22, 97, 98, 99, 100, 101, 102, 103})
    EXPECT_EQ(np.epot(2, j), np.epot(2, 8)) << j;
  // A single hadron projectile: potentials of its side are only its (zero) binding.
  EXPECT_EQ(np.epot(1, 1), 0.0);
  EXPECT_EQ(np.epot(1, 8), 0.0);
}

TEST_F(DpmNuclearStage, ResidualCallsKeepSeparationEnergiesAndScaleFermiMomenta) {
  dt_nclpot(0, 1, 8, 16, 0.0, 0.0, 0);
  const double ebp = dtnpot.ebindp(2), ebn = dtnpot.ebindn(2), pf = dtnpot.pfermp(2);
  dt_nclpot(0, 1, 7, 15, 0.0, 0.0, 1);
  EXPECT_EQ(dtnpot.ebindp(2), ebp);
  EXPECT_EQ(dtnpot.ebindn(2), ebn);
  EXPECT_NEAR(dtnpot.pfermp(2), 0.4 * 0.55 * std::pow(7.0 / 15.0, 0.333333), 1e-12);
  dt_nclpot(0, 1, 8, 16, 0.0, 0.65, 1);
  EXPECT_NEAR(dtnpot.pfermp(2), pf * 0.65 / 0.55, 1e-12);
  dtnpot.lfermi = false;
  dt_nclpot(0, 1, 8, 16, 0.0, 0.0, 0);
  EXPECT_EQ(dtnpot.epot(2, 1), 0.0);
  EXPECT_EQ(dtnpot.epot(2, 8), 0.0);
  EXPECT_GT(dtnpot.etacou(2), 0.0); // the Coulomb barrier alone remains
}

TEST_F(DpmNuclearStage, SummaryListingIsWrittenOnceARun) {
  dt_nclpot_new_run();
  const auto lines = test::dpm_printed([] {
    dt_nclpot(6, 12, 82, 208, 0.0, 0.0, 0);
    dt_nclpot(6, 11, 82, 207, 0.0, 0.0, 1);
  });
  EXPECT_EQ(count_lines(lines, "NCLPOT:    quantities for inclusion of nuclear effects"), 1);
  EXPECT_EQ(count_lines(lines, " Mass number / charge                  12 /  6      208 / 82"), 1);
}

// ---- Wounded nucleons ---------------------------------------------------------------------

TEST_F(DpmNuclearStage, LoneTargetNucleonIsReleasedIntoTheNucleonNucleonFrame) {
  frames(20.0);
  system(1, 1, 3, 1);
  dt_nclpot(1, 1, 1, 3, 0.0, 0.0, 0);
  put_rest(11, 2212, 1, 0, 0, 0);
  put_rest(12, 2212, 2, 0.05, 0, 0.1);
  put_rest(12, 2112, 2, -0.02, 0.01, -0.05);
  const int lone = put_rest(14, 2112, 2, -0.03, -0.01, -0.05);
  dtevt2.npoint(1) = dtevt1.nhkk + 1;
  dtevt2.npoint(4) = dtevt1.nhkk + 1;
  dt_scn4ba();
  EXPECT_EQ(dtwoun.ntw, 2);
  EXPECT_EQ(dtwoun.ntcw, 1);
  EXPECT_EQ(dtwoun.ntw0, 2);
  EXPECT_EQ(dtevt1.isthkk(lone), 12);
  const int n = dtevt1.nhkk;
  ASSERT_EQ(n, lone + 1);
  EXPECT_EQ(dtevt1.isthkk(n), 1);
  EXPECT_EQ(dtevt1.idhkk(n), 2112);
  EXPECT_EQ(dtevt1.jmohkk(1, n), lone);
  EXPECT_EQ(dtevt1.jdahkk(1, lone), n);
  double q[4];
  rest_frame(n, 2, q);
  EXPECT_NEAR(q[0], -0.03, 1e-9);
  EXPECT_NEAR(q[2], -0.05, 1e-9);
  // The residue lost the three target nucleons' rest-frame momenta.
  EXPECT_NEAR(dtrnu1.trclta(1), -(0.05 - 0.02 - 0.03), 1e-12);
  EXPECT_NEAR(dtrnu1.trclta(3), -(0.1 - 0.05 - 0.05), 1e-12);
}

// A central uranium-uranium collision may wound every nucleon of both nuclei: the wounded lists
// hold all 238 of each side (and so any nucleus the generator accepts), in scan order.
TEST_F(DpmNuclearStage, EveryNucleonOfTwoUraniumNucleiIsListedAsWounded) {
  frames(1000.0);
  system(238, 92, 238, 92, 1);
  dt_nclpot(92, 238, 92, 238, 0.0, 0.0, 0);
  for (int k = 0; k < 238; ++k) put_rest(k % 3 == 0 ? 17 : 11, k < 92 ? 2212 : 2112, 1, 0, 0, 0);
  for (int k = 0; k < 238; ++k) put_rest(k % 4 == 0 ? 18 : 12, k < 92 ? 2212 : 2112, 2, 0, 0, 0);
  dtevt2.npoint(1) = dtevt1.nhkk + 1;
  dtevt2.npoint(4) = dtevt1.nhkk + 1;
  dt_scn4ba();
  EXPECT_EQ(dtwoun.npw, 238);
  EXPECT_EQ(dtwoun.ntw, 238);
  EXPECT_EQ(dtwoun.npcw, 92);
  EXPECT_EQ(dtwoun.ntcw, 92);
  EXPECT_EQ(dtwoun.npw0, 238 - 80); // struck spectators (status 17) are not primary wounds
  EXPECT_EQ(dtwoun.ntw0, 238 - 60);
  for (int k = 1; k <= 238; ++k) {
    ASSERT_EQ(dtwoun.ipw(k), k);
    ASSERT_EQ(dtwoun.itw(k), 238 + k);
  }
}

TEST_F(DpmNuclearStage, SlowForwardProtonIsNotCapturedWithoutWoundedProjectileProtons) {
  frames(20.0);
  system(12, 6, 1, 1);
  dt_nclpot(6, 12, 1, 1, 0.0, 0.0, 0);
  put_rest(11, 2112, 1, 0, 0, 0);
  put_rest(11, 2112, 1, 0, 0, 0);
  for (int k = 0; k < 10; ++k) put_rest(13, k < 6 ? 2212 : 2112, 1, 0, 0, 0);
  put_rest(12, 2212, 2, 0, 0, 0);
  dtevt2.npoint(1) = dtevt1.nhkk + 1;
  dtevt2.npoint(4) = dtevt1.nhkk + 1;
  const int p = put_rest(1, 2212, 1, 0.0, 0.0, 0.01);
  const int n = put_rest(1, 2112, 1, 0.0, 0.0, 0.01);
  const int fast = put_rest(1, 2112, 1, 0.0, 0.0, 1.0);
  dt_scn4ba();
  EXPECT_EQ(dtevt1.isthkk(p), 1);    // no wounded projectile proton to replace
  EXPECT_EQ(dtevt1.isthkk(n), 15);   // captured, now in the projectile rest frame
  EXPECT_EQ(dtevt1.isthkk(fast), 1); // far above the potential
  EXPECT_NEAR(dtevt1.phkk(3, n), 0.01, 1e-9);
  EXPECT_EQ(dtwoun.npw, 1);
  EXPECT_NEAR(dtrnu1.trclpr(3), 0.01, 1e-9);
}

TEST_F(DpmNuclearStage, NucleonAtThePotentialDepthIsCapturedAndAboveItEscapes) {
  frames(20.0);
  system(12, 6, 1, 1);
  dt_nclpot(6, 12, 1, 1, 0.0, 0.0, 0);
  put_rest(11, 2112, 1, 0, 0, 0);
  put_rest(11, 2112, 1, 0, 0, 0);
  for (int k = 0; k < 10; ++k) put_rest(13, k < 6 ? 2212 : 2112, 1, 0, 0, 0);
  dtevt2.npoint(1) = dtevt1.nhkk + 1;
  dtevt2.npoint(4) = dtevt1.nhkk + 1;
  // dt_scn4ba sets the potentials of the residue (10, 6) before it tests the capture.
  dt_nclpot(6, 10, 1, 1, 0.0, 0.0, 1);
  const double v = dtnpot.epot(1, 8), m = dtpart.aam(8);
  auto pz_for = [&](double t) { return std::sqrt(t * (t + 2.0 * m)); };
  const int below = put_rest(1, 2112, 1, 0.0, 0.0, pz_for(v * (1.0 - 1e-6)));
  const int above = put_rest(1, 2112, 1, 0.0, 0.0, pz_for(v * (1.0 + 1e-6)));
  dt_scn4ba();
  EXPECT_EQ(dtevt1.isthkk(below), 15);
  EXPECT_EQ(dtevt1.isthkk(above), 1);
}

// ---- Residual nuclei and potential corrections ----------------------------------------------

TEST_F(DpmNuclearStage, PositiveHadronBelowTheCoulombBarrierIsRejected) {
  system(1, 1, 208, 82, 13);
  dt_nclpot(0, 1, 82, 208, 0.0, 0.0, 0);
  dt_evtput(9, 211, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  dtevt1.isthkk(1) = 11;
  int nloop = 7;
  const double epn = dtpart.aam(13) + 0.5 * dtnpot.etacou(2);
  const auto lines = test::dpm_printed([&] { dt_resncl(epn, nloop, 1); });
  EXPECT_EQ(count_lines(lines, "KKINC:  WARNING!  projectile energy below Coulomb threshold - "
                               "event rejected"),
            1);
  EXPECT_EQ(dtevt1.isthkk(1), 1);
  EXPECT_EQ(nloop, 0);
}

TEST_F(DpmNuclearStage, HadronNucleusTargetResidueClosesTheFourMomentum) {
  frames(20.0);
  system(1, 1, 208, 82, 1);
  dt_nclpot(1, 1, 82, 208, 0.0, 0.0, 0);
  int nloop = 0;
  dt_resncl(20.0, nloop, 1);
  const double mpb = nucleus_mass(208, 82);
  EXPECT_NEAR(dtrnu1.pinita(5), mpb, 1e-12);
  EXPECT_NEAR(dtrnu1.pinita(4) * dtrnu1.pinita(4) - dtrnu1.pinita(3) * dtrnu1.pinita(3), mpb * mpb,
              1e-6 * mpb * mpb);
  EXPECT_GT(dtrnu1.pinipr(3), 0.0);
  put_rest(11, 2212, 1, 0, 0, 0);
  put_rest(12, 2212, 2, 0, 0, 0);
  dtevt2.npoint(1) = dtevt1.nhkk + 1;
  dtevt2.npoint(4) = dtevt1.nhkk + 1;
  const int slow = put_rest(1, 2212, 2, 0.05, 0.0, -0.4);
  put_rest(1, -211, 2, 0.1, -0.2, 0.4);
  put_rest(1, 211, 1, 0.0, 0.1, 2.0);
  put_rest(1, 22, 2, 0.0, 0.3, -0.1);
  dt_scn4ba();
  dt_resncl(20.0, nloop, 2);
  EXPECT_EQ(nloop, 1);
  double sum[4] = {};
  for (int i = dtevt2.npoint(4); i <= dtevt1.nhkk; ++i)
    if (dtevt1.isthkk(i) == 1)
      for (int k = 0; k < 4; ++k) sum[k] += dtevt1.phkk(k + 1, i);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_NEAR(sum[k - 1] + dtrnu1.prclta(k), dtrnu1.pinipr(k) + dtrnu1.pinita(k), 1e-9) << k;
    EXPECT_EQ(dtrnu1.prclpr(k), 0.0);
  }
  // The slow proton moved backward in the target's potential: it lost that much energy.
  double q[4];
  rest_frame(slow, 2, q);
  const double mp = dtpart.aam(1);
  EXPECT_NEAR(q[3], std::sqrt(0.05 * 0.05 + 0.16 + mp * mp) - dtnpot.epot(2, 1), 1e-6);
}

TEST_F(DpmNuclearStage, RepeatedPassAppliesATenthOfThePotentialAndNoCoulombShift) {
  frames(20.0);
  system(1, 1, 208, 82, 1);
  dt_nclpot(1, 1, 82, 208, 0.0, 0.0, 0);
  int nloop = 0;
  dt_resncl(20.0, nloop, 1);
  put_rest(11, 2212, 1, 0, 0, 0);
  put_rest(12, 2212, 2, 0, 0, 0);
  dtevt2.npoint(1) = dtevt1.nhkk + 1;
  dtevt2.npoint(4) = dtevt1.nhkk + 1;
  const int pim = put_rest(1, -211, 2, 0.1, 0.0, -0.3);
  dt_scn4ba();
  double q0[4], q1[4], q2[4];
  rest_frame(pim, 2, q0);
  dt_resncl(20.0, nloop, 2);
  rest_frame(pim, 2, q1);
  dt_resncl(20.0, nloop, 2);
  rest_frame(pim, 2, q2);
  EXPECT_EQ(nloop, 2);
  const double v = dtnpot.epot(2, 14), c = dtnpot.etacou(2);
  EXPECT_NEAR(q0[3] - q1[3], v + c, 1e-7);
  EXPECT_NEAR(q1[3] - q2[3], 0.1 * v, 1e-7);
}

TEST_F(DpmNuclearStage, ParticleAtRestLongitudinallyIsCorrectedOnce) {
  frames(20.0);
  system(12, 6, 208, 82, 1);
  dt_nclpot(6, 12, 82, 208, 0.0, 0.0, 0);
  int nloop = 0;
  dt_resncl(20.0, nloop, 1);
  put_rest(11, 2212, 1, 0, 0, 0);
  put_rest(12, 2212, 2, 0, 0, 0);
  dtevt2.npoint(1) = dtevt1.nhkk + 1;
  dtevt2.npoint(4) = dtevt1.nhkk + 1;
  const double m = dtpart.aam(14);
  dt_evtput(1, -211, 0, 0, 0.3, 0.0, 0.0, std::hypot(0.3, m), 0, 0, 0);
  const int pim = dtevt1.nhkk;
  dt_scn4ba();
  double q0[4], q1[4];
  rest_frame(pim, 1, q0);
  dt_resncl(20.0, nloop, 2);
  rest_frame(pim, 1, q1);
  // Forward by convention: the projectile's potential and barrier, once.
  EXPECT_NEAR(q0[3] - q1[3], dtnpot.epot(1, 14) + dtnpot.etacou(1), 1e-7);
}

// ---- De-excitation products ---------------------------------------------------------------

// O-16 (side 2) de-excited into a proton, a neutron, an alpha and B-10 (charge icres).
void o16_deexcited(int icres) {
  const double m0 = nucleus_mass(16, 8);
  dt_evtput(1000, 80000, 0, 0, 0, 0, 0, m0 + 0.03, 16, 8, 0);
  genstk = Genstk();
  fheavy = Fheavy();
  resnuc = Resnuc();
  auto p_of = [](double t, double m) { return std::sqrt(t * (t + 2.0 * m)); };
  genstk.np = 2;
  genstk.set(1, 1, 0.005, p_of(0.005, dtpart.aam(1)), 0, 0, 1, 1.0);
  genstk.set(2, 8, 0.004, p_of(0.004, dtpart.aam(8)), 1, 0, 0, 1.0);
  genstk.tvcms = 0.0015;
  fheavy.npheav = 1;
  fheavy.kheavy(1) = 6;
  fheavy.tkheav(1) = 0.01;
  fheavy.pheavy(1) = p_of(0.01, 3.7273);
  fheavy.czheav(1) = -1.0;
  resnuc.ibres = 10;
  resnuc.icres = icres;
  resnuc.eres = nucleus_mass(10, 5);
}

TEST_F(DpmNuclearStage, DeexcitationProductsFollowTheirNucleusWithItsSide) {
  dtflg1.levapo = true;
  dtflg1.lemcck = false;
  dtevt1.nevhkk = 5;
  o16_deexcited(5);
  const int mo = dtevt1.nhkk;
  double left = -1.0;
  int irej = 7;
  const auto lines = test::dpm_printed([&] { dt_eva2he(mo, left, 2, irej); });
  EXPECT_TRUE(lines.empty()) << lines.front();
  EXPECT_EQ(irej, 0);
  EXPECT_EQ(left, 0.0015);
  ASSERT_EQ(dtevt1.nhkk, mo + 4);
  const int status[4] = {-1, -1, -1, 1001}, code[4] = {2212, 2112, 80000, 80000};
  const int a[4] = {0, 0, 4, 10}, z[4] = {0, 0, 2, 5};
  for (int k = 0; k < 4; ++k) {
    const int i = mo + 1 + k;
    EXPECT_EQ(dtevt1.isthkk(i), status[k]) << k;
    EXPECT_EQ(dtevt1.idhkk(i), code[k]) << k;
    EXPECT_EQ(dtevt2.idres(i), a[k]) << k;
    EXPECT_EQ(dtevt2.idxres(i), z[k]) << k;
    EXPECT_EQ(dtevt2.nobam(i), 2) << k;
    EXPECT_EQ(dtevt1.jmohkk(1, i), mo) << k;
  }
  EXPECT_NEAR(dtevt1.phkk(5, mo + 1), dtpart.aam(1), 1e-9); // mass from T and p
  EXPECT_EQ(dtrnu2.ntotfi(2), 10);
  EXPECT_EQ(dtrnu2.nprofi(2), 5);
  EXPECT_EQ(dtsta2.nevafi(1, 2), 1);
  EXPECT_EQ(dtsta2.nresev(4), 1);
  // A charge lost on the way is reported.
  o16_deexcited(6);
  const auto bad = test::dpm_printed([&] { dt_eva2he(dtevt1.nhkk, left, 2, irej); });
  EXPECT_EQ(count_lines(bad, "EVA2HE:   baryon-number/charge conservation failure at event"), 1);
  EXPECT_EQ(dtsta2.nresev(4), 1); // the same event
}

TEST_F(DpmNuclearStage, NoCopyWithoutEvaporation) {
  dtflg1.levapo = false;
  o16_deexcited(5);
  const int n = dtevt1.nhkk;
  double left = 0.25;
  int irej = 3;
  dt_eva2he(n, left, 2, irej);
  EXPECT_EQ(dtevt1.nhkk, n);
  EXPECT_EQ(left, 0.25);
  EXPECT_EQ(irej, 0);
}

// A carbon-lead collision record: wounded and spectator nucleons of both nuclei at rest in
// their nuclei and 60 produced hadrons of random kinds and momenta, many of them slow. The
// potential corrections, captures and absorptions only move four-momentum between the final
// particles and the residues, and the residues' members are those the scan counted.
TEST_F(DpmNuclearStage, CarbonLeadStageMovesMomentumOnlyBetweenParticlesAndResidues) {
  frames(20.0);
  system(12, 6, 208, 82, 1);
  dtflg1.itrspt = 1;
  parevt.levprt = true;
  dtimpa.icentr = 0;
  dt_nclpot(6, 12, 82, 208, 0.0, 0.0, 0);
  int nloop = 0;
  dt_resncl(20.0, nloop, 1);
  for (int k = 0; k < 12; ++k) put_rest(k < 3 ? 11 : 13, k % 2 == 0 ? 2212 : 2112, 1, 0, 0, 0);
  for (int k = 0; k < 208; ++k)
    put_rest(k < 7 ? 12 : 14, k < 82 ? 2212 : 2112, 2, 0.01 * (k % 5), 0, -0.01 * (k % 3));
  dtevt2.npoint(1) = dtevt1.nhkk + 1;
  dtevt2.npoint(4) = dtevt1.nhkk + 1;
  const int kinds[6] = {211, -211, 111, 2212, 2112, 3122};
  for (int k = 0; k < 60; ++k) {
    const int side = 1 + k % 2;
    const double scale = k % 3 == 0 ? 0.05 : 0.6;
    const double px = scale * (dt_rndm(0.0) - 0.5), py = scale * (dt_rndm(0.0) - 0.5);
    const double pz = scale * (dt_rndm(0.0) - 0.5);
    const int i = put_rest(1, kinds[k % 6], side, px, py, pz);
    dtevt2.nobam(i) = k % 4;
  }
  // What the final particles and the wounded nucleons carry before the nuclear stage.
  int final_baryons = 0, final_charge = 0;
  for (int i = dtevt2.npoint(4); i <= dtevt1.nhkk; ++i) {
    final_baryons += dtpart.iibar(dtevt2.idbam(i));
    final_charge += dtpart.iich(dtevt2.idbam(i));
  }
  double expect[4] = {};
  double wp[4] = {}, wt[4] = {};
  for (int i = 1; i <= dtevt1.nhkk; ++i) {
    const int ist = dtevt1.isthkk(i);
    for (int k = 0; k < 4; ++k) {
      if (ist == 1) expect[k] += dtevt1.phkk(k + 1, i);
      if (ist == 11) wp[k] -= dtevt1.phkk(k + 1, i);
      if (ist == 12) wt[k] -= dtevt1.phkk(k + 1, i);
    }
  }
  double pz, e;
  dt_ltnuc(wp[2], wp[3], pz, e, 2);
  wp[2] = pz;
  wp[3] = e;
  dt_ltnuc(wt[2], wt[3], pz, e, 3);
  wt[2] = pz;
  wt[3] = e;
  for (int k = 0; k < 4; ++k)
    expect[k] += wp[k] + wt[k] + dtrnu1.pinipr(k + 1) + dtrnu1.pinita(k + 1);

  dt_scn4ba();
  dt_resncl(20.0, nloop, 2);
  double got[4] = {};
  int corrected = 0;
  for (int i = dtevt2.npoint(4); i <= dtevt1.nhkk; ++i) {
    if (dtevt1.isthkk(i) != 1) {
      ++corrected;
      continue;
    }
    for (int k = 0; k < 4; ++k) got[k] += dtevt1.phkk(k + 1, i);
  }
  EXPECT_GT(corrected, 0); // some were captured or absorbed
  for (int k = 0; k < 4; ++k) {
    got[k] += dtrnu1.prclpr(k + 1) + dtrnu1.prclta(k + 1);
    EXPECT_NEAR(got[k], expect[k], 1e-6) << k;
  }
  // Baryon number and charge of the final particles and the residues are those of the
  // produced particles and the spectators: nothing is lost or made by the nuclear stage.
  int irej = 0;
  dt_ficonf(1, 12, 6, 208, 82, nloop, irej);
  ASSERT_EQ(irej, 0);
  int baryons = 0, charge = 0;
  for (int i = dtevt2.npoint(4); i <= dtevt1.nhkk; ++i) {
    if (dtevt1.isthkk(i) != 1) continue;
    baryons += dtpart.iibar(dtevt2.idbam(i));
    charge += dtpart.iich(dtevt2.idbam(i));
  }
  for (int side = 1; side <= 2; ++side) {
    baryons += dtrnu2.ntot(side);
    charge += dtrnu2.nq(side);
  }
  EXPECT_EQ(baryons, final_baryons + 9 + 201);
  EXPECT_EQ(charge, final_charge + 4 + 75);
}

// ---- Final configuration ------------------------------------------------------------------

class DpmFinalConfiguration : public DpmNuclearStage {
protected:
  void SetUp() override {
    DpmNuclearStage::SetUp();
    parevt.levprt = true;
    dtflg1.itrspt = 1;
    dtimpa.icentr = 0;
  }
  // A target side of the members given (status 14) and a target residue of mass mass at rest.
  static void target_residue(const std::vector<int>& codes, double mass) {
    for (int c : codes) dt_evtput(14, c, 0, 0, 0, 0, 0, dtpart.aam(idt_icihad(c)), 0, 0, 0);
    dtrnu1.prclta(4) = mass;
  }
};

TEST_F(DpmFinalConfiguration, LoneBaryonResidueRejectsTheEvent) {
  system(1, 1, 16, 8);
  target_residue({2212}, dtpart.aam(1));
  int irej = 0;
  const auto lines = test::dpm_printed([&] { dt_ficonf(1, 1, 1, 16, 8, 1, irej); });
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(count_lines(lines, "FICONF:   warning! NTOT(I)=1? (I=  2)"), 1);
  EXPECT_TRUE(dtrnu1.lrclta);
}

TEST_F(DpmFinalConfiguration, ResidueBelowItsGroundStateTakesTheRemovedNucleonsExcitation) {
  system(12, 6, 16, 8);
  // Projectile side: C-11 at rest below its ground state; target side: O-15 excited.
  std::vector<int> c11(11, 2112);
  for (int k = 0; k < 6; ++k) c11[k] = 2212;
  for (int c : c11) dt_evtput(13, c, 0, 0, 0, 0, 0, dtpart.aam(idt_icihad(c)), 0, 0, 0);
  const double m11 = nucleus_mass(11, 6), m15 = nucleus_mass(15, 7);
  // Moving against the target residue, so that the pair can carry both masses.
  dtrnu1.prclpr(3) = 1.0;
  dtrnu1.prclpr(4) = std::hypot(1.0, m11 - 0.01);
  std::vector<int> o15(15, 2112);
  for (int k = 0; k < 7; ++k) o15[k] = 2212;
  target_residue(o15, m15 + 0.05);
  const double e_before = dtrnu1.prclpr(4);
  int irej = 0;
  dt_ficonf(1, 12, 6, 16, 8, 1, irej);
  ASSERT_EQ(irej, 0);
  EXPECT_NEAR(dtrnu2.amrcl0(1), m11, 1e-12);
  EXPECT_NEAR(dtrnu2.eexc(1), 1 * 0.004, 1e-12);
  EXPECT_NEAR(dtrnu1.prclpr(5), m11 + 0.004, 1e-12);
  // Both residues are put on their masses with the pair's four-momentum kept.
  EXPECT_NEAR(dtrnu1.prclpr(3) + dtrnu1.prclta(3), 1.0, 1e-9);
  EXPECT_NEAR(dtrnu1.prclpr(4) + dtrnu1.prclta(4), e_before + m15 + dtrnu2.eexc(2), 1e-9);
  for (const rt::Vec<double, 5>* p : {&dtrnu1.prclpr, &dtrnu1.prclta}) {
    const rt::Vec<double, 5>& q = *p;
    EXPECT_NEAR(q(4) * q(4) - q(1) * q(1) - q(2) * q(2) - q(3) * q(3), q(5) * q(5), 1e-7);
  }
  int seen = 0;
  for (int i = 1; i <= dtevt1.nhkk; ++i) {
    if (dtevt1.isthkk(i) != 1000) continue;
    ++seen;
    const int side = dtevt2.nobam(i);
    EXPECT_EQ(dtevt1.idhkk(i), 80000);
    EXPECT_EQ(dtevt2.idres(i), side == 1 ? 11 : 15);
    EXPECT_EQ(dtevt2.idxres(i), side == 1 ? 6 : 7);
  }
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(dtsta2.nresev(2), 1);
  EXPECT_EQ(dtsta2.nresto(2), 15);
}

TEST_F(DpmFinalConfiguration, UntouchedNucleusScalesItsExcitationByTheSurfaceReference) {
  system(1, 1, 16, 8);
  dt_evtput(1, 2212, 0, 0, 0, 0, 1.0, std::hypot(1.0, dtpart.aam(1)), 0, 0, 0);
  dt_evtput(1, 211, 0, 0, 0, 0, 1.0, std::hypot(1.0, dtpart.aam(13)), 0, 0, 0);
  std::vector<int> o16(16, 2112);
  for (int k = 0; k < 8; ++k) o16[k] = 2212;
  const double m16 = nucleus_mass(16, 8);
  target_residue(o16, m16 + 0.02);
  int irej = 0;
  dt_ficonf(1, 1, 1, 16, 8, 1, irej);
  ASSERT_EQ(irej, 0);
  const double rd = 1.14 * std::cbrt(16.0) - 0.5, vc = rd * rd * rd;
  const double vs = std::pow(rd + 2.4, 3) - vc, prskin = 0.5 * vs / (vs + vc);
  const double redori = 1.0 / std::pow(1.0 - 0.5 * prskin, 2.0 / 3.0);
  EXPECT_NEAR(dtrnu2.eexc(2), 0.02 * 0.5 / redori, 1e-12);
}

TEST_F(DpmFinalConfiguration, HadronNucleusEventWithOnlyTheProjectileLeftIsRejected) {
  system(1, 1, 16, 8);
  dt_evtput(1, 2212, 0, 0, 0, 0, 1.0, std::hypot(1.0, dtpart.aam(1)), 0, 0, 0);
  std::vector<int> o16(16, 2112);
  for (int k = 0; k < 8; ++k) o16[k] = 2212;
  target_residue(o16, nucleus_mass(16, 8) + 0.02);
  int irej = 0;
  dt_ficonf(1, 1, 1, 16, 8, 1, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(dtrejc.irexci(3), 1);
}

TEST_F(DpmFinalConfiguration, UnphysicalResidueMassesAskForARepetitionThenReject) {
  struct Case {
    double mass_factor; // residue mass over its ground state; 0: negative mass squared
    int nloop, irej, irexci2;
  };
  for (const Case c :
       {Case{0.0, 1, 2, 0}, Case{0.0, 501, 1, 1}, Case{2.6, 3, 2, 0}, Case{2.6, 501, 1, 1}}) {
    SetUp();
    system(1, 1, 16, 8);
    dt_evtput(1, 211, 0, 0, 0, 0, 1.0, std::hypot(1.0, dtpart.aam(13)), 0, 0, 0);
    std::vector<int> o15(15, 2112);
    for (int k = 0; k < 8; ++k) o15[k] = 2212;
    const double m0 = nucleus_mass(15, 8);
    target_residue(o15, c.mass_factor * m0);
    if (c.mass_factor == 0.0) dtrnu1.prclta(3) = 1.0;
    int irej = 0;
    dt_ficonf(1, 1, 1, 16, 8, c.nloop, irej);
    EXPECT_EQ(irej, c.irej) << c.mass_factor << " " << c.nloop;
    EXPECT_EQ(dtrejc.irexci(2), c.irexci2);
  }
}

TEST_F(DpmFinalConfiguration, GroundStateResidueIsHandedOnlyToTheTransport) {
  struct Case {
    int itrspt;
    bool levprt;
    int entries;
  };
  for (const Case c : {Case{1, false, 1}, Case{1, true, 1}, Case{0, true, 0}}) {
    SetUp();
    dtflg1.itrspt = c.itrspt;
    parevt.levprt = c.levprt;
    system(1, 1, 16, 8);
    dt_evtput(1, 211, 0, 0, 0, 0, 1.0, std::hypot(1.0, dtpart.aam(13)), 0, 0, 0);
    std::vector<int> o15(15, 2112);
    for (int k = 0; k < 8; ++k) o15[k] = 2212;
    target_residue(o15, nucleus_mass(15, 8));
    int irej = 0;
    dt_ficonf(1, 1, 1, 16, 8, 1, irej);
    ASSERT_EQ(irej, 0);
    EXPECT_EQ(dtrnu2.eexc(2), 0.0);
    int seen = 0;
    for (int i = 1; i <= dtevt1.nhkk; ++i) seen += dtevt1.isthkk(i) == 1000;
    EXPECT_EQ(seen, c.entries) << c.itrspt << c.levprt;
  }
}

// Hyperons kept in a residue: the nucleus handed on has the charge of all its baryons (a
// Sigma- or Xi- one less, a Sigma+ one more than its protons), and a residue whose charge would
// be negative is no nucleus: the event is rejected.
TEST_F(DpmFinalConfiguration, HyperonsInAResidueCountTheirCharge) {
  struct Case {
    std::vector<int> hyperons;
    int z; // charge of the residue handed on; -1: rejected
  };
  const Case cases[] = {{{3112}, 7}, {{3222}, 9},       {{3122}, 8},
                        {{3312}, 7}, {{3112, 3112}, 6}, {{3112, 3222, 3122}, 8}};
  for (const Case& c : cases) {
    SetUp();
    system(1, 1, 16, 8);
    dt_evtput(1, 211, 0, 0, 0, 0, 1.0, std::hypot(1.0, dtpart.aam(13)), 0, 0, 0);
    // Eight protons and the rest neutrons, the hyperons among them: 15 baryons in all.
    std::vector<int> members(15 - c.hyperons.size(), 2112);
    for (int k = 0; k < 8; ++k) members[k] = 2212;
    members.insert(members.end(), c.hyperons.begin(), c.hyperons.end());
    target_residue(members, nucleus_mass(15, c.z) + 0.01);
    int irej = 0;
    dt_ficonf(1, 1, 1, 16, 8, 1, irej);
    ASSERT_EQ(irej, 0) << c.z;
    int seen = 0;
    for (int i = 1; i <= dtevt1.nhkk; ++i) {
      if (dtevt1.isthkk(i) != 1000) continue;
      ++seen;
      EXPECT_EQ(dtevt2.idres(i), 15);
      EXPECT_EQ(dtevt2.idxres(i), c.z) << c.hyperons.size();
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(dtrnu2.amrcl0(2), nucleus_mass(15, c.z));
  }
  // Two neutrons and a Sigma-: charge -1.
  SetUp();
  system(1, 1, 16, 8);
  dt_evtput(1, 211, 0, 0, 0, 0, 1.0, std::hypot(1.0, dtpart.aam(13)), 0, 0, 0);
  target_residue({2112, 2112, 3112}, 3 * dtpart.aam(8) + 0.3);
  int irej = 0;
  dt_ficonf(1, 1, 1, 16, 8, 1, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_TRUE(dtrnu1.lrclta);
}

} // namespace
} // namespace voran
