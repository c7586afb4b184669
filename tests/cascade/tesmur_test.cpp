// The intranuclear-cascade event: set-up and open channels, the release of cascade particles,
// the final-state closure, the tail with the residual and the light fragments, and the
// conservation of seeded events on carbon, iron and lead through the interaction driver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cascade/cascade_bookkeeping.hpp"
#include "cascade/cascade_driver.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/next_interaction.hpp"
#include "cascade/tesmur_state.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "hadronic/interaction_driver.hpp"
#include "input/checks_support.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmpisg.hpp"
#include "records/cmshpr.hpp"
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
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "support/cascade_event_records.hpp"
#include "support/cascade_nuclei.hpp"
#include "support/chain_models.hpp"
#include "support/deexcitation_records.hpp"
#include "support/nuclear_data.hpp"
#include "support/resonance_tables.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr int kCarbon = 2, kIron = 3, kLead = 4;

struct Nucleus {
  int mat, a, z;
};
constexpr Nucleus kNuclei[] = {{kCarbon, 12, 6}, {kIron, 56, 26}, {kLead, 208, 82}};

double mass(int code) { return part.am(part.iptokp(code)); }
double mom(int code, double t) { return std::sqrt((2 * mass(code) + t) * t); }
double mnuc(int a, int z) {
  int izz0 = 0;
  return a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, izz0);
}

class Tesmur : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::reset_deexcitation_records();
    derive_particle_properties(); // the exciton stage reads hadron-nucleon cross sections
    test::load_resonance_tables();
    genthr = Genthr{};
    // The fragment list of the interaction starts empty, as at the start of an event: the
    // balance of the last particles reads the fragments filed so far.
    fheavy.npheav = 0;
    incini();
    fl64in(4711, 42, 0, 0);
    std::vector<test::CascadeNucleus> tab;
    for (const Nucleus& n : kNuclei) {
      qvzmat.ztar(n.mat) = n.z;
      qvzmat.mssnum(n.mat) = n.a;
      qvzmat.msindx(n.mat) = 1100 + n.mat;
      qvzmat.rho(n.mat) = 1;
      tab.push_back({n.a, n.z, 1100 + n.mat});
    }
    test::tabulate_cascade_nuclei(tab);
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  test::Saved<Fheavy> fh_{fheavy};

  // The target of material mat in resnuc and its tables in slot 2, and the totals of a
  // projectile kp of kinetic energy t along z, as the interaction driver leaves them.
  static void target(const Nucleus& n, int kp, double t) {
    Resnuc& r = resnuc;
    Cmblnc& c = cmblnc;
    r.ibtar = n.a;
    r.ichtar = n.z;
    r.amntar = mnuc(n.a, n.z);
    r.ammtar = amnama(r.amntar, n.a, n.z);
    r.anow = n.a;
    r.znow = n.z;
    ncsfta.icriso(2) = 1100 + n.mat;
    const double p = mom(kp, t);
    c = Cmblnc{};
    c.ettot = t + mass(kp) + r.amntar;
    c.pttot = c.pzttot = p;
    c.umoini = std::sqrt((c.ettot - p) * (c.ettot + p));
    genstk.np0 = genstk.np = 0;
  }

  // One interaction of projectile kp of kinetic energy t on nucleus n through the interaction
  // driver: products, fragments and residual keep charge, baryon number, energy and momentum.
  static void conserving_event(const Nucleus& n, int kp, double t) {
    const double m = mass(kp);
    genstk.np0 = genstk.np = 0;
    parevt.levfin = false;
    double p = mom(kp, t);
    int mat = n.mat;
    const double cx = 0.6, cy = 0.0, cz = 0.8;
    eventv(kp, p, t, cx, cy, cz, 1.0, mat);
    ASSERT_TRUE(parevt.ltesmu);
    const Genstk& g = genstk;
    int a = 0, z = 0;
    double e = 0, q[3] = {0, 0, 0};
    for (int k = g.np0 + 1; k <= g.np; ++k) {
      const int h = part.iptokp(g.kpart(k));
      a += part.ibar(h);
      z += part.ich(h);
      e += g.tki(k) + part.am(h);
      q[0] += g.plr(k) * g.cxr(k);
      q[1] += g.plr(k) * g.cyr(k);
      q[2] += g.plr(k) * g.czr(k);
    }
    const Fheavy& f = fheavy;
    for (int k = 1; k <= f.npheav; ++k) {
      const int ty = f.kheavy(k);
      a += f.ibheav(ty);
      z += f.icheav(ty);
      e += f.tkheav(k) + f.amnhea(ty);
      q[0] += f.pheavy(k) * f.cxheav(k);
      q[1] += f.pheavy(k) * f.cyheav(k);
      q[2] += f.pheavy(k) * f.czheav(k);
    }
    const Resnuc& r = resnuc;
    if (r.ibres > 0) {
      a += r.ibres;
      z += r.icres;
      e += r.eres;
      q[0] += r.pxres;
      q[1] += r.pyres;
      q[2] += r.pzres;
    } else {
      e += g.tvcms;
    }
    const double e0 = t + m + mnuc(n.a, n.z);
    ASSERT_EQ(a, part.ibar(part.iptokp(kp)) + n.a);
    ASSERT_EQ(z, part.ich(part.iptokp(kp)) + n.z);
    ASSERT_NEAR(e, e0, 1e-10 * e0);
    ASSERT_NEAR(q[0], p * cx, 1e-10 * e0);
    ASSERT_NEAR(q[1], 0.0, 1e-10 * e0);
    ASSERT_NEAR(q[2], p * cz, 1e-10 * e0);
  }

  test::CascadeEventRecords records_;
  Saved<Clsccm> cl_{clsccm};
};

// The stored tables of a nucleus restored into its slot, and the checks of the record.
TEST_F(Tesmur, StoredTablesRestoredIntoTheirSlot) {
  Saved<Nucsft> sf{nucsft};
  Saved<Incpot> ic{incpot};
  Saved<Ncdnvp> dn{ncdnvp};
  Saved<Cmpisg> pi{cmpisg};
  Ncsfta& p = ncsfta;
  const Blnkcm& b = blnkcm;
  for (const Nucleus& n : kNuclei) {
    SCOPED_TRACE(n.a);
    Currpt& c = currpt;
    c.iptcur = 2;
    c.ibcur = n.a;
    c.ichcur = n.z;
    c.abcur = n.a;
    c.zzcur = n.z;
    p.icriso(2) = 1100 + n.mat;
    const double slot1 = nucgeo.radtot(1);
    rtwstp(n.a, n.z);
    const long k0 = p.kasftb(1100 + n.mat);
    const int m = p.mrsfbn(2);
    EXPECT_EQ(m, b.iget(k0 + 6));
    EXPECT_EQ(nucgeo.radtot(1), slot1);
    EXPECT_EQ(nucgeo.radtot(2), b.dget(p.isfaut(2) + 3));
    EXPECT_EQ(nucgeo.radiu1(2), b.dget(p.isfrat(2) + m - 5));
    EXPECT_EQ(nucgeo.skindp(2), nucgeo.radiu1(2) - nucgeo.radiu0(2));
    EXPECT_EQ(nucgeo.itncmx(2), nucgeo.pfrcen(1, 2) <= nucgeo.pfrcen(2, 2) ? 2 : 1);
    EXPECT_EQ(nucsft.ravpot(2), b.dget(p.isfrat(2) + p.mvsfbn(2)));
    EXPECT_EQ(nucsft.zvpcou(2), n.z);
    EXPECT_NEAR(cmpisg.rhpicr(1, 2) + cmpisg.rhpicr(2, 2), 1.0, 1e-15);
    EXPECT_GT(nucgeo.rhoave(2), 0.0);
    EXPECT_GT(nucgeo.ekfcen(1, 2), 0.0);
  }
  // A record of another nucleus, or a request for one, stops the run.
  currpt.ibcur = 12;
  currpt.ichcur = 6;
  p.icriso(2) = 1100 + kIron;
  test::Outcome out = test::run([] { rtwstp(12, 6); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(slurp("fort.11").find(test::abort_lines("RTWSTP", "IBCUR-NSTOR")), std::string::npos);
  out = test::run([] { rtwstp(13, 6); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(slurp("fort.11").find(test::abort_lines("RTWSTP", " INCONSISTENT INPUT")),
            std::string::npos);
}

// The absorption point of a photon: inside the nucleus, with the angular momentum r x p.
TEST_F(Tesmur, PhotonAbsorptionPoint) {
  Saved<Nucsft> sf{nucsft};
  Saved<Cmpisg> pi{cmpisg};
  Saved<Ncdnvp> dn{ncdnvp};
  Saved<Incpot> ic{incpot};
  const Nucleus& n = kNuclei[2];
  currpt = Currpt{};
  currpt.iptcur = 2;
  currpt.ibcur = n.a;
  currpt.ichcur = n.z;
  currpt.abcur = n.a;
  currpt.zzcur = n.z;
  ncsfta.icriso(2) = 1100 + n.mat;
  rtwstp(n.a, n.z);
  nucflg.lpnncl(2) = false;
  nucge3.kprin = 7;
  nucge2.ekecon = 0.02;
  nucge2.cximpc = nucge2.cyimpc = 0;
  nucge2.czimpc = 1;
  const Ncsfta& p = ncsfta;
  const double rmax = blnkcm.dget(p.isfrat(2) + p.mrsfbn(2));
  for (int k = 0; k < 200; ++k) {
    phanmo(1.0, 0.5, 1.0, 0.5);
    const Nucge2& g = nucge2;
    const int is = nucge3.isfcol;
    ASSERT_GE(is, 1);
    ASSERT_LE(is, p.mrsfbn(2));
    EXPECT_GE(g.rimptr, blnkcm.dget(p.isfrat(2) + is - 1) - 1e-12);
    EXPECT_LE(g.rimptr, blnkcm.dget(p.isfrat(2) + is) + 1e-12);
    EXPECT_LE(g.rimptr, rmax);
    // L = r x (0, 0, E): (E y, -E x, 0).
    EXPECT_NEAR(resnuc.anxres, 0.02 * g.yimptr, 1e-15);
    EXPECT_NEAR(resnuc.anyres, -0.02 * g.ximptr, 1e-15);
    EXPECT_EQ(resnuc.anzres, 0.0);
    EXPECT_NEAR(lbrctr.angmom, 0.02 * std::hypot(g.ximptr, g.yimptr), 1e-15);
    EXPECT_NEAR(g.bimpct, std::hypot(g.ximptr, g.yimptr), 1e-12);
    EXPECT_EQ(nucgeo.ntargt(2), 1);
    EXPECT_EQ(g.pzproj, 0.02);
  }
  // A single nucleon: the point is the centre, nothing is brought in.
  nucflg.lpnncl(2) = true;
  phanmo(1.0, 0.5, 1.0, 0.5);
  EXPECT_EQ(nucge2.rimptr, 0.0);
  EXPECT_EQ(lbrctr.angmom, 0.0);
  EXPECT_EQ(nucge3.ubimpc, 0.0);
  EXPECT_EQ(nucgeo.rhoimj(1, 2), 0.0);
  // Only photons are absorbed this way.
  nucge3.kprin = 1;
  const test::Outcome out = test::run([] { phanmo(1.0, 0.5, 1.0, 0.5); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(slurp("fort.11").find(test::abort_lines("PHANMO", "KPRIN!=7")), std::string::npos);
}

TEST_F(Tesmur, InconsistentTransitionOptionStops) {
  nucflg.iexctf = 1000005;
  target(kNuclei[0], 1, 0.1);
  const test::Outcome out = test::run([] { tesmur(1, 0.1, mom(1, 0.1), 0, 0, 1, 1.0); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_NE(slurp("fort.11").find(
                " Abort called from TESMUR reason MEXCTF>0.NEQV.JEXCTF>=6 Run stopped!"),
            std::string::npos);
}

TEST_F(Tesmur, ProjectileAtRestUpTo2KeV) {
  // A negative pion at 2e-6 GeV is at rest: the totals lose its kinetic energy and momentum.
  for (double t : {2e-6, 2.000001e-6}) {
    target(kNuclei[0], 14, t);
    const double e0 = cmblnc.ettot;
    tesmur(14, t, mom(14, t), 0, 0, 1, 1.0);
    ASSERT_FALSE(cmblnc.lresmp);
    if (t == 2e-6) {
      EXPECT_EQ(parnuc.ekori, 0.0);
      EXPECT_EQ(cmblnc.pttot, 0.0);
      EXPECT_DOUBLE_EQ(cmblnc.ettot, e0 - t);
    } else {
      EXPECT_EQ(parnuc.ekori, t);
      EXPECT_EQ(cmblnc.ettot, e0);
      EXPECT_EQ(cmblnc.pttot, mom(14, t));
    }
  }
}

// The charge-exchange and absorption thresholds of each projectile on carbon.
TEST_F(Tesmur, ChannelThresholdsByProjectile) {
  const Nucleus& n = kNuclei[0];
  struct Row {
    int kp, kplus, kminus;
    double uthrab; // relative to the target mass; -1e30: none
  };
  const Row rows[] = {{1, 8, 0, 0.93827231}, {8, 0, 1, 0.93956563}, {13, 23, 0, 0},
                      {14, 0, 23, 0},        {15, 24, 0, -1e30},    {16, 0, 25, 0},
                      {23, 14, 13, 0},       {24, 0, 15, -1e30},    {25, 16, 0, 0},
                      {2, 0, 0, 0}};
  for (const Row& w : rows) {
    SCOPED_TRACE(w.kp);
    target(n, w.kp, 0.05);
    tesmur(w.kp, 0.05, mom(w.kp, 0.05), 0, 0, 1, 1.0);
    const double mt = resnuc.amntar;
    const double up =
        w.kplus ? std::max(mnuc(12, 7), w.kp == 15 ? mt : 0.0) + mass(w.kplus) : -1e30;
    double mm = mnuc(12, 5);
    if (w.kp == 24) mm = std::max(mt, mm + 0.012 / std::sqrt(12.0));
    const double um = w.kminus ? mm + mass(w.kminus) : -1e30;
    EXPECT_NEAR(cmblnc.uthcxp, up, 1e-12 * std::fabs(up));
    EXPECT_NEAR(cmblnc.uthcxm, um, 1e-12 * std::fabs(um));
    EXPECT_NEAR(tesmur_state.uthrab, w.uthrab < -1 ? -1e30 : mt + w.uthrab, 1e-12 * mt);
  }
}

TEST_F(Tesmur, KaonBelowItsThresholdPassesThrough) {
  const Nucleus& n = kNuclei[0];
  const double t = 0.001;
  target(n, 15, t);
  tesmur(15, t, mom(15, t), 0.6, 0, 0.8, 0.5);
  const Genstk& g = genstk;
  ASSERT_EQ(g.np, 1);
  EXPECT_EQ(g.np0, 1);
  EXPECT_EQ(g.kpart(1), 15);
  EXPECT_EQ(g.tki(1), t);
  EXPECT_EQ(g.plr(1), mom(15, t));
  EXPECT_EQ(g.cxr(1), 0.6);
  EXPECT_EQ(g.czr(1), 0.8);
  EXPECT_EQ(g.wei(1), 0.5);
  EXPECT_EQ(resnuc.ibres, 12);
  EXPECT_EQ(resnuc.icres, 6);
  EXPECT_EQ(resnuc.amnres, resnuc.amntar);
  EXPECT_EQ(nucge2.opacty, 10000.0);
  EXPECT_EQ(resnuc.iother, 1);
  // A neutron as slow still interacts: it is absorbed, no product stands for it.
  target(n, 8, t);
  tesmur(8, t, mom(8, t), 0, 0, 1, 1.0);
  EXPECT_LT(tesmur_state.uthrab, cmblnc.umoini);
  EXPECT_LT(cmblnc.umoini, cmblnc.uthcxm);
  EXPECT_EQ(genstk.np0, 0);
  int a = resnuc.ibres;
  for (int k = 1; k <= genstk.np; ++k) a += part.ibar(part.iptokp(genstk.kpart(k)));
  for (int k = 1; k <= fheavy.npheav; ++k) a += fheavy.ibheav(fheavy.kheavy(k));
  EXPECT_EQ(a, 13);
}

// Pending products and a residual closed against the totals of the interaction. A pending
// photon keeps its energy and direction whenever a hadron shares the balance with the residual.
TEST_F(Tesmur, ClosureOfRandomPendingSets) {
  const Nucleus& n = kNuclei[1];
  const int codes[] = {1, 8, 13, 14, 23, 1, 8, 7};
  int photons_held = 0;
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    target(n, 1, 0.5);
    Genstk& g = genstk;
    Cmblnc& c = cmblnc;
    Resnuc& r = resnuc;
    currpt.iptcur = 2;
    const int npend = 1 + trial % 6;
    int ib = 0, ic = 0;
    double e = 0, px = 0, py = 0, pz = 0;
    for (int k = 1; k <= npend; ++k) {
      const int kp = codes[(trial + k) % 8];
      double cx = 0, cy = 0, cz = 0;
      raco(cx, cy, cz);
      const double t = 0.2 * flrndm();
      g.set(++g.np, kp, t, mom(kp, t), cx, cy, cz, 1.0);
      const double ek = t + mass(kp), p = mom(kp, t);
      if (kp == 1 || kp == 8) {
        c.eintr += ek;
        c.pxintr += p * cx;
        c.pyintr += p * cy;
        c.pzintr += p * cz;
      } else {
        c.enucr += ek;
        c.pxnucr += p * cx;
        c.pynucr += p * cy;
        c.pznucr += p * cz;
      }
      ib += part.ibar(kp);
      ic += part.ich(kp);
      e += ek;
      px += p * cx;
      py += p * cy;
      pz += p * cz;
    }
    r.ibres = 56 + 1 - ib;
    r.icres = 26 + 1 - ic;
    const double amnrsd = mnuc(r.ibres, r.icres);
    // Totals: the products plus a residual with up to 0.1 GeV of excitation and some recoil.
    c.ettot = e + std::sqrt(std::pow(amnrsd + 0.1 * flrndm(), 2) + 0.01);
    c.pxttot = px + 0.1;
    c.pyttot = py;
    c.pzttot = pz;
    nucge3.npumfn = npend;
    double eexdum = 0;
    eexlvl(r.ibres, r.icres, nucge3.eexdel, nucge2.eexmin, eexdum);
    nucge3.eexany = 0;
    struct Photon {
      int k;
      double t, cx, cy, cz;
    };
    std::vector<Photon> before;
    bool hadron = false;
    for (int k = 1; k <= g.np; ++k) {
      if (g.kpart(k) == 7)
        before.push_back({k, g.tki(k), g.cxr(k), g.cyr(k), g.czr(k)});
      else
        hadron = true;
    }
    double am = amnrsd;
    bool ltrppd = true;
    umfnst(0, am, ltrppd, 1);
    ASSERT_FALSE(ltrppd);
    ASSERT_FALSE(c.lresmp);
    EXPECT_EQ(nucge3.npumfn, 0);
    if (hadron) {
      for (const Photon& ph : before) {
        EXPECT_EQ(g.kpart(ph.k), 7);
        EXPECT_EQ(g.tki(ph.k), ph.t);
        EXPECT_EQ(g.cxr(ph.k), ph.cx);
        EXPECT_EQ(g.cyr(ph.k), ph.cy);
        EXPECT_EQ(g.czr(ph.k), ph.cz);
        ++photons_held;
      }
    }
    double e1 = 0, p1[3] = {0, 0, 0};
    for (int k = 1; k <= g.np; ++k) {
      const double m = mass(g.kpart(k));
      EXPECT_NEAR(g.plr(k) * g.plr(k), g.tki(k) * (g.tki(k) + 2 * m), 1e-12);
      EXPECT_NEAR(g.cxr(k) * g.cxr(k) + g.cyr(k) * g.cyr(k) + g.czr(k) * g.czr(k), 1, 1e-12);
      e1 += g.tki(k) + m;
      p1[0] += g.plr(k) * g.cxr(k);
      p1[1] += g.plr(k) * g.cyr(k);
      p1[2] += g.plr(k) * g.czr(k);
    }
    const double tol = 1e-10 * c.ettot;
    EXPECT_NEAR(e1 + r.eres, c.ettot, tol);
    EXPECT_NEAR(p1[0] + r.pxres, c.pxttot, tol);
    EXPECT_NEAR(p1[1] + r.pyres, c.pyttot, tol);
    EXPECT_NEAR(p1[2] + r.pzres, c.pzttot, tol);
    // The sums hold the products again, and the residual keeps at least its ground state.
    EXPECT_NEAR(c.eintr + c.enucr, e1, tol);
    const double mres2 =
        r.eres * r.eres - r.pxres * r.pxres - r.pyres * r.pyres - r.pzres * r.pzres;
    EXPECT_GE(std::sqrt(mres2), amnrsd * (1 - 1e-12));
  }
  EXPECT_GT(photons_held, 20);
}

TEST_F(Tesmur, DeuteronResidualGetsItsBreakUpThreshold) {
  target(kNuclei[0], 1, 0.5);
  Genstk& g = genstk;
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  currpt.iptcur = 2;
  const double md = fheavy.amnhea(3), mn = fheavy.amnhea(1), mp = fheavy.amnhea(2);
  for (int trial = 0; trial < 50; ++trial) {
    c = Cmblnc{};
    g.np0 = g.np = 0;
    const double t = 0.05;
    g.set(++g.np, 13, t, mom(13, t), 0, 0, 1, 1.0);
    c.enucr = t + mass(13);
    c.pznucr = mom(13, t);
    r.ibres = 2;
    r.icres = 1;
    // Room for more than the threshold plus 0.1 GeV: the threshold itself is used.
    c.ettot = c.enucr + md + 0.2;
    c.pzttot = c.pznucr;
    nucge3.npumfn = 1;
    double am = md;
    bool ltrppd = true;
    umfnst(0, am, ltrppd, 1);
    ASSERT_FALSE(ltrppd);
    const double margin = nucge3.eexdel - (mn + mp - md);
    EXPECT_GE(margin, 1.0 / 3.0 * 0.001 - 1e-15);
    EXPECT_LE(margin, 0.001 + 1e-15);
    EXPECT_EQ(nucge2.eexmin, nucge3.eexdel);
  }
}

TEST_F(Tesmur, EscapeCheckClosesOnlyBeyondItsLimits) {
  target(kNuclei[1], 1, 0.5);
  currpt.iptcur = 2;
  Genstk& g = genstk;
  Parnuc& p = parnuc;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  // The leaving neutron (entry 1) at 1 GeV total energy, behind 10000 slow pending neutrons.
  const double mn = mass(8), pn = std::sqrt(1 - mn * mn);
  nucge3.kprin = 8;
  lbrctr.egiven = 1.0;
  p.pxnucl(1) = p.pynucl(1) = 0;
  p.pznucl(1) = p.pnucl(1) = pn;
  g.np0 = 0;
  g.np = 10000;
  for (int k = 1; k <= g.np; ++k) g.set(k, 8, 0.01, mom(8, 0.01), 0, 0, 1, 1.0);
  c.eintr = g.np * (0.01 + mn);
  c.pzintr = g.np * mom(8, 0.01);
  r.ibres = 45;
  r.icres = 26;
  r.amnlft = mnuc(45, 26);
  nucge3.amothr = nucge3.ekothr = 0;
  nucge2.eexmin = 0;
  // Nothing left for a residual: (eexmin + amnrsd)^2 - umo^2 is far above 10 GeV^2.
  c.ettot = c.eintr + 1.0;
  c.pzttot = c.pzintr + pn;
  for (int n : {999, 1000}) {
    nucge3.npumfn = n;
    bool ltrppd = true;
    umofin(1, ltrppd);
    EXPECT_FALSE(ltrppd);
    EXPECT_EQ(nucge3.npumfn, n + 1) << "no closure at " << n;
  }
  // Beyond 1000 with that deficit, and at 10000 whatever the deficit, the closure is reached;
  // so many pending products exceed its 500 bodies: the interaction is sampled again.
  for (int n : {1001, 10000}) {
    c.lresmp = false;
    if (n == 10000) c.ettot = c.eintr + 1.0 + r.amnlft + 0.05;
    nucge3.npumfn = n;
    bool ltrppd = false;
    umofin(1, ltrppd);
    EXPECT_TRUE(ltrppd) << n;
    EXPECT_TRUE(c.lresmp) << n;
    EXPECT_EQ(nucge3.npumfn, n);
  }
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find(" **** Umfnst: more than 500 bodies to close, resampling ****"),
            std::string::npos);
}

TEST_F(Tesmur, FreeNucleonClosureReportsADefect) {
  Parnuc& p = parnuc;
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  r.ibtar = 1;
  r.ichtar = 1;
  p.kpori = 13;
  const double t = 0.3;
  p.npnuc = 2;
  p.kpnucl(1) = 13;
  p.ennuc(1) = t + mass(13);
  p.pnucl(1) = p.pznucl(1) = mom(13, t);
  p.pxnucl(1) = p.pynucl(1) = 0;
  p.kpnucl(2) = 1;
  p.ennuc(2) = mass(1);
  p.pnucl(2) = p.pxnucl(2) = p.pynucl(2) = p.pznucl(2) = 0;
  for (double defect : {0.0, 2e-10}) {
    c = Cmblnc{};
    genstk.np0 = genstk.np = 0;
    p.kpnucl(1) = 13;
    p.kpnucl(2) = 1;
    c.ettot = (p.ennuc(1) + p.ennuc(2)) / (1 - defect);
    c.pttot = c.pzttot = p.pznucl(1);
    ponfin(1.0);
    rt::close_all_units();
    const std::string line = " *** Ponfin: E/P conservation failure";
    EXPECT_EQ(slurp("fort.15").find(line) != std::string::npos, defect > 0) << defect;
    EXPECT_EQ(slurp("fort.11").find(line) != std::string::npos, defect > 0) << defect;
    EXPECT_EQ(c.lresmp, defect > 0);
    EXPECT_EQ(genstk.np, 2);
    EXPECT_EQ(r.ibres, 0);
    EXPECT_EQ(r.icres, 0);
  }
}

TEST_F(Tesmur, ReleaseOfTheLastParticles) {
  target(kNuclei[0], 13, 0.3);
  currpt.iptcur = 2;
  Parnuc& p = parnuc;
  p.npnuc = 3;
  for (int k = 1; k <= 3; ++k) {
    p.kpnucl(k) = k == 2 ? 0 : 13;
    p.ennuc(k) = mass(13) + 0.1;
    p.ekfnuc(k) = -1e30;
    p.pnucl(k) = p.pznucl(k) = mom(13, 0.1);
    p.pxnucl(k) = p.pynucl(k) = 0;
    p.xstnuc(k) = p.ystnuc(k) = p.zstnuc(k) = p.rstnuc(k) = 0;
  }
  resnuc.ibres = 12;
  resnuc.icres = 8;
  st2par(1.0);
  EXPECT_EQ(genstk.np, 2);
  EXPECT_EQ(resnuc.icres, 6);
  EXPECT_NEAR(genstk.tki(1), 0.1, 1e-12);
  EXPECT_NEAR(cmblnc.enucr, 2 * (mass(13) + 0.1), 1e-12);
  // More than its 28 working places: the interaction is sampled again, nothing is released.
  p.npnuc = 29;
  for (int k = 1; k <= 29; ++k) {
    p.kpnucl(k) = 13;
    p.ennuc(k) = mass(13) + 0.1;
    p.ekfnuc(k) = -1e30;
    p.pnucl(k) = p.pznucl(k) = mom(13, 0.1);
    p.pxnucl(k) = p.pynucl(k) = 0;
    p.xstnuc(k) = p.ystnuc(k) = p.zstnuc(k) = p.rstnuc(k) = 0;
  }
  genstk.np = 0;
  cmblnc.lresmp = false;
  stnpar(1.0);
  EXPECT_TRUE(cmblnc.lresmp);
  EXPECT_EQ(genstk.np, 0);
  p.npnuc = 3;
  const test::Outcome out = test::run([] { st2par(1.0); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(slurp("fort.11").find(test::abort_lines("ST2PAR", "??? ILIVE > 2")), std::string::npos);
}

TEST_F(Tesmur, GroundStateResidualAtRest) {
  target(kNuclei[0], 1, 0.1);
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  currpt.iptcur = 2;
  r.ibres = 12;
  r.icres = 6;
  r.amnres = r.amntar;
  r.ammres = r.ammtar;
  r.eres = r.amnres;
  r.ptres = r.ptres2 = r.pxres = r.pyres = r.pzres = 0;
  c.ettot = r.amntar;
  tesmur_state.eotest = c.ettot;
  tesmur_state.eteps = 1e-11 * c.ettot;
  parnuc.ekori = 0;
  parnuc.kpori = 1;
  parevt.levprt = false;
  parevt.latmss = false;
  nucflg.lpnprj() = true;
  tesmur_tail(1.0);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find(" Tesmur: negative kinetic energy for"), std::string::npos);
  EXPECT_FALSE(c.lresmp);
  EXPECT_EQ(r.ekres, 0.0);
  EXPECT_EQ(r.ptres, 0.0);
  EXPECT_EQ(genstk.tvcms, 0.0);
  EXPECT_EQ(genstk.tvrecl, 0.0);
}

TEST_F(Tesmur, LightFragmentFiledAsFirstHeavyType) {
  // A generic heavy ion of 7Li with 5 MeV of excitation among the products.
  const int ip = part.iptokp(-2);
  part.am(ip) = mnuc(7, 3) + 0.005;
  part.ibar(ip) = 7;
  part.ich(ip) = 3;
  Genstk& g = genstk;
  g.np0 = 0;
  g.np = 2;
  g.set(1, -2, 0.02, std::sqrt(0.02 * (0.02 + 2 * part.am(ip))), 0, 0, 1, 1.0);
  g.set(2, 13, 0.1, mom(13, 0.1), 1, 0, 0, 1.0);
  fheavy.npheav = 0;
  resnuc.ibres = 50;
  resnuc.icres = 20;
  parevt.levprt = false;
  hvfrev(1, 0.7);
  EXPECT_EQ(g.np, 1);
  EXPECT_EQ(g.kpart(1), 13);
  ASSERT_EQ(fheavy.npheav, 1);
  EXPECT_EQ(fheavy.kheavy(1), 7);
  EXPECT_EQ(fheavc.anheav(7), std::string_view("ionAZ   "));
  EXPECT_EQ(fheavy.ibheav(7), 7);
  EXPECT_EQ(fheavy.icheav(7), 3);
  EXPECT_NEAR(fheavy.amnhea(7), mnuc(7, 3), 1e-12);
  EXPECT_EQ(fheavy.wheavy(1), 0.7);
  EXPECT_NEAR(fheavy.tkheav(1), 0.02, 1e-15);
  // Without evaporation the excitation stays in the momentum.
  EXPECT_NEAR(fheavy.pheavy(1), std::sqrt(0.02 * (0.02 + 2 * part.am(ip))), 1e-12);
  // The event's residual is untouched.
  EXPECT_EQ(resnuc.ibres, 50);
  EXPECT_EQ(resnuc.icres, 20);
  // A full fragment list: the event is given up, with the two lines on the error unit.
  auto fragment = [&] {
    g.np = 1;
    g.set(1, -2, 0.02, std::sqrt(0.02 * (0.02 + 2 * part.am(ip))), 0, 0, 1, 1.0);
  };
  fragment();
  fheavy.npheav = 100;
  cmblnc.lresmp = false;
  hvfrev(1, 1.0);
  EXPECT_TRUE(cmblnc.lresmp);
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  const auto at = err.find(" HVFREV: too many secondaries (FHEAVY)");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(err.find("         should ignore this event", at), std::string::npos);
  // Heavy-ion types that do not run 7, 8, ... stop the run.
  fragment();
  fheavy.npheav = 1;
  fheavy.kheavy(1) = 8;
  const test::Outcome out = test::run([] { hvfrev(1, 1.0); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(slurp("fort.11").find(test::abort_lines("HVFREV", " MXCTR NCTR MISMATCH")),
            std::string::npos);
}

// Seeded events through the interaction driver conserve charge, baryon number, energy and
// momentum, and the driver writes no failure line.
TEST_F(Tesmur, SeededEventsConserveEverything) {
  // The Glauber stage of the fast hadrons shares their momentum with the chain models'
  // parameters, at the defaults a run starts with.
  test::ChainModelRecords chain_models;
  test::load_chain_models();
  struct Case {
    int kp;
    double t;
  };
  const Case cases[] = {{1, 0.02}, {1, 0.1}, {1, 1.0}, {13, 0.3}, {14, 0.3}, {16, 0.5}};
  for (const Nucleus& n : kNuclei) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.kp) + " " + std::to_string(c.t) + " " + std::to_string(n.a));
      for (int ev = 0; ev < 1000; ++ev) {
        ASSERT_NO_FATAL_FAILURE(conserving_event(n, c.kp, c.t)) << ev;
      }
    }
  }
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  EXPECT_EQ(err.find(" Tesmur failure!!"), std::string::npos) << err.substr(0, 2000);
  EXPECT_EQ(err.find(" Tesmur: eotest failure"), std::string::npos) << err.substr(0, 2000);
}

// A nucleon knocked out of its shell and emitted leaves its hole's energy as the excitation of
// the nucleus: the well it climbs on the way out is counted from its own separation energy, so
// protons and neutrons alike (a neutron knocked out by a proton does not take the difference of
// the two kinds' separation energies from the residue). Seeded quasi-free knock-outs of 200 MeV
// protons on carbon and on iron: the interactions that leave one hole and emit only the
// projectile and the struck nucleon, by the kind of the struck nucleon.
TEST_F(Tesmur, SingleHoleKeepsItsEnergyForEitherNucleonKind) {
  test::ChainModelRecords chain_models;
  test::load_chain_models();
  Saved<Rm64cm> rng(rm64cm);
  fl64in(1234, 5678, 0, 0);
  for (const Nucleus& n : {kNuclei[0], kNuclei[1]}) {
    SCOPED_TRACE(n.a);
    long count[3] = {};
    double diff[3] = {}, diff2[3] = {};
    for (int ev = 0; ev < 3000; ++ev) {
      cascade_marks = CascadeMarks{};
      ASSERT_NO_FATAL_FAILURE(conserving_event(n, 1, 0.2)) << ev;
      const CascadeMarks& mk = cascade_marks;
      if (!mk.ended || mk.nholes != 1 || mk.a != n.a - 1 || mk.nprod != 2) continue;
      const Genstk& g = genstk;
      bool nucleons = true;
      for (int k = g.np0 + 1; k <= g.np0 + 2; ++k)
        nucleons = nucleons && (g.kpart(k) == 1 || g.kpart(k) == 8);
      if (!nucleons) continue;
      const int kind = n.z - mk.z == 1 ? 1 : 2; // 1 proton, 2 neutron removed
      const double d = mk.u - mk.ehole;
      ++count[kind];
      diff[kind] += d;
      diff2[kind] += d * d;
    }
    double mean[3] = {}, err[3] = {};
    for (int kind = 1; kind <= 2; ++kind) {
      ASSERT_GT(count[kind], 100) << kind;
      mean[kind] = diff[kind] / count[kind];
      err[kind] = std::sqrt(std::max(0.0, diff2[kind] / count[kind] - mean[kind] * mean[kind]) /
                            count[kind]);
      // Within the recoil allowance and the order of the two emissions (1 MeV).
      EXPECT_LT(std::abs(mean[kind]), 0.001 + 4 * err[kind]) << kind;
    }
    // Both kinds alike.
    EXPECT_LT(std::abs(mean[1] - mean[2]), 0.0005 + 4 * std::hypot(err[1], err[2]));
  }
}

// The stages of the cascade for fast protons on carbon against what follows from the physics
// of a nucleon crossing a light nucleus (2 and 3 GeV, seeded):
// - the reaction cross section the cascade makes of its own density and in-medium nucleon
//   cross sections (the geometric cross section over the mean number of impact parameters
//   drawn per interaction) is the nucleus's inelastic cross section, within 10 %;
// - the leading particle (more than half the projectile's energy) collides on average more
//   than once and less often than the optical limit with the free nucleon-nucleon cross
//   section allows (1.9 for carbon);
// - after a single collision of the leading particle, the nucleon it knocked out (or what the
//   collision made) collides again in 30 to 50 % of the interactions;
// - a single hole left in the p shell lies at the Fermi surface (its mean within 2 MeV of it),
//   one left in the s shell 14 to 20 MeV below it, so that 11C and 11B from an s hole break up.
TEST_F(Tesmur, StagesOfFastProtonsOnCarbon) {
  test::ChainModelRecords chain_models;
  test::load_chain_models();
  Saved<Rm64cm> rng(rm64cm);
  fl64in(2468, 1357, 0, 0);
  const Nucleus& carbon = kNuclei[0];
  for (const double tk : {2.0, 3.0}) {
    SCOPED_TRACE(tk);
    const int n = 3000;
    double trials = 0, trials2 = 0, lead = 0, lead2 = 0;
    long single = 0, again = 0, shell_n[2] = {};
    double shell_e[2] = {}, shell_e2[2] = {};
    for (int ev = 0; ev < n; ++ev) {
      cascade_marks = CascadeMarks{};
      ASSERT_NO_FATAL_FAILURE(conserving_event(carbon, 1, tk)) << ev;
      const CascadeMarks& mk = cascade_marks;
      ASSERT_TRUE(mk.ended);
      const double w = 1 / nucge2.opacty;
      trials += w;
      trials2 += w * w;
      lead += mk.nlead;
      lead2 += double(mk.nlead) * mk.nlead;
      ASSERT_LE(mk.nlead, mk.nlead_tried);
      if (mk.nlead == 1 && mk.nlead_struck == 1) {
        ++single;
        if (mk.ncoll > 1) ++again;
      }
      if (mk.nholes == 1) {
        const int sh = mk.ehole > 0.008 ? 1 : 0; // the s shell lies 16 MeV deep in carbon
        ++shell_n[sh];
        shell_e[sh] += mk.ehole;
        shell_e2[sh] += mk.ehole * mk.ehole;
      }
    }
    // Reaction cross section, mb, and its statistical error.
    const double mt = trials / n, st = std::sqrt(std::max(0.0, trials2 / n - mt * mt) / n);
    const double sig = 10 * nucpwi.siggeo / mt, sig_err = sig * st / mt;
    double sine = 0, zl = 0;
    nizlnw(1, carbon.z, carbon.a, tk, mom(1, tk), sine, zl);
    EXPECT_LT(std::abs(sig - sine), 0.1 * sine + 4 * sig_err) << sig << " " << sine;
    const double ml = lead / n, sl = std::sqrt(std::max(0.0, lead2 / n - ml * ml) / n);
    EXPECT_GT(ml, 1 - 4 * sl);
    EXPECT_LT(ml, 1.9 + 4 * sl);
    EXPECT_GT(lead / n, 1.05) << "a leading particle that never collides twice";
    ASSERT_GT(single, 300);
    const double f = double(again) / single, sf = std::sqrt(f * (1 - f) / single);
    EXPECT_GT(f, 0.3 - 4 * sf);
    EXPECT_LT(f, 0.5 + 4 * sf);
    for (int sh = 0; sh < 2; ++sh) {
      ASSERT_GT(shell_n[sh], 50) << sh;
      const double m = shell_e[sh] / shell_n[sh];
      const double sm = std::sqrt(std::max(0.0, shell_e2[sh] / shell_n[sh] - m * m) / shell_n[sh]);
      if (sh == 0) {
        EXPECT_LT(std::abs(m), 0.002 + 4 * sm) << m;
      } else {
        EXPECT_GT(m, 0.014 - 4 * sm) << m;
        EXPECT_LT(m, 0.020 + 4 * sm) << m;
      }
    }
  }
}

// A pion that interacts again when the cascade list has no room left for the products of a
// collision: the interaction is given up and sampled again (a note on the error unit, the count
// of pre-equilibrium events taken back), nothing is released and the other entries stay as
// they were; the interactions that follow on the same nucleus conserve everything.
TEST_F(Tesmur, FullCascadeListResamplesTheInteraction) {
  test::ChainModelRecords chain_models;
  test::load_chain_models();
  const Nucleus& lead = kNuclei[2];
  // A real interaction first leaves the lead slot and the cascade records as an event does.
  ASSERT_NO_FATAL_FAILURE(conserving_event(lead, 13, 0.3));
  Parnuc& p = parnuc;
  const int n = parnucdim::mxnuc - kFixedProductRoom;
  p.npnuc = n;
  for (int k = 1; k <= n; ++k) {
    p.kpnucl(k) = 13;
    p.krsnce(k) = 0;
    p.ennuc(k) = mass(13) + 0.1;
    p.ekfnuc(k) = -1e30;
    p.pnucl(k) = p.pznucl(k) = mom(13, 0.1);
    p.pxnucl(k) = p.pynucl(k) = 0;
    p.xstnuc(k) = p.ystnuc(k) = 0;
    p.zstnuc(k) = p.rstnuc(k) = 1 + 0.01 * k;
  }
  const Parnuc before = p;
  TesmurState& t = tesmur_state;
  t.ikpmx = n;
  t.kpnuc = 13;
  t.iptnuc = part.iptype(part.kptoip(13));
  t.lctfex = t.ltrppd = false;
  nucge2.bimpct = 0; // the next collision point lies inside
  nucge2.ekecon = t.eknnuc = 0.1;
  nucge2.ximptr = nucge2.yimptr = 0;
  nucge2.zimptr = nucge2.rimptr = 2;
  genstk.np0 = genstk.np = 0;
  fheavy.npheav = 0;
  cmblnc.lresmp = false;
  nucge3.ievpre = 7;
  tesmur_fate(1.0);
  EXPECT_TRUE(cmblnc.lresmp);
  EXPECT_EQ(nucge3.ievpre, 6);
  EXPECT_EQ(genstk.np, 0);
  EXPECT_EQ(fheavy.npheav, 0);
  EXPECT_EQ(p.npnuc, n);
  for (int k = 1; k < n; ++k) {
    ASSERT_EQ(p.kpnucl(k), before.kpnucl(k)) << k;
    ASSERT_EQ(p.ennuc(k), before.ennuc(k)) << k;
    ASSERT_EQ(p.rstnuc(k), before.rstnuc(k)) << k;
  }
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  EXPECT_NE(
      err.find(" *** TESMUR : cascade particle list full (PARNUC), the event is resampled *** " +
               std::to_string(n) + " " + std::to_string(kFixedProductRoom + 1)),
      std::string::npos)
      << err;
  // The driver samples the interaction again from a fresh list.
  for (int ev = 0; ev < 50; ++ev) ASSERT_NO_FATAL_FAILURE(conserving_event(lead, 13, 0.3)) << ev;
  EXPECT_LT(p.npnuc, n);
}

// A pion come back trapped from its selection beside more than five active nucleons of carbon
// has no copy of its state to go back to.  Without a nucleon that can absorb it (a negative pion
// where no proton is left) it is let go with its energy: it leaves as a product and the event
// goes on.  With one (a positive pion among neutrons) it cannot be sent back to the selection
// either: the interaction is sampled again, with a note on the error unit.
TEST_F(Tesmur, PionTrappedBesideMoreThanFiveNucleons) {
  test::ChainModelRecords chain_models;
  test::load_chain_models();
  Saved<cascade::NextInteractionState> ns{cascade::nwisel_state};
  struct Case {
    int kp;
    bool let_go;
  } cases[] = {{14, true}, {13, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kp);
    ASSERT_NO_FATAL_FAILURE(conserving_event(kNuclei[0], 13, 0.3));
    // The event's totals: the pion of 50 MeV and carbon at rest; the pion is still inside, its
    // charge counted with the residual.
    target(kNuclei[0], c.kp, 0.05);
    const int q = part.ich(c.kp);
    resnuc.ibres = 12;
    resnuc.icres = 6 + q;
    tesmur_state.ibtot = 12;
    tesmur_state.ichtot = 6 + q;
    tesmur_state.eotest = cmblnc.ettot;
    tesmur_state.eteps = 1e-11 * cmblnc.ettot;
    // The remnant: six neutrons active, no proton.
    nuclev.nacnuc(1, 2) = 0;
    nuclev.nacnuc(2, 2) = 6;
    Parnuc& p = parnuc;
    p.npnuc = 1;
    p.kpnucl(1) = c.kp;
    p.krsnce(1) = 0;
    p.ennuc(1) = mass(c.kp) + 0.05;
    p.pnucl(1) = p.pznucl(1) = mom(c.kp, 0.05);
    p.pxnucl(1) = p.pynucl(1) = 0;
    p.xstnuc(1) = p.ystnuc(1) = 0;
    p.zstnuc(1) = p.rstnuc(1) = 1.5;
    TesmurState& t = tesmur_state;
    t.ikpmx = 1;
    t.kpnuc = c.kp;
    t.nactot = 6;
    t.ilive = 1;
    t.eknnuc = nucge2.ekecon = 0.04; // 10 MeV left to the residual
    t.lnoinm = t.lsprsd = false;
    cascade::nwisel_state.lnopar = false;
    // The interaction starts with empty product and fragment lists (the real event before it
    // may have filed fragments).
    genstk.np0 = genstk.np = 0;
    fheavy.npheav = 0;
    cmblnc.lresmp = false;
    const double e0 = cmblnc.ettot;
    const test::Outcome out = test::run([] { tesmur_trapped(1.0); });
    ASSERT_FALSE(out.stopped) << out.message;
    EXPECT_EQ(cmblnc.lresmp, !c.let_go);
    if (c.let_go) {
      // The pion leaves with its energy, carbon keeps the rest: energy and charge kept.
      ASSERT_GE(genstk.np, 1);
      EXPECT_EQ(part.iptokp(genstk.kpart(1)), c.kp);
      EXPECT_NEAR(genstk.tki(1), 0.04, 1e-4);
      int a = 0, z = 0;
      double e = 0;
      for (int k = 1; k <= genstk.np; ++k) {
        const int h = part.iptokp(genstk.kpart(k));
        a += part.ibar(h);
        z += part.ich(h);
        e += genstk.tki(k) + part.am(h);
      }
      for (int k = 1; k <= fheavy.npheav; ++k) {
        const int ty = fheavy.kheavy(k);
        a += fheavy.ibheav(ty);
        z += fheavy.icheav(ty);
        e += fheavy.tkheav(k) + fheavy.amnhea(ty);
      }
      if (resnuc.ibres > 0) {
        a += resnuc.ibres;
        z += resnuc.icres;
        e += resnuc.eres;
      }
      EXPECT_EQ(a, 12);
      EXPECT_EQ(z, 6 + q);
      EXPECT_NEAR(e, e0, 1e-10 * e0);
    } else {
      EXPECT_EQ(genstk.np, 0);
    }
  }
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  const std::string note =
      " *** Tesmur: a pion trapped beside more than five nucleons has no state to"
      " go back to, the event is resampled *** 13 6";
  const auto at = err.find(note);
  EXPECT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find(note, at + 1), std::string::npos) << err;
}

} // namespace
} // namespace voran
