// The exciton pre-equilibrium stage: its entry conditions and stops, the internal transition,
// the formation time without a residual level, the angular distributions of later emissions and
// the conservation of every emission, alone and inside whole cascade events on lead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "cascade/exciton.hpp"
#include "cascade/exciton_state.hpp"
#include "hadronic/interaction_driver.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/isotope_stages_density.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/chnglb.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmcycl.hpp"
#include "records/cmpisg.hpp"
#include "records/cmshpr.hpp"
#include "records/cospre.hpp"
#include "records/currpt.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/higfis.hpp"
#include "records/incpot.hpp"
#include "records/isotop.hpp"
#include "records/lbrctr.hpp"
#include "records/ncdnvp.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgid.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/pnldcm.hpp"
#include "records/pntflg.hpp"
#include "records/potart.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/tmpnuc.hpp"
#include "runtime/stop.hpp"
#include "support/cascade_nuclei.hpp"
#include "support/chain_models.hpp"
#include "support/chi2.hpp"
#include "support/deexcitation_records.hpp"
#include "support/nuclear_data.hpp"
#include "support/resonance_tables.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr int kLead = 3;

class ExcitonStage : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::reset_deexcitation_records();
    // The hadron-nucleon cross sections read the derived particle properties.
    derive_particle_properties();
    test::load_resonance_tables();
    genthr = Genthr{};
    incini();
    fl64in(31415, 92, 0, 0);
    // Evaporation with its de-excitation photons, as a run with EVAPORAT and photons sets it.
    parevt.levprt = parevt.ldeexg = true;
    qvzmat.ztar(kLead) = 82;
    qvzmat.mssnum(kLead) = 208;
    qvzmat.msindx(kLead) = 1000 + kLead;
    qvzmat.rho(kLead) = 1;
    test::tabulate_cascade_nuclei({{208, 82, 1000 + kLead}});
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }

  // One event of a proton of kinetic energy t on lead through the interaction driver.
  static void event(double t) {
    genstk.np0 = genstk.np = 0;
    parevt.levfin = false;
    const double m = part.am(1);
    double p = std::sqrt((2 * m + t) * t);
    int mat = kLead;
    eventv(1, p, t, 0.0, 0.0, 1.0, 1.0, mat);
  }

  // A lead target with the cascade's tables in slot 2, as an event leaves it, and an excited
  // bismuth-209 residual at rest with excitation u that the stage is to work on.
  static void excited_residual(double u) {
    event(0.05);
    Resnuc& r = resnuc;
    r.ibtar = 208;
    r.ichtar = 82;
    r.ibres = 209;
    r.icres = 83;
    r.anow = 209;
    r.znow = 83;
    int izz0 = 0;
    r.amnres = 209 * 0.9312389069362119 + 0.001 * exmsaz(209, 83, true, izz0);
    r.ammres = amnama(r.amnres, 209, 83);
    r.eres = r.amnres + u;
    r.pxres = r.pyres = r.pzres = r.ptres = r.ptres2 = 0;
    r.igreyn = r.igreyp = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
    currpt.iptcur = 2;
    currpt.ibcur = 208;
    currpt.ichcur = 82;
    nucgeo.acoll(2) = 207;
    nucgeo.zcoll(2) = 81;
    parnuc.kpori = 1;
    parnuc.ekori = 0.05;
    parnuc.pxori = parnuc.pyori = 0;
    parnuc.pzori = std::sqrt((2 * part.am(1) + 0.05) * 0.05);
    parnuc.nnucts(2) = 0;
    nucgii.nhlexp(2) = 0;
    cospre.lemiss = false;
    cmblnc.umoini = r.eres;
    cmblnc.acmini = r.amnres;
    genstk.np0 = genstk.np = 0;
  }

  // Stops of the stage: standard output and the error unit.
  std::string stops(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    bool stopped = false;
    try {
      f();
    } catch (const rt::Stop&) { stopped = true; }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(stopped);
    rt::close_all_units();
    return out + slurp("fort.15");
  }

  test::SavedResonanceTables rt_;
  Saved<Resnuc> rn_{resnuc};
  Saved<Genstk> gs_{genstk};
  Saved<Fheavy> fh_{fheavy};
  Saved<Higfis> hf_{higfis};
  Saved<Nucdat> nd_{nucdat};
  Saved<Parevt> pe_{parevt};
  Saved<Evaflg> ef_{evaflg};
  Saved<Frbkcm> fb_{frbkcm};
  Saved<Nucflg> nf_{nucflg};
  Saved<Clsccm> cl_{clsccm};
  Saved<Cmblnc> cb_{cmblnc};
  Saved<Genthr> gt_{genthr};
  Saved<Ncsfta> nc_{ncsfta};
  Saved<Isotop> is_{isotop};
  Saved<Evaprd> ep_{evaprd};
  Saved<Evapix> ex_{evapix};
  Saved<Qvzmat> qm_{qvzmat};
  Saved<Addrcm> ad_{addrcm};
  Saved<Nucgeo> ng_{nucgeo};
  Saved<Nucgii> ni_{nucgii};
  Saved<Parnuc> pn_{parnuc};
  Saved<Currpt> cp_{currpt};
  Saved<Cospre> co_{cospre};
  Saved<Cmcycl> cc_{cmcycl};
  Saved<Nucge2> g2_{nucge2};
  Saved<Nucge3> g3_{nucge3};
  // The records of the target nucleus that the events rewrite (potential, density, levels,
  // tabulation), and the particle properties of the start-up, put back for the tests after.
  Saved<Incpot> x0_{incpot};
  Saved<Nucpot> x1_{nucpot};
  Saved<Nucsft> x2_{nucsft};
  Saved<Nuclev> x3_{nuclev};
  Saved<Pnldcm> x4_{pnldcm};
  Saved<Nucgid> x5_{nucgid};
  Saved<Ncdnvp> x6_{ncdnvp};
  Saved<Nucsfx> x7_{nucsfx};
  Saved<IsotopeTables> x8_{isotope_tables};
  Saved<WstoapState> x9_{wstoap_state};
  Saved<CoulombTable> x10_{coulomb_table};
  Saved<Lbrctr> x11_{lbrctr};
  Saved<Potart> x12_{potart};
  Saved<Nucpwi> x13_{nucpwi};
  Saved<Chnglb> x14_{chnglb};
  Saved<Pntflg> x15_{pntflg};
  Saved<Tmpnuc> x16_{tmpnuc};
  Saved<Cmpisg> x17_{cmpisg};
  Saved<Cmshpr> x18_{cmshpr};
  Saved<Nucold> x19_{nucold};
  Saved<Paprop> x20_{paprop};
};

// 0.05 GeV protons on lead through the whole cascade event: no negative excitation and no
// failed balance is reported, and nucleons well above the evaporation energies come out.
TEST_F(ExcitonStage, SlowProtonsOnLeadThroughTheInteractionDriver) {
  constexpr int kEvents = 1000;
  int fast_protons = 0, fast_neutrons = 0, exciton_nucleons = 0;
  for (int n = 0; n < kEvents; ++n) {
    event(0.05);
    for (int k = genstk.np0 + 1; k <= genstk.np; ++k) {
      if (genstk.kpart(k) == 1 && genstk.tki(k) > 0.025) ++fast_protons;
      if (genstk.kpart(k) == 8 && genstk.tki(k) > 0.025) ++fast_neutrons;
    }
    for (int k = 1; k <= resnuc.igreyn; ++k) exciton_nucleons += cmcycl.npcycl(k, 1) != 0;
    for (int k = 1; k <= resnuc.igreyp; ++k) exciton_nucleons += cmcycl.npcycl(k, 2) != 0;
  }
  rt::close_all_units();
  const std::string out = slurp("fort.11") + slurp("fort.15");
  EXPECT_EQ(out.find(" PREPRE: TVCMS"), std::string::npos);
  EXPECT_EQ(out.find(" Tesmur failure!!"), std::string::npos)
      << out.substr(out.find(" Tesmur failure!!") - 200, 1500);
  EXPECT_GT(fast_protons, kEvents / 50);
  EXPECT_GT(exciton_nucleons, kEvents / 10);
}

// 1 GeV protons on lead-208 through cascade, pre-equilibrium stage and evaporation: in every
// event the nucleons that leave (free, in light ions or in fission fragments) and the residual
// nucleus hold the 209 baryons and 83 charges of proton plus target, and the residual's mass
// number is that of the target plus one less the nucleons emitted.
TEST_F(ExcitonStage, GeVProtonsOnLeadLeaveTheTargetsNucleonsInResidueAndProducts) {
  // The chain models of the hadron-nucleon collisions, which a GeV cascade reaches, as the
  // model initialisation sets them up.
  const test::ChainModelRecords kept;
  test::load_chain_models();
  constexpr int kEvents = 200;
  int fissions = 0, residues = 0;
  for (int n = 0; n < kEvents; ++n) {
    event(1.0);
    int baryons = 0, charge = 0;
    for (int k = genstk.np0 + 1; k <= genstk.np; ++k) {
      const int kp = genstk.kpart(k);
      baryons += part.ibar(kp);
      charge += part.ich(kp);
    }
    for (int i = 1; i <= fheavy.npheav; ++i) {
      baryons += fheavy.ibheav(fheavy.kheavy(i));
      charge += fheavy.icheav(fheavy.kheavy(i));
    }
    const Resnuc& r = resnuc;
    if (r.lrnfss) ++fissions;
    if (r.ibres > 0) ++residues;
    ASSERT_EQ(r.ibres + baryons, 209) << "event " << n << ": residue A " << r.ibres;
    ASSERT_EQ(r.icres + charge, 83) << "event " << n << ": residue Z " << r.icres;
  }
  EXPECT_GT(residues, kEvents / 2);
  EXPECT_GT(fissions, 0);
}

// A residual too light or too proton-rich for the stage is left as it is.
TEST_F(ExcitonStage, ResidualOutsideItsDomainReturnsAtOnce) {
  excited_residual(0.04);
  struct Case {
    int a, z;
  };
  for (const Case c : {Case{3, 1}, Case{6, 1}, Case{6, 5}, Case{6, 6}, Case{3, 2}}) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.z));
    resnuc.ibres = c.a;
    resnuc.icres = c.z;
    const Resnuc before = resnuc;
    nucflg.lcascd = true;
    nucgii.inindx = 7;
    int nn = 1, np = 1, nh = 1, nc = 0, n0 = 0, p0 = 0, icycl = 1;
    prepre(1.0, nn, np, nh, nc, n0, p0, icycl);
    EXPECT_EQ(genstk.np, 0);
    EXPECT_EQ(resnuc.eres, before.eres);
    EXPECT_EQ(resnuc.ibres, c.a);
    EXPECT_EQ(nh, 1);
    EXPECT_EQ(icycl, 1);
    EXPECT_FALSE(nucflg.lcascd);
    EXPECT_EQ(nucgii.inindx, 1);
  }
}

// Every emission keeps the four-momentum of residual plus nucleons, and moves charge and
// baryon number by one nucleon.
TEST_F(ExcitonStage, EmissionsConserveFourMomentumChargeAndBaryonNumber) {
  int emitted = 0, knocked = 0;
  for (int n = 0; n < 2000; ++n) {
    // Slow-proton excitations, and the GeV excitations a captured fast projectile leaves.
    excited_residual(n % 4 == 3 ? 1.5 : 0.045);
    // A residual moving along x.
    Resnuc& r = resnuc;
    r.pxres = 0.3;
    r.ptres = 0.3;
    r.ptres2 = 0.09;
    r.eres = std::sqrt(r.eres * r.eres + 0.09);
    const double e0 = r.eres, px0 = r.pxres;
    int nn = 1, np = 1, nh = n % 2 + 1, nc = 0, n0 = 1, p0 = 1, icycl = 1;
    prepre(1.0, nn, np, nh, nc, n0, p0, icycl);
    double e = r.eres, px = r.pxres, py = r.pyres, pz = r.pzres;
    int charge = r.icres, baryons = r.ibres;
    for (int k = 1; k <= genstk.np; ++k) {
      const int kp = genstk.kpart(k);
      ASSERT_TRUE(kp == 1 || kp == 8);
      const double m = part.am(kp);
      e += genstk.tki(k) + m;
      px += genstk.plr(k) * genstk.cxr(k);
      py += genstk.plr(k) * genstk.cyr(k);
      pz += genstk.plr(k) * genstk.czr(k);
      charge += part.ich(kp);
      baryons += 1;
      ++emitted;
      knocked += nh == 1;
    }
    ASSERT_NEAR(e, e0, 1e-12 * e0) << n;
    ASSERT_NEAR(px, px0, 1e-12 * e0) << n;
    ASSERT_NEAR(py, 0.0, 1e-12 * e0) << n;
    ASSERT_NEAR(pz, 0.0, 1e-12 * e0) << n;
    ASSERT_EQ(charge, 83);
    ASSERT_EQ(baryons, 209);
    // The excitation left matches the residual.
    ASSERT_NEAR(genstk.tvcms, std::sqrt((r.eres - r.ptres) * (r.eres + r.ptres)) - r.amnres, 1e-9)
        << n;
  }
  EXPECT_GT(emitted, 500);
  EXPECT_GT(knocked, 0); // the knock-out of a single-hole configuration among them
}

// Without particle excitons the new pair is a proton pair with the proton fraction Z/A.
TEST_F(ExcitonStage, TransitionWithoutParticleExcitonsTakesAProtonPairWithProbabilityZoverA) {
  // One step only: the bound on the exciton number stops the stage after the transition.
  nucflg.aexcmx = 3;
  constexpr int kCalls = 20000;
  int protons = 0, calls = 0;
  for (int n = 0; n < kCalls; ++n) {
    excited_residual(0.04);
    const double zcoll = nucgeo.zcoll(2);
    int nn = 0, np = 0, nh = 1, nc = 0, n0 = 0, p0 = 0, icycl = 1;
    prepre(1.0, nn, np, nh, nc, n0, p0, icycl);
    ASSERT_EQ(nh, 2);
    ASSERT_EQ(genstk.np, 0);
    protons += nucgeo.zcoll(2) < zcoll;
    ++calls;
  }
  const double p = 83.0 / 209.0;
  EXPECT_NEAR(protons, p * calls, 5 * std::sqrt(calls * p * (1 - p)));
}

TEST_F(ExcitonStage, BadOptionsStop) {
  excited_residual(0.04);
  nucflg.itaucm = 0;
  std::string out = stops([] {
    for (int n = 0; n < 100; ++n) {
      excited_residual(0.04);
      int nn = 1, np = 1, nh = 1, nc = 0, n0 = 1, p0 = 1, icycl = 1;
      prepre(1.0, nn, np, nh, nc, n0, p0, icycl);
    }
  });
  EXPECT_NE(out.find("Abort called from PREPRE reason PREPRE-ITAUCM"), std::string::npos);
  // The angular-distribution axis of later emissions.
  rt::close_all_units();
  std::remove("fort.15");
  nucflg.itaucm = 5;
  nucflg.iadflg = 5;
  exciton::st.etacm = 0.01;
  exciton::st.eta = {0.01, 0, 0};
  exciton::st.gamcm = std::sqrt(1 + 1e-4);
  exciton::st.aefref = 0.03;
  exciton::st.nextot = 4;
  out = stops([] { exciton::legendre_direction(3, part.am(1), 0.2, 0.96); });
  EXPECT_NE(out.find("Abort called from PREPRE reason IADFLG"), std::string::npos);
  // The cut-off options that the stage does not serve.
  rt::close_all_units();
  std::remove("fort.15");
  nucflg.iadflg = 4;
  nucflg.iexctf = 1000007;
  out = stops([] {
    excited_residual(0.04);
    int nn = 1, np = 1, nh = 1, nc = 0, n0 = 1, p0 = 1, icycl = 1;
    prepre(1.0, nn, np, nh, nc, n0, p0, icycl);
  });
  EXPECT_NE(out.find("MEXCTF>0&&LEXCTF=<0"), std::string::npos);
}

// A lab direction that no energy in the residual frame can reach is drawn again up to the
// bound, then the stage stops.
TEST_F(ExcitonStage, UnreachableLabDirectionStopsAfterTheBound) {
  exciton::State& s = exciton::st;
  nucflg.iadflg = 2;
  s.etacm = 0.2;
  s.eta = {0.2, 0, 0};
  s.gamcm = std::sqrt(1.04);
  s.ori = {0, 0, 1};
  s.aefref = 0.03;
  s.nextot = 4;
  resnuc.ptres = 0;
  // A nucleon at rest in the moving residual: every lab direction off its velocity is out of
  // reach.
  const double m = part.am(1);
  const std::string out = stops([&] { exciton::legendre_direction(3, m, 0.0, m); });
  EXPECT_NE(out.find("Abort called from PREPRE reason EMISSION ANGLE NOT FOUND"), std::string::npos)
      << out;
}

// A knock-out pair whose partner would be left at or below the Fermi level is drawn again; the
// ninth pair is kept with an isotropic angle in the pair frame, as the partner's recoil shows.
TEST_F(ExcitonStage, NinthKnockOutPairIsIsotropicInThePairFrame) {
  exciton::State& s = exciton::st;
  const double m = part.am(1);
  parevt.lgdhpr = true;
  nucge2.pxproj = nucge2.pyproj = 0;
  nucge2.pzproj = 0.35;
  s.jemiss = 1;
  s.aefref = s.ekfcnn = 0.03;
  s.pefref = std::sqrt((2 * m + s.aefref) * s.aefref);
  s.epsmx(1) = 0.04;
  s.eps0 = s.eps = 0.03;
  s.qemiss(1) = 0;
  // The emitted nucleon asks for the whole energy of the pair: the forward angle, which leaves
  // the partner at most the struck nucleon's energy, inside the sea.
  s.rattcm = 1;
  s.eta = {};
  s.gamcm = 1;
  const double pcms = std::sqrt((2 * m + s.eps) * s.eps);
  // The partner's polar cosine in the pair frame about the pair's motion.
  auto partner_cosine = [&] {
    const Cospre& cp = cospre;
    const exciton::Vec pk{cp.c2nd(1) * s.pcmspt, cp.c2nd(2) * s.pcmspt, cp.c2nd(3) * s.pcmspt};
    double e = 0;
    exciton::Vec pf;
    exciton::to_frame(s.etam, s.gamccm, s.ecmspt, pk, e, pf);
    // Equal masses share the pair's energy evenly.
    EXPECT_NEAR(e, s.ummo / 2, 1e-12);
    const exciton::Vec& a = s.etam;
    const double an = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const double pn = std::sqrt(pf.x * pf.x + pf.y * pf.y + pf.z * pf.z);
    return (a.x * pf.x + a.y * pf.y + a.z * pf.z) / (an * pn);
  };
  constexpr int kBins = 20, kDraws = 100000;
  std::vector<double> counts(kBins, 0.0), weights(kBins, 1.0);
  for (int n = 0; n < kDraws; ++n) {
    const exciton::Vec c = exciton::knock_out(m, pcms);
    ASSERT_NEAR(c.x * c.x + c.y * c.y + c.z * c.z, 1.0, 1e-12);
    ASSERT_EQ(s.ic4250, 9);
    ASSERT_EQ(s.prbiso, 1.0);
    const double cth = partner_cosine();
    counts[std::clamp(static_cast<int>((cth + 1) / 2 * kBins), 0, kBins - 1)] += 1;
  }
  EXPECT_LT(test::chi2(counts, weights), 43.8);
  // Control: in a residual moving against the projectile the struck nucleons come head-on and
  // fast, the partner stays above the sea, and the first pair is kept with the forward angle
  // (the partner backwards in the pair frame).
  s.eta = {0, 0, 0.5};
  s.gamcm = std::sqrt(1.25);
  int first = 0;
  constexpr int kControl = 2000;
  for (int n = 0; n < kControl; ++n) {
    exciton::knock_out(m, pcms);
    ASSERT_GE(s.ic4250, 1);
    if (s.ic4250 < 9) { ASSERT_NEAR(partner_cosine(), -1.0, 1e-9) << n; }
    first += s.ic4250 == 1;
  }
  EXPECT_GT(first, kControl * 9 / 10);
}

// Without a lowest residual level the projectile-like time is that of 0.5 MeV.
TEST_F(ExcitonStage, FormationTimeWithoutResidualLevel) {
  exciton::State& s = exciton::st;
  for (int opt : {3, 4, 5}) {
    nucflg.itaucm = opt;
    s.jemiss = 1;
    s.iemiss = 2;
    s.kpnuc = 8;
    s.eexanw(1) = 0;
    nucge2.ekewll = 0.06;
    exciton::formation_first(2);
    EXPECT_EQ(s.tauprj, 197.327053);
    EXPECT_EQ(s.dettau, 5e-4);
    EXPECT_EQ(s.taupmx, s.tauprj);
  }
}

TEST_F(ExcitonStage, LegendreDistributionNarrowsWithTheHoles) {
  double a[3];
  exciton::legendre_coefficients(0, a);
  EXPECT_EQ(a[1], 1.5);
  EXPECT_EQ(a[2], 2.5);
  exciton::legendre_coefficients(1, a);
  EXPECT_DOUBLE_EQ(a[1], 1.0);
  EXPECT_DOUBLE_EQ(a[2], 0.625);
  exciton::legendre_coefficients(2, a);
  EXPECT_DOUBLE_EQ(a[1], 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(a[2], 1.0 / 6.0);
  EXPECT_NEAR(a[0] - a[1] + a[2], 0.0, 1e-15);
  // A residual at rest: the axis is the projectile's, cos theta follows a0 + a1 P1 + a2 P2.
  exciton::State& s = exciton::st;
  s.etacm = 0;
  s.eta = {};
  s.gamcm = 1;
  s.axcm = {0, 0, 1};
  s.aefref = 0.03;
  s.nextot = 4;
  resnuc.ptres = 0;
  for (int nhole : {1, 2, 4}) {
    SCOPED_TRACE(nhole);
    exciton::legendre_coefficients(nhole, a);
    constexpr int kBins = 20, kDraws = 100000;
    std::vector<double> counts(kBins, 0.0), weights(kBins, 0.0);
    for (int n = 0; n < kDraws; ++n) {
      const exciton::Vec c = exciton::legendre_direction(nhole, part.am(1), 0.2, 0.96);
      ASSERT_NEAR(c.x * c.x + c.y * c.y + c.z * c.z, 1.0, 1e-12);
      counts[std::min(kBins - 1, static_cast<int>((c.z + 1) / 2 * kBins))] += 1;
    }
    for (int b = 0; b < kBins; ++b) {
      // Integral of a0 + a1 x + a2 (3x^2 - 1)/2 over the bin.
      auto prim = [&](double x) {
        return a[0] * x + a[1] * x * x / 2 + a[2] * (x * x * x - x) / 2;
      };
      const double lo = -1 + 2.0 * b / kBins, hi = -1 + 2.0 * (b + 1) / kBins;
      weights[b] = prim(hi) - prim(lo);
    }
    EXPECT_LT(test::chi2(counts, weights), 43.8);
  }
}

} // namespace
} // namespace voran
