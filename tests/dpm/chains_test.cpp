// Chains of dual-parton-model events: low-mass chains, chain-system kinematics, the hand-over
// to the string package, neutral-pion decays, the import of photon/hadron strings and the
// corrections of resonance chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dpm/chains.hpp"
#include "dpm/dpm_init.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/hadron_codes.hpp"
#include "dpm/kinematics.hpp"
#include "parton_support.hpp"
#include "records/dtpart.hpp"
#include "records/dtq2id.hpp"
#include "records/dtrejc.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/poprcs.hpp"
#include "records/postrg.hpp"
#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pydat4.hpp"
#include "records/pyint4.hpp"
#include "records/pyjets.hpp"
#include "records/pypars.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

struct DpmChains : ::testing::Test {
  void SetUp() override {
    test::reset_partons();
    pydat1 = Pydat1();
    pydat2 = Pydat2();
    pydat3 = Pydat3();
    pydat4 = Pydat4();
    pyint4 = Pyint4();
    pypars = Pypars();
    pyjets = Pyjets();
    pydat1.mstu(12) = 0;
    dt_ddatar();
    dtrejc = Dtrejc();
    dtflg2 = Dtflg2();
    dtltsu = Dtltsu();
    dt_evtfrg_reset();
    dt_eventb_reset();
    dt_initjs_reset();
    poevt1 = Poevt1();
    poevt2 = Poevt2();
    postrg = Postrg();
    poprcs = Poprcs();
    podebg = Podebg();
  }
  static void put(int ist, int id, int m1, int m2, double px, double py, double pz, double e,
                  int idc = 0) {
    dt_evtput(ist, id, m1, m2, px, py, pz, e, 0, 0, idc);
  }
  // Massless parton of energy e along +z (dir 1) or -z (dir -1).
  static void parton(int ist, int id, int mo, double e, int dir, int idc) {
    put(ist, id, mo, 0, 0, 0, dir * e, e, idc);
  }
};

double sum4(const std::vector<int>& es, int k) {
  double s = 0;
  for (int e : es) s += dtevt1.phkk(k, e);
  return s;
}

// Three times the charge of a hadron or quark PDG code from the particle table.
int charge3(int pdg) {
  const int j = idt_icihad(pdg);
  return j > 0 ? 3 * dtpart.iich(j) : 0;
}

TEST_F(DpmChains, LowMassChainsBecomeHadronsByTheirMass) {
  // u with an anti-d: pi+ and rho+.
  const int ips = dtq2id.imps(2, 1), iv = dtq2id.imve(2, 1);
  const double amps = dtpart.aam(ips), amv = dtpart.aam(iv);
  const struct {
    double am;
    int imode, iresrj, idr, irej;
  } cases[] = {{amv, 1, 0, 1, 0},
               {amv + 0.3, 1, 0, 0, 0},
               {amv + 0.299, 1, 0, 1, 0},
               {amps, 1, 0, -1, 0},
               {0.5 * (amps + amv), 1, 0, -1, 0},
               {0.0, 1, 0, -1, 0},
               {0.0, 1, 1, 0, 1},
               {0.05, 1, 0, 0, 1},
               {0.8 * amps - 1e-6, -1, 0, 0, 1},
               {0.8 * amps + 1e-6, -1, 1, -1, 0},
               {3.0, 1, 0, 0, 0}};
  for (const auto& c : cases) {
    dtflg1.iresrj = c.iresrj;
    int idr = 9, idxr = 9, irej = 9;
    double amn = -1;
    dt_ch2res(1, 0, -2, 0, idr, idxr, c.am, amn, c.imode, irej);
    EXPECT_EQ(idr, c.idr) << c.am << " " << c.imode;
    EXPECT_EQ(irej, c.irej) << c.am << " " << c.imode;
    if (idr == 1) {
      EXPECT_EQ(idxr, iv);
      EXPECT_EQ(amn, amv);
    }
    if (idr == -1) {
      EXPECT_EQ(idxr, ips);
      EXPECT_EQ(amn, amps);
    }
    if (idr == 0) EXPECT_EQ(amn, c.am);
  }
  // (2, 0, -1, 0): the quark is the positive index, looked up as imps(1, 2).
  int idr = 0, idxr = 0, irej = 0;
  double amn = 0;
  dt_ch2res(2, 0, -1, 0, idr, idxr, dtpart.aam(dtq2id.imps(1, 2)), amn, 1, irej);
  EXPECT_EQ(idxr, dtq2id.imps(1, 2));
  const int before = dtrejc.irres(2);
  dt_ch2res(2, 0, 0, 0, idr, idxr, 1.0, amn, 1, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(dtrejc.irres(2), before + 1);
  // Diquark-antidiquark chains never become hadrons: below 2.5 GeV they are rejected.
  dt_ch2res(1, 1, -2, -1, idr, idxr, 2.6, amn, 3, irej);
  EXPECT_EQ(idr, 0);
  EXPECT_EQ(irej, 0);
  dt_ch2res(1, 1, -2, -1, idr, idxr, 2.4, amn, 3, irej);
  EXPECT_EQ(irej, 1);
  // Baryon chains: a uud chain at the decuplet mass becomes the Delta++ resonance class.
  int i8 = 0, i10 = 0;
  dt_dbklas(1, 1, 2, i8, i10);
  dt_ch2res(1, 1, 2, 0, idr, idxr, dtpart.aam(i10), amn, 2, irej);
  EXPECT_EQ(idr, 1);
  EXPECT_EQ(idxr, i10);
  dt_ch2res(1, 1, 2, 0, idr, idxr, dtpart.aam(i8), amn, 2, irej);
  EXPECT_EQ(idr, -1);
  EXPECT_EQ(idxr, i8);
}

TEST_F(DpmChains, UnsupportedLowMassModeStops) {
  bool stopped = false;
  const auto lines = test::dpm_printed(
      [] {
        int idr = 0, idxr = 0, irej = 0;
        double amn = 0;
        dt_ch2res(1, 0, -2, 0, idr, idxr, 1.0, amn, 4, irej);
      },
      &stopped);
  EXPECT_TRUE(stopped);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " CH2RES: MODE    4 not supported!");
}

// Nucleons 1 (projectile) and 2 (target), their valence partons, and one chain system of four
// partons at npoint(2) of kind idc (1 sea-sea, 8 valence-valence).
struct System {
  int nc = 0;
};
System chain_system(int idc, double spacelike = 0.0) {
  const bool val = idc == 8;
  DpmChains::put(9, 2212, 0, 0, 0, 0, 100.0, std::sqrt(100.0 * 100.0 + 0.938 * 0.938));
  DpmChains::put(10, 2212, 0, 0, 0, 0, -100.0, std::sqrt(100.0 * 100.0 + 0.938 * 0.938));
  // The valence partons of a sea system's nucleons belong to other chain systems of the event.
  dtevt2.npoint(2) = dtevt1.nhkk + 1;
  if (!val) {
    DpmChains::parton(-21, 2, 1, 30.0, 1, 0);
    DpmChains::parton(-21, 2101, 1, 50.0, 1, 0);
    DpmChains::parton(-22, 2, 2, 30.0, -1, 0);
    DpmChains::parton(-22, 2101, 2, 50.0, -1, 0);
  }
  System s{dtevt1.nhkk + 1};
  const int sp = val ? -21 : -31, st = val ? -22 : -32;
  if (val) {
    DpmChains::parton(sp, 2, 1, 30.0, 1, idc);     // u
    DpmChains::parton(st, 2101, 2, 50.0, -1, idc); // ud
    DpmChains::parton(sp, 2101, 1, 50.0, 1, idc);  // ud
    DpmChains::parton(st, 2, 2, 30.0, -1, idc);    // u
  } else {
    DpmChains::put(sp, 2, 1, 0, spacelike, 0, 10.0, 10.0, idc);
    DpmChains::parton(st, -2, 2, 10.0, -1, idc);
    DpmChains::parton(sp, -1, 1, 10.0, 1, idc);
    DpmChains::parton(st, 1, 2, 10.0, -1, idc);
  }
  return s;
}

void getcsy(const System& s, int& irej) {
  const Dtevt1& r = dtevt1;
  double p[4][4];
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 4; ++k) p[j][k] = r.phkk(k + 1, s.nc + j);
  dt_getcsy(r.idhkk(s.nc), p[0], s.nc, r.idhkk(s.nc + 2), p[2], s.nc + 2, r.idhkk(s.nc + 1), p[1],
            s.nc + 1, r.idhkk(s.nc + 3), p[3], s.nc + 3, irej);
}

TEST_F(DpmChains, ChainSystemsGiveTwoClosedChainsWithTheirStatuses) {
  for (int idc : {1, 8}) {
    SetUp();
    const System s = chain_system(idc);
    double ptot[4];
    for (int k = 0; k < 4; ++k) ptot[k] = sum4({s.nc, s.nc + 1, s.nc + 2, s.nc + 3}, k + 1);
    const int n0 = dtevt1.nhkk;
    int irej = 9;
    getcsy(s, irej);
    ASSERT_EQ(irej, 0) << idc;
    ASSERT_EQ(dtevt1.nhkk, n0 + 6);
    const int c1 = n0 + 3, c2 = n0 + 6;
    EXPECT_EQ(dtevt1.isthkk(c1), 10 * idc + 101);
    EXPECT_EQ(dtevt1.isthkk(c2), 10 * idc + 102);
    for (int c : {c1, c2}) {
      EXPECT_EQ(dtevt1.idhkk(c), 88888);
      EXPECT_EQ(dtevt1.jmohkk(1, c), c - 2);
      EXPECT_EQ(dtevt1.jmohkk(2, c), c - 1);
      EXPECT_EQ(dtevt2.idch(c), idc);
      for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(dtevt1.phkk(k, c), dtevt1.phkk(k, c - 2) + dtevt1.phkk(k, c - 1), 1e-9);
    }
    // The end copies keep the four-momentum of the system and stand on their parton masses.
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(dtevt1.phkk(k + 1, c1) + dtevt1.phkk(k + 1, c2), ptot[k], 1e-6);
    for (int e : {n0 + 1, n0 + 2, n0 + 4, n0 + 5})
      EXPECT_NEAR(dtevt1.phkk(5, e), pymass(dtevt1.idhkk(e)), 1e-3) << e;
    EXPECT_EQ(dtevt1.isthkk(n0 + 1), -dtevt1.isthkk(s.nc));
    EXPECT_EQ(dtevt1.jmohkk(1, n0 + 2), s.nc + 1);
  }
}

TEST_F(DpmChains, FailedSeaSystemIsCancelledIntoTheValencePartons) {
  const System s = chain_system(1, 25.0); // the first sea quark is space-like: no chain mass
  std::vector<int> all;
  for (int i = 3; i <= dtevt1.nhkk; ++i) all.push_back(i);
  double before[4];
  for (int k = 0; k < 4; ++k) before[k] = sum4(all, k + 1);
  const int n0 = dtevt1.nhkk;
  int irej = 0;
  getcsy(s, irej);
  EXPECT_EQ(irej, -1);
  EXPECT_EQ(dtevt1.nhkk, n0);
  EXPECT_EQ(dtsta1.icrjss, 1);
  EXPECT_EQ(dtrejc.irpt, 1);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(dtevt1.isthkk(s.nc + j), 100);
    EXPECT_EQ(dtevt1.phkk(4, s.nc + j), 0.0);
  }
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(sum4(all, k + 1), before[k], 1e-9);
  // The projectile's valence partons hold the projectile sea partons' energy.
  EXPECT_NEAR(dtevt1.phkk(4, 3) + dtevt1.phkk(4, 4), 80.0 + 20.0, 1e-9);
  // A valence system in the same situation fails.
  SetUp();
  System v = chain_system(8);
  dtevt1.phkk(1, v.nc) += 100.0;
  getcsy(v, irej);
  EXPECT_EQ(irej, 1);
}

// A u ubar chain of energy e per end appended at the end of the record; returns the chain.
int qq_chain(double e) {
  DpmChains::parton(21, 2, 0, e, 1, 1);
  DpmChains::parton(22, -2, 0, e, -1, 1);
  dt_evtput(111, 88888, dtevt1.nhkk - 1, dtevt1.nhkk, 0, 0, 0, 2 * e, 0, 0, 1);
  return dtevt1.nhkk;
}

TEST_F(DpmChains, ChainsFragmentInBatchesAndProductsCloseOnTheirChain) {
  dtevt2.npoint(3) = 1;
  std::vector<int> chains;
  for (int j = 0; j < 5; ++j) {
    const int first = dtevt1.nhkk + 1;
    parton(21, 2, 0, 10.0 + j, 1, 1);
    parton(22, -2, 0, 10.0 + j, -1, 1);
    dt_evtput(111, 88888, first, first + 1, 0, 0, 0, 2 * (10.0 + j), 0, 0, 1);
    chains.push_back(dtevt1.nhkk);
  }
  int nfrg = 2, npymem = 0, irej = 9;
  dt_evtfrg(2, nfrg, npymem, irej);
  EXPECT_EQ(irej, 0);
  EXPECT_EQ(nfrg, -1);
  EXPECT_GT(npymem, 2);
  for (int j = 0; j < 5; ++j) EXPECT_EQ(dtevt1.idhkk(chains[j]), j < 2 ? 99999 : 88888) << j;
  EXPECT_EQ(dtevt2.npoint(4), chains.back() + 1);
  nfrg = 100;
  dt_evtfrg(2, nfrg, npymem, irej);
  EXPECT_EQ(nfrg, 100);
  for (int c : chains) EXPECT_EQ(dtevt1.idhkk(c), 99999);
  // Every final product goes back to a chain, and each chain's products carry its energy,
  // momentum and zero charge.
  for (int c : chains) {
    std::vector<int> prod;
    for (int i = chains.back() + 1; i <= dtevt1.nhkk; ++i) {
      if (dtevt1.isthkk(i) != 1) continue;
      int m = dtevt1.jmohkk(1, i);
      if (dtevt1.isthkk(m) == 2) m = dtevt1.jmohkk(1, m);
      ASSERT_NE(std::find(chains.begin(), chains.end(), m), chains.end()) << i;
      if (m == c) prod.push_back(i);
    }
    ASSERT_FALSE(prod.empty());
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(sum4(prod, k), dtevt1.phkk(k, c), 1e-6) << c;
    int q = 0;
    for (int i : prod) q += charge3(dtevt1.idhkk(i));
    EXPECT_EQ(q, 0) << c;
  }
}

TEST_F(DpmChains, GluonlessPartonAndDecayedHadronChains) {
  dtevt2.npoint(3) = 1;
  // A chain with an identity-0 parton between its ends enters that parton as a gluon.
  parton(21, 2, 0, 10.0, 1, 1);
  put(21, 0, 0, 0, 1.0, 0.0, 0.0, 1.0, 1);
  parton(22, -2, 0, 10.0, -1, 1);
  dt_evtput(111, 88888, 1, 3, 1.0, 0, 0, 21.0, 0, 0, 1);
  int nfrg = 10, npymem = 0, irej = 0;
  dt_evtfrg(2, nfrg, npymem, irej);
  ASSERT_EQ(irej, 0);
  EXPECT_EQ(pyjets.k(2, 2), 21);
  // A chain standing for a rho0 that the string package decays: rho0 as status 2 pointing to
  // the chain, its pions as status 1 pointing to the rho0.
  const int n0 = dtevt1.nhkk;
  parton(21, 2, 0, 1.0, 1, 1);
  parton(22, -2, 0, 1.0, -1, 1);
  dt_evtput(111, 88888, n0 + 1, n0 + 2, 0, 0, 0, 0, 0, 0, 1);
  const int c = dtevt1.nhkk;
  dtevt2.idres(c) = 11;
  dtevt2.idxres(c) = 113;
  dtevt1.phkk(4, c) = 2.0;
  dtevt1.phkk(3, c) = std::sqrt(4.0 - 0.775 * 0.775);
  dtevt1.phkk(5, c) = 0.775;
  dt_evtfrg(2, nfrg, npymem, irej);
  ASSERT_EQ(irej, 0);
  int rho = 0;
  std::vector<int> pions;
  for (int i = c + 1; i <= dtevt1.nhkk; ++i) {
    if (dtevt1.isthkk(i) == 2 && dtevt1.idhkk(i) == 113) rho = i;
    if (dtevt1.isthkk(i) == 1) pions.push_back(i);
  }
  ASSERT_GT(rho, 0);
  EXPECT_EQ(dtevt1.jmohkk(1, rho), c);
  ASSERT_EQ(pions.size(), 2u);
  for (int i : pions) EXPECT_EQ(dtevt1.jmohkk(1, i), rho);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(sum4(pions, k), dtevt1.phkk(k, c), 1e-6);
  // Fused chains are left to their own hand-over, ordinary chains are not taken by it.
  const int f = qq_chain(5.0);
  dtevt1.idhkk(f) = 66666;
  const int o = qq_chain(5.0);
  nfrg = 10;
  dt_evtfrg2(2, nfrg, npymem, irej);
  EXPECT_EQ(dtevt1.idhkk(f), 99999);
  EXPECT_EQ(dtevt1.idhkk(o), 88888);
}

TEST_F(DpmChains, NeutralPionsDecayInBatchesIntoPhotonsOfTheirOwnPion) {
  const int npi = 2500;
  for (int j = 0; j < npi; ++j) {
    const double px = 0.3 * std::cos(0.01 * j), py = 0.3 * std::sin(0.01 * j), pz = 0.002 * j - 2.0;
    const double e = std::sqrt(px * px + py * py + pz * pz + 0.1349766 * 0.1349766);
    put(1, 111, 0, 0, px, py, pz, e);
  }
  put(1, 111, 0, 0, 0.0, 0.0, -5.0, std::sqrt(25.0 + 0.1349766 * 0.1349766)); // along -z
  put(-2, 111, 0, 0, 0.0, 0.0, 1.0, std::sqrt(1.0 + 0.1349766 * 0.1349766));  // already decayed
  const int nlast = dtevt1.nhkk;
  dt_decpi0();
  EXPECT_EQ(pydat3.mdcy(pycomp(111), 1), 0);
  std::vector<std::vector<int>> prods(nlast + 1);
  for (int i = nlast + 1; i <= dtevt1.nhkk; ++i) {
    const int m = dtevt1.jmohkk(1, i);
    ASSERT_GE(m, 1);
    ASSERT_LE(m, npi + 1);
    prods[m].push_back(i);
  }
  for (int m = 1; m <= npi + 1; ++m) {
    EXPECT_EQ(dtevt1.isthkk(m), -2) << m;
    ASSERT_GE(prods[m].size(), 2u) << m;
    // The pion along -z enters at an angle just below pi (the cosine is pz / (p + 1e-10)) and
    // azimuth 0: its photons carry a transverse momentum of a few 1e-5 GeV along +x.
    const double tol = m == npi + 1 ? 1e-4 : 1e-6;
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(sum4(prods[m], k), dtevt1.phkk(k, m), tol) << m;
  }
  EXPECT_GT(sum4(prods[npi + 1], 1), 0.0);
  EXPECT_NEAR(sum4(prods[npi + 1], 2), 0.0, 1e-9);
  EXPECT_TRUE(prods[npi + 2].empty());
}

// Photon/hadron record of a sub-event: incoming 1 and 2, then the given entries.
void hep(int e, int id, int m1, int m2, double pz, double en, int icol = 1, int hist = 0) {
  Poevt1& h = poevt1;
  h.nhep = std::max(h.nhep, e);
  h.idhep(e) = id;
  h.jmohep(1, e) = m1;
  h.jmohep(2, e) = m2;
  h.phep(3, e) = pz;
  h.phep(4, e) = en;
  poevt2.icolor(1, e) = icol;
  poevt2.iphist(1, e) = hist;
}

TEST_F(DpmChains, ImportedStringsKeepTheirPartonsSidesAndStatuses) {
  const System s = chain_system(8);
  const int mo1 = s.nc, mo2 = s.nc + 3;
  hep(1, 2212, 0, 0, 100.0, 100.0);
  hep(2, 2212, 0, 0, -100.0, 100.0);
  hep(3, 2, 1, 0, 20.0, 20.0);       // string 1: u from the projectile
  hep(4, 21, 1, 0, 1.0, 1.0);        //   gluon between the ends
  hep(5, 2101, 2, 0, -30.0, 30.0);   //   ud from the target
  hep(6, 0, -3, -5, -9.0, 51.0);     // string entry
  hep(7, 990, 1, 0, 5.0, 5.0);       // pomeron
  hep(8, 1, 7, 0, 5.0, 5.0, 0);      // string 2: d through the pomeron
  hep(9, -2, 2, 0, -5.0, 5.0, 0, 5); //   ubar of colour 0
  hep(10, 0, -8, -9, 0.0, 10.0);     // string entry
  hep(11, 211, 1, 2, 2.0, 2.1);      // hadron replacing a string
  postrg.istr = 4;
  postrg.npos(1, 1) = 6;
  postrg.ncode(1) = 3;
  postrg.npos(1, 2) = 10;
  postrg.ncode(2) = 0;
  postrg.npos(1, 3) = 11;
  postrg.ncode(3) = -99;
  postrg.npos(1, 4) = 6;
  postrg.ncode(4) = -5; // not imported
  poprcs.iproce = 1;
  podebg.kspom = 2;
  const int n0 = dtevt1.nhkk;
  int irej = 9;
  const double pp[4] = {0, 0, 100.0, 100.0}, pt[4] = {0, 0, -100.0, 100.0};
  dt_getpje(mo1, mo2, pp, pt, -1, 3, irej);
  EXPECT_EQ(irej, 0);
  ASSERT_EQ(dtevt1.nhkk, n0 + 4 + 3 + 1);
  const struct {
    int ist, id;
  } want[] = {{-21, 2}, {-61, 21}, {-22, 2101},  {103, 70003},
              {-41, 1}, {-52, -2}, {100, 70003}, {2, 70003}};
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(dtevt1.isthkk(n0 + 1 + j), want[j].ist) << j;
    EXPECT_EQ(dtevt1.idhkk(n0 + 1 + j), want[j].id) << j;
  }
  // Partons hang on their side's two partons; strings on their two ends; no boost in mode -1.
  EXPECT_EQ(dtevt1.jmohkk(1, n0 + 1), mo1);
  EXPECT_EQ(dtevt1.jmohkk(2, n0 + 1), mo1 + 2);
  EXPECT_EQ(dtevt1.jmohkk(1, n0 + 3), mo2 - 2);
  EXPECT_EQ(dtevt1.jmohkk(2, n0 + 3), mo2);
  EXPECT_EQ(dtevt1.jmohkk(1, n0 + 4), n0 + 1);
  EXPECT_EQ(dtevt1.jmohkk(2, n0 + 4), n0 + 3);
  EXPECT_EQ(dtevt1.phkk(3, n0 + 3), -30.0);
  EXPECT_EQ(dtevt2.idres(n0 + 8), 11);
  EXPECT_EQ(dtevt2.idxres(n0 + 8), 211);
  EXPECT_EQ(dtflg2.ipopo, 0);
  EXPECT_EQ(dtsta1.icevtg(8, 3), 1);
  EXPECT_EQ(dtsta1.icevtg(8, 14), 2);
}

TEST_F(DpmChains, ResonanceCorrectionMovesTheMarkedChainOntoItsHadronMass) {
  const int ipi = idt_icihad(211);
  auto two_chains = [&](double heavy) {
    SetUp();
    dtevt2.npoint(3) = 1;
    // Marked u anti-d chain of mass 0.5 GeV, and a u ubar chain.
    put(21, 2, 0, 0, 0, 0, 0.25, 0.25);
    put(22, -1, 0, 0, 0, 0, -0.25, 0.25);
    dt_evtput(111, 88888, 1, 2, 0, 0, 0, 0.5, -100, ipi, 1);
    put(21, 2, 0, 0, 0, 0, heavy / 2, heavy / 2);
    put(22, -2, 0, 0, 0, 0, -heavy / 2, heavy / 2);
    dt_evtput(112, 88888, 4, 5, 0, 0, 0, heavy, 0, 0, 1);
  };
  two_chains(20.0);
  double before[4];
  for (int k = 0; k < 4; ++k) before[k] = sum4({1, 2, 4, 5}, k + 1);
  int irej = 9;
  dt_evtres(irej);
  EXPECT_EQ(irej, 0);
  EXPECT_NEAR(dtevt1.phkk(5, 3), dtpart.aam(ipi), 1e-5);
  EXPECT_EQ(dtevt2.idres(3), -1);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(sum4({1, 2, 4, 5}, k + 1), before[k], 1e-9);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(dtevt1.phkk(k, 6), sum4({4, 5}, k), 1e-12);
  // The marked chain itself the heaviest: no partner.
  two_chains(0.3);
  bool stopped = false;
  dtflg1.ioulev(3) = 1;
  const auto lines = test::dpm_printed([&] { dt_evtres(irej); }, &stopped);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(irej, 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " EVTRES: no chain for correc. found");
}

TEST_F(DpmChains, SharedTransverseMomentumKeepsSumAndMasses) {
  auto pair = [](double m1, double e1, double m2, double e2) {
    dtevt1.nhkk = 0;
    dt_evtput(141, 88888, 0, 0, 0, 0, std::sqrt(e1 * e1 - m1 * m1), e1, 1, 0, 4);
    dt_evtput(142, 88888, 0, 0, 0, 0, -std::sqrt(e2 * e2 - m2 * m2), e2, 1, 0, 4);
    dtevt1.phkk(5, 1) = m1;
    dtevt1.phkk(5, 2) = m2;
  };
  // Kinetic energy 0.05 GeV exactly: untouched.
  pair(0.05, 0.1, 0.77, 2.0);
  ASSERT_EQ(dtevt1.phkk(4, 1) - dtevt1.phkk(5, 1), 0.05);
  dt_saptre(1, 2);
  EXPECT_EQ(dtevt1.phkk(1, 1), 0.0);
  EXPECT_EQ(dtevt1.phkk(1, 2), 0.0);
  int changed = 0;
  for (int t = 0; t < 200; ++t) {
    pair(0.77, 0.77 + 0.051, 0.94, 3.0);
    double s[4];
    for (int k = 0; k < 4; ++k) s[k] = dtevt1.phkk(k + 1, 1) + dtevt1.phkk(k + 1, 2);
    dt_saptre(1, 2);
    changed += dtevt1.phkk(1, 1) != 0.0;
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(dtevt1.phkk(k + 1, 1) + dtevt1.phkk(k + 1, 2), s[k], 1e-9);
    for (int e : {1, 2}) {
      const double m2 =
          dtevt1.phkk(4, e) * dtevt1.phkk(4, e) - dtevt1.phkk(1, e) * dtevt1.phkk(1, e) -
          dtevt1.phkk(2, e) * dtevt1.phkk(2, e) - dtevt1.phkk(3, e) * dtevt1.phkk(3, e);
      EXPECT_NEAR(std::sqrt(m2), dtevt1.phkk(5, e), 1e-6);
    }
    EXPECT_NEAR(dtevt1.phkk(1, 1), -dtevt1.phkk(1, 2), 1e-9);
  }
  EXPECT_GT(changed, 0);
}

TEST_F(DpmChains, TooManyChainSystemsRejectTheEvent) {
  int irej = 0;
  const auto lines = test::dpm_printed([&] { dt_eventb(10001, irej); });
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(dtrejc.irevt, 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " DT_EVENTB: NCSY > 10000 ! ");
}

} // namespace
} // namespace voran

namespace voran {
namespace {

TEST(DpmChainBatches, ImportedSubEventsFragmentInBatchesWithTheirRemainder) {
  struct Case {
    int nwktsc, mxphfr, mxleft;
    std::vector<int> calls; // the sub-event limit of each fragmentation call
  };
  const Case cases[] = {
      {25, 10, 2, {10, 20, 25}}, // a remainder of five gets a call of its own
      {21, 10, 2, {10, 21}},     // a remainder of one goes with the last batch
      {24, 10, 4, {10, 24}},     // with diquark breaking the last batch takes up to four more
      {19, 10, 2, {19}},         // one batch or less: one call for all
      {0, 10, 2, {0}},           // no sub-event still makes one call
      {30, 10, 2, {10, 20, 30}}};
  for (const Case& c : cases) {
    std::vector<int> calls;
    EXPECT_TRUE(dt_phfrag_batches(c.nwktsc, c.mxphfr, c.mxleft, [&](int upto) {
      calls.push_back(upto);
      return true;
    }));
    EXPECT_EQ(calls, c.calls) << c.nwktsc << " sub-events, " << c.mxphfr << " per call";
  }
  // A failing call ends the fragmentation.
  std::vector<int> calls;
  EXPECT_FALSE(dt_phfrag_batches(25, 10, 2, [&](int upto) {
    calls.push_back(upto);
    return upto < 20;
  }));
  EXPECT_EQ(calls, (std::vector<int>{10, 20}));
}

TEST(DpmChainBatches, SingleDiffractionSwitchSelectsTheSubEventProcesses) {
  const Poprcs saved = poprcs;
  struct Case {
    int isingd;
    std::vector<int> on; // processes left on
  };
  const Case cases[] = {{-3, {5}}, {-4, {6}}, {-2, {5, 6}}, {-5, {4}}};
  for (const Case& c : cases) {
    for (int k = 1; k <= 11; ++k) poprcs.ipron(k, 1) = 1;
    dt_isingd_processes(c.isingd);
    std::vector<int> on;
    for (int k = 1; k <= 11; ++k)
      if (poprcs.ipron(k, 1) == 1) on.push_back(k);
    EXPECT_EQ(on, c.on) << "isingd " << c.isingd;
  }
  // Other values leave the processes as they are.
  for (const int isingd : {-1, 0, 1, 4}) {
    for (int k = 1; k <= 11; ++k) poprcs.ipron(k, 1) = k % 2;
    dt_isingd_processes(isingd);
    for (int k = 1; k <= 11; ++k) EXPECT_EQ(poprcs.ipron(k, 1), k % 2) << isingd;
  }
  poprcs = saved;
}

} // namespace
} // namespace voran
