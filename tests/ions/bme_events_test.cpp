// Master-equation events through the event call and the nuclear-interaction dispatcher: the BME
// card's defaults, the unchanged initial state below the Coulomb barrier, the refusal of a
// hadron projectile, baryon number, charge, energy and momentum closed in every event of three
// systems, and the dispatcher's inverse kinematics (the lighter target nucleus as projectile in
// the generic ion slot, restored afterwards), its unchanged ions without thresholds and its
// random exchange of equal mass numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ions/bme.hpp"
#include "ions/precll.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/bme.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/dtevt.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/ncsfta.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/bme_records_kept.hpp"
#include "support/cascade_event_records.hpp"
#include "support/deexcitation_records.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double kU = 0.9312389069362119;

double nuclear_mass(int a, int z) {
  int izz = 0;
  return a * kU + 0.001 * exmsaz(a, z, true, izz);
}

// What the products of one interaction carry.
struct Totals {
  int a = 0, z = 0;
  double e = 0, px = 0, py = 0, pz = 0;
};

// Products after np0 and heavy fragments; a fragment's mass (with any excitation it keeps) is
// derived from its kinetic energy and momentum.
Totals products() {
  Totals t;
  const Genstk& g = genstk;
  for (int k = g.np0 + 1; k <= g.np; ++k) {
    const int h = part.iptokp(g.kpart(k));
    t.a += part.ibar(h);
    t.z += part.ich(h);
    t.e += g.tki(k) + part.am(h);
    t.px += g.plr(k) * g.cxr(k), t.py += g.plr(k) * g.cyr(k), t.pz += g.plr(k) * g.czr(k);
  }
  const Fheavy& f = fheavy;
  for (int k = 1; k <= f.npheav; ++k) {
    const int ty = f.kheavy(k);
    t.a += f.ibheav(ty);
    t.z += f.icheav(ty);
    const double tk = f.tkheav(k), p = f.pheavy(k);
    t.e += tk > 0 ? tk + (p * p - tk * tk) / (2 * tk) : f.amnhea(ty);
    t.px += p * f.cxheav(k), t.py += p * f.cyheav(k), t.pz += p * f.czheav(k);
  }
  return t;
}

class BmeEvents : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::reset_deexcitation_records();
    incini();
    fl64in(54217, 137, 0, 0);
    genthr = Genthr{};
    // The stage's particle table and options at their start values, whatever an earlier test
    // left there.
    prepar = Prepar{};
    const double what[6] = {};
    evbmei(what, "");
    outmer.lcfhap = false;
    ncsfta.icriso(2) = -1;
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  test::BmeRecordsKept kept_;
  // The event records the interactions fill (products, fragments, residual nucleus, balance)
  // and the options and nuclear data that the set-up puts in place.
  test::CascadeEventRecords events_;
  test::Saved<Clsccm> cl_{clsccm};
  // The generic heavy ion slot as the nucleus (a, z).
  static void heavy_ion(int a, int z) {
    Part& p = part;
    p.am(-2) = nuclear_mass(a, z);
    p.amdisc(-2) = p.am(-2);
    p.ibar(-2) = a;
    p.ich(-2) = z;
    p.iptype(-2) = z * 100000 + a * 100 + 29;
    prtopp(-2);
  }
  // The records of an interaction of code ij with kinetic energy per nucleon epn along
  // (tx, ty, tz) on the target (at, zt), as the hadron-nucleus driver fills them.
  static void prepare(int ij, double epn, int at, int zt, double tx = 0, double ty = 0,
                      double tz = 1) {
    const int h = part.iptokp(ij);
    const double m = part.am(h), t = epn * std::abs(part.ibar(h));
    Cmblnc& c = cmblnc;
    Resnuc& r = resnuc;
    r.ibtar = at;
    r.ichtar = zt;
    r.amntar = nuclear_mass(at, zt);
    r.ammtar = amnama(r.amntar, at, zt);
    c.ekprct = t;
    c.ptprct = std::sqrt(t * (t + 2 * m));
    c.pxprct = c.ptprct * tx, c.pyprct = c.ptprct * ty, c.pzprct = c.ptprct * tz;
    c.pttot = c.ptprct;
    c.pxttot = c.pxprct, c.pyttot = c.pyprct, c.pzttot = c.pzprct;
    c.ettot = t + m + r.amntar;
    c.umoini = std::sqrt((c.ettot - c.pttot) * (c.ettot + c.pttot));
    c.lresmp = false;
    genstk.np0 = genstk.np = 0;
    fheavy.npheav = 0;
  }
  std::string error_unit() {
    rt::flush_all_units();
    return slurp("fort.15");
  }
};

TEST_F(BmeEvents, CardDefaultsAndPrintoutSwitch) {
  EXPECT_EQ(outmer.lunbme, 0);
  EXPECT_EQ(outmer.luncfe, 0);
  EXPECT_FALSE(outmer.lprbme);
  EXPECT_EQ(genthr.bmeiot, 0.001);
  struct Case {
    double w1, w2, bmeiot;
    bool on;
    double after;
  } cases[] = {{0, 17, 1e30, false, 0.001},
               {-5, 0, 0.0001, false, 0.001},
               {33, 34, 0.005, true, 0.005},
               {1, 0, std::nan(""), true, 0.001}};
  for (const Case& c : cases) {
    genthr.bmeiot = c.bmeiot;
    const double what[6] = {c.w1, c.w2, 0, 0, 0, 0};
    evbmei(what, "");
    EXPECT_EQ(outmer.lprbme, c.on) << c.w1;
    EXPECT_EQ(outmer.luncfe, int(c.w2));
    EXPECT_EQ(genthr.bmeiot, c.after);
  }
}

TEST_F(BmeEvents, BelowTheCoulombBarrierTheInitialStateComesBack) {
  heavy_ion(16, 8);
  parevt.levprt = false;
  prepare(-2, 0.002, 197, 79); // 32 MeV 16O on gold: far below the barrier
  evebme(-2, cmblnc.ptprct, cmblnc.ekprct, 0, 0, 1, 1.0, 0);
  EXPECT_FALSE(cmblnc.lresmp);
  const std::string err = error_unit();
  EXPECT_NE(err.find(" zero reaction cross section for BME!! "), std::string::npos);
  EXPECT_NE(err.find("no interaction performed"), std::string::npos);
  ASSERT_EQ(fheavy.npheav, 2);
  EXPECT_EQ(genstk.np, 0);
  const int t1 = fheavy.kheavy(1), t2 = fheavy.kheavy(2);
  EXPECT_EQ(fheavy.ibheav(t1), 16);
  EXPECT_EQ(fheavy.ibheav(t2), 197);
  EXPECT_EQ(std::string(fheavc.anheav(t1).view()), "bme  AZ ");
  EXPECT_NEAR(fheavy.tkheav(1), cmblnc.ekprct, 1e-12);
  EXPECT_NEAR(fheavy.czheav(1), 1, 1e-12);
  EXPECT_LT(fheavy.tkheav(2), 1e-12);
  // Both unexcited: the momentum is that of the ground-state mass.
  const double tk = fheavy.tkheav(1), m = fheavy.amnhea(t1);
  EXPECT_NEAR(fheavy.pheavy(1), std::sqrt(tk * (tk + 2 * m)), 1e-9);
}

TEST_F(BmeEvents, AHadronProjectileStopsTheRun) {
  prepare(1, 0.03, 12, 6);
  bool stopped = false;
  try {
    evebme(1, cmblnc.ptprct, cmblnc.ekprct, 0, 0, 1, 1.0, 0);
  } catch (const rt::Stop& s) { stopped = s.status != 0; }
  EXPECT_TRUE(stopped);
  EXPECT_NE(error_unit().find("EVEBME: A=<1"), std::string::npos);
}

TEST_F(BmeEvents, EveryEventClosesBaryonNumberChargeEnergyAndMomentum) {
  struct Case {
    int ap, zp, at, zt;
    double epn;
  } cases[] = {{16, 8, 16, 8, 0.030}, {12, 6, 40, 20, 0.050}, {16, 8, 197, 79, 0.100}};
  const int nevents = 10000;
  for (const Case& c : cases) {
    heavy_ion(c.ap, c.zp);
    int fusions = 0, peripheral = 0, resampled = 0;
    for (int ev = 0; ev < nevents; ++ev) {
      parevt.levprt = ev % 10 == 0; // every tenth event de-excited (baryons and charge only)
      // A direction off the axis exercises the rotation into the laboratory.
      const double tx = 0.3, ty = -0.2, tz = std::sqrt(1 - 0.13);
      prepare(-2, c.epn, c.at, c.zt, tx, ty, tz);
      evebme(-2, cmblnc.ptprct, cmblnc.ekprct, tx, ty, tz, 1.0, 0);
      if (cmblnc.lresmp) {
        ++resampled;
        continue;
      }
      (outmer.lcfhap ? fusions : peripheral)++;
      const Totals t = products();
      ASSERT_EQ(t.a, c.ap + c.at) << ev;
      ASSERT_EQ(t.z, c.zp + c.zt) << ev;
      if (parevt.levprt) continue;
      const double e0 = cmblnc.ettot;
      ASSERT_NEAR(t.e, e0, 1e-10 * e0) << c.ap << "+" << c.at << " event " << ev;
      ASSERT_NEAR(t.px, cmblnc.pxttot, 1e-10 * e0) << ev;
      ASSERT_NEAR(t.py, cmblnc.pyttot, 1e-10 * e0) << ev;
      ASSERT_NEAR(t.pz, cmblnc.pzttot, 1e-10 * e0) << ev;
    }
    EXPECT_LT(resampled, nevents / 100) << c.ap << "+" << c.at;
    EXPECT_GT(peripheral, 0) << c.ap << "+" << c.at;
    if (c.epn < 0.1) EXPECT_GT(fusions, 0) << c.ap << "+" << c.at;
  }
}

TEST_F(BmeEvents, CentreOfMassEnergyIsTheInvariantMassOfTheCollision) {
  // The master equation shares the energy of the collision in its centre-of-mass frame: the
  // target's energy there plus the projectile's is the invariant mass of the pair, for slow and
  // fast, symmetric and asymmetric systems.
  struct Case {
    int ap, zp, at, zt;
    double epn;
  } cases[] = {{16, 8, 16, 8, 0.030},
               {12, 6, 40, 20, 0.050},
               {16, 8, 197, 79, 0.100},
               {12, 6, 208, 82, 0.080}};
  for (const Case& c : cases) {
    heavy_ion(c.ap, c.zp);
    int shared = 0; // events that went through the sharing of the collision energy
    for (int ev = 0; ev < 20; ++ev) {
      prepare(-2, c.epn, c.at, c.zt);
      excsha.etotcm = 0;
      evebme(-2, cmblnc.ptprct, cmblnc.ekprct, 0, 0, 1, 1.0, 0);
      if (cmblnc.lresmp || excsha.etotcm == 0) continue;
      ++shared;
      EXPECT_NEAR(excsha.etotcm, cmblnc.umoini, 2e-4 * cmblnc.umoini) << c.ap << "+" << c.at;
    }
    EXPECT_GT(shared, 0) << c.ap << "+" << c.at;
  }
}

TEST_F(BmeEvents, DispatcherExchangesAHeavierIonWithItsTarget) {
  heavy_ion(56, 26);
  const int saved_type = part.iptype(-2);
  const double saved_mass = part.am(-2);
  for (int ev = 0; ev < 200; ++ev) {
    const bool evap = ev % 2 == 1;
    parevt.levprt = evap;
    SCOPED_TRACE(ev);
    const double epn = 0.050, m = part.am(-2), t = 56 * epn;
    const double p = std::sqrt(t * (t + 2 * m));
    resnuc.ibtar = 12;
    resnuc.ichtar = 6;
    resnuc.amntar = 0;
    genstk.np0 = genstk.np = 0;
    genstk.tvcms = 0;
    fheavy.npheav = 0;
    parevt.levfin = false;
    precll(-2, p, t, 0, 0, 1, 1.0, 0);
    // The model saw carbon as the projectile on iron at rest.
    EXPECT_EQ(ionpbm.aapbme, 12);
    EXPECT_EQ(ionpbm.aatbme, 56);
    EXPECT_TRUE(parevt.lrvkin);
    // Its energy per mass unit is carbon's kinetic energy over carbon's mass: during the call
    // the generic slot stood for carbon (with iron's mass there it would be 12/56 of it).
    EXPECT_NEAR(ionpbm.tlanmu, t / m * kU, 1e-12);
    // Afterwards the slot and the caller's target are restored.
    EXPECT_EQ(part.iptype(-2), saved_type);
    EXPECT_EQ(paprop.iparid(-2), saved_type);
    EXPECT_EQ(part.am(-2), saved_mass);
    EXPECT_EQ(resnuc.ibtar, 12);
    EXPECT_EQ(resnuc.ichtar, 6);
    EXPECT_NEAR(resnuc.amntar, nuclear_mass(12, 6), 1e-12);
    EXPECT_EQ(resnuc.ibres, 0);
    const Totals tt = products();
    ASSERT_EQ(tt.a, 68);
    ASSERT_EQ(tt.z, 32);
    // The products carry the collision's energy and momentum back to the laboratory, the
    // fragments moving with the excitation they keep.
    const double e0 = t + m + nuclear_mass(12, 6);
    ASSERT_NEAR(tt.e, e0, 1e-10 * e0);
    ASSERT_NEAR(tt.px, 0, 1e-10 * e0);
    ASSERT_NEAR(tt.py, 0, 1e-10 * e0);
    ASSERT_NEAR(tt.pz, p, 1e-10 * e0);
  }
}

TEST_F(BmeEvents, WithoutThresholdsAnIonLeavesUnchanged) {
  genthr = Genthr{}; // every ion threshold 1e30, qvziom 0
  heavy_ion(20, 10);
  resnuc.ibtar = 12;
  resnuc.ichtar = 6;
  genstk.np0 = genstk.np = 3;
  const double t = 1.5, p = std::sqrt(t * (t + 2 * part.am(-2)));
  const int saved_type = part.iptype(-2);
  precll(-2, p, t, 0.6, 0, 0.8, 0.25, 0);
  EXPECT_EQ(genstk.np0, 4);
  EXPECT_EQ(genstk.np, 4);
  EXPECT_EQ(genstk.kpart(4), -2);
  EXPECT_EQ(genstk.tki(4), t);
  EXPECT_EQ(genstk.plr(4), p);
  EXPECT_EQ(genstk.cxr(4), 0.6);
  EXPECT_EQ(genstk.czr(4), 0.8);
  EXPECT_EQ(genstk.wei(4), 0.25);
  EXPECT_EQ(genstk.cxrpol(4), -2);
  EXPECT_EQ(resnuc.ichbln, 0);
  EXPECT_EQ(part.iptype(-2), saved_type);
}

TEST_F(BmeEvents, APhotonWithoutPhotonuclearCrossSectionLeavesAsItCame) {
  // 1 MeV lies below every photonuclear threshold of lead.
  int lead = 0;
  for (int m = 1; m <= qvzmat.nmat; ++m)
    if (std::string(chqvzm.matnam(m).view()).rfind("LEAD", 0) == 0) lead = m;
  ASSERT_GT(lead, 0);
  genstk.np0 = genstk.np = 2;
  precll(7, 0.001, 0.001, 0, 0.6, 0.8, 0.5, lead);
  EXPECT_EQ(genstk.np0, 3);
  EXPECT_EQ(genstk.np, 3);
  EXPECT_EQ(genstk.kpart(3), 7);
  EXPECT_EQ(genstk.tki(3), 0.001);
  EXPECT_EQ(genstk.plr(3), 0.001);
  EXPECT_EQ(genstk.cyr(3), 0.6);
  EXPECT_EQ(genstk.wei(3), 0.5);
  EXPECT_EQ(fheavy.npheav, 0);
}

TEST_F(BmeEvents, EqualMassNumbersExchangeHalfTheTime) {
  genthr = Genthr{};
  heavy_ion(12, 6);
  const int n = 2000;
  int swapped = 0;
  for (int k = 0; k < n; ++k) {
    resnuc.ibtar = 12;
    resnuc.ichtar = 6;
    genstk.np0 = genstk.np = 0;
    parevt.levfin = false;
    precll(-2, 3.0, 1.2, 0, 0, 1, 1.0, 0);
    swapped += parevt.lrvkin ? 1 : 0;
  }
  EXPECT_NEAR(swapped, n / 2, 4 * std::sqrt(n / 4.0));
}

} // namespace
} // namespace voran
