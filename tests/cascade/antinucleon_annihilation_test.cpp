// Annihilation of antinucleons on one nucleon of a tabulated carbon nucleus.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/cascade_fixture.hpp"
#include "cascade/collision_placement.hpp"
#include "cascade/entry_standins.hpp"
#include "records/incpot.hpp"
#include "records/resonance_model.hpp"
#include "records/rm64cm.hpp"
#include "run/chanwt.hpp"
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

} // namespace
} // namespace voran
