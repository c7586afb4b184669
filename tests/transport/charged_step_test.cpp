// Stepping of charged hadrons in a material: the re-evaluation of the cross sections after the
// energy has fallen below 0.775 of the last evaluation, the rejection at the event point when
// the exact cross section is below the sampling one, a step ending on a boundary, and a
// particle stopping inside its step.
//
// The physics services: the stopping-power and cross-section tables of iron built as at START,
// the minimal services elsewhere (steps limited by the energy loss only, no scattering). Expected
// values are taken from those services, never copied from the stepping code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dedx/dedx.hpp"
#include "dedx/dpdx.hpp"
#include "dedx/range_tables.hpp"
#include "geometry/tracking_support.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "optical/optical_transport.hpp"
#include "particles/particles.hpp"
#include "records/alldlt.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/brprhv.hpp"
#include "records/cmelds.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmtime.hpp"
#include "records/cmwydl.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/flgsco.hpp"
#include "records/fluoxr.hpp"
#include "records/genthr.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/mttbjk.hpp"
#include "records/mulbou.hpp"
#include "records/mulhd.hpp"
#include "records/opphcm.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/rrcoun.hpp"
#include "records/sgtbcm.hpp"
#include "records/stepsz.hpp"
#include "records/stnhcm.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "records/usplc.hpp"
#include "runtime/io.hpp"
#include "support/mott_spin.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"
#include "support/xsec_tables.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"
#include "transport/transport_setup.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kIron = 11; // predefined material IRON
constexpr int kProton = 1;
constexpr int kPiPlus = 13;
constexpr long kStepBase = 30000000;  // pool double words of the region maximum steps
constexpr long kTableBase = 31000000; // pool double words of the stopping-power tables

// Every record the charged stepping reads or writes, kept and restored, with the particle
// properties and switches the tests rely on.
class ChargedRecords {
public:
  ChargedRecords() {
    kst = KaskadState{};
    mulbou = Mulbou{};
    trackr = Trackr{};
    ltclcm = Ltclcm{};
    cmmdnr = Cmmdnr{};
    sumcou = Sumcou{};
    thrscm = Thrscm{};
    usplc = Usplc{};
    mulhd = Mulhd{};
    cmtime = Cmtime{};
    rrcoun = Rrcoun{};
    prvsdc = Prvsdc{};
    brprhv = Brprhv{};
    cmelds = Cmelds{};
    flgsco = Flgsco{};
    mgddcm = Mgddcm{};
    alldlt = Alldlt{};
    genthr = Genthr{};
    rdcycm = Rdcycm{}; // not a decay product: the first column of region materials
    opphcm.lopphp.fill(false);
    dpdxcm.ldelta.fill(false);
    stepsz.isxbgn = static_cast<int>(kStepBase);
    // Particle properties from the hadron table, thresholds, and the stopping-power tables of
    // iron filling region 3.
    derive_particle_properties();
    thrini();
    tables();
    test::build_xsec_tables();
    // Proton and positive pion as the hadron table gives them.
    paprop.am(kProton) = 0.93827231;
    paprop.ichrge(kProton) = 1;
    paprop.lhadro(kProton) = true;
    paprop.tmnlf(kProton) = 1e18;
    paprop.am(kPiPlus) = 0.13956995;
    paprop.ichrge(kPiPlus) = 1;
    paprop.lhadro(kPiPlus) = true;
    paprop.tmnlf(kPiPlus) = 2.6030e-8;
    for (int k : {kProton, kPiPlus}) {
      paprop.biasdc(k) = 0;
      paprop.lbsdcy(k) = false;
    }
    cmtime.tcutof = 1e30;
    trackr.iprodc = 1;
  }
  ~ChargedRecords() {
    for (int r = 1; r <= 10; ++r) blnkcm.dset(kStepBase + r, 0);
  }

  static void tables() {
    range_tables_reset();
    qvzmat.nregs = 3;
    qvzmat.medqvz(1, 1) = 1;
    qvzmat.medqvz(2, 1) = 2;
    qvzmat.medqvz(3, 1) = kIron;
    for (int m = 1; m <= qvzmat.nmat; ++m) {
      dpdxcm.avionp(m) = dpdxcm.aviont(m) = dpdxcm.ccster(m) = dpdxcm.d0dpdx(m) = 0;
      dpdxcm.kdpdxt(1, m) = 0;
      dpdxcm.rhorfl(m) = 1;
      dpdxcm.gaspfl(m) = 0;
      for (int ip = -2; ip <= dimpar::nallwp; ++ip) dpdxcm.dedxmp(ip, m) = 0;
    }
    const long kblnkl = addrcm.kblnkl;
    addrcm.kblnkl = 2 * kTableBase;
    test::fill_pure_spin_mott();
    dpdx();
    addrcm.kblnkl = kblnkl; // the tables lie apart from the pool areas of the other fixtures
  }

  // The particle in hand: code ij with kinetic energy ekin at (0, 0, z) going along +z in
  // region mreg filled with iron at its nominal density, far from any boundary.
  static void particle(int ij, double ekin, int mreg, double z = 0) {
    KaskadState& s = kst;
    s.ij = s.ijdc = ij;
    s.ttmnlf = paprop.tmnlf(ij);
    s.ekin = ekin;
    s.pla = std::sqrt(ekin * (ekin + 2 * paprop.am(ij)));
    s.txx = s.tyy = 0;
    s.tzz = 1;
    s.xx = s.yy = 0;
    s.zz = z;
    s.wee = 1;
    s.mreg = s.newreg = mreg;
    s.mmat = s.miat = kIron;
    s.llo = 1;
    s.sfrhio = s.sfrhot = 1;
    s.izproj = paprop.ichrge(ij);
    s.amuprj = 1;
    s.rhalf = 1;
    s.lrhalf = false;
    trackr.zfftrk = trackr.zfrttk = paprop.ichrge(ij);
    trackr.cxtrpl = -2;
    thrscm.ethrij(ij) = 1e-3;
    thrscm.pthrij(ij) = std::sqrt(1e-3 * (1e-3 + 2 * paprop.am(ij)));
    cmmdnr.ddnear = 1e10;
  }
  // Maximum step of region r.
  static void max_step(int r, double step) { blnkcm.dset(kStepBase + r, step); }

  // Energy loss rate of the particle in iron at its current momentum (GeV/cm, positive), its
  // residual range (cm), and the exact total cross section at its current energy.
  static double stopping() {
    double a = 0, b = 0, c = 0;
    const double beta = kst.pla / (kst.ekin + paprop.am(kst.ij));
    return -beta * dedx(kst.ij, kst.pla, kIron, false, false, false, a, b, c);
  }
  static double range() { return rangex(kIron, paprop.am(kst.ij), kst.pla); }
  static double exact_total(bool large0) {
    const KaskadState& s = kst;
    return sgttot(s.ij, s.pla, s.ekin, std::log(s.ekin), s.mmat, s.sfrhio, s.sfrhot, large0, false);
  }

private:
  test::Saved<KaskadState> kst_{kst};
  test::Saved<Mulbou> mulbou_{mulbou};
  test::Saved<Sgtbcm> sgtbcm_{sgtbcm};
  test::Saved<Trackr> trackr_{trackr};
  test::Saved<Ltclcm> ltclcm_{ltclcm};
  test::Saved<Cmmdnr> cmmdnr_{cmmdnr};
  test::Saved<Sumcou> sumcou_{sumcou};
  test::Saved<Thrscm> thrscm_{thrscm};
  test::Saved<Usplc> usplc_{usplc};
  test::Saved<Mulhd> mulhd_{mulhd};
  test::Saved<Cmtime> cmtime_{cmtime};
  test::Saved<Rrcoun> rrcoun_{rrcoun};
  test::Saved<Prvsdc> prvsdc_{prvsdc};
  test::Saved<Brprhv> brprhv_{brprhv};
  test::Saved<Cmelds> cmelds_{cmelds};
  test::Saved<Flgsco> flgsco_{flgsco};
  test::Saved<Mgddcm> mgddcm_{mgddcm};
  test::Saved<Alldlt> alldlt_{alldlt};
  test::Saved<Genthr> genthr_{genthr};
  test::Saved<Rdcycm> rdcycm_{rdcycm};
  test::Saved<Opphcm> opphcm_{opphcm};
  test::Saved<Dpdxcm> dpdxcm_{dpdxcm};
  test::Saved<Stepsz> stepsz_{stepsz};
  test::Saved<Paprop> paprop_{paprop};
  test::Saved<Qvzmat> qvzmat_{qvzmat};
  test::Saved<Qvzcmp> qvzcmp_{qvzcmp};
  test::Saved<Part> part_{part};
  test::Saved<Addrcm> addrcm_{addrcm};
  test::Saved<Beamcm> beamcm_{beamcm};
  test::Saved<Enlssf> enlssf_{enlssf};
  test::Saved<Fluoxr> fluoxr_{fluoxr};
  test::Saved<Mttbjk> mttbjk_{mttbjk};
  test::Saved<Stnhcm> stnhcm_{stnhcm};
};

class ChargedStep : public test::TempDirTest {
protected:
  std::unique_ptr<ChargedRecords> rec_;
  void SetUp() override {
    TempDirTest::SetUp();
    rec_ = std::make_unique<ChargedRecords>();
  }
  void TearDown() override {
    rec_.reset();
    TempDirTest::TearDown();
  }
  std::string error_unit() {
    rt::flush_unit(15);
    return slurp("fort.15");
  }
};

// A pion slowing down over many steps keeps the cross sections of its start energy until its
// kinetic energy has fallen below 0.775 of it; then they are evaluated once at the new energy
// (the decay part of the pion grows as its momentum falls, so the new total differs), and the
// energy lost in all steps is what the ionisation tally holds.
TEST_F(ChargedStep, CrossSectionsAreEvaluatedAgainOnceBelowSeventySevenPercent) {
  const double e_start = 1.0;
  ChargedRecords::particle(kPiPlus, e_start, 3);
  ChargedRecords::max_step(3, 2.0); // 1.6 to 4.7 % of the energy per step
  const double sig_start = ChargedRecords::exact_total(true);
  ASSERT_EQ(kaskad_charged_setup(), Kstep::charged_step);
  EXPECT_DOUBLE_EQ(kst.sigmct, sig_start);
  EXPECT_EQ(kst.ekin0, e_start);
  kst.amfprs = 1e30; // no event on the way

  int evaluations = 0, steps = 0;
  double path = 0;
  while (kst.ekin >= 0.7 * e_start) {
    ASSERT_LT(++steps, 200);
    const double ekin0 = kst.ekin0;
    const double sig_before = kst.sigmct;
    const double z0 = kst.zz;
    ASSERT_EQ(kaskad_charged_step(), Kstep::charged_step);
    path += kst.zz - z0;
    if (kst.ekin0 != ekin0) {
      ++evaluations;
      // Only once below 0.775 of the energy of the last evaluation, and then at the new one.
      EXPECT_LE(kst.ekin, 0.775 * ekin0);
      EXPECT_EQ(kst.ekin0, kst.ekin);
      EXPECT_EQ(kst.pla0, kst.pla);
      EXPECT_DOUBLE_EQ(kst.sigmct, ChargedRecords::exact_total(true));
      EXPECT_GT(kst.sigmct, sig_start);
    } else {
      EXPECT_GT(kst.ekin, 0.775 * ekin0) << "step " << steps;
      EXPECT_EQ(kst.sigmct, sig_before);
    }
  }
  EXPECT_EQ(evaluations, 1);
  EXPECT_GE(steps, 7);
  EXPECT_NEAR(sumcou.edpsco(1, 1), e_start - kst.ekin, 1e-12);
  // The energy lost over the path lies between the losses at the final and the initial rate
  // (dE/dx = beta dp/dx changes little and monotonically over this energy range).
  const double s_end = ChargedRecords::stopping();
  const double lost = e_start - kst.ekin;
  EXPECT_NEAR(lost / path, s_end, 0.03 * s_end);
  EXPECT_NEAR(trackr.cmtrck, path, 1e-9);
}

// At the event point the exact cross section decides: with the sampling total k times the
// exact one, a fraction 1 - 1/k of the event points is rejected and new mean free paths are
// sampled; the accepted events split into inelastic and elastic as their cross sections. Below
// the inelastic threshold the inelastic part drops out of the partial sum, so the points it
// would have taken are rejected too and only elastic events remain.
TEST_F(ChargedStep, EventPointsAreRejectedInProportionToTheCrossSectionDrop) {
  struct Case {
    double factor; // sampling total over the exact one
    double ethrin; // inelastic threshold (GeV per nucleon)
  };
  const Case cases[] = {{1.0, 0.0}, {2.0, 0.0}, {4.0, 0.0}, {1.0, 2.0}, {2.0, 2.0}};
  constexpr int kTrials = 4000;
  const double in = sgtinl(kProton, 1.0, 0.0, kIron, false);
  const double el = sgtels(kProton, 1.0, 0.0, kIron, false);
  ASSERT_GT(in, 0);
  ASSERT_GT(el, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE("factor " + std::to_string(c.factor) + " ethrin " + std::to_string(c.ethrin));
    int rejected = 0, inelastic = 0, elastic = 0;
    for (int t = 0; t < kTrials; ++t) {
      ChargedRecords::particle(kProton, 1.0, 3);
      ChargedRecords::max_step(3, 10.0);
      thrscm.ethrin = c.ethrin;
      const double exact = ChargedRecords::exact_total(false);
      // The total is a table of its own, in single precision.
      ASSERT_NEAR(exact, in + el, 1e-6 * exact);
      kst.sigmct = c.factor * exact;
      kst.elke = std::log(kst.ekin);
      kst.amfprs = 1e-20; // the event point lies within the first step
      kst.rcmres = 0.01;
      kst.rcmeps = 5e-17;
      kst.ekin0 = kst.ekin;
      kst.pla0 = kst.pla;
      const Kstep next = kaskad_charged_step();
      if (next == Kstep::charged_step) {
        ++rejected;
        ASSERT_GT(kst.amfprs, 0);
        ASSERT_EQ(kst.ekin0, kst.ekin);
        ASSERT_LE(kst.rcmres, 15.0);
      } else if (next == Kstep::inelastic) {
        ++inelastic;
        ASSERT_FALSE(kst.leldsc);
      } else {
        ASSERT_EQ(next, Kstep::elastic);
        ++elastic;
      }
    }
    const bool no_inelastic = 1.0 < c.ethrin;
    const double kept = (no_inelastic ? el : in + el) / (in + el);
    const double p = 1.0 - kept / c.factor;
    const double sigma = std::sqrt(std::max(p * (1 - p), 1e-4) / kTrials);
    EXPECT_NEAR(double(rejected) / kTrials, p, 5 * sigma);
    const double q = no_inelastic ? 0.0 : in / (in + el);
    const int accepted = inelastic + elastic;
    ASSERT_GT(accepted, 0);
    EXPECT_NEAR(double(inelastic) / accepted, q,
                5 * std::sqrt(std::max(q * (1 - q), 1e-4) / accepted));
  }
}

// A particle whose energy loss exceeds its kinetic energy stops inside the step: it is pulled
// back to where its energy ran out (its residual range), the error unit reports the shortened
// step, and the particle goes to the below-threshold treatment with all its energy in the
// ionisation tally. The step limit from the energy loss is lifted (fraction 1e30) so that the
// step budget decides.
TEST_F(ChargedStep, ParticleStopsInsideTheStep) {
  struct Case {
    double budget; // step budget in units of the residual range
    bool stops;    // the particle falls below 0.9 times its momentum threshold
    bool below_90; // the step is cut below 90 % of the requested one
  };
  const double ekin = 0.01;
  // With estepf at 1e30 the energy loss integrates the whole step by one trapezoid.
  const Case cases[] = {{1000.0, true, true}, {0.5, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("budget " + std::to_string(c.budget));
    rec_.reset();
    rec_ = std::make_unique<ChargedRecords>();
    rt::close_all_units();
    std::remove("fort.15");
    ChargedRecords::particle(kProton, ekin, 3);
    ChargedRecords::max_step(3, 1000.0);
    mulhd.estepf(kIron) = 1e30;
    const double range = ChargedRecords::range();
    const double budget = c.budget * range;
    kst.sigmct = 0;
    kst.amfprs = 1e30;
    kst.rcmres = budget;
    kst.rcmeps = 5e-15 * budget;
    kst.ekin0 = kst.ekin;
    kst.pla0 = kst.pla;
    const Kstep next = kaskad_charged_step();
    const std::string err = error_unit();
    if (c.stops) {
      // The step ends where the momentum reaches 0.9 times the threshold, by the trapezoid of
      // the rates at the start and just below that momentum; the kinetic energy left goes to
      // the below-threshold treatment.
      const double am = paprop.am(kProton), pend = 0.9 * thrscm.pthrij(kProton);
      EXPECT_EQ(next, Kstep::below_threshold);
      EXPECT_LT(kst.zz, range);
      EXPECT_GT(kst.zz, 0.5 * range);
      EXPECT_EQ(trackr.ztrack(trackr.ntrack), kst.zz);
      EXPECT_NEAR(kst.tustep, kst.zz, 1e-12);
      EXPECT_NEAR(kst.ekin, std::hypot(pend, am) - am, 1e-12);
      EXPECT_NEAR(sumcou.edpsco(1, 1), ekin - kst.ekin, 1e-15);
      EXPECT_THAT(err, HasSubstr(" Kaskad: Tustep < Tvstep !!"));
    } else {
      EXPECT_EQ(next, Kstep::charged_step);
      EXPECT_NEAR(kst.zz, budget, 1e-12);
      // What is left of the range after the step: the range minus the step (within the
      // accuracy of one trapezoid over half the range).
      EXPECT_NEAR(ChargedRecords::range(), range - budget, 0.1 * range);
      EXPECT_NEAR(sumcou.edpsco(1, 1), ekin - kst.ekin, 1e-15);
      EXPECT_THAT(err, Not(HasSubstr("Tustep")));
    }
    if (c.below_90)
      EXPECT_THAT(err, HasSubstr(" Kaskad: Tustep < .9 Tvstep !!"));
    else
      EXPECT_THAT(err, Not(HasSubstr(".9 Tvstep")));
  }
}

// A particle without momentum is not stepped (the logarithm and the decay length would divide
// by zero): it goes to the below-threshold treatment.
TEST_F(ChargedStep, ZeroMomentumIsNotStepped) {
  ChargedRecords::particle(kProton, 0.5, 3);
  ChargedRecords::max_step(3, 1.0);
  kst.ekin = 0;
  kst.pla = 0;
  EXPECT_EQ(kaskad_charged_setup(), Kstep::below_threshold);
}

// Steps through the nested geometry: the core is a sphere of radius 5 cm inside a shell.
class ChargedStepGeometry : public test::TrackingTest {
protected:
  std::unique_ptr<ChargedRecords> rec_;
  void SetUp() override {
    TrackingTest::SetUp();
    rec_ = std::make_unique<ChargedRecords>();
    const int n = read(test::kNested);
    ASSERT_GT(n, 0);
    for (int r = 1; r <= n; ++r)
      qvzmat.medqvz(r, 1) = rgnm_view().get(r).trimmed() == "BLKHOLE" ? 1 : kIron;
    trackr.iprodc = 1;
  }
  void TearDown() override {
    rec_.reset();
    TrackingTest::TearDown();
  }
};

// A step that ends on a boundary hands the particle to the boundary crossing with the region
// beyond in newreg and the step-reduction factor 0.01, so that the stepping in the next region
// starts with the reduced-step flag; a step ending inside leaves both unchanged.
TEST_F(ChargedStepGeometry, StepEndingOnABoundaryReducesTheNextStep) {
  struct Case {
    double budget;
    bool boundary;
    double zend;
  };
  const Case cases[] = {{20.0, true, 5.0}, {3.0, false, 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("budget " + std::to_string(c.budget));
    const int core = locate(0, 0, 0, 0, 0, 1);
    ASSERT_EQ(core, region("CORE"));
    ChargedRecords::particle(kProton, 1.0, core);
    ChargedRecords::max_step(core, 1000.0);
    cmmdnr.ddnear = 0; // the distance to the boundary is not known
    kst.sigmct = 0;
    kst.amfprs = 1e30;
    kst.rcmres = c.budget;
    kst.rcmeps = 5e-15 * c.budget;
    kst.ekin0 = kst.ekin;
    kst.pla0 = kst.pla;
    const double s_start = ChargedRecords::stopping();
    const Kstep next = kaskad_charged_step();
    EXPECT_NEAR(kst.zz, c.zend, 1e-9);
    // Over a few centimetres the loss rate of a 1 GeV proton changes by a fraction of a percent.
    EXPECT_NEAR(1.0 - kst.ekin, s_start * c.zend, 0.01 * s_start * c.zend);
    if (c.boundary) {
      EXPECT_EQ(next, Kstep::boundary);
      EXPECT_EQ(kst.mreg, core);
      EXPECT_EQ(kst.newreg, region("SHELL"));
      EXPECT_EQ(kst.rhalf, 0.01);
      EXPECT_TRUE(kst.lrhalf);
    } else {
      EXPECT_EQ(next, Kstep::charged_step);
      EXPECT_EQ(kst.newreg, core);
      EXPECT_EQ(kst.rhalf, 1.0);
      EXPECT_FALSE(kst.lrhalf);
    }
    // The stepping set up in the region the particle is in next.
    kst.mreg = kst.newreg;
    ChargedRecords::max_step(kst.mreg, 1000.0);
    ASSERT_EQ(kaskad_charged_setup(), Kstep::charged_step);
    EXPECT_EQ(kst.lrhalf, c.boundary);
  }
}

// Cherenkov photons that overfill the optical stack are transported in the middle of the step;
// they used the geometry tracer, so the step that follows starts a new ray instead of going on
// along the old one. Without photons the particle stays on the ray at the body it stopped at.
TEST_F(ChargedStepGeometry, PhotonsTransportedMidStepRestartTheRay) {
  test::Saved<Opphst> keep_stack(opphst);
  test::Saved<Kasoph> keep_photon(kasoph_state);
  Opphcm& o = opphcm;
  o.lwvopp(kIron) = o.lwvops = true;
  o.opphpr(1, kIron) = 1.5;
  o.opphpr(2, kIron) = 10.0; // the photons die within a millimetre
  for (int k = 3; k <= 12; ++k) o.opphpr(k, kIron) = 0;
  o.wvmnop(kIron) = 2.5e-5;
  o.wvcnop(kIron) = 5.89e-5;
  o.wvmxop(kIron) = 6e-5;
  o.ommnop(kIron) = 3139419278848088.5;
  o.omcnop(kIron) = 3198050199166134.5;
  o.ommxop(kIron) = 7534606269235412.0;
  o.emncer(kIron) = 2.0664040668644147e-9;
  o.emxcer(kIron) = 4.9593697604745835e-9;
  o.rmxcer(kIron) = -1;
  o.wvmnsn = 2.5e-6;
  o.wvcnsn = 5.89e-5;
  o.wvmxsn = 6e-4;
  o.opsnpr(1) = o.opsnmx = 1;
  o.nxopbx = o.nxoppb = 0;
  o.lopprp(kIron) = o.lcrnkv(kIron) = o.lscntl(kIron) = false;
  for (const bool light : {false, true}) {
    SCOPED_TRACE(light ? "with photons" : "without photons");
    o.lopprp(kIron) = o.lcrnkv(kIron) = o.lopphp(kIron) = light;
    opphst.lstopp = 0;
    sumcou.woptph = 0;
    const long runs = kasoph_state.nruns;
    const int core = locate(0, 0, 0, 0, 0, 1);
    ChargedRecords::particle(kProton, 1.0, core); // beta n = 1.31 in the glassy iron
    ChargedRecords::max_step(core, 1000.0);
    cmmdnr.ddnear = 0;
    kst.sigmct = 0;
    kst.amfprs = 1e30;
    kst.rcmres = 20.0;
    kst.rcmeps = 5e-15 * 20.0;
    kst.ekin0 = kst.ekin;
    kst.pla0 = kst.pla;
    EXPECT_EQ(kaskad_charged_step(), Kstep::boundary);
    EXPECT_NEAR(kst.zz, 5.0, 1e-9);
    EXPECT_EQ(kst.newreg, region("SHELL"));
    if (light) {
      EXPECT_GT(kasoph_state.nruns, runs); // about 2200 photons: the stack overflowed
      EXPECT_GT(sumcou.woptph, 2000.0);
      EXPECT_EQ(kst.nsurf, 0);
    } else {
      EXPECT_EQ(kasoph_state.nruns, runs);
      EXPECT_NE(kst.nsurf, 0);
    }
  }
}

// A particle that a step has left on a boundary (it was kept in its region there) and that
// steps on outwards gets a geometric step of zero length: it is moved, unmoved and silently,
// into the region beyond and its next event is set up there. Beyond the world's edge, which
// the geometry reports as region -1, that region is the black hole, whose set-up then
// deposits the particle; it must not be deposited in the region it is leaving. The step limit
// from the energy loss is lifted so that the first step reaches the boundary.
TEST_F(ChargedStepGeometry, ZeroLengthStepMovesIntoTheRegionBeyond) {
  struct Case {
    const char* from; // region the particle is in
    double x, z0, zb; // start point and the boundary ahead along +z
    const char* into; // region it must be moved into
  };
  const Case cases[] = {
      {"AIR", 60.0, 90.0, 100.0, "BLKHOLE"},
      {"CORE", 0.0, 0.0, 5.0, "SHELL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    const int from = region(c.from);
    ChargedRecords::particle(kProton, 1.0, from, c.z0);
    kst.xx = c.x;
    ChargedRecords::max_step(from, 1000.0);
    mulhd.estepf(kIron) = 1e30;
    cmmdnr.ddnear = 0;
    kst.sigmct = 0;
    kst.amfprs = 1e30;
    kst.rcmres = 20.0;
    kst.rcmeps = 5e-15 * 20.0;
    kst.ekin0 = kst.ekin;
    kst.pla0 = kst.pla;
    ASSERT_EQ(kaskad_charged_step(), Kstep::boundary);
    ASSERT_NEAR(kst.zz, c.zb, 1e-9);
    kst.newreg = kst.mreg; // kept in its region on the boundary
    const double zb = kst.zz, ekin = kst.ekin;
    const double deposited = sumcou.edpsco(5, 1);
    const Kstep next = kaskad_charged_step();
    EXPECT_EQ(next, Kstep::event_setup);
    EXPECT_EQ(kst.ustep, 0.0);
    EXPECT_EQ(kst.mreg, region(c.into));
    EXPECT_EQ(kst.mmat, qvzmat.medqvz(region(c.into), 1));
    EXPECT_EQ(kst.xx, c.x);
    EXPECT_EQ(kst.zz, zb);
    EXPECT_EQ(kst.ekin, ekin);
    EXPECT_EQ(sumcou.edpsco(5, 1), deposited);         // nothing deposited yet
    EXPECT_THAT(output(15), Not(HasSubstr("Kaskad"))); // nothing reported
  }
}

} // namespace
} // namespace voran
