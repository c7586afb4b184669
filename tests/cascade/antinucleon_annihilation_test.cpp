// Annihilation of antinucleons on one nucleon of a tabulated carbon nucleus.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/cascade_fixture.hpp"
#include "cascade/collision_placement.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/hadron_nucleon_event.hpp"
#include "particles/chanwt.hpp"
#include "records/chnglb.hpp"
#include "records/incpot.hpp"
#include "records/nucpar.hpp"
#include "records/parevt.hpp"
#include "records/resonance_model.hpp"
#include "records/rm64cm.hpp"
#include "support/chain_models.hpp"
#include "support/resonance_tables.hpp"

namespace voran {
namespace {

class Annihilation : public test::CascadeFixture {
protected:
  test::Saved<Rm64cm> rn_{rm64cm};
  test::ChainModelRecords chains_;
  test::Saved<Abltis> ab_{abltis};
  test::Saved<Spltcm> sp_{spltcm};
  test::Saved<Namsdc> nm_{namsdc};
  test::Saved<Reac> re_{reac};
  test::Saved<Redver> rv_{redver};
  test::Saved<Hadflg> hf_{hadflg};
  test::Saved<Addhn> an_{addhn};
  test::Saved<Addhp> ap_{addhp};
  void SetUp() override {
    test::CascadeFixture::SetUp();
    tabulate(12, 6, 1);
    nuclev.nacnuc(1, 2) = nuclev.nacnuc(2, 2) = 6;
    test::load_resonance_tables();
    test::load_chain_models();
    nucgii = Nucgii{};
    parnuc.npnuc = 0;
  }
  struct Call {
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 1;
    bool lbimpc = true, ltrnxt = false;
  };
  static void annihilate(Call& c) {
    anncan(c.ikpmx, c.krflin, 0.0, c.erecmn, c.lbimpc, c.icycl, c.nhole, c.nprot, c.nneut, c.npro0,
           c.nneu0, c.ltrnxt);
  }
  // Antinucleon kp of momentum p (GeV/c) on nucleon kt in shell 3, with the flag raised.
  static void setup(int kp, int kt, double p) {
    parnuc.npnuc = 0;
    nucgii = Nucgii{};
    test::place_nucleon(1, kt, 3, test::shell_middle(3), 0.6, 0.0, 0.8);
    const double m = part.am(kp);
    test::place_projectile(kp, std::sqrt(p * p + m * m) - m, 0.0, 1);
    nucflg.lannhl = true;
  }
};

// p-bar p and n-bar n annihilate into mesons that keep charge, baryon number and strangeness;
// neutral kaons come out as a kaon and an antikaon of definite strangeness; the hole records
// the annihilation with a negative type.
TEST_F(Annihilation, ProductsAndCollisionType) {
  struct Case {
    int kp, kt, isctyp;
  } cases[] = {{2, 1, -21}, {9, 8, -98}};
  for (const Case& k : cases) {
    int accepted = 0;
    for (int n = 0; n < 200 && accepted < 20; ++n) {
      parnuc.npnuc = 0;
      nucgii = Nucgii{};
      test::place_nucleon(1, k.kt, 3, test::shell_middle(3), 0.6, 0.0, 0.8);
      const double m = part.am(k.kp);
      test::place_projectile(k.kp, std::sqrt(0.25 + m * m) - m, 0.0, 1);
      nucflg.lannhl = true;
      Call c;
      annihilate(c);
      EXPECT_FALSE(nucflg.lannhl);
      if (c.ltrnxt) {
        EXPECT_EQ(parnuc.npnuc, 0);
        continue;
      }
      ++accepted;
      int q = 0, b = 0, s = 0;
      for (int e = 1; e <= parnuc.npnuc; ++e) {
        const int code = parnuc.kpnucl(e);
        EXPECT_NE(code, 12);
        EXPECT_NE(code, 19);
        q += part.ich(code);
        b += part.ibar(code);
        if (code == 15 || code == 24) ++s;
        if (code == 16 || code == 25) --s;
      }
      EXPECT_EQ(q, part.ich(k.kp) + part.ich(k.kt));
      EXPECT_EQ(b, 0);
      EXPECT_EQ(s, 0);
      EXPECT_EQ(nucgii.isctyp(1, 2), k.isctyp);
      EXPECT_EQ(c.icycl, 1);
      EXPECT_EQ(c.nhole, 1);
    }
    EXPECT_GT(accepted, 0) << k.kp;
  }
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.15").find(" *** Anncan"), std::string::npos);
  // Without its flag the handler stops.
  std::string err;
  Call c;
  EXPECT_NE(stop_status([&] { annihilate(c); }, err), 0);
  EXPECT_NE(err.find(" STOP:ANNCAN-NOT-LANNHL"), std::string::npos) << err;
}

// Two long- or short-lived neutral kaons of one event come out as one K0 and one anti-K0.
// Events of the generator with exactly two are found first and then replayed through the
// handler from the same random state; the handler's first pass holds the same products.
TEST_F(Annihilation, TwoNeutralKaonsGiveKaonAndAntikaon) {
  constexpr double p = 6.0; // above the resonance model, whose kaons are K0 and anti-K0
  setup(2, 1, p);
  Call c0;
  annihilate(c0); // fills the generator's input for the pair
  int seen = 0, tried = 0;
  for (int n = 0; n < 20000 && seen < 5; ++n) {
    const Rm64cm state = rm64cm;
    int nh = 0;
    hncnev(1, 1, 1, 1, false, false, true, true, nh);
    int nk = 0;
    for (int j = 1; j <= nh; ++j) nk += part.iptype(part.kptoip(nucpar.nrenu(j))) == -4;
    if (nk != 2) continue;
    ++tried;
    int gen[Nucpar::mxnu + 1];
    for (int j = 1; j <= nh; ++j) gen[j] = nucpar.nrenu(j);
    const Rm64cm after = rm64cm;
    rm64cm = state;
    setup(2, 1, p);
    Call c;
    annihilate(c);
    rm64cm = after;
    if (chnglb.nhtrpr(2, 1, 1) != nh) continue;
    int k0 = 0, ak0 = 0;
    bool same = true;
    for (int j = 1; j <= nh; ++j) {
      const int code = nucpar.nrenu(j);
      if (part.iptype(part.kptoip(gen[j])) == -4) {
        k0 += code == 24;
        ak0 += code == 25;
      } else {
        same = same && code == gen[j];
      }
    }
    if (!same) continue;
    EXPECT_EQ(k0, 1);
    EXPECT_EQ(ak0, 1);
    ++seen;
  }
  EXPECT_GT(seen, 0) << tried;
}

// An annihilation made by the resonance model has no baryon among its products.  With the
// model's p-bar p cross section zeroed it hands the pair back unchanged, and the proton, the
// first product taken, stops the run.
TEST_F(Annihilation, ResonanceModelNucleonStops) {
  const int ire = reac.nure(2, 1);
  for (int ie = redver.ieii(ire) + 1; ie <= redver.ieii(ire + 1); ++ie) reac.siin(ie) = 0;
  setup(2, 1, 0.5);
  Call c;
  std::string err;
  EXPECT_NE(stop_status([&] { annihilate(c); }, err), 0);
  EXPECT_TRUE(parevt.ltosku);
  EXPECT_EQ(nucpar.nrenu(1), 2);
  EXPECT_EQ(nucpar.nrenu(2), 1);
  EXPECT_NE(err.find("NUCLEON LEFT IN ANNIHILATION"), std::string::npos) << err;
  EXPECT_NE(err.find("ANNCAN"), std::string::npos) << err;
}

} // namespace
} // namespace voran
