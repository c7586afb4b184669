// Inelastic collisions of hadrons with one nucleon of tabulated carbon and lead nuclei.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/collision_placement.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/hadron_collision_fixture.hpp"
#include "cascade/hadron_nucleon_event.hpp"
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

class InelasticCollision : public test::HadronCollisionFixture {
protected:
  void SetUp() override {
    test::HadronCollisionFixture::SetUp();
    nucleus(12, 6);
    incpot.lsacou = incpot.linedp = false;
    incpot.iinvin = 0;
  }
  static void nucleus(int a, int z) {
    nucflg.lftcur = true;
    chnglb.lglcur = false;
    tabulate(a, z, a == 12 ? 1 : 2);
    nuclev.nacnuc(1, 2) = z;
    nuclev.nacnuc(2, 2) = a - z;
    resnuc.amntar = a * 0.9315;
  }
  // Projectile kp of momentum p (GeV/c) on nucleon kt in shell s of the current target, with
  // the inelastic flag raised and the event's invariant mass that of the projectile on the
  // whole nucleus.
  static void setup(int kp, double p, int kt, int s = 3) {
    parnuc.npnuc = 0;
    nucgii = Nucgii{};
    test::place_nucleon(1, kt, s, test::shell_middle(s), 0.6, 0.0, 0.8);
    const double m = part.am(kp);
    test::place_projectile(kp, std::sqrt(p * p + m * m) - m, -0.02, 1);
    parnuc.kpori = kp;
    const double e = std::sqrt(p * p + m * m) + resnuc.amntar;
    cmblnc.umoini = std::sqrt((e - p) * (e + p));
    nucflg.linels = true;
  }
  static void collide(Call& c) {
    hdncin(c.ikpmx, c.krflin, 0.0, c.erecmn, c.lbimpc, c.icycl, c.nhole, c.nprot, c.nneut, c.npro0,
           c.nneu0, c.ltrnxt);
  }
  static int strangeness(int code) {
    const int ip = part.kptoip(code);
    if (ip < 1 || ip > 64) return 0;
    int s = 0;
    for (int q = 1; q <= 3; ++q) s += qquark.mquark(q, ip) / 3;
    return s;
  }
  static bool hadron(int code) {
    const int t = part.iptype(part.kptoip(code));
    return t != 0 && t <= 11;
  }
  // Sum over the new entries of their energy above well and binding (hadrons of types 1 to
  // 11) or of their energy (photons and leptons, which take a share of the potential only in
  // an event without hadrons), less the sum of their generator energies.
  static double energy_excess() {
    const int n = parnuc.npnuc;
    double sum = 0;
    for (int kp = 1; kp <= n; ++kp) {
      sum += parnuc.ennuc(kp) - nucpar.hepnu(n + 1 - kp);
      if (hadron(parnuc.kpnucl(kp))) sum -= parnuc.ekfnuc(kp) + parnuc.bstnuc(kp);
    }
    return sum;
  }
};

// Projectiles at 0.5 and 3 GeV/c on protons and neutrons of carbon and lead: every accepted
// collision keeps charge, baryon number and strangeness, and the energies of the new entries
// above their wells and bindings add up to the generator's energies less the shared potential.
TEST_F(InelasticCollision, AcceptedCollisionsBalance) {
  constexpr int per_case = 10000; // collisions tried per projectile, momentum, nucleon and nucleus
  struct Nucleus {
    int a, z;
  } nuclei[] = {{12, 6}, {208, 82}};
  const int projectiles[] = {1, 13, 14, 16, 2};
  const double momenta[] = {0.5, 3.0};
  int accepted = 0, tried = 0;
  for (const Nucleus& nu : nuclei) {
    nucleus(nu.a, nu.z);
    const int shell = nu.a == 12 ? 3 : 6;
    for (int kp : projectiles)
      for (double p : momenta)
        for (int kt : {1, 8}) {
          int ok = 0;
          for (int n = 0; n < per_case; ++n) {
            setup(kp, p, kt, shell);
            Call c;
            collide(c);
            ++tried;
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
              q += part.ich(code);
              b += part.ibar(code);
              s += strangeness(code);
              EXPECT_NE(part.iptype(part.kptoip(code)), -4) << code;
            }
            const std::string what = std::to_string(kp) + " on " + std::to_string(kt) + " at " +
                                     std::to_string(p) + " in A=" + std::to_string(nu.a);
            EXPECT_EQ(q, part.ich(kp) + part.ich(kt)) << what;
            EXPECT_EQ(b, part.ibar(kp) + part.ibar(kt)) << what;
            EXPECT_EQ(s, strangeness(kp)) << what;
            EXPECT_NEAR(energy_excess(), -nucge2.potinc, 1e-10) << what;
            // One inelastic collision and one hole, typed by the pair.
            EXPECT_EQ(nucgii.nuscin(2), 1);
            EXPECT_EQ(nucgii.isctyp(1, 2), -(1000 * kp + kt)) << what;
            EXPECT_EQ(c.icycl, 1);
            EXPECT_EQ(c.nhole, 1);
            EXPECT_FALSE(c.lbimpc);
            for (int e = 1; e <= parnuc.npnuc; ++e) {
              EXPECT_EQ(parnuc.krfnuc(e), 1);
              EXPECT_GT(parnuc.ennuc(e), part.am(parnuc.kpnucl(e)));
              EXPECT_EQ(parnuc.isfnuc(e) >= 1, true);
            }
          }
          accepted += ok;
          EXPECT_GT(ok, 0) << kp << " on " << kt << " at " << p << " in A=" << nu.a;
        }
  }
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.15").find(" *** Hdncin"), std::string::npos);
  RecordProperty("collisions", tried);
  RecordProperty("accepted", accepted);
}

// The handler's stops: no inelastic flag, and an exchange-potential option that is not built.
TEST_F(InelasticCollision, Stops) {
  struct Case {
    bool linels;
    int iinvin;
    const char* reason;
  } cases[] = {{false, 0, " STOP:HDNCIN-NOT-LINELS"},
               {true, 5000000, "LITEDV NOT IMPLEMENTED"},
               {true, -98000000, "LITEDV NOT IMPLEMENTED"}};
  for (const Case& k : cases) {
    setup(1, 1.5, 1);
    nucflg.linels = k.linels;
    incpot.iinvin = k.iinvin;
    Call c;
    std::string err;
    EXPECT_NE(stop_status([&] { collide(c); }, err), 0) << k.reason;
    EXPECT_NE(err.find(k.reason), std::string::npos) << err;
  }
}

// Option 99 keeps the Coulomb energies apart from the wells: the energies of the new entries
// above their wells then also carry the Coulomb energy brought in by the two protons.
TEST_F(InelasticCollision, ExchangeOptionKeepsCoulombApart) {
  nucleus(208, 82);
  incpot.iinvin = 99000000;
  int ok = 0;
  for (int n = 0; n < 40 && ok < 5; ++n) {
    setup(1, 1.7, 1, 6);
    Call c;
    collide(c);
    if (c.ltrnxt) continue;
    ++ok;
    const int s = nucge3.isfcol;
    const double vc = pool_double(ncsfta.isfcot(2) + s);
    ASSERT_GT(vc, 0.005);
    // Both protons come in with the Coulomb energy of shell s.
    EXPECT_NEAR(energy_excess(), -nucge2.potinc - (-2 * vc), 1e-10);
  }
  EXPECT_GT(ok, 0);
}

// Neutral kaons of the generator's event come out in pairs of definite strangeness: of 2n
// such kaons, n are K0 and n anti-K0.  The generator's event is found first and then replayed
// through the handler from the same random state.
TEST_F(InelasticCollision, NeutralKaonsPairUp) {
  int seen2 = 0;
  // One collision fills the generator's input for the pair; the same pair is then generated
  // alone until an event holds neutral kaons.
  setup(2, 6.0, 1);
  Call c0;
  collide(c0);
  for (int n = 0; n < 20000 && seen2 < 5; ++n) {
    const Rm64cm state = rm64cm;
    int nh = 0;
    hncnev(1, 1, 1, 1, true, true, true, false, nh);
    int nk = 0;
    for (int j = 1; j <= nh; ++j) nk += part.iptype(part.kptoip(nucpar.nrenu(j))) == -4;
    if (nk < 2 || nk % 2 != 0) continue;
    const Rm64cm after = rm64cm;
    // Replay through the handler; keep it only when its first event was taken.
    rm64cm = state;
    setup(2, 6.0, 1);
    const int codes_before = nh;
    int gen[Nucpar::mxnu + 1];
    for (int j = 1; j <= nh; ++j) gen[j] = nucpar.nrenu(j);
    Call c2;
    collide(c2);
    rm64cm = after;
    if (c2.ltrnxt || parnuc.npnuc != codes_before) continue;
    int k0 = 0, ak0 = 0;
    bool same = true;
    for (int jp = 1; jp <= nh; ++jp) {
      const int g = gen[nh + 1 - jp], code = parnuc.kpnucl(jp);
      if (part.iptype(part.kptoip(g)) == -4) {
        k0 += code == 24;
        ak0 += code == 25;
      } else {
        same = same && code == g;
      }
    }
    if (!same) continue;
    EXPECT_EQ(k0, nk / 2);
    EXPECT_EQ(ak0, nk / 2);
    ++seen2;
  }
  EXPECT_GT(seen2, 0);
}

// A deuteron of a resonance pair breaks up into a proton and a neutron that carry its
// momentum: one more product, one more in the first system, and the pair's energy grows by
// what the break-up adds.
TEST_F(InelasticCollision, ProducedDeuteronBreaksUp) {
  int seen = 0;
  setup(1, 1.6, 1);
  Call c0;
  collide(c0);
  for (int n = 0; n < 20000 && seen < 3; ++n) {
    const Rm64cm state = rm64cm;
    int nh = 0;
    hncnev(1, 1, 1, 1, true, true, true, false, nh);
    if (nh < 1 || nucpar.nrenu(1) != -3 || hadflg.jresoj(2) == 0) continue;
    const Rm64cm after = rm64cm;
    const int nreso1 = hadflg.nreso1;
    const double ed = nucpar.hepnu(1);
    const double pd[3] = {nucpar.pxnu(1), nucpar.pynu(1), nucpar.pznu(1)};
    rm64cm = state;
    setup(1, 1.6, 1);
    const double eres0 = resnuc.eres;
    Call c;
    collide(c);
    rm64cm = after;
    // Keep the replay only when the handler's first event was taken.
    if (c.ltrnxt || parnuc.npnuc != nh + 1) continue;
    ++seen;
    EXPECT_EQ(hadflg.nreso1, nreso1 + 1);
    const int k1 = nucpar.nrenu(1), k2 = nucpar.nrenu(2);
    EXPECT_TRUE((k1 == 1 && k2 == 8) || (k1 == 8 && k2 == 1)) << k1 << " " << k2;
    for (int e = 1; e <= parnuc.npnuc; ++e) EXPECT_NE(parnuc.kpnucl(e), -3);
    EXPECT_NEAR(nucpar.pxnu(1) + nucpar.pxnu(2), pd[0], 1e-12);
    EXPECT_NEAR(nucpar.pynu(1) + nucpar.pynu(2), pd[1], 1e-12);
    EXPECT_NEAR(nucpar.pznu(1) + nucpar.pznu(2), pd[2], 1e-12);
    const double added = nucpar.hepnu(1) + nucpar.hepnu(2) - ed;
    EXPECT_GT(added, 0);
    EXPECT_NEAR(resnuc.eres - eres0, added, 1e-12);
    EXPECT_NEAR(energy_excess(), -nucge2.potinc, 1e-10);
  }
  EXPECT_GT(seen, 0);
}

// Quasi-elastic-only mode during the Glauber stage: an accepted inelastic collision is not
// used; the struck-nucleon count is marked and nothing is added.
TEST_F(InelasticCollision, QuasiElasticOnlyDiscardsTheEvent) {
  nucflg.lqenly = true;
  chnglb.lglcur = true;
  int marked = 0;
  for (int n = 0; n < 20; ++n) {
    setup(13, 1.0, 1);
    Call c;
    collide(c);
    EXPECT_TRUE(c.ltrnxt);
    EXPECT_EQ(parnuc.npnuc, 0);
    EXPECT_EQ(nucgii.nuscin(2), 0);
    EXPECT_EQ(c.icycl, 0);
    marked += nucgeo.ntargt(2) == -10000;
  }
  EXPECT_GT(marked, 0);
}

// A collision whose products do not fit into the nearly full cascade list is refused and the
// event marked for resampling; the run goes on and the list keeps its entries.  With room the
// same collision is made.
TEST_F(InelasticCollision, FullListResamplesTheEvent) {
  nucleus(208, 82);
  struct Case {
    int used;     // entries already in the list
    bool refused; // collisions are refused for lack of room, none is made
  } cases[] = {{parnucdim::mxnuc - 1, true}, {parnucdim::mxnuc - 2, true}, {0, false}};
  for (const Case& k : cases) {
    int refused = 0, made = 0;
    for (int n = 0; n < 50; ++n) {
      setup(13, 50.0, 1, 6);
      parnuc.npnuc = k.used;
      cmblnc.lresmp = false;
      Call c;
      collide(c);
      EXPECT_FALSE(nucflg.linels);
      if (cmblnc.lresmp) {
        ++refused;
        EXPECT_TRUE(c.ltrnxt);
        EXPECT_EQ(parnuc.npnuc, k.used);
        EXPECT_EQ(c.icycl, 0);
      }
      made += c.icycl;
    }
    if (k.refused) {
      EXPECT_GT(refused, 40) << k.used;
      EXPECT_EQ(made, 0) << k.used;
    } else {
      EXPECT_EQ(refused, 0);
      EXPECT_GT(made, 0);
    }
  }
}

} // namespace
} // namespace voran
