// Photonuclear events of real and virtual photons, the photon's frame change, the target choice,
// the muon photonuclear cross section and event, and the electromagnetic-dissociation event.
#include <gtest/gtest.h>

#include "hadronic/generator_cards.hpp"
#include "records/chncmm.hpp"
#include "records/difsct.hpp"
#include "records/inpdat.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "hadronic/interaction_driver.hpp"
#include "input/checks_support.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/environment.hpp"
#include "numerics/random.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "photonuclear/em_dissociation.hpp"
#include "photonuclear/em_losses.hpp"
#include "photonuclear/evaluated_emission.hpp"
#include "photonuclear/muon_photonuclear.hpp"
#include "photonuclear/photon_frame.hpp"
#include "photonuclear/photonuclear_event.hpp"
#include "photonuclear/photonuclear_xsec.hpp"
#include "photonuclear/pphcho.hpp"
#include "records/blnkcm.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmelds.hpp"
#include "records/cmphnu.hpp"
#include "records/cmshpr.hpp"
#include "records/corinc.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/gdrdcm.hpp"
#include "records/genflg.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/higfis.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/sgtbcm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chain_models.hpp"
#include "support/deexcitation_records.hpp"
#include "support/nuclear_data.hpp"
#include "support/resonance_tables.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr int kCarbon = 30, kLead = 31, kIron = 32, kWater = 33, kProton = 36; // materials

struct Balance {
  int a = 0, z = 0;
  double e = 0, px = 0, py = 0, pz = 0;
};

class PhotonEvent : public test::TempDirTest {
protected:
  test::ChainModelRecords chain_model_records_;
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
    test::reset_deexcitation_records();
    reset_particle_tables();
    derive_particle_properties();
    // The resonance model's tables: hadrons on hydrogen below their momentum threshold.
    test::load_resonance_tables();
    test::load_chain_models();
    genthr = Genthr{};
    // No fragments from an earlier event: the frame change and the balances read the list.
    fheavy.npheav = 0;
    incini();
    fl64in(54217, 137, 0, 0);
    genflg.levpgn = true;
    genflg.laltgn = false;
    phnccm.wquade = phnccm.wgdrtt = phnccm.wgdelt = phnccm.wgamhg = 1.0;
    const struct {
      int m, a, z;
      double rho;
    } mats[] = {{kCarbon, 12, 6, 2.0},
                {kLead, 208, 82, 11.35},
                {kIron, 56, 26, 7.874},
                {kProton, 1, 1, 0.07}};
    for (const auto& m : mats) one_isotope(m.m, m.a, m.z, m.rho);
    // Water of natural hydrogen (material 3) and oxygen (8).
    const double mol = 2 * qvzmat.amss(3) + qvzmat.amss(8);
    qvzmat.nmat = kWater;
    qvzmat.rho(kWater) = 1.0;
    qvzmat.icomp(kWater) = 1;
    qvzcmp.icompl(kWater) = 2;
    qvzcmp.matnum(1) = 3;
    qvzcmp.matnum(2) = 8;
    qvzcmp.contnt(1) = 2 * qvzmat.amss(3) / mol;
    qvzcmp.contnt(2) = qvzmat.amss(8) / mol;
    qvzmat.amss(kWater) = mol / 3;
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  static int slot(int a, int z) {
    for (int js = isotop.isondx(1, z); js <= isotop.isondx(2, z); ++js)
      if (isotop.isomnm(js) == a) return js;
    return 0;
  }
  // Material m as one isotope A, Z of density rho, photonuclear interactions on.
  static void one_isotope(int m, int a, int z, double rho) {
    qvzmat.ztar(m) = z;
    qvzmat.amss(m) = a;
    qvzmat.mssnum(m) = a;
    qvzmat.msindx(m) = slot(a, z);
    qvzmat.rho(m) = rho;
    qvzmat.icomp(m) = 0;
    phnccm.ifphnc(m) = 1111;
  }
  // Products after np0, fragments and residual: baryon number, charge, energy.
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
  template <typename F>
  std::string stop_text(F f, int& status) {
    status = 0;
    try {
      f();
    } catch (const rt::Stop& st) { status = st.status; }
    rt::close_all_units();
    return slurp("fort.11");
  }

  Saved<Resnuc> rn_{resnuc};
  Saved<Inpdat> in_{inpdat};
  Saved<Chncmm> cm_{chncmm};
  Saved<Difsct> df_{difsct};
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
  Saved<Qvzcmp> qc_{qvzcmp};
  Saved<Phnccm> ph_{phnccm};
  Saved<Gdrdcm> gd_{gdrdcm};
  Saved<Cmphnu> cp_{cmphnu};
  Saved<Cmelds> ce_{cmelds};
  Saved<Genflg> gf_{genflg};
  Saved<Corinc> ci_{corinc};
};

// ---- Frame change -----------------------------------------------------------------------------

TEST_F(PhotonEvent, FrameChangeKeepsTheInvariantMassAndUndoesInReverse) {
  resnuc.amntar = 11.17;
  const double m = 0.77, s0 = [] {
    const double w = 3.0 + 11.17;
    return w * w - 9.0;
  }();
  double e = 3.0, p = 3.0, tx = 0.6, ty = 0.0, tz = 0.8;
  vph2xx(e, p, m * m, tx, ty, tz);
  EXPECT_EQ(vph2xx_levels(), 1);
  EXPECT_TRUE(parevt.lvp2xx);
  EXPECT_NEAR((e + 11.17) * (e + 11.17) - p * p, s0, 1e-12 * s0);
  EXPECT_NEAR(e * e - p * p, m * m, 1e-12);
  EXPECT_NEAR(tx * tx + ty * ty + tz * tz, 1.0, 1e-15);
  // A second level (the driver's pion) on top, then the substitute and the recoiling target
  // as products: back through both levels they carry the photon's energy and momentum.
  const double mpi = 0.1349764;
  double e2 = e, p2 = p, t2[3] = {tx, ty, tz};
  vph2xx(e2, p2, mpi * mpi, t2[0], t2[1], t2[2]);
  EXPECT_EQ(vph2xx_levels(), 2);
  genstk.np0 = 0;
  genstk.np = 2;
  paprop.am(23) = mpi;
  genstk.kpart(1) = 23;
  genstk.tki(1) = e2 - mpi;
  genstk.plr(1) = p2;
  genstk.cxr(1) = t2[0];
  genstk.cyr(1) = t2[1];
  genstk.czr(1) = t2[2];
  genstk.kpart(2) = 7; // the target at rest stands in as a massless entry of energy M
  genstk.tki(2) = 0.0;
  genstk.plr(2) = 0.0;
  genstk.cxr(2) = 0.0;
  genstk.cyr(2) = 0.0;
  genstk.czr(2) = 1.0;
  resnuc.ibres = 1;
  resnuc.amnres = 11.17;
  genstk.tvcms = 0.0;
  resnuc.ekres = resnuc.pxres = resnuc.pyres = resnuc.pzres = 0.0;
  xx2vph();
  EXPECT_EQ(vph2xx_levels(), 0);
  EXPECT_FALSE(parevt.lvp2xx);
  const double et = genstk.tki(1) + mpi + resnuc.ekres + 11.17;
  // (The momenta are recomputed from kinetic energies: a slow recoil keeps about 1e-12.)
  EXPECT_NEAR(et, 3.0 + 11.17, 1e-12);
  const double px = genstk.plr(1) * genstk.cxr(1) + resnuc.pxres;
  const double pz = genstk.plr(1) * genstk.czr(1) + resnuc.pzres;
  EXPECT_NEAR(px, 3.0 * 0.6, 1e-10);
  EXPECT_NEAR(pz, 3.0 * 0.8, 1e-10);
  EXPECT_NEAR(genstk.plr(1) * genstk.cyr(1) + resnuc.pyres, 0.0, 1e-10);
  // The massless entry at rest stays at rest.
  EXPECT_EQ(genstk.tki(2), 0.0);
}

TEST_F(PhotonEvent, FrameChangeEdgeCases) {
  resnuc.amntar = 5.0;
  // A zero mass: the photon itself, nothing pushed, nothing changed; xx2vph then accepts.
  double e = 2.0, p = 2.5, tx = 0, ty = 1, tz = 0;
  vph2xx(e, p, 0.0, tx, ty, tz);
  EXPECT_EQ(e, 2.0);
  EXPECT_EQ(p, 2.5);
  EXPECT_EQ(vph2xx_levels(), 0);
  genstk.np0 = genstk.np = 0;
  xx2vph();
  // sm12xx with one level leaves none.
  vph2xx(e, p, 0.01, tx, ty, tz);
  sm12xx();
  EXPECT_EQ(vph2xx_levels(), 0);
  EXPECT_FALSE(parevt.lvp2xx);
  // Three levels at most; without any level and not after a zero mass xx2vph stops.
  int status = 0;
  std::string out = stop_text(
      [&] {
        for (int i = 0; i < 4; ++i) {
          double e1 = 2.0, p1 = 2.0, a = 0, b = 0, c = 1;
          vph2xx(e1, p1, 0.01, a, b, c);
        }
      },
      status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("Abort called from VPH2XX reason MORE THAN THREE FRAME LEVELS"),
            std::string::npos);
  rst2xx();
  double e1 = 2.0, p1 = 2.0, a = 0, b = 0, c = 1;
  vph2xx(e1, p1, 0.01, a, b, c);
  sm12xx();
  out = stop_text([] { xx2vph(); }, status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("reason LVP2XX=FALSE || NTRNS<=0"), std::string::npos);
  rst2xx();
}

// ---- Threshold factor and target choice --------------------------------------------------------

TEST_F(PhotonEvent, ThresholdFactor) {
  const double ethr = 0.008;
  const double de = std::min(std::max(0.005 / std::cbrt(56.0), 0.5 * ethr), 2.0 * ethr);
  EXPECT_EQ(xtgthr(ethr, ethr, 0.0, 56), 0.0);
  EXPECT_NEAR(xtgthr(ethr + 0.5 * de, ethr, 0.0, 56), 0.75, 1e-12);
  EXPECT_EQ(xtgthr(ethr + de, ethr, 0.0, 56), 1.0);
  EXPECT_EQ(xtgthr(ethr + 2 * de, ethr, 0.0, 56), 1.0);
  // A reference threshold close below limits the ramp to twice the distance.
  EXPECT_EQ(xtgthr(ethr + 0.0002, ethr, ethr - 0.0001, 56), 1.0);
  EXPECT_NEAR(xtgthr(ethr + 0.0001, ethr, ethr - 0.0001, 56), 0.75, 1e-9);
}

TEST_F(PhotonEvent, TargetChoiceFollowsTheShares) {
  // Water at 50 MeV: oxygen isotopes and deuterium in proportion to their contributions.
  double s = 0;
  std::vector<std::pair<int, int>> nuclei;
  std::vector<double> share;
  for (int c = 1; c <= 2; ++c) {
    const int z = c == 1 ? 1 : 8;
    for (int js = isotop.isondx(1, z); js <= isotop.isondx(2, z); ++js) {
      const int a = isotop.isomnm(js);
      nuclei.push_back({a, z});
      share.push_back(0.0);
    }
  }
  double total = 0;
  for (std::size_t i = 0; i < nuclei.size(); ++i) {
    const auto [a, z] = nuclei[i];
    const int m = z == 1 ? 3 : 8;
    const int c = z == 1 ? 1 : 2;
    int js = slot(a, z);
    share[i] =
        a == 1 ? 0.0 : qvzcmp.contnt(c) / qvzmat.amss(m) * isotop.abuiso(js) * xtgnuc(0.05, a, z);
    total += share[i];
  }
  resnuc.ibtar = -1;
  pphcho(0.05, kWater, s, false);
  EXPECT_EQ(resnuc.ibtar, -1); // nothing chosen without the request
  const int n = 20000;
  std::vector<int> count(nuclei.size(), 0);
  for (int k = 0; k < n; ++k) {
    double s2 = 0;
    pphcho(0.05, kWater, s2, true);
    ASSERT_EQ(s2, s);
    for (std::size_t i = 0; i < nuclei.size(); ++i)
      if (resnuc.ibtar == nuclei[i].first && resnuc.ichtar == nuclei[i].second) {
        ++count[i];
        EXPECT_EQ(ncsfta.icriso(2), slot(nuclei[i].first, nuclei[i].second));
      }
  }
  for (std::size_t i = 0; i < nuclei.size(); ++i) {
    const double want = n * share[i] / total;
    EXPECT_NEAR(count[i], want, 5 * std::sqrt(want) + 1) << nuclei[i].first;
  }
  // The components left are those of the chosen nucleus.
  pphcho(0.05, kWater, s, true);
  const double sg = phnccm.sgamtt;
  EXPECT_EQ(sg, xtgnuc(0.05, resnuc.ibtar, resnuc.ichtar));
  // Zero cross section: nothing chosen.
  resnuc.ibtar = -5;
  pphcho(0.001, kWater, s, true);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(resnuc.ibtar, -5);
  // The shower's entry adds the photon's biasing settings.
  paprop.biasin(7) = -0.25;
  qvzmat.libsnm(kWater) = true;
  double bias = 0;
  bool lbias = false;
  pphwyd(0.05, kWater, s, false, bias, lbias);
  EXPECT_EQ(bias, 0.25);
  EXPECT_TRUE(lbias);
}

// A compound of more nuclei than the working list holds stops naming the list.
TEST_F(PhotonEvent, TooManyIsotopesInOneMaterial) {
  constexpr int kTin = 34, kMany = 35;
  qvzmat.ztar(kTin) = 50;
  qvzmat.amss(kTin) = 118.71;
  qvzmat.rho(kTin) = 7.3;
  qvzmat.mssnum(kTin) = 0;
  qvzmat.icomp(kTin) = 0;
  const int niso = isotop.isondx(2, 50) - isotop.isondx(1, 50) + 1;
  ASSERT_GE(niso, 8);
  const int ncomp = 240 / niso + 1; // one component more than the list can take
  qvzmat.icomp(kMany) = 100;
  qvzcmp.icompl(kMany) = ncomp;
  for (int i = 100; i < 100 + ncomp; ++i) {
    qvzcmp.matnum(i) = kTin;
    qvzcmp.contnt(i) = 0.1;
  }
  int status = 0;
  const std::string out = stop_text(
      [&] {
        double s = 0;
        pphcho(0.05, kMany, s, false);
      },
      status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("Abort called from PPHCHO reason MORE THAN 240 ISOTOPES"), std::string::npos);
  // One component fewer fits.
  qvzcmp.icompl(kMany) = 240 / niso;
  double s = 0;
  pphcho(0.05, kMany, s, false);
  EXPECT_GT(s, 0.0);
}

// ---- Photonuclear event ------------------------------------------------------------------------

TEST_F(PhotonEvent, ConservesChargeBaryonNumberAndEnergyThroughTheDriver) {
  struct Case {
    int mat, a, z;
    double e;
  };
  const Case cases[] = {{kCarbon, 12, 6, 0.02},
                        {kCarbon, 12, 6, 0.1},
                        {kCarbon, 12, 6, 1.0},
                        {kCarbon, 12, 6, 10.0},
                        {kCarbon, 12, 6, 100.0},
                        {kCarbon, 12, 6, 1000.0},
                        {kLead, 208, 82, 0.02},
                        {kLead, 208, 82, 0.1},
                        {kLead, 208, 82, 1.0},
                        {kLead, 208, 82, 10.0},
                        {kLead, 208, 82, 100.0},
                        {kLead, 208, 82, 1000.0},
                        // A free proton: the stand-in meson may come back from the two-body
                        // event and decays before the photonuclear event returns.
                        {kProton, 1, 1, 1.0},
                        {kProton, 1, 1, 10.0}};
  const int k1 = part.k1(30), k2 = part.k2(30);
  const auto name = chpart.aname(30);
  for (const bool frames : {false, true})
    for (const Case& c : cases) {
      // With the frame change the neutral pion meets the target at the photon's invariant
      // mass and the products return to the photon's frame. (The vector mesons are not
      // checked this way: the driver's low-energy substitution keeps their energy but not their
      // momentum, so that the return to the photon's frame moves the energy by about 1e-8.)
      parevt.lv2xnw = frames;
      if (frames && c.e != 1.0) continue;
      SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.e) + (frames ? " frames" : ""));
      int seen[100] = {};
      // A few hundred events above 10 GeV, where each one is a full high-energy event.
      const int events = c.e > 10.0 ? 300 : 1000;
      for (int n = 0; n < events; ++n) {
        genstk.np0 = genstk.np = 0;
        parevt.levfin = false;
        int mat = c.mat;
        phncev(7, c.e, c.e, 0.0, 0.6, 0.8, -2, 0, 0, 1.0, mat);
        ASSERT_EQ(mat, -c.mat);
        ASSERT_EQ(resnuc.ibtar, c.a);
        const Balance b = balance();
        const double e0 = c.e + resnuc.amntar;
        ASSERT_EQ(b.a, c.a) << n;
        ASSERT_EQ(b.z, c.z) << n;
        ASSERT_NEAR(b.e, e0, 1e-10 * e0) << n;
        // Momentum as well from 10 GeV on (at 1 GeV the events still miss a few MeV/c).
        if (c.e >= 10.0) {
          ASSERT_NEAR(b.px, 0.0, 1e-8 * e0) << n;
          ASSERT_NEAR(b.py, 0.6 * c.e, 1e-8 * e0) << n;
          ASSERT_NEAR(b.pz, 0.8 * c.e, 1e-8 * e0) << n;
        }
        // Entry 30 back to its blank state after every call.
        ASSERT_EQ(part.am(30), 0.0);
        ASSERT_EQ(part.ga(30), 0.0);
        ASSERT_EQ(part.ich(30), 0);
        ASSERT_EQ(part.k1(30), k1);
        ASSERT_EQ(part.k2(30), k2);
        ASSERT_EQ(chpart.aname(30), name);
        ASSERT_EQ(corinc.sgtvmd, -1e30);
        ASSERT_EQ(vph2xx_levels(), 0);
        for (int k = 1; k <= genstk.np; ++k) ASSERT_NE(genstk.kpart(k), 30);
        ++seen[phncev_substitute()];
        for (int k = 1; k <= genstk.np; ++k) ASSERT_EQ(genstk.cxrpol(k), -2.0);
      }
      if (c.e < 0.5) { EXPECT_EQ(seen[7], 1000); }
      if (c.e == 1.0) { // Eeq below 3.5 GeV: no vector meson
        EXPECT_EQ(seen[33] + seen[35] + seen[96], 0);
        EXPECT_GT(seen[23], 0);
      }
      if (c.e >= 10.0) {
        EXPECT_GT(seen[33], seen[35]);
        EXPECT_GT(seen[96], 0);
      }
    }
}

TEST_F(PhotonEvent, NoPhiBelowFourGeV) {
  // 3.6 GeV on carbon: above the vector-meson limit, below the phi's.
  int seen[100] = {};
  for (int n = 0; n < 3000; ++n) {
    genstk.np0 = genstk.np = 0;
    parevt.levfin = false;
    int mat = kCarbon;
    phncev(7, 3.6, 3.6, 0.0, 0.0, 1.0, -2, 0, 0, 1.0, mat);
    ++seen[phncev_substitute()];
  }
  EXPECT_EQ(seen[96], 0);
  EXPECT_GT(seen[33], 0);
  EXPECT_GT(seen[35], 0);
}

TEST_F(PhotonEvent, PhotonWithoutCrossSectionOrNotAPhoton) {
  // 1 MeV on carbon: below every threshold; the photon is handed back as the caller's entry.
  genstk.np0 = genstk.np = 0;
  int mat = kCarbon;
  phncev(7, 0.001, 0.001, 0.0, 0.6, 0.8, 1.0, 0.0, 0.0, 0.5, mat);
  ASSERT_EQ(genstk.np, 1);
  EXPECT_EQ(genstk.np0, 1);
  EXPECT_EQ(genstk.kpart(1), 7);
  EXPECT_EQ(genstk.tki(1), 0.001);
  EXPECT_EQ(genstk.plr(1), 0.001);
  EXPECT_EQ(genstk.cyr(1), 0.6);
  EXPECT_EQ(genstk.cxrpol(1), 1.0);
  EXPECT_EQ(genstk.wei(1), 0.5);
  int status = 0;
  const std::string out = stop_text(
      [] {
        int m = kCarbon;
        phncev(8, 1.0, 1.0, 0, 0, 1, -2, 0, 0, 1, m);
      },
      status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find(" Abort called from PHNCEV reason STOP:PHNCEV-NOT-A-PHOTON Run stopped!"),
            std::string::npos);
  // A virtual photon that cannot interact stops the run.
  const std::string out2 = stop_text(
      [] {
        int m = kCarbon;
        phncev(7, 0.002, 0.001, 0, 0, 1, -2, 0, 0, 1, m);
      },
      status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out2.find("STOP:PHNCEV-VIRTUAL-PHOT-REJEC-INT"), std::string::npos);
}

// ---- Muon photonuclear interaction -------------------------------------------------------------

class MuonPhotonuclear : public PhotonEvent {
protected:
  void SetUp() override {
    PhotonEvent::SetUp();
    cmphnu.jflphn(kIron) = 2; // energy deposited on the spot: no hadronic event
    cmphnu.matphn = cmphnu.ipphnu = 0;
  }
};

TEST_F(MuonPhotonuclear, CrossSectionAndEnergyLoss) {
  const double m = paprop.am(10);
  double sig = 0, loss = 0;
  // Below 0.145 GeV + m nothing.
  phncvr(-10, kIron, 0.14, std::sqrt(0.14 * (0.14 + 2 * m)), sig);
  EXPECT_EQ(sig, 0.0);
  const double t = 50.0, p = std::sqrt(t * (t + 2 * m));
  phncvr(-10, kIron, t, p, sig);
  phncvr(10, kIron, t, p, loss);
  // Iron at 50 GeV: of the order of 1e-4 per cm (interaction length near 100 m); the loss
  // relative to the energy is b of the order of 4e-7 cm2/g.
  EXPECT_GT(sig, 1e-5);
  EXPECT_LT(sig, 1e-3);
  const double b = loss / (t + m) / qvzmat.rho(kIron);
  EXPECT_GT(b, 1e-7);
  EXPECT_LT(b, 1e-6);
  // A compound stops the run naming the routine.
  int status = 0;
  const std::string out = stop_text(
      [&] {
        double s = 0;
        phncvr(-10, kWater, t, p, s);
      },
      status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("Abort called from PHNCVR"), std::string::npos);
}

TEST_F(MuonPhotonuclear, EnergyTransferFollowsTheDifferentialCrossSection) {
  const double m = paprop.am(11), t = 20.0, p = std::sqrt(t * (t + 2 * m)), e = t + m;
  double sig = 0;
  phncvr(-11, kIron, t, p, sig);
  // Bins in ln v and their expected shares from dsigma/dv.
  const double lo = std::log(0.145 / e), hi = std::log(1 - m / e);
  constexpr int nb = 10;
  double want[nb];
  double wsum = 0;
  for (int i = 0; i < nb; ++i) {
    double acc = 0;
    const int sub = 200;
    for (int j = 0; j < sub; ++j) {
      const double x = lo + (hi - lo) * (i + (j + 0.5) / sub) / nb;
      const double v = std::exp(x);
      double a, b, c, d;
      acc += v * dsphdv(v, a, b, c, d) * (hi - lo) / nb / sub;
    }
    want[i] = acc;
    wsum += acc;
  }
  EXPECT_NEAR(wsum, sig, 2e-3 * sig);
  int count[nb] = {};
  const int n = 20000;
  for (int k = 0; k < n; ++k) {
    double bia = 0;
    phnvev(11, p, t, 0, 0, 1, -2, 0, 0, 1.0, kIron, sig, bia);
    ASSERT_EQ(genstk.np, 1);
    ASSERT_EQ(genstk.np0, 0);
    const double nu = genstk.tvrecl;
    ASSERT_NEAR(genstk.tki(1) + nu, t, 1e-12);
    const int i = static_cast<int>((std::log(nu / e) - lo) / (hi - lo) * nb);
    ASSERT_GE(i, 0);
    ASSERT_LT(i, nb);
    ++count[i];
  }
  double chi2 = 0;
  for (int i = 0; i < nb; ++i) {
    const double w = n * want[i] / wsum;
    chi2 += (count[i] - w) * (count[i] - w) / w;
  }
  EXPECT_LT(chi2, 30.0); // 9 degrees of freedom
}

TEST_F(MuonPhotonuclear, BiasingWeights) {
  const double m = paprop.am(10), t = 10.0, p = std::sqrt(t * (t + 2 * m));
  double sig = 0;
  phncvr(-10, kIron, t, p, sig);
  double b = 0.3;
  phnvev(10, p, t, 0, 0, 1, -2, 0, 0, 1.0, kIron, sig, b);
  ASSERT_EQ(genstk.np, 2);
  EXPECT_EQ(genstk.np0, 1);
  EXPECT_NEAR(genstk.wei(1), 0.7, 1e-15);
  EXPECT_EQ(genstk.tki(1), t);
  EXPECT_NEAR(genstk.wei(2), 0.3, 1e-15);
  // Russian roulette: the copy survives with probability 0.7 and weight 1.
  int kept = 0;
  const int n = 4000;
  for (int k = 0; k < n; ++k) {
    b = -0.3;
    phnvev(10, p, t, 0, 0, 1, -2, 0, 0, 1.0, kIron, sig, b);
    EXPECT_EQ(b, 0.3);
    if (genstk.np0 == 1) {
      ++kept;
      EXPECT_EQ(genstk.wei(1), 1.0);
    }
    EXPECT_NEAR(genstk.wei(genstk.np), 0.3, 1e-15);
  }
  EXPECT_NEAR(kept, 0.7 * n, 5 * std::sqrt(n * 0.21));
  // With the hadronic event: the products join the muon with the same weight.
  cmphnu.jflphn(kIron) = 1;
  for (int k = 0; k < 50; ++k) {
    b = 0.3;
    parevt.levfin = false;
    phnvev(10, p, t, 0, 0, 1, -2, 0, 0, 1.0, kIron, sig, b);
    EXPECT_EQ(genstk.np0, 1);
    EXPECT_EQ(genstk.kpart(2), 10);
    for (int i = 2; i <= genstk.np; ++i) EXPECT_NEAR(genstk.wei(i), 0.3, 1e-15);
  }
  // At 0.77 GeV kinetic energy the muon goes on unchanged.
  b = 0;
  const double t0 = 0.77;
  phnvev(10, std::sqrt(t0 * (t0 + 2 * m)), t0, 0, 0, 1, -2, 0, 0, 1.0, kIron, sig, b);
  EXPECT_EQ(genstk.np, 1);
  EXPECT_EQ(genstk.tki(1), t0);
}

// ---- Electromagnetic dissociation --------------------------------------------------------------

// A proton breaks up carbon-12 of a (gamma,x) table of two flat bins (in place of the
// evaluated table of the data file).
class DissociationEvent : public PhotonEvent {
protected:
  void SetUp() override {
    PhotonEvent::SetUp();
    const int col = isotop.is2zwa(slot(12, 6));
    long k = 40000000;
    isotop.ngxbzr(12, col) = 2;
    isotop.kgxbzr(12, col) = static_cast<int>(k);
    blnkcm.fset(++k, 0.01f);
    for (const auto& [value, upper] : {std::pair{10.0f, 0.02f}, std::pair{20.0f, 0.04f}}) {
      for (int v = 0; v < 4; ++v) blnkcm.fset(++k, value);
      blnkcm.fset(++k, value / 0.01f);
      blnkcm.fset(++k, upper);
    }
    next_ = k;
    cmelds.leldss = cmelds.lpelds = cmelds.ltelds = true;
    cmelds.refeld.valid = false;
  }
  void TearDown() override {
    blnkcm.zero_words(40000001, next_);
    PhotonEvent::TearDown();
  }
  long next_ = 0;
  Saved<Isotop> iso_{isotop}; // the data file's own tables come back after the test
};

TEST_F(DissociationEvent, ProtonBreaksUpTheTarget) {
  const double m = paprop.am(1), p = 5.0, t = std::sqrt(p * p + m * m) - m;
  double sg = 0;
  const double micro = xeldis(1, p, kCarbon, sg);
  ASSERT_GT(sg, 0.0);
  EXPECT_NEAR(micro, sg / cmelds.anelds(1), 1e-12 * micro);
  EXPECT_EQ(cmelds.omedmn(0), 1e30); // a single hadron is never broken up
  EXPECT_EQ(cmelds.xselds(0, 1), 0.0);
  // A repeated call reuses the tables.
  double sg2 = 0;
  EXPECT_EQ(xeldis(1, p, kCarbon, sg2), micro);
  EXPECT_EQ(sg2, sg);
  int done = 0;
  for (int n = 0; n < 300; ++n) {
    bool lrejec = false;
    double b = 0;
    parevt.levfin = false;
    genstk.np0 = genstk.np = 0;
    eldsev(1, p, t, 0, 0, 1, -2, 0, 0, 1.0, kCarbon, b, false, lrejec);
    if (lrejec) {
      EXPECT_EQ(genstk.np, 0);
      continue;
    }
    ++done;
    // The proton goes on first, forward, with the photon's energy removed.
    ASSERT_GE(genstk.np, 1);
    EXPECT_EQ(genstk.np0, 0);
    EXPECT_EQ(genstk.kpart(1), 1);
    const double w = cmelds.epheld;
    EXPECT_GE(w, 0.01);
    EXPECT_LT(w, cmelds.omedmx(0));
    EXPECT_NEAR(genstk.tki(1), t - w, 1e-12);
    EXPECT_NEAR(genstk.czr(1), 1.0, 1e-12);
    EXPECT_EQ(resnuc.ichbln, -1 - 6);
    // Charge and baryon number of carbon plus the proton.
    int a = 0, z = 0;
    for (int k = 1; k <= genstk.np; ++k) {
      const int h = part.iptokp(genstk.kpart(k));
      a += part.ibar(h);
      z += part.ich(h);
    }
    for (int k = 1; k <= fheavy.npheav; ++k) {
      a += fheavy.ibheav(fheavy.kheavy(k));
      z += fheavy.icheav(fheavy.kheavy(k));
    }
    a += resnuc.ibres;
    z += resnuc.icres;
    EXPECT_EQ(a, 13);
    EXPECT_EQ(z, 7);
  }
  EXPECT_GT(done, 100);
  // Biasing 0.3: the copy 0.7, the products 0.3.
  for (int n = 0; n < 50; ++n) {
    bool lrejec = true;
    double b = 0.3;
    parevt.levfin = false;
    eldsev(1, p, t, 0, 0, 1, -2, 0, 0, 1.0, kCarbon, b, false, lrejec);
    if (lrejec) continue;
    EXPECT_EQ(genstk.np0, 1);
    EXPECT_NEAR(genstk.wei(1), 0.7, 1e-15);
    EXPECT_EQ(genstk.tki(1), t);
    for (int k = 2; k <= genstk.np; ++k) EXPECT_NEAR(genstk.wei(k), 0.3, 1e-15);
  }
  // Called with the process off: stop naming the routine.
  cmelds.leldss = false;
  int status = 0;
  const std::string out = stop_text(
      [&] {
        bool r = false;
        double b = 0;
        eldsev(1, p, t, 0, 0, 1, -2, 0, 0, 1.0, kCarbon, b, false, r);
      },
      status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("Abort called from ELDSEV reason .NOT.LELDSS"), std::string::npos);
}

TEST_F(DissociationEvent, SpectrumNormalisationAndEmptyTables) {
  const double m = paprop.am(1);
  double sg = 0;
  const struct {
    double eta, want, tol;
  } cases[] = {{1.02, 5.0 / 3.0, 1e-12}, {0.1, 0.46877, 1e-5}, {100.0, 1.0, 1e-12}};
  for (const auto& c : cases) {
    xeldis(1, c.eta * m, kCarbon, sg);
    EXPECT_NEAR(cmelds.crreld, c.want, c.tol) << c.eta;
  }
  // Without a (gamma,x) table a nucleus is never broken up: lead-208's is taken away here.
  isotop.ngxbzr(208, isotop.is2zwa(slot(208, 82))) = 0;
  cmelds.refeld.valid = false;
  xeldis(1, 5.0, kLead, sg);
  EXPECT_EQ(cmelds.omedmn(1), 1e30);
  EXPECT_EQ(sg, 0.0);
}

// The photon energy in a bin of flat photoabsorption follows the spectrum ln(wmax/w)/w: in
// t = ln(wmax/w) the density is proportional to t, so a bin of ln(w) from t1 down to t2 holds
// (t1^2 - t2^2) / (ta^2 - tb^2) of the photons.  The cases are a table bin and the closing bin
// above the table (0.04 GeV up to wmax) for a proton of 5 GeV/c (wmax about 1.2 GeV) and one
// of 1e6 GeV/c (wmax about 2.4e5 GeV, six million times the top of the table, where a uniform
// trial energy would be accepted about once in 800,000 trials).  The closing bin takes one
// trial per photon.  The leftover deviate, re-used by the event, is uniform.
TEST_F(DissociationEvent, PhotonEnergyFollowsTheSpectrum) {
  const struct {
    double p;
    int ie;
    bool closing;
  } cases[] = {{5.0, 2, false}, {5.0, 3, true}, {1e6, 1, false}, {1e6, 3, true}};
  constexpr int nb = 20, nr = 10, n = 20000;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.p);
    SCOPED_TRACE(k.ie);
    double sg = 0;
    xeldis(1, k.p, kCarbon, sg);
    ASSERT_EQ(cmelds.nbzeld(1), 3); // two table bins and the closing one
    const double wmin = cmelds.omedmn(1), wmax = cmelds.omedmx(0);
    const double wa = std::max(wmin, cmelds.ebzeld(k.ie - 1, 1));
    const double wb = std::min(0.999999999999999 * wmax, cmelds.ebzeld(k.ie, 1));
    const double lo = std::log(wa), hi = std::log(wb);
    int count[nb] = {}, rcount[nr] = {};
    const long before = rm64cm.ntot + 1000000000L * rm64cm.ntot2;
    for (int j = 0; j < n; ++j) {
      double r = -1;
      const double w = eldsev_photon_energy(k.ie, 1, wmin, wmax, k.closing, r);
      ASSERT_GE(w, wa);
      ASSERT_LE(w, wb);
      ASSERT_GE(r, 0.0);
      ASSERT_LT(r, 1.0);
      ++count[std::min(nb - 1, static_cast<int>((std::log(w) - lo) / (hi - lo) * nb))];
      ++rcount[static_cast<int>(r * nr)];
    }
    const long draws = rm64cm.ntot + 1000000000L * rm64cm.ntot2 - before;
    if (k.closing) {
      EXPECT_LT(draws, 2.01 * n); // the first deviate and the accepted one
    }
    const auto t = [&](double lw) { return std::log(wmax) - lw; };
    const double ta = t(lo), tb = t(hi);
    double chi2 = 0;
    for (int i = 0; i < nb; ++i) {
      const double t1 = t(lo + (hi - lo) * i / nb), t2 = t(lo + (hi - lo) * (i + 1) / nb);
      const double want = n * (t1 * t1 - t2 * t2) / (ta * ta - tb * tb);
      chi2 += (count[i] - want) * (count[i] - want) / want;
    }
    EXPECT_LT(chi2, 45.0); // 19 degrees of freedom, 0.1 % above 43.8
    double rchi2 = 0;
    for (int i = 0; i < nr; ++i) rchi2 += (rcount[i] - 0.1 * n) * (rcount[i] - 0.1 * n) / (0.1 * n);
    EXPECT_LT(rchi2, 28.0); // 9 degrees of freedom, 0.1 % above 27.9
  }
}

// ---- Events from the evaluations' emission tables --------------------------------------------

constexpr int kW184 = 37, kCu63 = 38, kO16 = 39; // single-isotope materials

// Events drawn from the emission tables of single-isotope materials: the set-up, one event and
// the closure every such event must meet.
class EmissionTableEvent : public PhotonEvent {
protected:
  struct Isotope {
    int m, a, z;
    double rho;
  };
  // Makes the materials of one isotope each, switches on heavy fragments and de-excitation
  // photons and loads the tables of the elements given; gives the number of nuclides loaded.
  int load(std::initializer_list<Isotope> mats, std::initializer_list<int> elements) {
    for (const Isotope& m : mats) one_isotope(m.m, m.a, m.z, m.rho);
    parevt.lheavy = true;
    parevt.ldeexg = true;
    bool want[100] = {};
    for (int z : elements) want[z] = true;
    clear_evaluated_emission();
    return load_evaluated_emission(std::string(default_install_dir()) + "phnemi.bin", want, 100);
  }
  void TearDown() override {
    clear_evaluated_emission();
    PhotonEvent::TearDown();
  }
  // One event of a photon of e GeV along z on material mat; true when the evaluation made it.
  static bool event(int mat, double e) {
    const long long before = evaluated_emission_counts().events;
    genstk.np0 = genstk.np = 0;
    fheavy.npheav = 0;
    parevt.levfin = false;
    int m = mat;
    phncev(7, e, e, 0.0, 0.0, 1.0, -2, 0, 0, 1.0, m);
    return evaluated_emission_counts().events > before;
  }
  // The last event on a target of A, Z hit by a photon of e GeV: charge, baryon number, energy
  // and momentum kept, every product on its mass shell.
  static void closes(int a, int z, double e) {
    const Balance b = balance();
    const double e0 = e + resnuc.amntar;
    ASSERT_EQ(b.a, a);
    ASSERT_EQ(b.z, z);
    ASSERT_NEAR(b.e, e0, 1e-10 * e0);
    ASSERT_NEAR(b.px, 0.0, 1e-9 * e0);
    ASSERT_NEAR(b.py, 0.0, 1e-9 * e0);
    ASSERT_NEAR(b.pz, e, 1e-9 * e0);
    for (int k = 1; k <= genstk.np; ++k) {
      const double m = part.am(part.iptokp(genstk.kpart(k))), t = genstk.tki(k);
      ASSERT_NEAR(genstk.plr(k), std::sqrt(t * (t + 2 * m)), 1e-9 * (t + m)) << k;
    }
    for (int k = 1; k <= fheavy.npheav; ++k) {
      const double m = fheavy.amnhea(fheavy.kheavy(k)), t = fheavy.tkheav(k);
      ASSERT_NEAR(fheavy.pheavy(k), std::sqrt(t * (t + 2 * m)), 1e-9 * (t + m)) << k;
    }
  }
};

class EvaluatedPhotonEvent : public EmissionTableEvent {
protected:
  void SetUp() override {
    PhotonEvent::SetUp();
    ASSERT_EQ(load({{kW184, 184, 74, 19.3}, {kCu63, 63, 29, 8.96}, {kO16, 16, 8, 1.4e-3}},
                   {8, 29, 74, 82}),
              13); // O-16, 17, 18; Cu-63, 65; W-180, 182, 183, 184, 186; Pb-206, 207, 208
  }
};

TEST_F(EvaluatedPhotonEvent, ConservesChargeBaryonNumberEnergyAndMomentum) {
  struct Case {
    int mat, a, z;
    double e;
  };
  const Case cases[] = {{kW184, 184, 74, 0.0085}, {kW184, 184, 74, 0.012}, {kW184, 184, 74, 0.016},
                        {kW184, 184, 74, 0.022},  {kW184, 184, 74, 0.04},  {kW184, 184, 74, 0.14},
                        {kLead, 208, 82, 0.0135}, {kLead, 208, 82, 0.03},  {kCu63, 63, 29, 0.011},
                        {kCu63, 63, 29, 0.02},    {kCu63, 63, 29, 0.08},   {kO16, 16, 8, 0.016},
                        {kO16, 16, 8, 0.024},     {kO16, 16, 8, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.e));
    int evaluated = 0;
    const int events = 1000;
    for (int n = 0; n < events; ++n) {
      evaluated += event(c.mat, c.e);
      ASSERT_EQ(resnuc.ibtar, c.a);
      ASSERT_NO_FATAL_FAILURE(closes(c.a, c.z, c.e)) << n;
      ASSERT_LE(genstk.tvcms, 1e-6) << n; // the residue's excitation went to photons
      for (int k = 1; k <= genstk.np; ++k) ASSERT_EQ(genstk.cxrpol(k), -2.0);
    }
    // The model makes only the events whose drawn energies found no room: few in the giant
    // resonance, more where many particles share the energy (above 60 MeV, 5 to 8 of them).
    EXPECT_GT(evaluated, (c.e <= 0.04 ? 0.97 : 0.75) * events);
  }
}

TEST_F(EvaluatedPhotonEvent, ResiduesFollowTheEvaluation) {
  // Shares of the (g,n), (g,2n), (g,p), (g,np) and (g,alpha) residues against the tables.
  struct Case {
    int mat, a, z;
    double e;
  };
  const Case cases[] = {{kW184, 184, 74, 0.014}, {kW184, 184, 74, 0.02},  {kCu63, 63, 29, 0.018},
                        {kCu63, 63, 29, 0.03},   {kLead, 208, 82, 0.016}, {kO16, 16, 8, 0.024}};
  const int off[][2] = {{1, 0}, {2, 0}, {1, 1}, {2, 1}, {4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.e));
    const int events = 20000;
    int seen[5] = {};
    int made = 0;
    for (int n = 0; n < events; ++n) {
      if (!event(c.mat, c.e)) continue;
      ++made;
      for (int k = 0; k < 5; ++k)
        if (resnuc.ibres == c.a - off[k][0] && resnuc.icres == c.z - off[k][1]) ++seen[k];
    }
    for (int k = 0; k < 5; ++k) {
      const double p = evaluated_emission_share(c.a, c.z, c.e, c.a - off[k][0], c.z - off[k][1]);
      const double sd = std::sqrt(made * p * (1 - p));
      EXPECT_NEAR(seen[k], made * p, 4 * sd + 2) << k;
    }
  }
}

TEST_F(EvaluatedPhotonEvent, EmittedSpectraFollowTheLaws) {
  // Centre-of-mass energies of the emitted neutrons, protons and alphas against the evaluated
  // law at one of its incident energies, by chi-square over bins of at least 25 expected.
  struct Case {
    int mat, a, z, type;
    double e, mean_tolerance; // 0: chi-square
  };
  // Chi-square where the channels emit one particle of the type (below the (g,2n) and (g,np)
  // thresholds); where several share the energy, the mean within the stated tolerance (each
  // particle is drawn from the law of all reactions and the draws that leave the residue no room,
  // or more than its emission threshold, are redrawn: the law's mean is kept to a few per cent).
  const Case cases[] = {{kW184, 184, 74, 0, 0.012, 0},   {kW184, 184, 74, 0, 0.016, 0.08},
                        {kW184, 184, 74, 0, 0.03, 0.03}, {kLead, 208, 82, 0, 0.012, 0},
                        {kLead, 208, 82, 0, 0.02, 0.05}, {kCu63, 63, 29, 0, 0.016, 0},
                        {kCu63, 63, 29, 1, 0.016, 0},    {kCu63, 63, 29, 5, 0.02, 0},
                        {kO16, 16, 8, 1, 0.025, 0.07}};
  for (const Case& c : cases) {
    int n = 0;
    const double *ep = nullptr, *cdf = nullptr;
    double e = 0;
    ASSERT_TRUE(evaluated_emission_spectrum(c.a, c.z, 0, c.type, c.e, n, ep, cdf, e));
    SCOPED_TRACE(std::to_string(c.a) + " type " + std::to_string(c.type) + " " + std::to_string(e));
    std::vector<double> got;
    for (int k = 0; k < 400000 && got.size() < 30000; ++k) {
      event(c.mat, e);
      const double mt = resnuc.amntar, w = std::sqrt(mt * (mt + 2 * e));
      const double gam = (e + mt) / w, bg = e / w;
      const auto cm = [&](double tk, double m, double p, double cz) {
        return 1000.0 * (gam * (tk + m) - bg * p * cz - m);
      };
      // O-16's (g,n0) and (g,p0) are two-body reactions apart from the law: their residue
      // is left in its ground state, with no photon.
      if (c.a == 16 && resnuc.ideexg == 0) continue;
      for (int i = 1; i <= genstk.np; ++i) {
        const int kp = genstk.kpart(i);
        if ((c.type == 0 && kp == 8) || (c.type == 1 && kp == 1)) {
          const double m = part.am(part.iptokp(kp));
          got.push_back(cm(genstk.tki(i), m, genstk.plr(i), genstk.czr(i)));
        }
      }
      for (int i = 1; i <= fheavy.npheav; ++i)
        if (fheavy.kheavy(i) == c.type + 1)
          got.push_back(
              cm(fheavy.tkheav(i), fheavy.amnhea(c.type + 1), fheavy.pheavy(i), fheavy.czheav(i)));
    }
    EXPECT_GT(got.size(), 2000u);
    if (got.size() <= 2000u) continue;
    const double total = got.size();
    // Bins of the table's points joined until they expect 25.
    std::vector<double> edges{ep[0]}, expect;
    double acc = 0;
    for (int k = 1; k < n; ++k) {
      acc += cdf[k] - cdf[k - 1];
      if (acc * total >= 25 || k == n - 1) {
        edges.push_back(ep[k]);
        expect.push_back(acc * total);
        acc = 0;
      }
    }
    std::vector<double> obs(expect.size(), 0.0);
    for (double x : got) {
      const auto it = std::upper_bound(edges.begin(), edges.end(), x);
      const long b = std::clamp<long>(it - edges.begin() - 1, 0, static_cast<long>(obs.size()) - 1);
      obs[b] += 1;
    }
    double chi2 = 0;
    int dof = 0;
    for (std::size_t b = 0; b < obs.size(); ++b) {
      if (expect[b] <= 0) continue;
      chi2 += (obs[b] - expect[b]) * (obs[b] - expect[b]) / expect[b];
      ++dof;
    }
    double mean_got = 0, mean_law = 0;
    for (double x : got) mean_got += x / total;
    for (int k = 1; k < n; ++k) mean_law += 0.5 * (ep[k] + ep[k - 1]) * (cdf[k] - cdf[k - 1]);
    RecordProperty("chi2", std::to_string(chi2) + "/" + std::to_string(dof));
    std::printf("spectrum A=%d type %d at %.1f MeV: %zu particles, chi2 %.1f / %d, mean %.3f MeV "
                "(law %.3f)\n",
                c.a, c.type, 1000 * e, got.size(), chi2, dof, mean_got, mean_law);
    if (c.mean_tolerance > 0)
      EXPECT_NEAR(mean_got, mean_law, c.mean_tolerance * mean_law);
    else
      EXPECT_LT(chi2, dof + 5 * std::sqrt(2.0 * dof));
    if (std::getenv("VORAN_SPECTRUM_BINS"))
      for (std::size_t b = 0; b < obs.size(); ++b)
        std::printf("  %8.4f-%8.4f %8.0f %8.1f\n", edges[b], edges[b + 1], obs[b], expect[b]);
  }
}

TEST_F(EvaluatedPhotonEvent, SpectraBetweenIncidentEnergiesEndWithTheKinematics) {
  // Midway between two incident energies of W-184's neutron law (one neutron below the (g,2n)
  // threshold) the drawn table's energies are stretched onto the range midway between the two
  // tables' ranges: the mean is the mean of the two stretched means, where the bare table above
  // would reach past the photon's room and lose its hardest neutrons.
  const double tables[][2] = {{0.0085, 0.009}, {0.009, 0.0095}, {0.0125, 0.013}};
  for (const auto& t : tables) {
    double mean[2], top[2];
    for (int s = 0; s < 2; ++s) {
      int n = 0;
      const double *ep = nullptr, *cdf = nullptr;
      double ein = 0;
      ASSERT_TRUE(evaluated_emission_spectrum(184, 74, 0, 0, t[s], n, ep, cdf, ein));
      ASSERT_NEAR(ein, t[s], 1e-9);
      ASSERT_EQ(ep[0], 0.0);
      mean[s] = 0;
      for (int k = 1; k < n; ++k) mean[s] += 0.5 * (ep[k] + ep[k - 1]) * (cdf[k] - cdf[k - 1]);
      top[s] = ep[n - 1];
    }
    const double e = 0.5 * (t[0] + t[1]), hi = 0.5 * (top[0] + top[1]);
    const double want = 0.5 * (mean[0] * hi / top[0] + mean[1] * hi / top[1]);
    SCOPED_TRACE(std::to_string(1000 * e) + " MeV");
    double sum = 0, sum2 = 0, count = 0;
    for (int k = 0; k < 30000; ++k) {
      ASSERT_TRUE(event(kW184, e));
      const double mt = resnuc.amntar, w = std::sqrt(mt * (mt + 2 * e));
      const double gam = (e + mt) / w, bg = e / w;
      for (int i = 1; i <= genstk.np; ++i) {
        if (genstk.kpart(i) != 8) continue;
        const double m = part.am(part.iptokp(8));
        const double x =
            1000.0 * (gam * (genstk.tki(i) + m) - bg * genstk.plr(i) * genstk.czr(i) - m);
        ASSERT_LE(x, hi + 1e-6);
        sum += x;
        sum2 += x * x;
        count += 1;
      }
    }
    ASSERT_GT(count, 25000);
    const double got = sum / count, sd = std::sqrt((sum2 / count - got * got) / count);
    EXPECT_NEAR(got, want, 4 * sd + 0.005 * want);
  }
  EXPECT_EQ(evaluated_emission_counts().redraws, 0);
}

// The slope a of the Kalbach-Mann angular distribution (C. Kalbach, Phys. Rev. C 37 (1988)
// 2350), with a particle of type t (0 n, 1 p, 5 alpha) leaving with centre-of-mass energy eps and
// separation energy sb (MeV) after a photon of energy ea: the systematics of an incident neutron
// (M_a = 1, S_a = 0),
//   a = C1 X1 + C2 X1^3 + C3 M_a m_b X3^4,  X_i = min(e_a, E_ti) e_b / e_a,  e_b = eps + sb,
//   C1 = 0.04, C2 = 1.8e-6, C3 = 6.7e-7 (MeV powers), E_t1 = 130 MeV, E_t3 = 41 MeV,
//   m_b = 1 for nucleons, 1/2 for d, t and 3-He, 2 for alphas,
// times the factor of incident photons, sqrt(e_a / (2 m_n c^2)) min(4, max(1, 9.3 / sqrt(eps))).
double kalbach_slope(double ea, double eps, double sb, int t) {
  const double eb = eps + sb;
  const double x1 = std::min(ea, 130.0) * eb / ea, x3 = std::min(ea, 41.0) * eb / ea;
  const double mb = t <= 1 ? 1.0 : (t == 5 ? 2.0 : 0.5);
  const double an = 0.04 * x1 + 1.8e-6 * std::pow(x1, 3) + 6.7e-7 * mb * std::pow(x3, 4);
  const double neutron_mc2 = 939.565; // MeV
  return an * std::sqrt(ea / (2 * neutron_mc2)) *
         std::min(4.0, std::max(1.0, 9.3 / std::sqrt(eps)));
}

// Separation energy (MeV) of a neutron (t = 0) or a proton (1) from (A, Z), from the masses of
// the nuclear data.
double separation(int a, int z, int t) {
  int k = 0;
  const double amu = 931.2389069362119; // MeV, the nuclear mass unit of the tables
  const double m = a * amu + exmsaz(a, z, true, k);
  const double mr = (a - 1) * amu + exmsaz(a - 1, z - t, true, k);
  return mr + 1000.0 * part.am(t == 0 ? 8 : 1) - m;
}

TEST_F(EvaluatedPhotonEvent, EmissionAnglesFollowTheKalbachLaw) {
  // Centre-of-mass cosines to the photon of the neutrons and protons against the Kalbach-Mann
  // law at each one's energy: their mean against the mean of r (coth a - 1/a) over the same
  // particles (forward by the precompound share r), at incident energies of the laws; the
  // particles above a third of the spectrum's top, where the precompound share is large.
  struct Case {
    int mat, a, z, type;
    double e;
  };
  const Case cases[] = {
      {kW184, 184, 74, 0, 0.03}, {kCu63, 63, 29, 0, 0.02}, {kCu63, 63, 29, 1, 0.02}};
  for (const Case& c : cases) {
    int n = 0;
    const double *ep = nullptr, *cdf = nullptr;
    double e = 0;
    ASSERT_TRUE(evaluated_emission_spectrum(c.a, c.z, 0, c.type, c.e, n, ep, cdf, e));
    SCOPED_TRACE(std::to_string(c.a) + " type " + std::to_string(c.type) + " " + std::to_string(e));
    double sum = 0, sum2 = 0, want = 0, count = 0;
    const double cut = ep[n - 1] / 3;
    for (int k = 0; k < 400000 && count < 20000; ++k) {
      event(c.mat, e);
      const double mt = resnuc.amntar, w = std::sqrt(mt * (mt + 2 * e));
      const double gam = (e + mt) / w, bg = e / w;
      for (int i = 1; i <= genstk.np; ++i) {
        const int kp = genstk.kpart(i);
        if (!((c.type == 0 && kp == 8) || (c.type == 1 && kp == 1))) continue;
        const double m = part.am(part.iptokp(kp)), en = genstk.tki(i) + m, p = genstk.plr(i);
        const double pz = gam * p * genstk.czr(i) - bg * en,
                     ecm = gam * en - bg * p * genstk.czr(i);
        const double pcm = std::sqrt(std::max(0.0, (ecm - m) * (ecm + m)));
        if (pcm <= 0 || 1000.0 * (ecm - m) < cut) continue;
        const double mu = pz / pcm;
        sum += mu;
        sum2 += mu * mu;
        const double eps = 1000.0 * (ecm - m);
        const double r = evaluated_emission_precompound(c.a, c.z, c.type, e, eps);
        ASSERT_GE(r, 0.0);
        const double a = kalbach_slope(1000.0 * e, eps, separation(c.a, c.z, c.type), c.type);
        want += r * (1.0 / std::tanh(a) - 1.0 / a);
        count += 1;
      }
    }
    ASSERT_GT(count, 5000);
    const double got = sum / count, sd = std::sqrt((sum2 / count - got * got) / count);
    std::printf("cosines A=%d type %d at %.1f MeV: mean %.4f +- %.4f, law %.4f\n", c.a, c.type,
                1000 * e, got, sd, want / count);
    EXPECT_GT(want / count, 4 * sd); // the law is forward enough to tell a reversed one
    EXPECT_NEAR(got, want / count, 4 * sd);
  }
}

TEST_F(EvaluatedPhotonEvent, StartNamesStandInLawsAndTheLumpedNuclides) {
  // Natural tungsten with PHOTONUC: START lists each evaluated isotope; under W-180, 182, 183
  // and 186 (reaction by reaction) the channels whose particle has no law of its own name
  // W-184's law standing in; under W-184 (one lump of all reactions) the channels drawn from one
  // spectrum, and no stand-in.
  constexpr int kW = 45;
  qvzmat.ztar(kW) = 74;
  qvzmat.amss(kW) = 183.84;
  qvzmat.mssnum(kW) = 0;
  qvzmat.icomp(kW) = 0;
  qvzmat.rho(kW) = 19.3;
  phnccm.ifphnc.fill(0);
  phnccm.ifphnc(kW) = 1111;
  const Saved<int> nmat(qvzmat.nmat);
  qvzmat.nmat = kW;
  test::drain(iounit::lunout);
  setup_evaluated_emission();
  const std::string text = test::drain(iounit::lunout);
  // The block of one isotope: from its line to the next isotope's.
  const auto block = [&](int a) {
    const std::string head = "     A = " + std::to_string(a) + " Z = 74:";
    const auto b = text.find(head);
    if (b == std::string::npos) return std::string();
    const auto e = text.find("     A = ", b + head.size());
    return text.substr(b, e == std::string::npos ? std::string::npos : e - b);
  };
  const std::string stand = " spectrum in the evaluation; that of A = 184 stands in, at the same "
                            "energy above the separation energy (not an evaluation)";
  struct Case {
    int a;
    std::vector<std::string> present, absent;
  };
  const std::string lump = "of its channels are drawn from one spectrum per particle type";
  const Case cases[] = {
      {182,
       {"to A = 181 Z = 73: no proton" + stand, "to A = 179 Z = 73: no triton" + stand,
        "to A = 178 Z = 72: no alpha" + stand},
       {lump}},
      {183, {"to A = 182 Z = 73: no proton" + stand}, {lump}},
      {186, {"to A = 185 Z = 73: no proton" + stand}, {lump}},
      {184, {lump}, {"stands in"}},
      {180,
       {"to A = 179 Z = 73: no proton" + stand, "to A = 176 Z = 72: no alpha" + stand},
       {lump}},
  };
  for (const Case& c : cases) {
    const std::string b = block(c.a);
    SCOPED_TRACE(std::to_string(c.a) + ":\n" + b);
    ASSERT_FALSE(b.empty());
    for (const std::string& want : c.present) EXPECT_NE(b.find(want), std::string::npos) << want;
    for (const std::string& bad : c.absent) EXPECT_EQ(b.find(bad), std::string::npos) << bad;
  }
}

// Light nuclei that break up into light particles only (no residue), and the heavy nuclei whose
// (g,2n) and (g,3n) are written apart from the lump with their own laws.
class BreakUpPhotonEvent : public EmissionTableEvent {
protected:
  static constexpr int kHe3 = 40, kLi6 = 41, kBe9 = 42, kC12 = 43, kU238 = 44;
  void SetUp() override {
    PhotonEvent::SetUp();
    ASSERT_EQ(load({{kHe3, 3, 2, 1e-4},
                    {kLi6, 6, 3, 0.46},
                    {kBe9, 9, 4, 1.85},
                    {kC12, 12, 6, 2.0},
                    {kU238, 238, 92, 19.0}},
                   {2, 3, 4, 6, 92}),
              8); // He-3; Li-6, 7; Be-9; C-12, 13; U-235, 238
  }
};

TEST_F(BreakUpPhotonEvent, ConservesEverythingWithAndWithoutResidue) {
  // Charge, baryon number, energy and momentum in every event; the events without residue in
  // the share of the channel without residue (Be-9's n + 2 alpha from 1.57 MeV, C-12's three
  // alphas from 7.3 MeV, He-3's p + d and p + p + n, Li-6's d + alpha), and U-238's (g,2n)
  // emitting its two neutrons.
  struct Case {
    int mat, a, z;
    double e;
  };
  const Case cases[] = {{kHe3, 3, 2, 0.010},    {kHe3, 3, 2, 0.05},  {kLi6, 6, 3, 0.004},
                        {kLi6, 6, 3, 0.03},     {kBe9, 9, 4, 0.003}, {kBe9, 9, 4, 0.03},
                        {kBe9, 9, 4, 0.1},      {kC12, 12, 6, 0.01}, {kC12, 12, 6, 0.04},
                        {kU238, 238, 92, 0.015}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.e));
    const double p = evaluated_emission_share(c.a, c.z, c.e, 0, 0);
    ASSERT_GE(p, 0.0);
    if (c.a <= 12) EXPECT_GT(p, 0.0);
    int made = 0, bare = 0, two_n = 0;
    const int events = 2000;
    for (int n = 0; n < events; ++n) {
      if (!event(c.mat, c.e)) continue;
      ++made;
      ASSERT_NO_FATAL_FAILURE(closes(c.a, c.z, c.e)) << n;
      if (resnuc.ibres == 0) {
        ++bare;
        ASSERT_EQ(genstk.tvcms, 0.0);
      }
      if (resnuc.ibres == 236) ++two_n;
    }
    EXPECT_GT(made, 0.9 * events);
    const double sd = std::sqrt(made * p * (1 - p));
    EXPECT_NEAR(bare, made * p, 4 * sd + 2);
    if (c.a == 238) {
      const double p2 = evaluated_emission_share(c.a, c.z, c.e, 236, 92);
      EXPECT_GT(p2, 0.05);
      EXPECT_NEAR(two_n, made * p2, 4 * std::sqrt(made * p2 * (1 - p2)) + 2);
    }
  }
}

TEST_F(BreakUpPhotonEvent, TwoParticleBreakUpFollowsItsKinematics) {
  // He-3 below its three-body threshold (7.72 MeV) breaks up into p + d alone: in the centre
  // of mass each has the energy of two-body kinematics, back to back, isotropic.
  const double e = 0.007;
  double mean_mu = 0, n = 0;
  for (int k = 0; k < 4000; ++k) {
    ASSERT_TRUE(event(kHe3, e));
    ASSERT_EQ(resnuc.ibres, 0);
    ASSERT_EQ(genstk.np, 1);
    ASSERT_EQ(fheavy.npheav, 1);
    ASSERT_EQ(genstk.kpart(1), 1);
    ASSERT_EQ(fheavy.kheavy(1), 3);
    const double mt = resnuc.amntar, w = std::sqrt(mt * (mt + 2 * e));
    const double gam = (e + mt) / w, bg = e / w;
    const double mp = part.am(part.iptokp(1)), md = fheavy.amnhea(3);
    const double want = (w * w + mp * mp - md * md) / (2 * w) - mp;
    const double en = genstk.tki(1) + mp, pz = genstk.plr(1) * genstk.czr(1);
    const double ecm = gam * en - bg * pz, pzcm = gam * pz - bg * en;
    ASSERT_NEAR(ecm - mp, want, 1e-9);
    mean_mu += pzcm / std::sqrt((ecm - mp) * (ecm + mp));
    n += 1;
  }
  EXPECT_NEAR(mean_mu / n, 0.0, 4 / std::sqrt(3 * n));
}

TEST_F(EvaluatedPhotonEvent, OxygenNeutronThreshold) {
  // O-16(g,n) opens at 15.66 MeV: no neutron from photons of 15.6 MeV, O-15 residues at 15.8.
  int neutrons = 0;
  for (int n = 0; n < 2000; ++n) {
    event(kO16, 0.0156);
    for (int i = 1; i <= genstk.np; ++i) neutrons += genstk.kpart(i) == 8;
    ASSERT_FALSE(resnuc.ibres == 15 && resnuc.icres == 8);
  }
  EXPECT_EQ(neutrons, 0);
  // Every channel's events are the evaluation's but the break-up into four alphas, 1.4 MeV
  // above its threshold: its first two alphas come from the alpha law of all reactions, which
  // lies mostly above the 1.4 MeV the break-up leaves, so most of its events (157 of 170 in
  // 200,000) find no room within the redraw bound and go back to the model, counted. No other
  // channel goes back, and the break-up is drawn in its share of the cross section.
  int o15 = 0, made = 0, drawn_4a = 0, back_4a = 0;
  for (int n = 0; n < 2000; ++n) {
    const EvaluatedEmissionCounts before = evaluated_emission_counts();
    const bool ok = event(kO16, 0.0158);
    const EvaluatedEmissionCounts after = evaluated_emission_counts();
    ASSERT_EQ(after.drawn, before.drawn + 1) << n;
    const bool four_alpha = after.last_a == 0 && after.last_z == 0;
    drawn_4a += four_alpha;
    made += ok;
    o15 += ok && resnuc.ibres == 15 && resnuc.icres == 8;
    if (ok) continue;
    if (!four_alpha) {
      ADD_FAILURE() << "event " << n << ": channel A " << after.last_a << " Z " << after.last_z
                    << " went back to the model";
      continue;
    }
    ++back_4a;
    EXPECT_EQ(after.exhausted, before.exhausted + 1) << n;
  }
  const double p4a = evaluated_emission_share(16, 8, 0.0158, 0, 0);
  EXPECT_GT(p4a, 0.0);
  EXPECT_EQ(made + back_4a, 2000);
  EXPECT_NEAR(drawn_4a, 2000 * p4a, 4 * std::sqrt(2000 * p4a * (1 - p4a)) + 2);
  const double p = evaluated_emission_share(16, 8, 0.0158, 15, 8);
  EXPECT_GT(p, 0.0);
  EXPECT_NEAR(o15, 2000 * p, 4 * std::sqrt(2000 * p * (1 - p)) + 2);
}

} // namespace
} // namespace voran
