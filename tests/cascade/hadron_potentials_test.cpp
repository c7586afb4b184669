// Local potentials of antinucleons, kaons, antikaons, hyperons and resonances in the cascade
// nucleus, the shell potential tables of the families and the potential set-up of a projectile.
#include "cascade/hadron_potentials.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cascade/cascade_fixture.hpp"
#include "cascade/cascade_pool.hpp"
#include "cascade/entry_services.hpp"
#include "cascade/shell_potential_tables.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "records/paprop.hpp"
#include "records/qquark.hpp"

namespace voran {
namespace {

// The first particle code of family fam and charge q.
int code_of(int fam, int q) {
  for (int c = 1; c <= 64; ++c)
    if (part.iptype(c) == fam && paprop.ichrge(c) == q) return c;
  ADD_FAILURE() << "no particle of family " << fam << " and charge " << q;
  return 0;
}
// Its hadron-table index.
int index_of(int fam, int q) { return part.iptokp(code_of(fam, q)); }

class HadronPotentials : public test::CascadeFixture {
protected:
  void SetUp() override {
    CascadeFixture::SetUp();
    currpt.iptcur = 2;
    nucflg.lpnncl(1) = nucflg.lpnncl(2) = false;
  }
};

TEST_F(HadronPotentials, CoulombAndOpticalTerms) {
  const int lam = index_of(6, 0);
  struct Case {
    double (*f)(int, double, double, double, double, double, double);
    int kp;
    double expect;
  };
  const Case cases[] = {
      {vpoanc, 2, -0.1}, {vpoanc, 9, -0.09}, {vpokao, 15, 0.01}, {vpokba, 16, -0.01},
      {vpokao, 24, 0.0}, {vpohyp, lam, 0.0}, {vpomrs, 13, 0.01}, {vpoahy, index_of(9, 1), 0.01}};
  for (const Case& c : cases)
    EXPECT_NEAR(c.f(c.kp, 0.1, 0.08, 0.09, 0.01, 0.3, 0.4), c.expect, 1e-15) << c.kp;
  // Below the density threshold only the Coulomb term is left.
  EXPECT_EQ(vpoanc(2, 0.1, 1e-16, 1e-16, 0.01, 0, 0), -0.01);
}

TEST_F(HadronPotentials, SwitchedOffSlots) {
  // The kaon, antikaon and hyperon potentials follow the target slot whatever the current slot.
  nucflg.lpntrg() = true;
  currpt.iptcur = 1;
  EXPECT_EQ(vpokao(15, 0.1, 0.08, 0.09, 0.01, 0, 0), 0.0);
  EXPECT_EQ(vpokba(16, 0.1, 0.08, 0.09, 0.01, 0, 0), 0.0);
  EXPECT_EQ(vpohyp(index_of(6, -1), 0.1, 0.08, 0.09, 0.01, 0, 0), 0.0);
  EXPECT_NEAR(vpoanc(2, 0.1, 0.08, 0.09, 0.01, 0, 0), -0.1, 1e-15);
  EXPECT_NEAR(vpomrs(13, 0.1, 0.08, 0.09, 0.01, 0, 0), 0.01, 1e-15);
  // The antinucleon and resonance potentials follow the current slot.
  nucflg.lpntrg() = false;
  nucflg.lpnprj() = true;
  EXPECT_EQ(vpoanc(2, 0.1, 0.08, 0.09, 0.01, 0, 0), 0.0);
  EXPECT_EQ(vpomrs(13, 0.1, 0.08, 0.09, 0.01, 0, 0), 0.0);
  EXPECT_EQ(vpobrs(53, 0.1, 0.03, 0.01, 0.8), 0.0);
}

TEST_F(HadronPotentials, BaryonResonanceReducedAtTheCentre) {
  tabulate(40, 20, 1);
  const int j = 2;
  const auto& ns = nucsft;
  const auto& ng = nucgeo;
  // A positive Delta is paired with the proton; inside the well at the centre's Fermi energy
  // its nuclear part is reduced by 0.035 and the Coulomb and binding terms are kept.
  int kres = 0;
  for (int k = 31; k <= 450 && kres == 0; ++k)
    if (part.ibar(k) == 1 && part.ich(k) == 2) kres = k;
  ASSERT_NE(kres, 0);
  const double ekf = ng.ekfcen(1, j), vc = 0.012, rtm = 0.9, eke = 0.05;
  const double eab = eke + ns.bnvpsf(1, j);
  const double vcl = 2 * vc;
  const double etm = nucpot.etmrad(1, j);
  const double h = etm < 5e-16 && eab <= 0 ? 0.0 : eab * eab / (etm * etm + eab * eab);
  const double rtmact = 1 - h + h * rtm;
  const double ekfedg = -nucpot.vpedge(1, j) - ns.bnvpsf(1, j) - ns.v0ccou(j);
  ASSERT_GE(ekf, ekfedg);
  const double vpoloc = ns.bnvpsf(1, j) + ekf + vcl;
  const double nuclear = -fednuc(1, eab, ekf, vcl) * vpoloc * rtmact;
  const double bnd = ns.bnvpsf(1, j) - ng.bnenrg(3, j);
  EXPECT_NEAR(vpobrs(kres, eke, ekf, vc, rtm), vcl + 0.035 * nuclear + bnd, 1e-14);
  // A bound resonance (no free kinetic energy) has its Coulomb term scaled.
  const double v0 = vpobrs(kres, 0.0, ekf, vc, rtm);
  const double eab0 = ns.bnvpsf(1, j);
  const double h0 = etm < 5e-16 && eab0 <= 0 ? 0.0 : eab0 * eab0 / (etm * etm + eab0 * eab0);
  const double vcl0 = vcl * ns.zbourd(j);
  const double nuc0 =
      -fednuc(1, eab0, ekf, vcl) * (ns.bnvpsf(1, j) + ekf + vcl0) * (1 - h0 + h0 * rtm);
  EXPECT_NEAR(v0, vcl0 + 0.035 * nuc0 + bnd, 1e-14);
  // No well edge: the Coulomb term alone.
  const double edge = nucpot.vpedge(1, j);
  nucpot.vpedge(1, j) = 0;
  EXPECT_EQ(vpobrs(kres, eke, ekf, vc, rtm), vcl);
  // No Fermi sea at the centre: the same.
  nucpot.vpedge(1, j) = edge;
  nucgeo.bnenrg(1, j) = -nucgeo.ekfcen(1, j);
  EXPECT_EQ(vpobrs(kres, eke, ekf, vc, rtm), vcl);
}

// Shell tables of a small synthetic nucleus: mr inner, mv - mr tail and mc - mv Coulomb shells
// of width 1 fm.
class FamilyShellTables : public HadronPotentials {
protected:
  int mr = 2, mv = 3, mc = 5, ns = 4;
  std::vector<double> vco, vpo, rho, rad, rlp;
  double sg[2] = {0, 0};

  void SetUp() override {
    HadronPotentials::SetUp();
    resize();
    incpot.lrhfl2(2) = incpot.lrhfl3(2) = false;
    nucge2.radpro = 0.875;
    nucge2.ekecon = 0.2;
    nucge3.bndpot = nucge3.bndnuc = 0;
    nucgeo.bnenrg(3, 2) = 0.005; // a binding shift of 5 MeV
    currpt.zzcur = 6, currpt.abcur = 12;
  }
  void resize() {
    vco.assign(mc, 0.0);
    vpo.assign(2 * mv, 0.0);
    rho.assign(mv * ns * 2, 0.0);
    rad.resize(mc + 1);
    for (int i = 0; i <= mc; ++i) rad[i] = i;
    rlp.assign(2 * mv, 0.0);
  }
  double& rhosft(int i, int j, int k) { return rho[(i - 1) + mv * ((j - 1) + ns * (k - 1))]; }
  using Family = void (*)(int, int, int, int, const double*, const double*, const double*,
                          const double*, const double*, const double*);
  void run(Family f, int kp) {
    nucge3.kprin = kp;
    f(mr, mv, mc, ns, vco.data(), vpo.data(), rho.data(), rad.data(), rlp.data(), sg);
  }
};

TEST_F(FamilyShellTables, BindingCorrectionOfEachFamily) {
  // Pions without matter feel the Coulomb term alone; the correction adds nearly the whole
  // shift where |V| is large.
  vco = {0.03, 0.3, 0.0, 0.0, 0.0};
  run(piovpi, 14);
  EXPECT_NEAR(nucpot.vptbpr(1), -0.025135135, 1e-9);
  EXPECT_NEAR(nucpot.vptbpr(2), -0.2950014, 1e-7);
  EXPECT_EQ(nucpot.vptbpr(3), 0.0);
  EXPECT_EQ(nucge3.ipwell, 1);
  run(piovpi, 23);
  EXPECT_EQ(nucpot.vptbpr(1), 0.0);
  EXPECT_EQ(nucge3.ipwell, 2);
  // A Lambda: the shift with the shape of the Coulomb field from the first Coulomb shell.
  vco = {0.015, 0.025, 0.01, 0.01, 0.005};
  nucge3.ipwell = 7;
  run(hypvpi, index_of(6, 0));
  EXPECT_NEAR(nucpot.vptbpr(1), 0.0025, 1e-15);
  EXPECT_NEAR(nucpot.vptbpr(2), 0.0045, 1e-15);
  EXPECT_EQ(nucpot.vptbpr(3), 0.0);
  EXPECT_EQ(nucpot.vptbpr(4), 0.0);
  EXPECT_EQ(nucge3.ipwell, 7);
  // The antiproton: only the optical part is corrected.
  vco = {0.02, 0.02, 0.01, 0.005, 0.002};
  const double r = 0.03 / 0.5294117647058822;
  rhosft(1, 1, 1) = 0.4 * r, rhosft(1, 1, 2) = 0.6 * r;
  run(ancvpi, 2);
  EXPECT_NEAR(nucpot.vptbpr(1), -0.02 - 0.025135135, 1e-9);
  EXPECT_NEAR(nucpot.vptbpr(4), -0.005, 1e-15);
  EXPECT_EQ(nucsft.vcoumx(2), 0.0);
  EXPECT_EQ(nucsft.ivcomx(2), mc);
  rhosft(1, 1, 1) = rhosft(1, 1, 2) = 0;
  // A positive meson resonance: the whole potential is corrected.
  vco = {0.03, 0.01, 0.01, 0.005, 0.002};
  mrsvpi(13, mr, mv, mc, ns, vco.data(), vpo.data(), rho.data(), rad.data(), rlp.data(), sg);
  EXPECT_NEAR(nucpot.vptbpr(1), 0.034864865, 1e-9);
  // A positive kaon with a negative shift, measured from the first Coulomb shell.
  nucgeo.bnenrg(3, 2) = -0.005;
  vco = {0.012, 0.004, 0.004, 0.004, 0.002};
  run(kaovpi, 15);
  EXPECT_NEAR(nucpot.vptbpr(1), 0.0084045, 1e-7);
  EXPECT_NEAR(nucpot.vptbpr(2), 0.004, 1e-15);
  EXPECT_EQ(nucge3.ipwell, 1);
  // The negative kaon: its Coulomb shells hold -vcosft and no barrier is found.
  nucgeo.bnenrg(3, 2) = 0;
  run(kbavpi, 16);
  EXPECT_EQ(nucpot.vptbpr(4), -0.004);
  EXPECT_EQ(nucsft.vcoumx(2), 0.0);
  EXPECT_EQ(nucsft.ivcomx(2), mc);
}

TEST_F(FamilyShellTables, BarrierAndTableEnds) {
  nucgeo.bnenrg(3, 2) = 0;
  vco = {0.012, 0.011, 0.0105, 0.009, 0.008};
  run(piovpi, 13);
  // Without folding the barrier search covers the tail and Coulomb shells.
  EXPECT_EQ(nucsft.vcoumx(2), 0.0105);
  EXPECT_EQ(nucsft.ivcomx(2), 3);
  EXPECT_EQ(nucpot.vptbpr(0), nucpot.vptbpr(1));
  EXPECT_EQ(nucpot.vptbpr(mc + 1), 0.0);
  EXPECT_EQ(incpot.mesfbn, mr);
  EXPECT_EQ(nucpot.radeff, rad[mr]);
  // The local momentum squared from the energy less the shell's potential.
  const double m = part.am(13), t = 0.2 - 0.012;
  EXPECT_NEAR(nucpot.ppreff(1), (2 * m + t) * t, 1e-14);
  // A code the member does not tabulate leaves the tables as they were.
  const double v1 = nucpot.vptbpr(1);
  run(kaovpi, 12);
  EXPECT_EQ(nucpot.vptbpr(1), v1);
  EXPECT_EQ(nucsft.vcoumx(2), 0.0105);
}

TEST_F(FamilyShellTables, TableBoundsStop) {
  std::string err;
  mv = 5;
  resize();
  EXPECT_NE(stop_status([&] { run(kaovpi, 15); }, err), 0);
  EXPECT_NE(err.find("KAOVPI"), std::string::npos);
  mr = 2, mv = 3, mc = 50;
  resize();
  EXPECT_NE(stop_status([&] { run(piovpi, 13); }, err), 0);
  EXPECT_NE(err.find("PIOVPI"), std::string::npos);
  // A charged phi-like content cannot be placed.
  mc = 5;
  resize();
  int kphi = 0;
  for (int k = -6; k <= 450 && kphi == 0; ++k) {
    const int c = part.kptoip(k);
    if (c >= 1 && c <= 64 && qquark.mquark(1, c) == 3 && qquark.mquark(2, c) == -3) kphi = k;
  }
  if (kphi != 0) {
    const int q = part.ich(kphi);
    part.ich(kphi) = 1;
    EXPECT_NE(stop_status(
                  [&] {
                    mrsvpi(kphi, mr, mv, mc, ns, vco.data(), vpo.data(), rho.data(), rad.data(),
                           rlp.data(), sg);
                  },
                  err),
              0);
    EXPECT_NE(err.find("IMPOSSIBLE PHI RESONANCE"), std::string::npos);
    part.ich(kphi) = q;
  }
  // An entry without a particle code has no quark content.
  int knone = 0;
  for (int k = 31; k <= 450 && knone == 0; ++k)
    if (part.kptoip(k) == 0) knone = k;
  EXPECT_NE(stop_status(
                [&] {
                  mrsvpi(knone, mr, mv, mc, ns, vco.data(), vpo.data(), rho.data(), rad.data(),
                         rlp.data(), sg);
                },
                err),
            0);
}

// The families on a tabulated nucleus through the set-up, with and without folding.
class ProjectilePotential : public test::CascadeFixture {
protected:
  double vbarmx = 0;
  bool lblwbr = false, lbrblw = false;
  void set(int kp, double eke, bool lbimsl, double sg0 = 0, double sg1 = 0) {
    nucge3.kprin = kp;
    nucge2.ekecon = eke;
    const double sg[2] = {sg0, sg1};
    setvpi(kp, vbarmx, sg, lblwbr, lbrblw, part.iptype(part.kptoip(kp)), lbimsl);
  }
};

TEST_F(ProjectilePotential, EffectiveDensitiesHoldTheNucleus) {
  tabulate(208, 82, 1);
  const auto& t = ncsfta;
  const int s = 2, mv = t.mvsfbn(s), mr = t.mrsfbn(s), mc = t.mcsfbn(s);
  const double* rad = pool_table(t.isfrat(s), mc + 1);
  const int kinds[] = {
      13, 14, 23, 15, 16, 24, 25, 2, 9, index_of(6, 0), index_of(6, -1), index_of(9, 1)};
  for (int kp : kinds) {
    incpot.lrhfl2(s) = true;
    nucge2.radpro = 0.875;
    set(kp, 0.3, false, 3.0, 3.0);
    double z = 0, n = 0;
    for (int i = 1; i <= mv; ++i) {
      const double vol = 4.1887902047863905 * (std::pow(rad[i], 3) - std::pow(rad[i - 1], 3));
      z += nucpot.rhoeff(i, 1) * vol;
      n += nucpot.rhoeff(i, 2) * vol;
    }
    EXPECT_NEAR(z, 82, 1e-10) << kp;
    EXPECT_NEAR(n, 126, 1e-10) << kp;
    EXPECT_EQ(nucpot.vptbpr(0), nucpot.vptbpr(1)) << kp;
    EXPECT_EQ(nucpot.vptbpr(mc + 1), 0.0) << kp;
    EXPECT_GE(incpot.mesfbn, mr) << kp;
    EXPECT_EQ(nucpot.radeff, rad[incpot.mesfbn]) << kp;
    // Without folding: the unsmeared densities, and the matter ends with the density shells.
    incpot.lrhfl2(s) = false;
    set(kp, 0.3, false);
    for (int i = 1; i <= mr; ++i) {
      EXPECT_EQ(nucpot.rhoeff(i, 1), pool_double(t.isfrpt(s) + i)) << kp;
      EXPECT_EQ(nucpot.rhoeff(i, 2), pool_double(t.isfrnt(s) + i)) << kp;
    }
    EXPECT_EQ(incpot.mesfbn, mr) << kp;
  }
  // Exactly one family switch is set.
  set(15, 0.3, false);
  const auto& f = pntflg;
  EXPECT_TRUE(f.lkaons);
  EXPECT_EQ(f.lnclns + f.lancls + f.lpions + f.lkbars + f.lhyper + f.lahype + f.lchrmd + f.lntrno +
                f.lmsres + f.lbrres,
            0);
}

TEST_F(ProjectilePotential, LeptonsAndTheNucleonBarrier) {
  tabulate(208, 82, 1);
  const int s = 2, mc = ncsfta.mcsfbn(s);
  auto& f = pntflg;
  f.llepph = true;
  f.lneulp = false;
  vbarmx = 0;
  set(11, 0.1, true); // a negative muon
  EXPECT_EQ(nucsft.vcoumx(s), 0.0);
  EXPECT_EQ(vbarmx, 0.0);
  EXPECT_LT(nucpot.vptbpr(1), 0.0);
  EXPECT_EQ(nucge2.wllred, 0.0);
  set(10, 0.1, true); // a positive muon
  EXPECT_GT(nucsft.vcoumx(s), 0.0);
  EXPECT_EQ(vbarmx, nucsft.vcoumx(s));
  f.lneulp = true;
  set(5, 0.1, true); // a neutrino
  EXPECT_TRUE(f.lntrno);
  for (int i = 0; i <= mc + 1; ++i) EXPECT_EQ(nucpot.vptbpr(i), 0.0) << i;
  f.llepph = f.lneulp = false;
  // A proton just below the barrier on entry cannot get in; during the tracking no test.
  nucge2.radpro = 0.875;
  vbarmx = 0.01;
  set(1, 0.01 + 5e-4 - 1e-9, true);
  EXPECT_TRUE(lblwbr);
  EXPECT_EQ(nucge2.opacty, 2.0);
  EXPECT_EQ(nucge3.opnopa, 2.0);
  EXPECT_EQ(nucpwi.lllact, 0);
  EXPECT_EQ(vbarmx, 0.01);
  EXPECT_EQ(nucge3.ipwell, 1);
  lblwbr = false;
  set(1, 0.01 + 5e-4 - 1e-9, false);
  EXPECT_FALSE(lblwbr);
  EXPECT_GE(vbarmx, nucsft.vcoumx(s));
  // A pion below its barrier on entry still raises the barrier maximum.
  vbarmx = 0;
  set(13, 0.001, true);
  EXPECT_TRUE(lbrblw);
  EXPECT_EQ(vbarmx, nucsft.vcoumx(s));
}

TEST_F(ProjectilePotential, StopsOfTheSetUp) {
  tabulate(12, 6, 1);
  struct Case {
    int kp, jptype;
    bool llepph, lneulp;
    double eke;
    const char* reason;
  };
  int neutral_charm = 0;
  for (int c = 1; c <= 64 && neutral_charm == 0; ++c)
    if (part.iptype(c) >= 12 && part.iptype(c) <= 22 && paprop.ichrge(c) == 0)
      neutral_charm = part.iptokp(c);
  const Case cases[] = {{7, 0, true, true, 0.1, "STOP:Setvpi_photon/neutrino"},
                        {30, -1, false, false, 1e-3, "STOP:SETVPI-NUCDCY-EKECON"},
                        {neutral_charm, 12, false, false, 0.1, "STOP:Setvpi_neutral_charmed"},
                        {1, 99, false, false, 0.1, "INVALID JPTYPE"}};
  for (const Case& c : cases) {
    pntflg.llepph = c.llepph;
    pntflg.lneulp = c.lneulp;
    nucge2.ekecon = c.eke;
    std::string err;
    const int status = stop_status(
        [&] {
          const double sg[2] = {0, 0};
          setvpi(c.kp, vbarmx, sg, lblwbr, lbrblw, c.jptype, true);
        },
        err);
    EXPECT_NE(status, 0) << c.reason;
    EXPECT_NE(err.find("SETVPI"), std::string::npos) << c.reason;
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.reason << "\n" << err;
  }
}

} // namespace
} // namespace voran
