// The final state of deep-inelastic and charm neutrino events: the lepton first, then the
// hadrons of the recoiling system; charge and baryon number exact and the four-momentum of the
// neutrino-nucleon centre of mass. The fixtures are sea-parton events at hadronic masses where
// the hadronisation makes a meson and a baryon (the chain road of higher masses is not built
// yet), and the stops of the valence bookkeeping.
#include "neutrino/dis_final_state.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>

#include "hadronic/generator_cards.hpp"
#include "neutrino/kinematics.hpp"
#include "neutrino_fixture.hpp"
#include "particles/chanwt.hpp"
#include "records/auxpar.hpp"
#include "records/chncmm.hpp"
#include "records/cmblnc.hpp"
#include "records/hadpar.hpp"
#include "records/inpdat.hpp"
#include "records/nucpar.hpp"
#include "records/part.hpp"
#include "support/resonance_tables.hpp"

namespace voran {
namespace {

using test::Saved;

class NuFinalState : public test::NeutrinoTest {
protected:
  void SetUp() override {
    NeutrinoTest::SetUp();
    test::load_resonance_tables();
    inpdat = Inpdat();
    chncmm = Chncmm();
    heegdf();
    hdrini();
    chanwt();
    cmblnc.lresmp = false;
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override {
    fedisableexcept(FE_ALL_EXCEPT);
    NeutrinoTest::TearDown();
  }
  Saved<Inpdat> inpdat_{inpdat};
  Saved<Chncmm> chncmm_{chncmm};
  Saved<Cmblnc> cmblnc_{cmblnc};
};

// Deep-inelastic kinematics set by hand at (Q^2, x): the lepton in the centre of mass as the
// driver computes it; x from the hadronic mass w.
void kinematics(int kproj, int ktarg, int cc, int idint, double e, double q2, double w, int fin,
                int fout, bool valence) {
  bool below = true;
  niknst(kproj, ktarg, cc, idint, e, true, below);
  ASSERT_FALSE(below);
  Nikncm& k = nikncm;
  const double ml = k.amlnik;
  k.q2nikn = q2;
  k.w2nikn = w * w;
  k.ecmlnk = (k.umnksq + ml * ml - k.w2nikn) / (2 * k.umnikn);
  k.pcmonk = std::sqrt(k.ecmlnk * k.ecmlnk - ml * ml);
  const double c = (2 * k.pcmink * k.ecmlnk - q2 - ml * ml) / (2 * k.pcmink * k.pcmonk);
  ASSERT_LE(c, 1.0);
  k.omcsnk = 1 - c;
  k.npfink = fin;
  k.npfonk = fout;
  k.lvcknk = valence;
}

// Charge, baryon number and four-momentum of sea-parton events of both currents, neutrinos and
// antineutrinos, light and heavy flavours.
TEST_F(NuFinalState, ConservesChargeBaryonNumberAndFourMomentum) {
  struct Case {
    const char* what;
    int kproj, ktarg, cc, idint;
    double e, q2, w;
    int fin, fout;
    bool valence;
  };
  const Case cases[] = {
      {"CC nu p, sea anti-u -> anti-d", 27, 1, 1, 3, 5, 0.5, 1.3, 7, 8, false},
      {"CC anti-nu n, sea anti-d -> anti-u", 28, 8, 1, 3, 20, 2.0, 1.25, 8, 7, false},
      {"NC nu p, sea s", 27, 1, 0, 3, 20, 1.0, 1.7, 3, 3, false},
      {"NC anti-nu n, sea anti-u", 28, 8, 0, 3, 5, 0.3, 1.2, 7, 7, false},
      {"CC anti-nu p, sea anti-s -> anti-c", 28, 1, 1, 4, 50, 4.0, 3.1, 9, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int accepted = 0;
    for (int n = 0; n < 40; ++n) {
      kinematics(c.kproj, c.ktarg, c.cc, c.idint, c.e, c.q2, c.w, c.fin, c.fout, c.valence);
      ndnicm.ncdcsc = 0;
      fnunev(0);
      if (cmblnc.lresmp) continue;
      ++accepted;
      const Ndnicm& d = ndnicm;
      const Nikncm& k = nikncm;
      ASSERT_GE(d.ncdcsc, 2);
      EXPECT_EQ(d.kncdcs(1), k.klnikn);
      EXPECT_EQ(d.irndni(1), 0);
      int q = 0, b = 0;
      double s[4] = {0, 0, 0, 0};
      for (int i = 1; i <= d.ncdcsc; ++i) {
        q += part.ich(d.kncdcs(i));
        b += part.ibar(d.kncdcs(i));
        s[0] += d.etndni(i);
        s[1] += d.pxndni(i);
        s[2] += d.pyndni(i);
        s[3] += d.pzndni(i);
        const double p2 =
            d.pxndni(i) * d.pxndni(i) + d.pyndni(i) * d.pyndni(i) + d.pzndni(i) * d.pzndni(i);
        EXPECT_NEAR(d.etndni(i) * d.etndni(i), p2 + d.amndni(i) * d.amndni(i),
                    1e-9 * d.etndni(i) * d.etndni(i))
            << i;
      }
      EXPECT_EQ(q, part.ich(c.ktarg)); // the neutrino carries no charge
      EXPECT_EQ(b, 1);
      EXPECT_NEAR(s[0], k.umnikn, 1e-10 * k.umnikn);
      for (int j = 1; j < 4; ++j) EXPECT_NEAR(s[j], 0.0, 1e-10 * k.umnikn);
      // The hadrons stay in the collision list in the rest frame of the hadronic system.
      double eh = 0, pz = 0;
      for (int j = 1; j < d.ncdcsc; ++j) eh += nucpar.hepnu(j), pz += nucpar.pznu(j);
      EXPECT_NEAR(eh, std::sqrt(k.w2nikn), 1e-9 * eh);
      EXPECT_NEAR(pz, 0.0, 1e-9 * eh);
    }
    EXPECT_GT(accepted, 30);
  }
}

// Flavour codes that name no parton, and a struck valence quark that the nucleon does not
// hold, stop the run naming the routine.
TEST_F(NuFinalState, RejectsImpossiblePartons) {
  struct Case {
    int fin, fout;
    const char* reason;
  };
  const Case cases[] = {
      {2, 0, "NPFINK/NPFONK <= 0"}, {0, 1, "NPFINK/NPFONK <= 0"}, {3, 4, " ??? IQT2/3 != 0"}};
  for (const Case& c : cases) {
    kinematics(27, 1, 1, 3, 20, 5, 2.5, c.fin, c.fout, true);
    ndnicm.ncdcsc = 0;
    int status = 0;
    stop_message([] { fnunev(0); }, &status);
    EXPECT_NE(status, 0);
    rt::close_all_units();
    const std::string text = slurp("fort.15");
    EXPECT_NE(text.find(std::string("Abort called from FNUNEV reason ") + c.reason),
              std::string::npos)
        << text;
    std::remove("fort.15");
  }
}

} // namespace
} // namespace voran
