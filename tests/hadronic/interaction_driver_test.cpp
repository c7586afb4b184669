// Entries of the interaction driver used by the transport loop and the sources: the residual
// nucleus as an ion of its own, the stopped-muon rates and the neutrino hand-over.
#include "hadronic/interaction_driver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "decay/muon_capture.hpp"
#include "input/checks_support.hpp"
#include "neutrino/nucleus_initial_state.hpp"
#include "numerics/random.hpp"
#include "records/beamcm.hpp"
#include "records/cmabrs.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/ndnicm.hpp"
#include "records/nucflg.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class InteractionDriver : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fheavy = Fheavy{};
    fheavc = Fheavc{};
    resnuc = Resnuc{};
    thrscm.liontr = true;
    thrscm.ethrij(-6) = 0.1;
  }

  // A residual nucleus with momentum (px, py, pz) and kinetic energy ek.
  static void residual(int a, int z, double px, double py, double pz, double ek) {
    resnuc.ibres = a;
    resnuc.icres = z;
    resnuc.ismres = 0;
    resnuc.ihyres = 0;
    resnuc.pxres = px;
    resnuc.pyres = py;
    resnuc.pzres = pz;
    resnuc.ptres = std::sqrt(px * px + py * py + pz * pz);
    resnuc.ekres = ek;
    resnuc.amnres = 0.9315 * a;
    resnuc.ammres = 0.9315 * a + 0.000511 * z;
  }

  // n fragments of per-interaction types 7 .. 6 + n.
  static void ion_types(int n) {
    fheavy.npheav = n;
    for (int i = 1; i <= n; ++i) fheavy.kheavy(i) = 6 + i;
  }

  test::Saved<Fheavy> saved_fh_{fheavy};
  test::Saved<Fheavc> saved_fc_{fheavc};
  test::Saved<Resnuc> saved_rn_{resnuc};
  test::Saved<Genstk> saved_gs_{genstk};
  test::Saved<Qvzmat> saved_mat_{qvzmat};
  test::Saved<Thrscm> saved_th_{thrscm};
  test::Saved<Cmblnc> saved_cb_{cmblnc};
  test::Saved<Nucflg> saved_nf_{nucflg};
  test::Saved<Isotop> saved_is_{isotop};
  test::Saved<Ncsfta> saved_nc_{ncsfta};
  test::Saved<Beamcm> saved_bm_{beamcm};
};

// A fast residual becomes the next ion type with its momentum, energy and identity, and the
// residual is emptied; at rest it takes the direction of the interaction's total momentum.
TEST_F(InteractionDriver, ResidualBecomesTheNextIonType) {
  struct Case {
    int types; // per-interaction types already in use
    double px, py, pz;
  };
  const Case cases[] = {{0, 0.03, -0.04, 0.12}, {5, 0.0, 0.2, 0.0}, {23, 0.0, 0.0, 0.0}};
  cmblnc.pttot = 5;
  cmblnc.pxttot = 3;
  cmblnc.pyttot = 0;
  cmblnc.pzttot = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.types);
    ion_types(c.types);
    residual(55, 26, c.px, c.py, c.pz, 0.5);
    genstk.tvcms = 0.01;
    genstk.tvrecl = 0.5;
    stckrs(0, 0.625);
    const int ip = c.types + 1, jp = c.types + 7;
    ASSERT_EQ(fheavy.npheav, ip);
    EXPECT_EQ(fheavy.kheavy(ip), jp);
    EXPECT_EQ(fheavc.anheav(jp), "Resid AZ");
    EXPECT_EQ(fheavy.ibheav(jp), 55);
    EXPECT_EQ(fheavy.icheav(jp), 26);
    EXPECT_EQ(fheavy.amnhea(jp), 0.9315 * 55);
    EXPECT_EQ(fheavy.tkheav(ip), 0.5);
    EXPECT_NEAR(fheavy.pheavy(ip), std::sqrt(0.5 * (0.5 + 2 * (0.9315 * 55 + 0.01))), 1e-14);
    const double p = std::sqrt(c.px * c.px + c.py * c.py + c.pz * c.pz);
    const double ux = p > 0 ? c.px / p : 0.6, uz = p > 0 ? c.pz / p : 0.8;
    EXPECT_NEAR(fheavy.cxheav(ip), ux, 1e-15);
    EXPECT_NEAR(fheavy.czheav(ip), uz, 1e-15);
    EXPECT_EQ(fheavy.wheavy(ip), 0.625);
    EXPECT_EQ(resnuc.ibres, 0);
    EXPECT_EQ(resnuc.ekres, 0.0);
    EXPECT_EQ(genstk.tvrecl, 0.0);
    EXPECT_EQ(resnuc.amnres, 0.9315 * 55); // kept
  }
  EXPECT_EQ(fheavy.kheavy(24), 30);
}

// Nothing changes for the transport and neutron loops, without ion transport, or for a slow
// residual; with 24 ion types or 100 fragments a message and nothing stored.
TEST_F(InteractionDriver, ResidualStaysWhereNoIonCanBeMade) {
  struct Case {
    int icall;
    bool liontr;
    double ek; // GeV for A = 56
    int types, npheav;
    const char* message;
  };
  const double slow = 56 * 0.0025; // exactly 0.025 ethrij(-6) per nucleon
  const Case cases[] = {{1, true, 1.0, 0, 0, nullptr},
                        {2, true, 1.0, 0, 0, nullptr},
                        {4, true, 1.0, 0, 0, nullptr},
                        {0, false, 1.0, 0, 0, nullptr},
                        {0, true, slow, 0, 0, nullptr},
                        {0, true, 1.0, 24, 24, " *** Stckrs: too many heavy ions types ***"},
                        {0, true, 1.0, 0, 100, " *** Stckrs: too many heavy secondaries ***"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icall);
    fheavy = Fheavy{};
    ion_types(c.types);
    fheavy.npheav = c.npheav;
    thrscm.liontr = c.liontr;
    residual(56, 26, 0.1, 0, 0, c.ek);
    stckrs(c.icall, 1.0);
    EXPECT_EQ(fheavy.npheav, c.npheav);
    EXPECT_EQ(resnuc.ibres, 56);
    EXPECT_EQ(resnuc.ekres, c.ek);
    if (c.message != nullptr) {
      rt::close_all_units();
      EXPECT_NE(slurp("fort.15").find(c.message), std::string::npos);
    }
  }
}

// Ion types with a gap stop the run naming the routine.
TEST_F(InteractionDriver, IonTypesWithAGapStopTheRun) {
  fheavy.npheav = 1;
  fheavy.kheavy(1) = 8;
  residual(56, 26, 0.1, 0, 0, 1.0);
  int status = 0;
  testing::internal::CaptureStdout();
  try {
    stckrs(0, 1.0);
  } catch (const rt::Stop& s) { status = s.status; }
  testing::internal::GetCapturedStdout();
  EXPECT_NE(status, 0);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find("STCKRS"), std::string::npos);
}

// Without the pre-equilibrium cascade a stopped muon only decays, at the free rate; with it the
// capturing isotope follows the abundances and the rates are the bound decay and the capture.
TEST_F(InteractionDriver, StoppedMuonRates) {
  constexpr int iron = 11, carbon12 = 12, natural = 13;
  qvzmat.ztar(iron) = 26;
  qvzmat.mssnum(iron) = 0;
  qvzmat.ztar(carbon12) = 6;
  qvzmat.mssnum(carbon12) = 12;
  qvzmat.msindx(carbon12) = 41;
  nucflg.lpreeq = false;
  int ia = -7, iz = -7;
  double rdec = 0, rcap = -1;
  mumrat(iron, ia, iz, rdec, rcap);
  EXPECT_EQ(rcap, 0.0);
  EXPECT_DOUBLE_EQ(rdec, 1 / paprop.tmnlf(11));
  EXPECT_EQ(ia, -7);
  nucflg.lpreeq = true;
  mumrat(carbon12, ia, iz, rdec, rcap);
  EXPECT_EQ(ia, 12);
  EXPECT_EQ(iz, 6);
  EXPECT_EQ(ncsfta.icriso(2), 41);
  EXPECT_DOUBLE_EQ(rdec, cmabrs.hufffc(6) / paprop.tmnlf(11));
  EXPECT_DOUBLE_EQ(rcap, gprmkf(6, 12));
  // A natural element of three isotopes whose abundances sum to slightly less than 1.
  qvzmat.ztar(natural) = 26;
  isotop.isondx(1, 26) = 80;
  isotop.isondx(2, 26) = 82;
  const int a[3] = {54, 56, 57};
  const double w[3] = {0.1, 0.6, 0.2999};
  int count[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    isotop.isomnm(80 + k) = a[k];
    isotop.abuiso(80 + k) = w[k];
  }
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    mumrat(natural, ia, iz, rdec, rcap);
    for (int k = 0; k < 3; ++k) count[k] += ia == a[k];
    ASSERT_EQ(ncsfta.icriso(2), isotop.isondx(1, 26) + (ia == 54 ? 0 : ia == 56 ? 1 : 2));
  }
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(count[k] / double(n), k == 2 ? 0.3 : w[k], 0.012);
}

// The bound-decay factor: 1 for hydrogen, 1 - 2.5 (alpha Z)^2 down to its floor of 0.5.
TEST_F(InteractionDriver, BoundMuonDecayFactor) {
  EXPECT_EQ(cmabrs.hufffc(1), 1.0);
  const double a = 1 / 137.035999084;
  for (int z : {2, 6, 26, 50}) EXPECT_NEAR(cmabrs.hufffc(z), 1 - 2.5 * (a * z) * (a * z), 1e-15);
  EXPECT_EQ(cmabrs.hufffc(82), 0.5);
  EXPECT_EQ(cmabrs.hufffc(100), 0.5);
  for (int z = 2; z <= 100; ++z) EXPECT_LE(cmabrs.hufffc(z), cmabrs.hufffc(z - 1));
}

// A neutrino goes to the nucleus-interaction dispatcher with its code and the process options
// packed into one request; anything else stops the run.
TEST_F(InteractionDriver, NeutrinoHandOver) {
  // The coded request (particle code x 10000 + the beam's channel word) reaches the neutrino
  // initial state with the material's absolute index; a material without a nucleus stops there.
  test::Saved<Qvzmat> q{qvzmat};
  test::Saved<Ndnicm> d{ndnicm};
  test::Saved<NusctiState> ns{nuscti_state};
  nuscti_state = {};
  qvzmat.ztar(11) = 0;
  qvzmat.mssnum(11) = 0;
  qvzmat.icomp(11) = 0;
  beamcm.nucdbm = 1111;
  genstk.np0 = genstk.np = 0;
  const test::Outcome handed =
      test::run([] { nutrev(6, 3.5, 3.5, 0.6, 0.0, 0.8, -2.0, 0.0, 0.0, 0.25, -11); });
  EXPECT_TRUE(handed.stopped);
  EXPECT_EQ(ndnicm.nuclid, 1111);
  EXPECT_EQ(nuscti_state.ijpapr, 6);
  EXPECT_EQ(nuscti_state.mmat, 11);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find("reason TARGET ELEMENT OUTSIDE Z = 1..100"), std::string::npos);
  int status = 0;
  testing::internal::CaptureStdout();
  try {
    nutrev(13, 3.5, 3.5, 0, 0, 1, -2.0, 0.0, 0.0, 1.0, 11);
  } catch (const rt::Stop& s) { status = s.status; }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("STOP:NUTREV-NOT-A-NEUTRINO"), std::string::npos) << out;
}

} // namespace
} // namespace voran
