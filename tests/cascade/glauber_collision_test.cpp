// Inelastic collisions of hadrons with several nucleons of a tabulated carbon nucleus at once,
// with the chain record of the Glauber stage filled by hand: a valence system on the first
// struck nucleon and a u u-bar sea pair on each other one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/collision_placement.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/hadron_collision_fixture.hpp"
#include "numerics/random.hpp"
#include "records/chnglb.hpp"
#include "records/cmblnc.hpp"
#include "records/incpot.hpp"
#include "records/nucpar.hpp"
#include "records/qquark.hpp"
#include "records/resonance_model.hpp"
#include "records/rm64cm.hpp"
#include "support/chain_models.hpp"
#include "support/resonance_tables.hpp"

namespace voran {
namespace {

class GlauberCollision : public test::HadronCollisionFixture {
protected:
  void SetUp() override {
    test::HadronCollisionFixture::SetUp();
    chnglb.lglcur = false;
    tabulate(12, 6, 1);
    nuclev.nacnuc(1, 2) = nuclev.nacnuc(2, 2) = 6;
    resnuc.amntar = 12 * 0.9315;
    incpot.lsacou = incpot.linedp = false;
    incpot.lrhfl1(2) = incpot.lrhfl2(2) = false;
    incpot.iinvin = 0;
  }
  // Projectile kp of momentum p (GeV/c) on the struck nucleons kt[0..n-1] (in shells 2, 3, 4)
  // with the chain record: momentum fraction 1 - 0.1 (n - 1) to the valence system, 0.1 to each
  // sea pair.
  static void setup(int kp, double p, const int* kt, int n) {
    parnuc.npnuc = 0;
    nucgii = Nucgii{};
    for (int e = 1; e <= n; ++e)
      test::place_nucleon(e, kt[e - 1], e + 1, test::shell_middle(e + 1), 0.6, 0.0, 0.8);
    const double m = part.am(kp);
    test::place_projectile(kp, std::sqrt(p * p + m * m) - m, -0.02, n);
    parnuc.kpori = kp;
    const double e = std::sqrt(p * p + m * m) + resnuc.amntar;
    cmblnc.umoini = std::sqrt((e - p) * (e + p));
    nucflg.linels = true;
    Chnglb& c = chnglb;
    const Nucgeo& g = nucgeo;
    c.nhttrg = n;
    c.nhtcll = n;
    c.icrnef = c.ivvxfr = 0;
    const double ep = part.am(kp) + nucge2.ekewll;
    c.exfprj(1) = ep;
    c.pxprjx(1) = nucge2.pxproj, c.pxprjy(1) = nucge2.pyproj, c.pxprjz(1) = nucge2.pzproj;
    const double xv = 1 - 0.1 * (n - 1);
    c.xqkprj(1) = 0.5 * xv, c.xdqprj(1) = 0.5 * xv;
    for (int it = 1; it <= n; ++it) {
      const double x = it == 1 ? xv : 0.1;
      if (it > 1) {
        c.xseprj(it - 1, 1) = c.xasprj(it - 1, 1) = 0.05;
        c.iqsprj(it - 1, 1) = 1;
      }
      const double mt = part.am(kt[it - 1]);
      const double et = mt + g.ekferj(it, 2);
      c.ehtcll(it) = x * ep + et;
      c.phtclx(it) = x * nucge2.pxproj + g.pxferj(it, 2);
      c.phtcly(it) = x * nucge2.pyproj + g.pyferj(it, 2);
      c.phtclz(it) = x * nucge2.pzproj + g.pzferj(it, 2);
      const double pp =
          c.phtclx(it) * c.phtclx(it) + c.phtcly(it) * c.phtcly(it) + c.phtclz(it) * c.phtclz(it);
      c.shtcll(it) = c.ehtcll(it) * c.ehtcll(it) - pp;
      c.smnhtc(it) = 0.25;
    }
  }
  static void collide(Call& c) {
    hdncgl(c.ikpmx, c.krflin, 0.0, c.erecmn, c.lbimpc, c.icycl, c.nhole, c.nprot, c.nneut, c.npro0,
           c.nneu0, c.ltrnxt);
  }
  static int strangeness(int code) {
    const int ip = part.kptoip(code);
    if (ip < 1 || ip > 64) return 0;
    int s = 0;
    for (int q = 1; q <= 3; ++q) s += qquark.mquark(q, ip) / 3;
    return s;
  }
  // Products of the last event: the last entry of the last struck nucleon's chains.
  static int nhadrn_of_event() { return chnglb.nhtrpr(2, chnglb.nhttrg, 1); }
  static double energy_excess() {
    const int n = parnuc.npnuc;
    double sum = 0;
    for (int kp = 1; kp <= n; ++kp) {
      sum += parnuc.ennuc(kp) - nucpar.hepnu(n + 1 - kp);
      const int t = part.iptype(part.kptoip(parnuc.kpnucl(kp)));
      if (t != 0 && t <= 11) sum -= parnuc.ekfnuc(kp) + parnuc.bstnuc(kp);
    }
    return sum;
  }
};

// Accepted collisions on two and three struck nucleons keep charge, baryon number,
// strangeness and the energy sum, and leave one composite hole entry for all the nucleons.
TEST_F(GlauberCollision, AcceptedCollisionsBalance) {
  constexpr int per_case = 150; // collisions per projectile and configuration
  const int projectiles[] = {1, 13, 14, 16, 2};
  const int two[] = {1, 8}, three[] = {8, 1, 8};
  int accepted = 0;
  for (int kp : projectiles)
    for (int n : {2, 3}) {
      const int* kt = n == 2 ? two : three;
      int ok = 0;
      for (int k = 0; k < per_case; ++k) {
        setup(kp, 3.0, kt, n);
        nucgeo.defnuc(1, 2) = nucgeo.defnuc(2, 2) = -1e30; // no Pauli blocking here
        Call c;
        collide(c);
        EXPECT_FALSE(nucflg.linels);
        if (c.ltrnxt) {
          EXPECT_EQ(parnuc.npnuc, 0);
          EXPECT_EQ(nucgii.nuscin(2), 0);
          continue;
        }
        ++ok;
        int q = 0, b = 0, s = 0;
        for (int e = 1; e <= parnuc.npnuc; ++e) {
          const int code = parnuc.kpnucl(e);
          q += part.ich(code), b += part.ibar(code), s += strangeness(code);
        }
        int q0 = part.ich(kp), b0 = part.ibar(kp);
        for (int e = 0; e < n; ++e) q0 += part.ich(kt[e]), b0 += part.ibar(kt[e]);
        EXPECT_EQ(q, q0) << kp << " on " << n;
        EXPECT_EQ(b, b0) << kp << " on " << n;
        EXPECT_EQ(s, strangeness(kp)) << kp << " on " << n;
        EXPECT_NEAR(energy_excess(), -nucge2.potinc, 1e-10) << kp << " on " << n;
        EXPECT_EQ(nucgii.nuscin(2), 1);
        EXPECT_EQ(nucgii.nncexi(1, 2), n);
        EXPECT_EQ(nucgii.isctyp(1, 2), -(1000 * kp + kt[0]));
        EXPECT_EQ(nucgii.nhlexp(2), n);
        EXPECT_EQ(c.nhole, n);
        EXPECT_EQ(c.icycl, 1);
      }
      accepted += ok;
      EXPECT_GT(ok, 0) << kp << " on " << n;
    }
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.15").find(" *** Hdncgl"), std::string::npos);
  RecordProperty("accepted", accepted);
}

// Entry stops: no inelastic flag, and a chain record that disagrees with the struck nucleons.
TEST_F(GlauberCollision, EntryStops) {
  const int kt[] = {1, 8};
  struct Case {
    bool linels;
    int nhttrg;
    const char* reason;
  } cases[] = {{false, 2, "STOP:HDNCGL-NOT-LINELS"}, {true, 3, "STOP:NTARGT.NE.NHTTRG"}};
  for (const Case& k : cases) {
    setup(1, 3.0, kt, 2);
    nucflg.linels = k.linels;
    chnglb.nhttrg = k.nhttrg;
    Call c;
    std::string err;
    EXPECT_NE(stop_status([&] { collide(c); }, err), 0);
    EXPECT_NE(err.find(k.reason), std::string::npos) << err;
    EXPECT_NE(err.find("HDNCGL"), std::string::npos) << err;
  }
}

// A blocked product of the first struck nucleon refuses the collision; one of another struck
// nucleon takes that nucleon out of the configuration and the collision is repeated without it.
TEST_F(GlauberCollision, BlockedProductSingleOutItsNucleon) {
  const int kt[] = {8, 1, 8};
  int first = 0, other = 0;
  for (int k = 0; k < 60; ++k) {
    setup(1, 3.0, kt, 3);
    nucgeo.defnuc(1, 2) = nucgeo.defnuc(2, 2) = 1e30; // every nucleon is blocked
    Call c;
    std::string err;
    const int status = stop_status([&] { collide(c); }, err);
    // The first nucleon in processing order after pions only is the one refused.
    int owner = 0;
    bool clean = true;
    for (int nh = nhadrn_of_event(); nh >= 1 && owner == 0; --nh) {
      const int t = part.iptype(part.kptoip(nucpar.nrenu(nh)));
      if (t == 1) {
        for (int it = 1; it <= 3; ++it)
          if (chnglb.nhtrpr(1, it, 1) <= nh && nh <= chnglb.nhtrpr(2, it, 1)) owner = it;
      } else if (t != 3) {
        clean = false;
        break;
      }
    }
    if (!clean || owner == 0) continue;
    if (owner == 1) {
      ++first;
      EXPECT_EQ(status, 0) << err;
      EXPECT_TRUE(c.ltrnxt);
      EXPECT_EQ(parnuc.npnuc, 0);
      EXPECT_EQ(nucgii.nuscin(2), 0);
    } else {
      ++other;
      // The nucleon is taken out of the configuration and the collision repeated on the
      // others; with every nucleon blocked it ends refused, with nothing added.
      EXPECT_EQ(status, 0) << err;
      EXPECT_LT(chnglb.nhttrg, 3);
      EXPECT_TRUE(c.ltrnxt);
      EXPECT_EQ(parnuc.npnuc, 0);
    }
  }
  EXPECT_GT(first + other, 0);
  RecordProperty("first", first);
  RecordProperty("other", other);
}

// Every event of a pass asks for a new one: after the first event and ten retries the
// collision is refused, with nothing added, no struck nucleon dropped, and the two-body system
// and the projectile's well as on entry.  The fixture is the stage after a configuration retry
// has left one proton, at rest: with the resonance model's K- p cross section zeroed the
// generator hands the pair back unchanged, and a K- below the 10 MeV escape floor resamples
// every event.  The same pair at 50 MeV makes one event, refused at once at its blocked
// proton, which gives the random numbers one event draws (the decay paths of the pair).
TEST_F(GlauberCollision, EleventhRetryRejects) {
  const int ire = reac.nure(16, 1);
  for (int ie = redver.ieii(ire) + 1; ie <= redver.ieii(ire + 1); ++ie) reac.siin(ie) = 0;
  nucflg.irsrei = 0;
  if (rm64cm.ntot < 0) flrndm(); // the draw count starts with the table
  struct Case {
    double eke; // K- kinetic energy in the well, GeV
    bool slow;
  } cases[] = {{0.05, false}, {0.004, true}};
  int per_event = 0;
  for (const Case& k : cases) {
    parnuc.npnuc = 0;
    nucgii = Nucgii{};
    test::place_nucleon(1, 1, 2, test::shell_middle(2), 0.0, 0.0, 1.0, 0.0);
    test::place_projectile(16, k.eke, 0.0, 1);
    nucgeo.defnuc(1, 2) = nucgeo.defnuc(2, 2) = 1e30;
    chnglb.nhttrg = 1;
    nucflg.linels = true;
    // Two entries already listed, which the refusal must leave as they are.
    parnuc.npnuc = 2;
    for (int e = 1; e <= 2; ++e) parnuc.kpnucl(e) = 12 + e, parnuc.ennuc(e) = e;
    const double res[4] = {resnuc.eres, resnuc.pxres, resnuc.pyres, resnuc.pzres};
    const double vprwll = nucge2.vprwll;
    const int ntot = rm64cm.ntot;
    Call c;
    std::string err;
    EXPECT_EQ(stop_status([&] { collide(c); }, err), 0) << err;
    const int drawn = rm64cm.ntot - ntot;
    if (!k.slow) {
      per_event = drawn;
    } else {
      EXPECT_GT(per_event, 0);
      EXPECT_EQ(drawn, 11 * per_event) << "events made: " << double(drawn) / per_event;
    }
    EXPECT_FALSE(nucflg.linels);
    EXPECT_TRUE(c.ltrnxt) << k.eke;
    EXPECT_EQ(parnuc.npnuc, 2);
    EXPECT_EQ(parnuc.kpnucl(1), 13);
    EXPECT_EQ(parnuc.kpnucl(2), 14);
    EXPECT_EQ(parnuc.ennuc(2), 2.0);
    EXPECT_EQ(nucgii.nuscin(2), 0);
    EXPECT_EQ(nucgii.nhlexp(2), 0);
    EXPECT_EQ(c.icycl, 0);
    EXPECT_EQ(c.nhole, 0);
    EXPECT_EQ(nucgeo.ntargt(2), 1);
    EXPECT_EQ(chnglb.nhttrg, 1);
    EXPECT_EQ(resnuc.eres, res[0]);
    EXPECT_EQ(resnuc.pxres, res[1]);
    EXPECT_EQ(resnuc.pyres, res[2]);
    EXPECT_EQ(resnuc.pzres, res[3]);
    EXPECT_EQ(nucge2.vprwll, vprwll);
  }
}

// Quasi-elastic-only mode during the Glauber stage: an accepted collision is not used.
TEST_F(GlauberCollision, QuasiElasticOnlyDiscardsTheEvent) {
  const int kt[] = {1, 8};
  int marked = 0;
  for (int k = 0; k < 20; ++k) {
    setup(1, 3.0, kt, 2);
    nucgeo.defnuc(1, 2) = nucgeo.defnuc(2, 2) = -1e30;
    nucflg.lqenly = true;
    chnglb.lglcur = true;
    Call c;
    collide(c);
    EXPECT_TRUE(c.ltrnxt);
    EXPECT_EQ(parnuc.npnuc, 0);
    EXPECT_EQ(nucgii.nuscin(2), 0);
    marked += nucgeo.ntargt(2) == -10000;
  }
  EXPECT_GT(marked, 0);
}

} // namespace
} // namespace voran
