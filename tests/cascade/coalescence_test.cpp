// Coalescence of light clusters: the position blurring of candidates, the removal of coalesced
// members from the secondaries with every list indexed by position, and the cluster formation
// with its residual preparation, selection rules and conservation against the interaction's
// bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cascade/coalescence.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmcycl.hpp"
#include "records/currpt.hpp"
#include "records/genstk.hpp"
#include "records/incpot.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgii.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran::test {
namespace {

long draws() {
  int i, j, c1, c2;
  flrnoc(i, j, c1, c2);
  return static_cast<long>(c2) * 1000000000L + c1;
}

class Coalescence : public TempDirTest {
protected:
  Saved<Clsccm> cl_{clsccm};
  Saved<Genstk> gs_{genstk};
  Saved<Resnuc> rs_{resnuc};
  Saved<Cmblnc> cb_{cmblnc};
  Saved<Cmcycl> cc_{cmcycl};
  Saved<Currpt> cp_{currpt};
  Saved<Nucgii> gi_{nucgii};
  Saved<Nucge3> g3_{nucge3};
  Saved<Parnuc> pn_{parnuc};
  Saved<Incpot> ip_{incpot};
  Saved<Nucflg> nf_{nucflg};

  void SetUp() override {
    TempDirTest::SetUp();
    load_nuclear_data();
    reset_particle_tables();
    derive_particle_properties();
    currpt.iptcur = 2;
    genstk.np0 = genstk.np = 0;
    clsccm.npclsc = 0;
    nucge3.npumfn = 0;
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }

public:
  struct Product {
    int code;
    double px, py, pz;
    double x = 0, y = 0, z = 0, age = 1;
    bool candidate = true;
  };
  static double mass_of(int code) { return part.am(part.iptokp(code)); }

protected:
  // An interaction of a proton on target (at, zt) that left the products in genstk and a
  // residual (ar, zr) of mass amn + eex at rest; the bookkeeping of cmblnc closes.
  static void interaction(int at, int zt, int ar, int zr, double amn, double eex,
                          const std::vector<Product>& prods, int nsclsc) {
    Genstk& g = genstk;
    Clsccm& c = clsccm;
    Cmblnc& b = cmblnc;
    Resnuc& r = resnuc;
    b = Cmblnc{};
    r.ibtar = at;
    r.ichtar = zt;
    parnuc.kpori = 1;
    parnuc.ibori = 1;
    g.np0 = 0;
    g.np = 0;
    c.npclsc = 0;
    r.igreyp = r.igreyn = r.ipreeh = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
    for (const Product& p : prods) {
      const int m = ++g.np;
      const double am = mass_of(p.code);
      const double pp = std::sqrt(p.px * p.px + p.py * p.py + p.pz * p.pz);
      const double e = std::sqrt(am * am + pp * pp);
      g.set(m, p.code, e - am, pp, p.px / pp, p.py / pp, p.pz / pp, 1.0);
      const int k = part.iptokp(p.code);
      if (k == 1 || k == 8 || k < -2) {
        b.eintr += e, b.pxintr += p.px, b.pyintr += p.py, b.pzintr += p.pz;
        b.ibintr += part.ibar(k), b.icintr += part.ich(k);
      } else {
        b.enucr += e, b.pxnucr += p.px, b.pynucr += p.py, b.pznucr += p.pz;
        b.ibnucr += part.ibar(k), b.icnucr += part.ich(k);
      }
      if (k == 1) ++r.igreyp;
      if (k == 8) ++r.igreyn;
      c.aclstk(m) = p.age;
      if (!p.candidate) {
        c.kp2cls(m) = -1;
        continue;
      }
      const int n = ++c.npclsc;
      c.kclscn(n) = m;
      c.iclscn(n) = 0;
      c.jclscn(n) = 2;
      c.kpclsc(n) = k;
      c.pxclsc(n) = p.px, c.pyclsc(n) = p.py, c.pzclsc(n) = p.pz, c.eclscn(n) = e;
      c.xclscn(n) = p.x, c.yclscn(n) = p.y, c.zclscn(n) = p.z, c.aclscn(n) = p.age;
      c.kp2cls(m) = n;
    }
    r.ibres = ar;
    r.icres = zr;
    r.amnres = amn;
    r.eres = amn + eex;
    r.pxres = r.pyres = r.pzres = r.ptres = r.ptres2 = 0;
    b.ettot = b.eintr + b.enucr + r.eres;
    b.pxttot = b.pxintr + b.pxnucr;
    b.pyttot = b.pyintr + b.pynucr;
    b.pzttot = b.pzintr + b.pznucr;
    c.nsclsc = nsclsc;
    nucgii.nexpem(2) = g.np;
    currpt.ichcur = zr;
  }
  static double nuclear_mass(int a, int z) {
    int izz0 = 0;
    return a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, izz0);
  }

  // The products plus the residual against the interaction's totals, and the candidates
  // against their genstk entries.
  static void expect_closed(const char* what) {
    const Genstk& g = genstk;
    const Resnuc& r = resnuc;
    const Cmblnc& b = cmblnc;
    double e = r.eres, px = r.pxres, py = r.pyres, pz = r.pzres;
    int ib = r.ibres, ic = r.icres;
    for (int m = 1; m <= g.np; ++m) {
      const int k = part.iptokp(g.kpart(m));
      e += g.tki(m) + part.am(k);
      px += g.plr(m) * g.cxr(m);
      py += g.plr(m) * g.cyr(m);
      pz += g.plr(m) * g.czr(m);
      ib += part.ibar(k);
      ic += part.ich(k);
    }
    EXPECT_NEAR(e, b.ettot, 1e-9) << what;
    EXPECT_NEAR(px, b.pxttot, 1e-9) << what;
    EXPECT_NEAR(py, b.pyttot, 1e-9) << what;
    EXPECT_NEAR(pz, b.pzttot, 1e-9) << what;
    EXPECT_EQ(ib, r.ibtar + 1) << what;
    EXPECT_EQ(ic, r.ichtar + 1) << what;
    const Clsccm& c = clsccm;
    for (int n = 1; n <= c.npclsc; ++n) {
      if (c.kclscn(n) > 0) { EXPECT_EQ(c.kp2cls(c.kclscn(n)), n) << what << " candidate " << n; }
    }
  }
  static bool clscst_line() {
    rt::close_all_units();
    return slurp("fort.11").find(" *** Clscst") != std::string::npos ||
           slurp("fort.15").find(" *** Clscst") != std::string::npos;
  }
  static int count_kind(int code) {
    int n = 0;
    for (int m = 1; m <= genstk.np; ++m) n += genstk.kpart(m) == code;
    return n;
  }
};

// ---- Position blurring -----------------------------------------------------------------------

TEST_F(Coalescence, SmearingWithoutCascadeEntryDrawsNothing) {
  Clsccm& c = clsccm;
  c.npclsc = 1;
  c.iclscn(1) = 0;
  c.xclscn(1) = 1.5;
  const long before = draws();
  clscsm(1);
  EXPECT_EQ(draws(), before);
  EXPECT_EQ(c.xclscn(1), 1.5);
  // Digit 0 of the exciton stage leaves it as well.
  c.iclscn(1) = 3;
  parnuc.slcnuc(3) = 4.0;
  nucflg.lcascd = false;
  c.iclflg = 1203;
  clscsm(1);
  EXPECT_EQ(draws(), before);
  EXPECT_EQ(c.xclscn(1), 1.5);
}

TEST_F(Coalescence, SmearingRadiusByOption) {
  Clsccm& c = clsccm;
  c.npclsc = 1;
  c.iclscn(1) = 3;
  parnuc.slcnuc(3) = 4.0;
  nucflg.lcascd = true;
  incpot.lrhfl1(2) = true;
  incpot.irhfl1 = 1;
  auto moved = [&]() {
    c.xclscn(1) = c.yclscn(1) = c.zclscn(1) = 0;
    clscsm(1);
    return std::sqrt(c.xclscn(1) * c.xclscn(1) + c.yclscn(1) * c.yclscn(1) +
                     c.zclscn(1) * c.zclscn(1));
  };
  // Folded density, odd digit: the collision size alone.
  c.iclflg = 1;
  EXPECT_NEAR(moved(), std::sqrt(2 * 4.0 / M_PI), 1e-12);
  // Even digit with the folding option: nothing moves and no direction is drawn.
  c.iclflg = 2;
  const long before = draws();
  EXPECT_EQ(moved(), 0.0);
  EXPECT_EQ(draws(), before);
  // A candidate at rest in the cascade: the momentum term with P^2 = 0.002 on top of r0 = 0.
  c.iclflg = 4;
  c.pxclsc(1) = c.pyclsc(1) = c.pzclsc(1) = 0;
  for (int i = 0; i < 50; ++i) {
    const double r = moved();
    EXPECT_GT(r, 0.0);
    EXPECT_TRUE(std::isfinite(r));
  }
}

// ---- Removal of coalesced members --------------------------------------------------------------

class Removal : public Coalescence {
protected:
  std::vector<int> ldnw, nwld;
  void maps() {
    ldnw.assign(dimpar::mxp, 0);
    nwld.assign(dimpar::mxp, 0);
    for (int m = 1; m <= genstk.np; ++m) ldnw[m - 1] = nwld[m - 1] = m;
  }
};

TEST_F(Removal, DeuteronFromPositionsFiveAndNine) {
  // Ten products: protons at 5 and 2, neutrons at 9 and 7, photons elsewhere.
  std::vector<Product> prods;
  for (int m = 1; m <= 10; ++m) {
    const int code = m == 5 || m == 2 ? 1 : (m == 9 || m == 7 ? 8 : 7);
    prods.push_back({code, 0.01 * m, 0, 0.2, 0, 0, 0, 1, code != 7});
  }
  interaction(12, 6, 9, 5, nuclear_mass(9, 5), 0.01, prods, 1);
  Clsccm& c = clsccm;
  const int cp = c.kp2cls(5), cn = c.kp2cls(9);
  ASSERT_LT(cp, cn);
  const double tail = genstk.tki(10);
  maps();
  const int kprmvd[2] = {cp, cn}, kpprmv[2] = {5, 9};
  int kppnew = 0;
  const double m = part.am(-3);
  fncrst(-3, 0.1, 0.0, 0.3, std::sqrt(m * m + 0.1), kprmvd, kpprmv, 2, ldnw.data(), nwld.data(),
         kppnew);
  EXPECT_EQ(kppnew, 8);
  EXPECT_EQ(genstk.np, 9);
  EXPECT_EQ(genstk.kpart(8), -3);
  EXPECT_EQ(genstk.cxrpol(8), -2);
  EXPECT_NEAR(genstk.plr(8), std::sqrt(0.1), 1e-14);
  EXPECT_EQ(genstk.tki(9), tail); // entry 10 moved down
  EXPECT_EQ(resnuc.ipreeh, 1);
  EXPECT_EQ(resnuc.iprdeu, 1);
  EXPECT_EQ(resnuc.igreyp, 1);
  EXPECT_EQ(resnuc.igreyn, 1);
  EXPECT_EQ(c.kp2cls(8), cn);
  EXPECT_EQ(c.kclscn(cp), 1000000);
  EXPECT_EQ(c.kpclsc(cp), -1000000);
  EXPECT_EQ(ldnw[10 - 1], 9);
  EXPECT_EQ(nwld[9 - 1], 10);
  // Every member was among the counted leading entries: the cluster counts as one.
  EXPECT_EQ(nucgii.nexpem(2), 9);
}

TEST_F(Removal, CycleListsKeepTheOtherRanksInEitherMemberOrder) {
  for (bool swap : {false, true}) {
    // Five grey protons at 1..5, a neutron at 6: helium-3 of the protons of rank 2 and 4.
    std::vector<Product> prods;
    for (int m = 1; m <= 6; ++m) prods.push_back({m <= 5 ? 1 : 8, 0.01 * m, 0, 0.2});
    if (swap) std::swap(prods[1], prods[3]); // only the candidate order changes
    interaction(12, 6, 9, 4, nuclear_mass(9, 4), 0.01, prods, 1);
    // The candidates were entered in genstk order; with swap the rank-4 proton's candidate
    // is entered before the rank-2 one.
    Clsccm& c = clsccm;
    if (swap) {
      std::swap(c.kclscn(2), c.kclscn(4));
      c.kp2cls(c.kclscn(2)) = 2;
      c.kp2cls(c.kclscn(4)) = 4;
    }
    for (int j = 1; j <= 5; ++j) cmcycl.npcycl(j, 2) = 10 + j;
    maps();
    const int kprmvd[3] = {std::min(c.kp2cls(2), c.kp2cls(4)), std::max(c.kp2cls(2), c.kp2cls(4)),
                           6};
    const int kpprmv[3] = {c.kclscn(kprmvd[0]), c.kclscn(kprmvd[1]), 6};
    int kppnew = 0;
    const double m = part.am(-5);
    fncrst(-5, 0, 0, 0.4, std::sqrt(m * m + 0.16), kprmvd, kpprmv, 3, ldnw.data(), nwld.data(),
           kppnew);
    EXPECT_EQ(cmcycl.npcycl(1, 2), 11) << swap;
    EXPECT_EQ(cmcycl.npcycl(2, 2), 13) << swap;
    EXPECT_EQ(cmcycl.npcycl(3, 2), 15) << swap;
    EXPECT_EQ(resnuc.igreyp, 3);
    EXPECT_EQ(genstk.np, 4);
    EXPECT_EQ(genstk.kpart(kppnew), -5);
  }
}

TEST_F(Removal, UnequalWeightsStop) {
  interaction(12, 6, 10, 5, nuclear_mass(10, 5), 0.01, {{1, 0, 0, 0.2}, {8, 0, 0, 0.21}}, 1);
  genstk.wei(2) = 0.5;
  maps();
  const int kprmvd[2] = {1, 2}, kpprmv[2] = {1, 2};
  int kppnew = 0, status = 0;
  try {
    fncrst(-3, 0, 0, 0.41, 2.0, kprmvd, kpprmv, 2, ldnw.data(), nwld.data(), kppnew);
  } catch (const rt::Stop& s) { status = s.status; }
  rt::close_all_units();
  EXPECT_NE(status, 0);
  EXPECT_NE(slurp("fort.15").find(" *** Fncrst: wei .ne. wefast"), std::string::npos);
  EXPECT_NE(slurp("fort.11").find("FNCRST-WEI-WEFAST"), std::string::npos);
}

// ---- Cluster formation ------------------------------------------------------------------------

TEST_F(Coalescence, NothingNewDrawsNothing) {
  interaction(12, 6, 11, 6, nuclear_mass(11, 6), 0.01, {{1, 0, 0, 0.2}, {8, 0, 0, 0.2}}, 3);
  const long before = draws();
  clscst(1.0, true);
  EXPECT_EQ(draws(), before);
  EXPECT_EQ(genstk.np, 2);
  EXPECT_EQ(clsccm.nsclsc, 3);
  EXPECT_FALSE(cmblnc.lresmp);
}

// A proton and a neutron at one point with one velocity.
std::vector<Coalescence::Product> comoving_pair(double beta, double age) {
  std::vector<Coalescence::Product> v;
  for (int code : {1, 8}) {
    const double m = part.am(code);
    const double p = m * beta / std::sqrt(1 - beta * beta);
    v.push_back({code, 0.3 * p, 0.0, std::sqrt(0.91) * p, 2.0, 1.0, 3.0, age});
  }
  return v;
}

TEST_F(Coalescence, ComovingPairAlwaysFormsADeuteron) {
  // Without the Coulomb step and the momentum kick the pair has L = 0: probability 1.
  clsccm.iclflg = 3;
  for (int i = 0; i < 20; ++i) {
    interaction(12, 6, 11, 6, nuclear_mass(11, 6), 0.02, comoving_pair(0.4, 2.0), 1);
    clscst(1.0, false);
    ASSERT_FALSE(cmblnc.lresmp);
    EXPECT_EQ(genstk.np, 1) << i;
    EXPECT_EQ(genstk.kpart(1), -3) << i;
    EXPECT_EQ(resnuc.iprdeu, 1);
    EXPECT_EQ(clsccm.npclsc, 1);
    EXPECT_EQ(clsccm.kpclsc(1), -3);
    expect_closed("comoving pair");
  }
  EXPECT_FALSE(clscst_line());
}

TEST_F(Coalescence, OldProductsNeverForm) {
  clsccm.iclflg = 3;
  auto prods = comoving_pair(0.4, 2.0);
  prods.push_back({1, 0.0, 0.6, -0.2}); // a new proton far off in momentum
  for (int i = 0; i < 10; ++i) {
    interaction(12, 6, 10, 5, nuclear_mass(10, 5), 0.02, prods, 3);
    clscst(1.0, false);
    EXPECT_EQ(count_kind(-3), 0);
    EXPECT_EQ(genstk.np, 3);
    expect_closed("old pair");
  }
}

TEST_F(Coalescence, NearbyNucleonsConserveWithTheResidual) {
  // Default options (Coulomb step and momentum kick of deuteron members): several nucleons
  // near each other in phase space, over many draws; whatever forms, the interaction closes.
  int formed = 0;
  for (int i = 0; i < 200; ++i) {
    std::vector<Product> prods;
    for (int j = 0; j < 6; ++j) {
      const int code = j % 2 == 0 ? 1 : 8;
      prods.push_back({code, 0.05 * (flrndm() - 0.5), 0.05 * (flrndm() - 0.5),
                       0.3 + 0.05 * flrndm(), 2 * flrndm(), 2 * flrndm(), 3 + 2 * flrndm(),
                       1 + flrndm()});
    }
    prods.push_back({7, 0.0, 0.01, 0.02, 0, 0, 0, 0.5, false});
    interaction(40, 20, 35, 18, nuclear_mass(35, 18), 0.05, prods, 1);
    clscst(1.0, i % 2 == 0);
    ASSERT_FALSE(cmblnc.lresmp) << i;
    formed += resnuc.ipreeh;
    expect_closed("nearby nucleons");
    EXPECT_EQ(resnuc.ipreeh, count_kind(-3) + count_kind(-4) + count_kind(-5) + count_kind(-6));
  }
  EXPECT_GT(formed, 0);
  EXPECT_FALSE(clscst_line());
}

TEST_F(Coalescence, ResidualDeuteronBelowBreakupBecomesADeuteron) {
  // 3He + p leaving two protons: the residual is a deuteron, below n + p.
  const double md = part.am(-3);
  const double m1 = part.am(-1), m2 = part.am(-2);
  interaction(3, 2, 2, 1, md, 0.0, {{1, 0.5, 0, 0.1}, {1, -0.5, 0, 0.1}}, 1);
  clscst(1.0, true);
  ASSERT_FALSE(cmblnc.lresmp);
  // The deuteron found no partner and, as the last product, is the residual again.
  EXPECT_EQ(genstk.np, 2);
  EXPECT_EQ(genstk.kpart(3), -3); // the entry it had
  EXPECT_EQ(resnuc.ibres, 2);
  EXPECT_EQ(resnuc.icres, 1);
  EXPECT_EQ(resnuc.amnres, md);
  EXPECT_EQ(resnuc.ipreeh, 0);
  EXPECT_EQ(clsccm.npclsc, 2);
  expect_closed("deuteron residual");
  EXPECT_EQ(part.am(-1), m1);
  EXPECT_FALSE(clscst_line());
  // Above its mass by more than the tolerance the interaction is resampled.
  interaction(3, 2, 2, 1, md, 0.001, {{1, 0.5, 0, 0.1}, {1, -0.5, 0, 0.1}}, 1);
  clscst(1.0, true);
  EXPECT_TRUE(cmblnc.lresmp);
  EXPECT_EQ(part.am(-2), m2);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find(" *** Clscst: res. heavy mass/sqrt(s) unbalance, resampling!!"),
            std::string::npos);
}

TEST_F(Coalescence, AlphaLikeResidualIsNeverAnAlpha) {
  const double ma = part.am(-6);
  for (double eex : {0.0, 0.005, 0.5}) {
    interaction(5, 2, 4, 2, ma, eex, {{1, 0.5, 0, 0.1}, {8, -0.5, 0, 0.1}}, 1);
    clscst(1.0, true);
    EXPECT_FALSE(cmblnc.lresmp);
    EXPECT_EQ(count_kind(-6), 0) << eex;
    EXPECT_EQ(resnuc.ibres, 4) << eex;
    EXPECT_EQ(resnuc.icres, 2) << eex;
  }
}

TEST_F(Coalescence, ThreeProtonsJustBelowTheirMassFallApart) {
  const double mp = part.am(1);
  struct Row {
    double deficit; // below 3 m_p, in units of ettot
    bool message, resample;
  };
  for (const Row& row :
       {Row{1e-15, false, false}, Row{1e-14, true, false}, Row{1e-13, false, true}}) {
    interaction(3, 2, 3, 3, 3 * mp, 0.0, {{8, 0.5, 0, 0.1}}, 1);
    // The deficit from the totals (the residual sits at rest).
    const double et = cmblnc.ettot;
    resnuc.eres -= row.deficit * et;
    cmblnc.ettot -= row.deficit * et;
    clscst(1.0, true);
    EXPECT_EQ(cmblnc.lresmp, row.resample) << row.deficit;
    rt::close_all_units();
    const std::string err = slurp("fort.15");
    EXPECT_EQ(err.find(" *** Clscst: initial sqrt(s) < N x mass!!") != std::string::npos,
              row.message)
        << row.deficit;
    if (!row.resample) {
      EXPECT_EQ(count_kind(1), 3);
      EXPECT_EQ(resnuc.ibres, 0);
      EXPECT_EQ(resnuc.igreyp, 3);
    }
    std::remove("fort.15");
  }
}

} // namespace
} // namespace voran::test
