// Hadron-nucleus models of the interaction driver: the Glauber multiple-collision road (number
// of collisions, parton fractions, grey nucleons, the events) and the intermediate-energy model
// (cascade parameters, knock-on sampling, the event), with conservation over seeded events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hadronic/driver_models.hpp"
#include "hadronic/generator_cards.hpp"
#include "hadronic/glauber.hpp"
#include "hadronic/interaction_driver.hpp"
#include "hadronic/intermediate_model.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/evaporation.hpp"
#include "nuclear/evaporation_setup.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/chncmm.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmshpr.hpp"
#include "records/corinc.hpp"
#include "records/decayc.hpp"
#include "records/depnuc.hpp"
#include "records/difsct.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/hadpar.hpp"
#include "records/higfis.hpp"
#include "records/inpdat.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "run/chanwt.hpp"
#include "run/heavy_ions.hpp"
#include "run/particles.hpp"
#include "run/random.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/deexcitation_records.hpp"
#include "support/nuclear_data.hpp"
#include "support/resonance_tables.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr int kHydrogen = 1, kCarbon = 2, kLead = 3;

struct Balance {
  int a = 0, z = 0;
  double e = 0, px = 0, py = 0, pz = 0;
};

class HadronNucleusModels : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::reset_deexcitation_records();
    test::load_resonance_tables();
    derive_particle_properties();
    heegdf();
    hdrini();
    chnini();
    genthr = Genthr{};
    incini();
    fl64in(54217, 137, 0, 0);
    const struct {
      int m, a;
      double z;
    } mats[] = {{kHydrogen, 1, 1}, {kCarbon, 12, 6}, {kLead, 208, 82}};
    for (const auto& m : mats) {
      qvzmat.ztar(m.m) = m.z;
      qvzmat.mssnum(m.m) = m.a;
      qvzmat.rho(m.m) = 1;
    }
  }
  void TearDown() override {
    reset_particle_tables();
    derive_particle_properties();
    TempDirTest::TearDown();
  }

  // Momentum of a particle of code kp with kinetic energy t.
  static double mom(int kp, double t) {
    const double m = part.am(part.iptokp(kp));
    return std::sqrt((2 * m + t) * t);
  }

  // Products after np0, fragments and residual.
  static Balance balance() {
    Balance b;
    const Genstk& g = genstk;
    for (int k = g.np0 + 1; k <= g.np; ++k) {
      const int h = part.iptokp(g.kpart(k));
      b.a += part.ibar(h);
      b.z += part.ich(h);
      b.e += g.tki(k) + part.am(h);
      b.px += g.plr(k) * g.cxr(k);
      b.py += g.plr(k) * g.cyr(k);
      b.pz += g.plr(k) * g.czr(k);
    }
    const Fheavy& f = fheavy;
    for (int k = 1; k <= f.npheav; ++k) {
      const int t = f.kheavy(k);
      b.a += f.ibheav(t);
      b.z += f.icheav(t);
      b.e += f.tkheav(k) + f.amnhea(t);
      b.px += f.pheavy(k) * f.cxheav(k);
      b.py += f.pheavy(k) * f.cyheav(k);
      b.pz += f.pheavy(k) * f.czheav(k);
    }
    const Resnuc& r = resnuc;
    if (r.ibres > 0) {
      b.a += r.ibres;
      b.z += r.icres;
      b.e += r.eres;
      b.px += r.pxres;
      b.py += r.pyres;
      b.pz += r.pzres;
    } else {
      b.e += genstk.tvcms;
    }
    return b;
  }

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
  Saved<Cmshpr> cs_{cmshpr};
  Saved<Qvzmat> qm_{qvzmat};
  Saved<Inpdat> in_{inpdat};
  Saved<Chncmm> cm_{chncmm};
  Saved<Difsct> df_{difsct};
};

// Seeded events of protons and positive pions on carbon and lead, through the Glauber road
// (20 GeV/c) and the intermediate-energy model (2 GeV/c, pre-equilibrium cascade off): charge
// and baryon number exact, energy and momentum within 1e-10 of the initial system.
TEST_F(HadronNucleusModels, ConserveChargeBaryonNumberEnergyAndMomentum) {
  struct Case {
    int kp;
    double plab;
    int mat, a, z;
  };
  const Case cases[] = {{1, 20.0, kCarbon, 12, 6}, {13, 20.0, kCarbon, 12, 6},
                        {1, 20.0, kLead, 208, 82}, {13, 20.0, kLead, 208, 82},
                        {1, 2.0, kCarbon, 12, 6},  {13, 2.0, kCarbon, 12, 6},
                        {1, 2.0, kLead, 208, 82},  {13, 2.0, kLead, 208, 82}};
  nucflg.lpreeq = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kp) + " " + std::to_string(c.plab) + " " + std::to_string(c.a));
    const int h = part.iptokp(c.kp);
    const double m = part.am(h);
    const double t = std::sqrt(c.plab * c.plab + m * m) - m;
    const int q122 = part.kptoip(122);
    const int mq[3] = {qquark.mquark(1, 30), qquark.mquark(2, 30), qquark.mquark(3, 30)};
    int products = 0;
    for (int n = 0; n < 1000; ++n) {
      genstk.np0 = genstk.np = 0;
      parevt.levfin = false;
      double p = c.plab;
      int mat = c.mat;
      const double cx = 0.6, cy = 0.0, cz = 0.8;
      eventv(c.kp, p, t, cx, cy, cz, 1.0, mat);
      const Balance b = balance();
      const double e0 = t + m + resnuc.amntar;
      ASSERT_EQ(b.a, part.ibar(h) + c.a) << n;
      ASSERT_EQ(b.z, part.ich(h) + c.z) << n;
      ASSERT_NEAR(b.e, e0, 1e-10 * e0) << n;
      ASSERT_NEAR(b.px, p * cx, 1e-10 * e0) << n;
      ASSERT_NEAR(b.py, 0.0, 1e-10 * e0) << n;
      ASSERT_NEAR(b.pz, p * cz, 1e-10 * e0) << n;
      EXPECT_EQ(parevt.lpelmo, c.plab < 5) << n;
      products += genstk.np - genstk.np0;
    }
    EXPECT_GT(products, 1000);
    EXPECT_EQ(part.kptoip(122), q122);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(qquark.mquark(j + 1, 30), mq[j]);
  }
}

} // namespace
} // namespace voran
