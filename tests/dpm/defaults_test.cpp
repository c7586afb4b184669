// Defaults of the dual-parton-model generator: every record the cards fill gets its value
// back whatever it held, two defaults follow the inside-the-transport flag, and the default
// collision energy follows the particle table's proton mass.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dpm/dpm_init.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglgp.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtvdmp.hpp"

namespace voran {
namespace {

class DpmDefaults : public ::testing::Test {
protected:
  void TearDown() override { dtflg1 = Dtflg1(); }
  // Every member a card can change holds a value that no default has.
  static void scramble() {
    dtnpot.fermod = 9;
    dtnpot.icoul = 9;
    dtnpot.lfermi = false;
    dtnpot.epot(1, 13) = dtnpot.epot(2, 17) = dtnpot.pfermp(2) = 9;
    hnthre.ehadth = hnthre.ehadlo = 9;
    hnthre.inthad = 9;
    dtimpa.bimax = dtimpa.xsfrac = 9;
    dtimpa.icentr = 9;
    dtprta.it = dtprta.ijproj = dtprta.ibtarg = 9;
    dtgpro.virt = dtgpro.pgamm(4) = 9;
    dtfoti.taufor = 9;
    dtfoti.lpauli = false;
    dtchai.cronco = 9;
    dtchai.mkcron = 9;
    dtchai.lco2cr = true;
    dtxcut.ssmimq = dtxcut.xseacu = 9;
    dtxsfl.ifluct = 9;
    dtxsfl.fluixx(7) = 0.25;
    dtfrpa.pdb = dtfrpa.pdbsea(3) = 9;
    dtfrpa.nparj = 9;
    dtdiqb.dbrkr(3, 8) = dtdiqb.dbrka(2, 5) = dtdiqb.chab3 = 9;
    dtflg3.idoubd = 9;
    dtmodl.cmodel(3) = "XX";
    dtmodl.mcgene = 9;
    dtmodl.lwktin = false;
    dtlcut.thmax = dtlcut.q2max = 9;
    dtvdmp.intrge(2) = dtvdmp.ishad(3) = 9;
    dtglgp.cglb = "abc";
    dtglgp.ioglb = dtglgp.jbinsb = 9;
    dthis3.ihisxs(50) = dthis3.ixstbl = 9;
    dtvare.varchi = 9;
    dtdiha.dibeta = 9;
    leptoi.rppn = 9;
    qneuto.neutyp = 9;
    qneuto.dsigsu = 0.5;
    dtevno.nevent = dtevno.icasca = 9;
  }
};

TEST_F(DpmDefaults, EveryCardValueIsRestoredAndUntouchedMembersKeepTheirs) {
  scramble();
  double epn = 0, ppn = 0;
  dt_defaul(epn, ppn);
  EXPECT_EQ(dtnpot.fermod, 0.55);
  EXPECT_EQ(dtnpot.icoul, 1);
  EXPECT_TRUE(dtnpot.lfermi);
  // Pions and kaons carry a small potential in both nuclei; other particles none.
  EXPECT_EQ(dtnpot.epot(1, 13), 0.002);
  EXPECT_EQ(dtnpot.epot(2, 25), 0.002);
  EXPECT_EQ(dtnpot.epot(1, 12), 0.0);
  EXPECT_EQ(dtnpot.epot(2, 17), 0.0);
  EXPECT_EQ(dtnpot.pfermp(2), 0.0);
  EXPECT_EQ(hnthre.ehadth, -99.0);
  EXPECT_EQ(hnthre.ehadlo, 4.06);
  EXPECT_EQ(hnthre.inthad, 1);
  EXPECT_EQ(dtimpa.bimax, 1.0e10);
  EXPECT_EQ(dtimpa.xsfrac, 1.0);
  EXPECT_EQ(dtimpa.icentr, 0);
  EXPECT_EQ(dtprta.it, 1);
  EXPECT_EQ(dtprta.ijproj, 1);
  EXPECT_EQ(dtprta.ibtarg, 1);
  EXPECT_EQ(dtgpro.virt, 0.0);
  EXPECT_EQ(dtgpro.pgamm(4), 0.0);
  EXPECT_EQ(dtfoti.taufor, 3.5);
  EXPECT_TRUE(dtfoti.lpauli);
  EXPECT_EQ(dtchai.cronco, 0.64);
  EXPECT_EQ(dtchai.mkcron, 1);
  EXPECT_FALSE(dtchai.lco2cr);
  EXPECT_EQ(dtxcut.xseacu, 0.05);
  EXPECT_EQ(dtxcut.ssmimq, 1.44);
  EXPECT_EQ(dtxsfl.ifluct, 0);
  EXPECT_EQ(dtxsfl.fluixx(7), 0.25); // the fluctuation table is not touched
  EXPECT_EQ(dtfrpa.pdb, 0.15);
  EXPECT_EQ(dtfrpa.pdbsea(3), 0.0);
  EXPECT_EQ(dtfrpa.nparj, 0);
  EXPECT_EQ(dtdiqb.dbrkr(3, 8), 10.0);
  EXPECT_EQ(dtdiqb.dbrkr(1, 8), 5.0);
  EXPECT_EQ(dtdiqb.dbrka(2, 5), 0.0);
  EXPECT_EQ(dtdiqb.chab3, 1.0);
  EXPECT_EQ(dtflg3.idoubd, 0);
  EXPECT_EQ(dtmodl.cmodel(3), "LEPTO");
  EXPECT_EQ(dtmodl.mcgene, 2);
  EXPECT_TRUE(dtmodl.lwktin);
  EXPECT_EQ(dtlcut.thmax, 2.0 * std::numbers::pi);
  EXPECT_EQ(dtlcut.q2max, 10.0);
  EXPECT_EQ(dtvdmp.intrge(2), 3);
  EXPECT_EQ(dtvdmp.ishad(3), 1);
  EXPECT_EQ(dtglgp.cglb, "        ");
  EXPECT_EQ(dtglgp.jbinsb, 49);
  EXPECT_EQ(dthis3.ihisxs(50), 0);
  EXPECT_EQ(dthis3.ixstbl, 0);
  EXPECT_EQ(dtvare.varchi, 0.0);
  EXPECT_EQ(dtdiha.dibeta, -1.0);
  EXPECT_EQ(leptoi.rppn, 0.0f);
  EXPECT_EQ(qneuto.neutyp, 1);
  EXPECT_EQ(qneuto.dsigsu, 0.5); // not a default
  EXPECT_EQ(dtevno.nevent, 1);
  // The default collision: 200 GeV per nucleon, momentum from the table's proton mass.
  EXPECT_EQ(epn, 200.0);
  const double m = dtpart.aam(1);
  EXPECT_EQ(m, 0.9382699728012085);
  EXPECT_NEAR(ppn, 199.9978, 5e-5);
  EXPECT_NEAR(ppn * ppn + m * m, epn * epn, 1e-9);
}

TEST_F(DpmDefaults, InsideTheTransportTheHostTablesAndTheCascadeAreDefaults) {
  struct Case {
    int itrspt, ioglb, icasca;
  };
  for (const Case c : {Case{1, 100, 1}, Case{0, 0, 0}, Case{2, 0, 0}}) {
    scramble();
    dtflg1.itrspt = c.itrspt;
    double epn = 0, ppn = 0;
    dt_defaul(epn, ppn);
    EXPECT_EQ(dtglgp.ioglb, c.ioglb) << c.itrspt;
    EXPECT_EQ(dtevno.icasca, c.icasca) << c.itrspt;
  }
}

} // namespace
} // namespace voran
