// Time-like parton shower: one parton, a colour-connected pair or up to three partons radiate
// gluons and photons and split gluons into quark pairs, ordered in decreasing virtuality from
// QMAX down to the QCD and QED cut-offs.  The cascade is appended to the record with its colour
// flow; the input partons are kept with status 14 and point to their copies.
//
// The shower is one state machine over static work variables: the mother loop creates a family
// of daughters, the evolution picks a daughter and evolves its virtuality with the veto
// algorithm (a rejected trial continues from its own virtuality), the family check sends a
// sister back for re-evolution when the virtualities do not fit together, and a settled family
// gets its momenta and is stored.  Every jump back is an explicit loop, no call recursion.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Retries of one veto evolution before the shower gives up (each retry lowers the virtuality,
// so a normal evolution ends long before this).
constexpr int kmaxretry = 1000000;
// Redraws of an azimuth against the asymmetry weights; the last azimuth is kept after them.
constexpr int kmaxazi = 1000;

class TimeShower {
public:
  void run(int ip1, int ip2, double qmax);

private:
  // Threshold table: ksh(kf) may branch; pmth(j, row) j = 1 mass, 2 threshold mass, 3 lowest
  // virtuality tried, 4 QCD and 5 QED branching thresholds.
  int ksh_[41] = {};
  double pmth_[6][51] = {};
  double pmqth1 = 0, pmqth2 = 0, pt2min = 0, alams = 0, alfm = 0;
  // Input partons.
  int npa = 0, ipa[5] = {}, kfla[5] = {}, irej = 0;
  double pma[5] = {}, ps[6] = {}, pm = 0;
  // Matrix-element correction of the first branching.
  int m3jc = 0, m3jcm = 0;
  double qme = 0;
  // Coherence with colour partners of the pair outside the shower.
  int miis = 0, kcii[3] = {}, niis[3] = {}, iiis[3][3] = {}, isii[3] = {};
  double theiis[3][3] = {}, phiiis[3][3] = {};
  // Mother loop and current family (daughter numbers 1..nep at rows n+1..n+nep).
  int ns = 0, nep = 0, im = 0, igm = 0, iau = 0, iim = 0;
  int iep[5] = {}, kfl[5] = {}, kfld[5] = {}, itry[5] = {}, isi[5] = {}, isl[5] = {};
  double pmsd[5] = {};
  int inum = 0, islm = 0;
  double pem = 0, qmax_ = 0;
  // Evolution of the current daughter.
  int ifl = 0, iii = 0, mce = 0;
  double pmed = 0, zc = 0, zce = 0, fbr = 0, fbre = 0, pm2 = 0, z = 0;
  double pa1s = 0, pa2s = 0, pa3s = 0, pts3 = 0;
  // Virtuality squared above which flavour iff counts in the coefficient of the coupling.
  double b0thr[9] = {};

  int& ksh(int kf) { return ksh_[kf]; }
  double& pmth(int j, int row) { return pmth_[j][row]; }
  // Row of the threshold table of a signed code: showering quarks 6..8 have their own slots.
  static int row(int kf) {
    const int a = std::abs(kf);
    if (a >= 6 && a <= 8) return 37 + a + (kf > 0 ? 2 : -2);
    return a;
  }
  bool may_shower(int kf) const {
    const int a = std::abs(kf);
    return a <= 40 && ksh_[a] == 1;
  }
  static int colour_class(int kf) {
    const int kc = pycomp(kf);
    return kc == 0 ? 0 : pydat2.kchg(kc, 2);
  }

  void thresholds();
  void coherence_setup();
  void make_family();
  // Evolution of one daughter; false on error 14.
  bool evolve();
  // z range of a branching of virtuality squared vq of a parton of code kfm into (kg1, kg2)
  // at energy ped; returns false when the z range is empty.
  void zrange(int kfm, int ifm, int kg1, int kg2, double vq, double ped, double& zl,
              double& zu) const;
  // Family check: 0 settled, 1 back to the evolution.
  int check();
  void kinematics();
  void finish(int ip1, int ip2);
  void drop(int merr, const char* text) {
    pyerrm(merr, text);
    pyjets.n = ns;
  }
};

void TimeShower::thresholds() {
  const auto& mstj = pydat1.mstj;
  const auto& parj = pydat1.parj;
  std::fill(std::begin(ksh_), std::end(ksh_), 0);
  ksh(21) = 1;
  const double mg = pymass(21);
  pmth(1, 21) = mg;
  pmth(2, 21) = std::sqrt(mg * mg + 0.25 * parj(82) * parj(82));
  for (int j = 3; j <= 5; ++j) pmth(j, 21) = 2 * pmth(2, 21);
  const double mgam = pymass(22);
  pmth(1, 22) = mgam;
  pmth(2, 22) = std::sqrt(mgam * mgam + 0.25 * parj(83) * parj(83));
  for (int j = 3; j <= 5; ++j) pmth(j, 22) = 2 * pmth(2, 22);
  pmqth1 = parj(82);
  if (mstj(41) >= 2) pmqth1 = std::min(parj(82), parj(83));
  pmqth2 = pmth(2, 21);
  if (mstj(41) >= 2) pmqth2 = std::min(pmth(2, 21), pmth(2, 22));
  auto quark_row = [&](int r, double m) {
    pmth(1, r) = m;
    pmth(2, r) = std::sqrt(m * m + 0.25 * pmqth1 * pmqth1);
    pmth(3, r) = pmth(2, r) + pmqth2;
    pmth(4, r) = std::sqrt(m * m + 0.25 * parj(82) * parj(82)) + pmth(2, 21);
    pmth(5, r) = std::sqrt(m * m + 0.25 * parj(83) * parj(83)) + pmth(2, 22);
  };
  for (int kf = 1; kf <= 8; ++kf) {
    ksh(kf) = 1;
    quark_row(kf, pymass(kf));
  }
  // Heavy slots start from the table masses; a showering input parton replaces its own.
  for (int kf = 6; kf <= 8; ++kf) {
    for (int sign : {-1, 1}) {
      const int r = row(sign * kf);
      for (int j = 1; j <= 5; ++j) pmth(j, r) = pmth(j, kf);
    }
  }
  for (int kf = 11; kf <= 17; kf += 2) {
    ksh(kf) = mstj(41) >= 2 ? 1 : 0;
    const double m = pymass(kf);
    pmth(1, kf) = m;
    pmth(2, kf) = std::sqrt(m * m + 0.25 * parj(83) * parj(83));
    for (int j = 3; j <= 5; ++j) pmth(j, kf) = pmth(2, kf) + pmth(2, 22);
  }
  pt2min = std::pow(std::max(0.5 * parj(82), 1.1 * parj(81)), 2);
  alams = parj(81) * parj(81);
  alfm = std::log(pt2min / alams);
}

void TimeShower::coherence_setup() {
  const auto& mstu = pydat1.mstu;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  const int n = pyjets.n;
  for (int i = 1; i <= 2; ++i) {
    niis[i] = 0;
    isii[i] = 0;
    kcii[i] = colour_class(kfla[i]) * (k(ipa[i], 2) > 0 ? 1 : -1);
    if (kcii[i] == 0) continue;
    for (int j = 1; j <= 2; ++j) {
      const int icsi = (k(ipa[i], 3 + j) / mstu(5)) % mstu(5);
      if (icsi <= 0 || icsi == ipa[1] || icsi == ipa[2]) continue;
      if (kcii[i] == (j == 1 ? 1 : -1) || kcii[i] == 2) iiis[i][++niis[i]] = icsi;
    }
  }
  if (niis[1] + niis[2] == 0) {
    miis = 0;
    return;
  }
  // Scratch rows beyond N: the pair, then the partners of parton 1 and of parton 2.
  int ir = n;
  auto copy = [&](int from) {
    ++ir;
    for (int j = 1; j <= 5; ++j) {
      k(ir, j) = k(from, j);
      p(ir, j) = p(from, j);
      v(ir, j) = 0;
    }
  };
  copy(ipa[1]);
  copy(ipa[2]);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= niis[i]; ++j) copy(iiis[i][j]);
  auto& mstu1 = pydat1.mstu;
  mstu1(33) = 1;
  pyrobo(n + 1, ir, 0, 0, -ps[1] / ps[4], -ps[2] / ps[4], -ps[3] / ps[4]);
  const double phi = pyangl(p(n + 1, 1), p(n + 1, 2));
  mstu1(33) = 1;
  pyrobo(n + 1, ir, 0, -phi, 0, 0, 0);
  const double the =
      pyangl(p(n + 1, 3), std::sqrt(p(n + 1, 1) * p(n + 1, 1) + p(n + 1, 2) * p(n + 1, 2)));
  mstu1(33) = 1;
  pyrobo(n + 1, ir, -the, 0, 0, 0, 0);
  int irow = n + 2;
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= niis[i]; ++j) {
      ++irow;
      const double th =
          pyangl(p(irow, 3), std::sqrt(p(irow, 1) * p(irow, 1) + p(irow, 2) * p(irow, 2)));
      theiis[i][j] = i == 1 ? th : pydat1.paru(1) - th;
      phiiis[i][j] = pyangl(p(irow, 1), p(irow, 2));
    }
  }
}

void TimeShower::make_family() {
  const auto& mstj = pydat1.mstj;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  const int n = pyjets.n;
  // Sister of the mother: a neighbour from the same mother (the later test wins).
  iau = 0;
  if (igm > 0 && im - 1 > ns && k(im - 1, 3) == igm) iau = im - 1;
  if (igm > 0 && n >= im + 1 && k(im + 1, 3) == igm) iau = im + 1;
  if (igm >= 0) {
    k(im, 4) = n + 1;
    for (int i = 1; i <= nep; ++i) k(n + i, 3) = im;
  } else {
    k(n + 1, 3) = ipa[1];
  }
  if (igm <= 0) {
    for (int i = 1; i <= nep; ++i) k(n + i, 2) = k(ipa[i], 2);
  } else if (k(im, 2) != 21) {
    k(n + 1, 2) = k(im, 2);
    k(n + 2, 2) = k(im, 5);
  } else if (k(im, 5) == 21) {
    k(n + 1, 2) = 21;
    k(n + 2, 2) = 21;
  } else {
    k(n + 1, 2) = k(im, 5);
    k(n + 2, 2) = -k(im, 5);
  }
  for (int i = 1; i <= nep; ++i) {
    k(n + i, 1) = 3;
    k(n + i, 4) = 0;
    k(n + i, 5) = 0;
    kfld[i] = std::abs(k(n + i, 2));
    if (colour_class(kfld[i]) == 0) k(n + i, 1) = 1;
    itry[i] = 0;
    isl[i] = 0;
    isi[i] = (kfld[i] <= 40 && ksh(kfld[i]) == 1) ? 1 : 0;
  }
  islm = 0;

  // Starting virtualities.
  if (igm <= 0) {
    for (int i = 1; i <= npa; ++i) {
      if (npa == 3) {
        const int ia = ipa[i];
        p(n + i, 4) =
            (ps[4] * p(ia, 4) - ps[1] * p(ia, 1) - ps[2] * p(ia, 2) - ps[3] * p(ia, 3)) / ps[5];
      }
      double pmi = std::min(qmax_, ps[5]);
      if (npa == 3) pmi = std::min(pmi, p(n + i, 4));
      if (isi[i] == 0) pmi = p(ipa[i], 5);
      p(n + i, 5) = pmi;
    }
  } else {
    pem = mstj(43) <= 2 ? v(im, 2) : p(im, 4);
    p(n + 1, 5) = std::min(p(im, 5), v(im, 1) * pem);
    p(n + 2, 5) = std::min(p(im, 5), (1 - v(im, 1)) * pem);
    if (k(n + 2, 2) == 22) p(n + 2, 5) = pmth(1, 22);
  }
  for (int i = 1; i <= nep; ++i) {
    pmsd[i] = p(n + i, 5);
    if (isi[i] == 1) {
      const int r = row(k(n + i, 2));
      if (p(n + i, 5) <= pmth(3, r)) p(n + i, 5) = pmth(1, r);
    }
    v(n + i, 5) = p(n + i, 5) * p(n + i, 5);
  }
}

void TimeShower::zrange(int kfm, int ifm, int kg1, int kg2, double vq, double ped, double& zl,
                        double& zu) const {
  const auto& mstj = pydat1.mstj;
  const auto& parj = pydat1.parj;
  double zd, zh;
  if (mstj(43) % 2 == 1) {
    const int ig1 = kfm == 21 ? row(kg1) : ifm;
    const double pmqth3 = kg2 == 22 ? 0.5 * parj(83) : 0.5 * parj(82);
    const double m1 = pmth_[1][ig1], m2 = pmth_[1][row(kg2)];
    const double pmq1 = (m1 * m1 + pmqth3 * pmqth3) / vq;
    const double pmq2 = (m2 * m2 + pmqth3 * pmqth3) / vq;
    const double lam = (1 - pmq1 - pmq2) * (1 - pmq1 - pmq2) - 4 * pmq1 * pmq2;
    zd = std::sqrt(std::max(0.0, (1 - vq / (ped * ped)) * lam));
    zh = 1 + pmq1 - pmq2;
  } else {
    zd = std::sqrt(std::max(0.0, 1 - vq / (ped * ped)));
    zh = 1;
  }
  zl = 0.5 * (zh - zd);
  zu = 0.5 * (zh + zd);
}

// Logarithm of the allowed z range, the measure by which two sisters' ranges are compared.
static double zlog(bool gluon, double zl, double zu) {
  if (gluon) return std::log(zu * (1 - zl) / std::max(1e-20, zl * (1 - zu)));
  return std::log((1 - zl) / std::max(1e-10, 1 - zu));
}

bool TimeShower::evolve() {
  const auto& mstj = pydat1.mstj;
  const auto& parj = pydat1.parj;
  const auto& paru = pydat1.paru;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  const int n = pyjets.n;

  // Choice of the daughter to evolve.
  if (nep == 1) {
    inum = 1;
  } else {
    inum = 0;
    for (int i = 1; i <= nep && inum == 0; ++i)
      if (isl[i] == 1) inum = i;
    for (int i = 1; i <= nep && inum == 0; ++i)
      if (itry[i] == 0 && isi[i] == 1 && p(n + i, 5) >= pmth(2, row(k(n + i, 2)))) inum = i;
    if (inum == 0) {
      double rmax = 0;
      for (int i = 1; i <= nep; ++i) {
        if (isi[i] != 1 || pmsd[i] < pmqth2) continue;
        const double rpm = p(n + i, 5) / pmsd[i];
        if (rpm > rmax && p(n + i, 5) >= pmth(2, row(k(n + i, 2)))) {
          rmax = rpm;
          inum = i;
        }
      }
      if (inum == 0) inum = 1;
    }
  }
  for (int i = 1; i <= nep; ++i) {
    iep[i] = n + 1 + (inum + i - 2) % nep;
    kfl[i] = std::abs(k(iep[i], 2));
  }
  if (++itry[inum] > 200) {
    drop(14, "(PYSHOW:) caught in infinite loop");
    return false;
  }
  z = 0.5;
  const int ie = iep[1];
  const int kf1 = kfl[1];
  ifl = row(k(ie, 2));

  auto on_shell = [&] {
    p(ie, 5) = pmth(1, ifl);
    v(ie, 5) = p(ie, 5) * p(ie, 5);
  };
  auto outcome = [&] {
    v(ie, 1) = z;
    isl[1] = 0;
    isl[2] = 0;
    return true;
  };

  if (kf1 > 40 || ksh(kf1) == 0 || p(ie, 5) < pmth(2, ifl)) return outcome();

  // Colour partner outside the pair for the coherence of the first branchings.
  if (miis >= 1 && ie <= ns + 3) {
    iii = ie - ns - 1;
    isii[iii] = 0;
    if (std::abs(kcii[iii]) == 1 && niis[iii] == 1) {
      isii[iii] = 1;
    } else if (kcii[iii] == 2 && niis[iii] == 1) {
      if (pyr(0) > 0.5) isii[iii] = 1;
    } else if (kcii[iii] == 2 && niis[iii] == 2) {
      isii[iii] = 1;
      if (pyr(0) > 0.5) isii[iii] = 2;
    }
  }

  // Energy scale and lower z limits.
  const bool first = ie == n + 1;
  if (igm < 0)
    pmed = ps[4];
  else if (igm == 0 || mstj(43) <= 2)
    pmed = p(im, 5);
  else
    pmed = first ? v(im, 1) * pem : (1 - v(im, 1)) * pem;
  if (mstj(43) % 2 == 1) {
    zc = pmth(2, 21) / pmed;
    zce = pmth(2, 22) / pmed;
  } else {
    zc = 0.5 * (1 - std::sqrt(std::max(0.0, 1 - std::pow(2 * pmth(2, 21) / pmed, 2))));
    if (zc < 1e-4) zc = std::pow(pmth(2, 21) / pmed, 2);
    zce = 0.5 * (1 - std::sqrt(std::max(0.0, 1 - std::pow(2 * pmth(2, 22) / pmed, 2))));
    if (zce < 1e-4) zce = std::pow(pmth(2, 22) / pmed, 2);
  }
  zc = std::min(zc, 0.491);
  zce = std::min(zce, 0.491);
  if ((mstj(41) == 1 && zc > 0.49) || (mstj(41) >= 2 && std::min(zc, zce) > 0.49)) {
    on_shell();
    return outcome();
  }

  // Overestimated branching integrals.
  const bool gluon = kf1 == 21;
  const int nfl = mstj(45);
  // Logarithms of the z ranges, by which z is drawn from the overestimated kernels.
  const double lzc = std::log((1 - zc) / zc);
  const bool qed = mstj(41) >= 2 && kf1 >= 1 && kf1 <= 18;
  const double lzce = qed ? std::log((1 - zce) / zce) : 0.0;
  if (mstj(49) == 0)
    fbr = gluon ? 6 * lzc + nfl * (0.5 - zc) : (8.0 / 3.0) * lzc;
  else if (mstj(49) == 1) {
    fbr = gluon ? (parj(87) + nfl * parj(88)) * (1 - 2 * zc) : (1 - 2 * zc) / 3;
    if (igm == 0 && m3jc == 1) fbr *= 4;
  } else
    fbr = gluon ? 6 * nfl * (0.5 - zc) : 2 * lzc;
  if (kf1 >= 11 && kf1 <= 18) fbr = 0;
  fbre = 0;
  if (qed) {
    const double q = pydat2.kchg(kf1, 1) / 3.0;
    fbre = 2 * q * q * lzce;
    if (mstj(41) == 10) fbre *= parj(84);
  }

  // Upper limit of the virtuality from the mother and the sisters.
  double pmlim = 0;
  if (igm >= 0) {
    pm2 = 0;
    for (int i = 2; i <= nep; ++i) {
      double pmi = p(iep[i], 5);
      if (may_shower(k(iep[i], 2))) pmi = pmth(2, row(k(iep[i], 2)));
      pm2 += pmi;
    }
    pmlim = (p(im, 5) - pm2) * (p(im, 5) - pm2);
  }
  double& vie = v(ie, 5);
  double& pie = p(ie, 5);
  int& kie = k(ie, 5);
  const double th2sq = pmth(2, ifl) * pmth(2, ifl), th3 = pmth(3, ifl);
  const double th4sq = pmth(4, ifl) * pmth(4, ifl), th5sq = pmth(5, ifl) * pmth(5, ifl);
  const int mj40 = mstj(40), mj41 = mstj(41), mj42 = mstj(42), mj43 = mstj(43), mj44 = mstj(44),
            mj48 = mstj(48), mj49 = mstj(49);
  // Exponents of the trial virtualities (no QCD trial below the smallest branching integral).
  double cqcd = 0;
  if (fbr >= 0.001) cqcd = mj44 <= 0 ? paru(2) / (paru(111) * fbr) : alfm / fbr;
  const double cqed = qed && fbre > 0 ? paru(2) / (paru(101) * fbre) : 0.0;
  for (int retry = 0; retry < kmaxretry; ++retry) {
    double pms = vie;
    if (igm >= 0) pms = std::min(pms, pmlim);
    double b0 = 27.0 / 6.0;
    for (int iff = 4; iff <= std::min(nfl, 8); ++iff)
      if (pms > b0thr[iff]) b0 = (33.0 - 2 * iff) / 6.0;

    // Trial virtuality, QCD and QED.  While the QCD trial is pms exp(lqcd) above its threshold,
    // the QED trial pms exp(lqed) beats it exactly when lqed > lqcd, so its exponential is
    // only taken then.
    double pmsqcd = 0, lqcd = 0;
    bool qcd_exp = false;
    if (fbr >= 0.001) {
      const double r = pyr(0);
      if (mj44 == 1) {
        pmsqcd = 4 * alams * std::pow(0.25 * pms / alams, std::pow(r, b0 / fbr));
      } else {
        lqcd = std::max(-50.0, std::log(r) * (mj44 <= 0 ? cqcd : cqcd * b0));
        pmsqcd = pms * std::exp(lqcd);
        qcd_exp = true;
      }
    }
    if (zc > 0.49 || pmsqcd <= th4sq) {
      pmsqcd = th2sq;
      qcd_exp = false;
    }
    vie = pmsqcd;
    mce = 1;
    if (qed) {
      // A QED trial at or below its threshold is put at th2sq, which never beats the QCD one.
      double lqed = -1e300;
      if (fbre > 0) lqed = std::max(-50.0, std::log(pyr(0)) * cqed);
      if (zce <= 0.49 && fbre > 0 && (!qcd_exp || lqed > lqcd)) {
        const double pmsqed = pms * std::exp(lqed);
        if (pmsqed > th5sq && pmsqed > pmsqcd) {
          vie = pmsqed;
          mce = 2;
        }
      }
    }
    pie = std::sqrt(vie);
    if (pie <= th3) {
      on_shell();
      return outcome();
    }
    const double vq = vie;

    // Branching type, energy fraction and daughter flavour.
    int kflb = 0;
    if (mce == 2) {
      z = 1 - (1 - zce) * std::exp(-lzce * pyr(0));
      if (1 + z * z < 2 * pyr(0)) continue;
      kie = 22;
    } else if (!gluon && mj49 != 1) {
      z = 1 - (1 - zc) * std::exp(-lzc * pyr(0));
      if (1 + z * z < 2 * pyr(0)) continue;
      kie = 21;
    } else if (gluon && mj49 == 0 && nfl * (0.5 - zc) < pyr(0) * fbr) {
      z = (1 - zc) * std::exp(-lzc * pyr(0));
      if (pyr(0) > 0.5) z = 1 - z;
      if (std::pow(1 - z * (1 - z), 2) < pyr(0)) continue;
      kie = 21;
    } else if (gluon && mj49 != 1) {
      z = zc + (1 - 2 * zc) * pyr(0);
      if (z * z + (1 - z) * (1 - z) < pyr(0)) continue;
      kflb = 1 + static_cast<int>(nfl * pyr(0));
      const double pmq = 4 * std::pow(pmth(2, row(kflb)), 2) / vq;
      if (pmq >= 1) continue;
      if (mj43 % 2 == 0) {
        const double pmq0 = 4 * pmth(2, 21) * pmth(2, 21) / vq;
        if ((1 + 0.5 * pmq) * std::sqrt(1 - pmq) <
            pyr(0) * (1 + 0.5 * pmq0) * std::sqrt(std::max(0.0, 1 - pmq0)))
          continue;
      }
      kie = kflb;
    } else if (!gluon) {
      z = 1 - std::sqrt(zc * zc + pyr(0) * (1 - 2 * zc));
      kie = 21;
    } else {
      if (pyr(0) * (parj(87) + nfl * parj(88)) <= parj(87)) {
        z = zc + (1 - 2 * zc) * pyr(0);
        kie = 21;
      } else {
        z = zc + (1 - 2 * zc) * pyr(0);
        kflb = 1 + static_cast<int>(nfl * pyr(0));
        const double pmq = 4 * std::pow(pmth(2, row(kflb)), 2) / vq;
        if (pmq >= 1) continue;
        kie = kflb;
      }
    }

    // Running coupling in the transverse momentum.
    if (mce == 1 && mj44 >= 2) {
      if (z * (1 - z) * vq < pt2min) continue;
      if (alfm / std::log(vq * z * (1 - z) / alams) < pyr(0)) continue;
    }

    // Kinematic z range.
    const int kg1 = gluon ? kie : kf1;
    const int kg2 = kie;
    double ped;
    if (igm < 0)
      ped = ps[4];
    else if (igm == 0 && npa == 3)
      ped = p(ie, 4);
    else if (igm == 0 || mj43 <= 2)
      ped = 0.5 * (v(im, 5) + vq - pm2 * pm2) / p(im, 5);
    else
      ped = first ? v(im, 1) * pem : (1 - v(im, 1)) * pem;
    double zl, zu;
    zrange(gluon ? 21 : kf1, ifl, kg1, kg2, vq, ped, zl, zu);
    if (z < zl || z > zu) continue;
    v(ie, 3) = zlog(gluon, zl, zu);

    // Suppression of soft emissions by a width.
    if (mj40 != 0) {
      const double eglu =
          igm == 0 ? 0.5 * ps[5] * (1 - z) * (1 + vq / v(ns + 1, 5)) : pmed * (1 - z);
      const double chi = parj(89) * parj(89) / (parj(89) * parj(89) + eglu * eglu);
      if (mj40 == 1 && chi < pyr(0)) continue;
      if (mj40 == 2 && 1 - chi < pyr(0)) continue;
    }

    if (igm == 0 && m3jc == 1) {
      // First branching of the pair against the three-body matrix element.
      const double x1 = z * (1 + vq / v(ns + 1, 5));
      const double x2 = 1 - vq / v(ns + 1, 5);
      const double x3 = (1 - x1) + (1 - x2);
      double wshow, wme;
      if (mce == 2) {
        const int ki1 = k(ipa[inum], 2), ki2 = k(ipa[3 - inum], 2);
        const double qf1 = pydat2.kchg(std::abs(ki1), 1) * (ki1 > 0 ? 1 : -1) / 3.0;
        const double qf2 = pydat2.kchg(std::abs(ki2), 1) * (ki2 > 0 ? 1 : -1) / 3.0;
        wshow = qf1 * qf1 * (1 - x1) / x3 * (1 + std::pow(x1 / (2 - x2), 2)) +
                qf2 * qf2 * (1 - x2) / x3 * (1 + std::pow(x2 / (2 - x1), 2));
        wme = std::pow(qf1 * (1 - x1) / x3 - qf2 * (1 - x2) / x3, 2) * (x1 * x1 + x2 * x2);
      } else if (mj49 != 1) {
        wshow = 1 + (1 - x1) / x3 * std::pow(x1 / (2 - x2), 2) +
                (1 - x2) / x3 * std::pow(x2 / (2 - x1), 2);
        wme = x1 * x1 + x2 * x2;
        if (m3jcm == 1)
          wme -= qme * x3 + 0.5 * qme * qme +
                 (0.5 * qme + 0.25 * qme * qme) *
                     ((1 - x2) / std::max(1e-7, 1 - x1) + (1 - x1) / std::max(1e-7, 1 - x2));
      } else {
        wshow = 4 * x3 * ((1 - x1) / std::pow(2 - x2, 2) + (1 - x2) / std::pow(2 - x1, 2));
        wme = x3 * x3;
        if (mstj(102) >= 2) wme = x3 * x3 - 2 * (1 + x3) * (1 - x1) * (1 - x2) * parj(171);
      }
      if (wme < pyr(0) * wshow) continue;
    } else if (mce == 1 && igm > 0 && mj42 >= 2) {
      // Angular ordering against the previous QCD branching.
      int maom = 1;
      const double zm = ie == n + 2 ? 1 - v(im, 1) : v(im, 1);
      const double the2id = z * (1 - z) * std::pow(zm * p(im, 4), 2) / vq;
      int iaom = im;
      for (int guard = 0; k(iaom, 5) == 22 && guard < n; ++guard) {
        iaom = k(iaom, 3);
        if (k(iaom, 3) <= ns) {
          maom = 0;
          break;
        }
      }
      if (maom == 1) {
        const double the2im = v(iaom, 1) * (1 - v(iaom, 1)) * p(iaom, 4) * p(iaom, 4) / v(iaom, 5);
        if (the2id < the2im) continue;
      }
    }

    // Maximum opening angles of the first branchings.
    if (mj48 == 1) {
      if (igm < 0) {
        if (z * (1 - z) * ps[4] * ps[4] / vq * parj(85) * parj(85) < 1) continue;
      } else if (igm == 0 && npa == 2 && (ie == ns + 2 || ie == ns + 3)) {
        const double the2id = z * (1 - z) * std::pow(0.5 * p(im, 4), 2) / vq;
        const double lim = ie == ns + 2 ? parj(85) : parj(86);
        if (the2id * lim * lim < 1) continue;
      }
    }

    // Coherence with the colour partner outside the pair: polar-angle veto.
    if (miis >= 2 && ie <= ns + 3 && isii[iii] >= 1) {
      const double the2d = std::max((1 - z) / z, z / (1 - z)) * vq / std::pow(0.5 * p(im, 4), 2);
      const double thmax = theiis[iii][isii[iii]];
      if (the2d > thmax * thmax) continue;
    }
    return outcome();
  }
  drop(14, "(PYSHOW:) caught in infinite loop");
  return false;
}

int TimeShower::check() {
  const auto& mstj = pydat1.mstj;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  const int n = pyjets.n;
  if (nep == 1) return 0;
  if (nep == 2 && p(n + 1, 5) + p(n + 2, 5) >= p(im, 5)) return 1;
  for (int i = 1; i <= nep; ++i) {
    const int kf = k(n + i, 2);
    if (itry[i] == 0 && may_shower(kf) && p(n + i, 5) >= pmth(2, row(kf))) return 1;
  }
  if (nep == 3) {
    auto sq = [&](int i) { return (p(n + i, 4) + p(n + i, 5)) * (p(n + i, 4) - p(n + i, 5)); };
    pa1s = sq(1);
    pa2s = sq(2);
    pa3s = sq(3);
    if (pa1s <= 0) return 1;
    pts3 = 0.25 *
           (2 * pa1s * pa2s + 2 * pa1s * pa3s + 2 * pa2s * pa3s - pa1s * pa1s - pa2s * pa2s -
            pa3s * pa3s) /
           pa1s;
    if (pts3 <= 0) return 1;
    return 0;
  }
  if (igm == 0 || mstj(43) <= 2 || mstj(43) % 2 == 0) {
    // Each sister's z range with its actual partner.
    for (int i1 = 1; i1 <= 2; ++i1) {
      const int j1 = n + i1, j2 = n + 3 - i1;
      const int kf = k(j1, 2);
      if (isi[i1] != 1 || p(j1, 5) < pmth(2, row(kf))) continue;
      double ped;
      if (igm == 0 || mstj(43) <= 2) {
        ped = 0.5 * (v(im, 5) + v(j1, 5) - v(j2, 5)) / p(im, 5);
      } else {
        const double a = v(im, 5) - v(n + 1, 5) - v(n + 2, 5);
        const double pml = std::sqrt(std::max(0.0, a * a - 4 * v(n + 1, 5) * v(n + 2, 5)));
        const double zm = i1 == 1 ? v(im, 1) : 1 - v(im, 1);
        ped = pem * (0.5 * (v(im, 5) - pml + v(j1, 5) - v(j2, 5)) + pml * zm) / v(im, 5);
      }
      const bool gluon = std::abs(kf) == 21;
      const int kg1 = gluon ? k(j1, 5) : std::abs(kf);
      double zl, zu;
      zrange(gluon ? 21 : std::abs(kf), row(kf), kg1, k(j1, 5), v(j1, 5), ped, zl, zu);
      if (v(j1, 1) < zl || v(j1, 1) > zu) isl[i1] = 1;
      v(j1, 4) = zlog(gluon, zl, zu);
    }
    if (isl[1] == 1 && isl[2] == 1) {
      if (islm != 0) {
        isl[islm] = 0;
        islm = 3 - islm;
      } else {
        const double zdr1 = std::max(0.0, v(n + 1, 3) / std::max(1e-6, v(n + 1, 4)) - 1);
        const double zdr2 = std::max(0.0, v(n + 2, 3) / std::max(1e-6, v(n + 2, 4)) - 1);
        if (zdr2 > pyr(0) * (zdr1 + zdr2)) {
          isl[1] = 0;
          islm = 2;
        } else {
          isl[2] = 0;
          islm = 1;
        }
      }
    }
    if (isl[1] == 1 || isl[2] == 1) return 1;
  }
  if (igm > 0 && mstj(43) % 2 == 1 &&
      (p(n + 1, 5) >= pmth(2, row(k(n + 1, 2))) || p(n + 2, 5) >= pmth(2, row(k(n + 2, 2))))) {
    // The mother's own z must fit the daughters' virtualities.
    const double pmq1 = v(n + 1, 5) / v(im, 5), pmq2 = v(n + 2, 5) / v(im, 5);
    const double zd =
        std::sqrt(std::max(0.0, (1 - v(im, 5) / (pem * pem)) *
                                    ((1 - pmq1 - pmq2) * (1 - pmq1 - pmq2) - 4 * pmq1 * pmq2)));
    const double zh = 1 + pmq1 - pmq2;
    const double zl = 0.5 * (zh - zd), zu = 0.5 * (zh + zd);
    if (v(im, 1) < zl || v(im, 1) > zu) return 1;
  }
  return 0;
}

void TimeShower::kinematics() {
  const auto& mstj = pydat1.mstj;
  const auto& parj = pydat1.parj;
  const auto& paru = pydat1.paru;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  const int n = pyjets.n;

  if (igm < 0) {
    const double e = p(ipa[1], 4), m = p(n + 1, 5);
    p(n + 1, 1) = 0;
    p(n + 1, 2) = 0;
    p(n + 1, 3) = std::sqrt(std::max(0.0, (e + m) * (e - m)));
    p(n + 1, 4) = e;
    v(n + 1, 2) = e;
    return;
  }
  if (igm == 0 && npa == 2) {
    const double ped1 = 0.5 * (v(im, 5) + v(n + 1, 5) - v(n + 2, 5)) / p(im, 5);
    const double m1 = p(n + 1, 5);
    const double pz = std::sqrt(std::max(0.0, (ped1 + m1) * (ped1 - m1)));
    p(n + 1, 1) = p(n + 1, 2) = 0;
    p(n + 1, 3) = pz;
    p(n + 1, 4) = ped1;
    p(n + 2, 1) = p(n + 2, 2) = 0;
    p(n + 2, 3) = -pz;
    p(n + 2, 4) = p(im, 5) - ped1;
    v(n + 1, 2) = p(n + 1, 4);
    v(n + 2, 2) = p(n + 2, 4);
    return;
  }
  if (igm == 0) {
    p(n + 1, 1) = p(n + 1, 2) = 0;
    p(n + 1, 3) = std::sqrt(std::max(0.0, pa1s));
    p(n + 2, 1) = std::sqrt(pts3);
    p(n + 2, 2) = 0;
    p(n + 2, 3) = 0.5 * (pa3s - pa2s - pa1s) / p(n + 1, 3);
    p(n + 3, 1) = -std::sqrt(pts3);
    p(n + 3, 2) = 0;
    p(n + 3, 3) = -(p(n + 1, 3) + p(n + 2, 3));
    for (int i = 1; i <= 3; ++i) v(n + i, 2) = p(n + i, 4);
    return;
  }

  // A later branching: the pair in the frame where the mother moves along +z.
  const double zm = v(im, 1);
  const double pzm = std::sqrt(std::max(0.0, (pem + p(im, 5)) * (pem - p(im, 5))));
  const double a = v(im, 5) - v(n + 1, 5) - v(n + 2, 5);
  const double pmls = a * a - 4 * v(n + 1, 5) * v(n + 2, 5);
  double pts = 0;
  if (pzm > 0) {
    if (mstj(43) % 2 == 1)
      pts = pmls * zm * (1 - zm) / v(im, 5);
    else
      pts = pmls * (zm * (1 - zm) * pem * pem / v(im, 5) - 0.25) / (pzm * pzm);
  }
  const double pt = std::sqrt(std::max(0.0, pts));

  // Azimuthal asymmetries: gluon polarisation and colour coherence.
  int mazip = 0, mazic = 0;
  double hazip = 0, hazic = 0;
  const bool dglu1 = k(n + 1, 2) == 21, dglu2 = k(n + 2, 2) == 21;
  if (mstj(49) != 1 && mstj(46) % 2 == 1 && k(im, 2) == 21 && iau != 0) {
    if (k(igm, 3) != 0) mazip = 1;
    double zau = iau == im + 1 ? 1 - v(igm, 1) : v(igm, 1);
    if (mazip == 0) zau = 0;
    if (k(igm, 2) != 21)
      hazip = 2 * zau / (1 + zau * zau);
    else
      hazip = std::pow(zau / (1 - zau * (1 - zau)), 2);
    if (!dglu1)
      hazip *= -2 * zm * (1 - zm) / (1 - 2 * zm * (1 - zm));
    else
      hazip *= std::pow(zm * (1 - zm) / (1 - zm * (1 - zm)), 2);
  }
  if (mstj(49) != 2 && mstj(46) >= 2 && (dglu1 || dglu2) && iau != 0) {
    if (k(igm, 3) != 0) {
      mazic = n + 1;
      if (!dglu1 || (dglu2 && zm > 0.5)) mazic = n + 2;
    }
    if (k(iau, 2) == 22) mazic = 0;
    const double zs = mazic == n + 2 ? 1 - zm : zm;
    double zgm = iau == im - 1 ? 1 - v(igm, 1) : v(igm, 1);
    if (mazic == 0) zgm = 1;
    hazic = mazic != 0 ? (p(im, 5) / p(igm, 5)) * std::sqrt((1 - zs) * (1 - zgm) / (zs * zgm)) : 0;
    hazic = std::min(0.95, hazic);
  }

  // Frame of the pair: the grandmother's rest frame, or the record frame.
  double bex = 0, bey = 0, bez = 0, ga = 1, gabep = 0;
  if (mstj(43) <= 2 && igm > ns) {
    bex = p(igm, 1) / p(igm, 4);
    bey = p(igm, 2) / p(igm, 4);
    bez = p(igm, 3) / p(igm, 4);
    ga = p(igm, 4) / p(igm, 5);
    gabep = ga * (ga * (bex * p(im, 1) + bey * p(im, 2) + bez * p(im, 3)) / (1 + ga) - p(im, 4));
  }
  const double qx = p(im, 1) + gabep * bex, qy = p(im, 2) + gabep * bey,
               qz = p(im, 3) + gabep * bez;
  const double the = pyangl(qz, std::sqrt(qx * qx + qy * qy));
  const double phi = pyangl(qx, qy);
  const double ct = std::cos(the), st = std::sin(the), cp = std::cos(phi), sp = std::sin(phi);
  const double rot[3][3] = {{ct * cp, -sp, st * cp}, {ct * sp, cp, st * sp}, {-st, 0.0, ct}};

  for (int itrial = 0; itrial < kmaxazi; ++itrial) {
    const double e1 =
        mstj(43) % 2 == 1
            ? v(im, 1) * pem
            : pem *
                  (0.5 * (v(im, 5) - std::sqrt(std::max(0.0, pmls)) + v(n + 1, 5) - v(n + 2, 5)) +
                   std::sqrt(std::max(0.0, pmls)) * zm) /
                  v(im, 5);
    const double ph = paru(2) * pyr(0);
    double d[3][4];
    d[1][0] = pt * std::cos(ph);
    d[1][1] = pt * std::sin(ph);
    d[1][2] = pzm > 0 ? 0.5 * (v(n + 2, 5) - v(n + 1, 5) - v(im, 5) + 2 * pem * e1) / pzm : 0;
    d[1][3] = e1;
    d[2][0] = -d[1][0];
    d[2][1] = -d[1][1];
    d[2][2] = pzm - d[1][2];
    d[2][3] = pem - e1;
    if (mstj(43) <= 2) {
      for (int i = 1; i <= 2; ++i) v(n + i, 2) = (pem * d[i][3] - pzm * d[i][2]) / p(im, 5);
    }
    for (int i = 1; i <= 2; ++i) {
      const double dp[3] = {rot[0][0] * d[i][0] + rot[0][1] * d[i][1] + rot[0][2] * d[i][2],
                            rot[1][0] * d[i][0] + rot[1][1] * d[i][1] + rot[1][2] * d[i][2],
                            rot[2][0] * d[i][0] + rot[2][1] * d[i][1] + rot[2][2] * d[i][2]};
      const double dbp = bex * dp[0] + bey * dp[1] + bez * dp[2];
      const double dgabp = ga * (ga * dbp / (1 + ga) + d[i][3]);
      p(n + i, 1) = dp[0] + dgabp * bex;
      p(n + i, 2) = dp[1] + dgabp * bey;
      p(n + i, 3) = dp[2] + dgabp * bez;
      p(n + i, 4) = ga * (d[i][3] + dbp);
    }

    if (mazip != 0 || mazic != 0) {
      double dpt[6][3];
      for (int j = 0; j < 3; ++j) {
        dpt[1][j] = p(im, j + 1);
        dpt[2][j] = p(iau, j + 1);
        dpt[3][j] = p(n + 1, j + 1);
      }
      const double dpma = dpt[1][0] * dpt[1][0] + dpt[1][1] * dpt[1][1] + dpt[1][2] * dpt[1][2];
      if (dpma > 0) {
        const double dpa2 =
            (dpt[1][0] * dpt[2][0] + dpt[1][1] * dpt[2][1] + dpt[1][2] * dpt[2][2]) / dpma;
        const double dpa3 =
            (dpt[1][0] * dpt[3][0] + dpt[1][1] * dpt[3][1] + dpt[1][2] * dpt[3][2]) / dpma;
        for (int j = 0; j < 3; ++j) {
          dpt[4][j] = dpt[2][j] - dpa2 * dpt[1][j];
          dpt[5][j] = dpt[3][j] - dpa3 * dpt[1][j];
        }
        const double dt4 =
            std::sqrt(dpt[4][0] * dpt[4][0] + dpt[4][1] * dpt[4][1] + dpt[4][2] * dpt[4][2]);
        const double dt5 =
            std::sqrt(dpt[5][0] * dpt[5][0] + dpt[5][1] * dpt[5][1] + dpt[5][2] * dpt[5][2]);
        if (dt4 > 0.1 * parj(82) && dt5 > 0.1 * parj(82)) {
          double cad =
              (dpt[4][0] * dpt[5][0] + dpt[4][1] * dpt[5][1] + dpt[4][2] * dpt[5][2]) / (dt4 * dt5);
          if (mazip != 0 && 1 + hazip * (2 * cad * cad - 1) < pyr(0) * (1 + std::abs(hazip)))
            continue;
          if (mazic != 0) {
            if (mazic == n + 2) cad = -cad;
            if ((1 - hazic) * (1 - hazic * cad) / (1 + hazic * hazic - 2 * hazic * cad) < pyr(0))
              continue;
          }
        }
      }
    }

    // Azimuth of the first gluon against the colour partner outside the pair.
    if (miis % 2 == 1 && igm == ns + 1 && (dglu1 || dglu2)) {
      const int iiim = im - ns - 1;
      if (iiim >= 1 && iiim <= 2 && isii[iiim] >= 1) {
        int iaziid = n + 1;
        if (!dglu1) iaziid = n + 2;
        if (dglu1 && dglu2 && p(n + 2, 4) < p(n + 1, 4)) iaziid = n + 2;
        double theiid = pyangl(
            p(iaziid, 3), std::sqrt(p(iaziid, 1) * p(iaziid, 1) + p(iaziid, 2) * p(iaziid, 2)));
        if (iiim == 2) theiid = paru(1) - theiid;
        const double phiiid = pyangl(p(iaziid, 1), p(iaziid, 2));
        const double hazii = std::min(0.95, theiid / theiis[iiim][isii[iiim]]);
        const double cad = std::cos(phiiid - phiiis[iiim][isii[iiim]]);
        if ((1 - hazii) * (1 - hazii * cad) / (1 + hazii * hazii - 2 * hazii * cad) < pyr(0))
          continue;
      }
    }
    break;
  }
}

void TimeShower::finish(int ip1, int ip2) {
  auto& mstu = pydat1.mstu;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  const int m5 = mstu(5);
  int& n = pyjets.n;

  if (iim == 1) {
    k(ns + 1, 1) = 11;
    k(ns + 1, 2) = 94;
    k(ns + 1, 3) = (ip2 > 0 && ip2 < ip1) ? ip2 : ip1;
    k(ns + 1, 4) = ns + 2;
    k(ns + 1, 5) = ns + 1 + npa;
  }

  // Colour flow.
  for (int i = ns + 1 + iim; i <= n; ++i) {
    const int kfa = std::abs(k(i, 2));
    if (k(i, 1) <= 10) {
      // Final photons and leptons leave the colour flow; the branching flavour a final parton
      // kept from a rejected branching is cleared with the daughter parts of its words.
      if (kfa == 22 || (kfa >= 11 && kfa <= 18)) k(i, 1) = 1;
      k(i, 4) -= k(i, 4) % m5;
      k(i, 5) -= k(i, 5) % m5;
      continue;
    }
    const int d = k(i, 4) % m5;
    if (k(d + 1, 2) != 22) {
      const int id1 = (k(i, 2) >= 1 && k(i, 2) <= 8) ? d + 1 : d;
      const int id2 = 2 * d + 1 - id1;
      k(i, 4) = m5 * (k(i, 4) / m5) + id1;
      k(i, 5) = m5 * (k(i, 5) / m5) + id2;
      k(id1, 4) += m5 * i;
      k(id1, 5) += m5 * id2;
      k(id2, 4) += m5 * id1;
      k(id2, 5) += m5 * i;
    } else {
      const int id1 = d, id2 = d + 1;
      k(i, 4) = m5 * (k(i, 4) / m5) + id1;
      k(i, 5) = m5 * (k(i, 5) / m5) + id1;
      if (kfa <= 10 || k(id1, 1) >= 11) {
        k(id1, 4) += m5 * i;
        k(id1, 5) += m5 * i;
      } else {
        k(id1, 4) = 0;
        k(id1, 5) = 0;
      }
      k(id2, 4) = 0;
      k(id2, 5) = 0;
    }
  }

  // Back to the frame of the input partons.
  if (npa >= 2) {
    const double bex = ps[1] / ps[4], bey = ps[2] / ps[4], bez = ps[3] / ps[4];
    const double ga = ps[4] / ps[5];
    auto rest = [&](int ia, double q[3]) {
      const double gabep =
          ga * (ga * (bex * p(ia, 1) + bey * p(ia, 2) + bez * p(ia, 3)) / (1 + ga) - p(ia, 4));
      q[0] = p(ia, 1) + gabep * bex;
      q[1] = p(ia, 2) + gabep * bey;
      q[2] = p(ia, 3) + gabep * bez;
    };
    double q1[3];
    rest(ipa[1], q1);
    const double the = pyangl(q1[2], std::sqrt(q1[0] * q1[0] + q1[1] * q1[1]));
    const double phi = pyangl(q1[0], q1[1]);
    if (npa == 3) {
      double q2[3];
      rest(ipa[2], q2);
      // Rotate by -phi about z, then by -the about y.
      const double cp = std::cos(phi), sp = std::sin(phi), ct = std::cos(the), st = std::sin(the);
      const double x1 = cp * q2[0] + sp * q2[1], y1 = -sp * q2[0] + cp * q2[1], z1 = q2[2];
      const double x2 = ct * x1 - st * z1;
      const double chi = pyangl(x2, y1);
      mstu(33) = 1;
      pyrobo(ns + 1, n, 0, chi, 0, 0, 0);
    }
    mstu(33) = 1;
    pyrobo(ns + 1, n, the, phi, bex, bey, bez);
  } else {
    const int ia = ipa[1];
    const double the = pyangl(p(ia, 3), std::sqrt(p(ia, 1) * p(ia, 1) + p(ia, 2) * p(ia, 2)));
    const double phi = pyangl(p(ia, 1), p(ia, 2));
    mstu(33) = 1;
    pyrobo(ns + 1, n, the, phi, 0, 0, 0);
  }

  for (int i = ns + 1; i <= n; ++i)
    for (int j = 1; j <= 5; ++j) v(i, j) = v(ip1, j);

  if (n == ns + npa + iim) {
    n = ns;
    return;
  }

  for (int i = 1; i <= npa; ++i) {
    const int ia = ipa[i], ic = ns + iim + i;
    k(ia, 1) = 14;
    k(ia, 4) += ns + iim + i;
    k(ia, 5) += ns + iim + i;
    k(ic, 3) = (iim == 1 && mstu(16) != 2) ? ns + 1 : ia;
    if (k(ic, 1) != 1) {
      k(ic, 4) += m5 * ia;
      k(ic, 5) += m5 * ia;
    }
  }
}

void TimeShower::run(int ip1, int ip2, double qmax) {
  auto& mstu = pydat1.mstu;
  const auto& mstj = pydat1.mstj;
  const auto& parj = pydat1.parj;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  int& n = pyjets.n;

  // Nothing to do below the cut-offs (a cut-off that is not a number is left out).
  if (mstj(41) <= 0) return;
  if (mstj(41) == 1 && std::islessequal(qmax, parj(82))) return;
  if (std::islessequal(qmax, std::fmin(parj(82), parj(83)))) return;

  // Forms of the call: one parton, a pair, or up to three consecutive partons.
  const int lim = std::min({n, mstu(4) - mstu(32), Pyjets::mxrows});
  if (ip1 >= 1 && ip1 <= lim && ip2 == 0) {
    npa = 1;
    ipa[1] = ip1;
  } else if (ip1 >= 1 && ip1 <= lim && ip2 >= 1 && ip2 <= lim) {
    npa = 2;
    ipa[1] = ip1;
    ipa[2] = ip2;
  } else if (ip1 >= 1 && ip2 >= -3 && ip2 <= -1 && ip1 - ip2 - 1 <= lim) {
    npa = -ip2;
    for (int i = 1; i <= npa; ++i) ipa[i] = ip1 + i - 1;
  } else {
    pyerrm(12, "(PYSHOW:) failed to reconstruct showering system");
    return;
  }
  qmax_ = qmax;

  thresholds();

  irej = 0;
  pm = 0;
  for (double& x : ps) x = 0;
  for (int i = 1; i <= npa; ++i) {
    const int ia = ipa[i];
    kfla[i] = std::abs(k(ia, 2));
    pma[i] = p(ia, 5);
    if (kfla[i] >= 6 && kfla[i] <= 8) {
      const int r = row(k(ia, 2));
      const double m = pma[i];
      pmth(1, r) = m;
      pmth(2, r) = std::sqrt(m * m + 0.25 * pmqth1 * pmqth1);
      pmth(3, r) = pmth(2, r) + pmqth2;
      pmth(4, r) = std::sqrt(m * m + 0.25 * parj(82) * parj(82)) + pmth(2, 21);
      pmth(5, r) = std::sqrt(m * m + 0.25 * parj(83) * parj(83)) + pmth(2, 22);
    }
    if (kfla[i] > 40) {
      ++irej;
    } else {
      if (ksh(kfla[i]) == 1) pma[i] = pmth(3, row(k(ia, 2)));
      if (ksh(kfla[i]) == 0 || pma[i] > qmax) ++irej;
    }
    pm += pma[i];
    for (int j = 1; j <= 4; ++j) ps[j] += p(ia, j);
  }
  if (irej == npa) return;
  for (int iff = 4; iff <= 8; ++iff) b0thr[iff] = 4 * pmth(2, row(iff)) * pmth(2, row(iff));
  ps[5] = std::sqrt(std::max(0.0, ps[4] * ps[4] - ps[1] * ps[1] - ps[2] * ps[2] - ps[3] * ps[3]));
  if (npa == 1) ps[5] = ps[4];
  if (ps[5] <= pm + pmqth1) return;

  // Matrix-element correction of the first branching of a pair.
  m3jc = 0;
  m3jcm = 0;
  if (npa == 2 && mstj(47) >= 1) {
    const int a = kfla[1], b = kfla[2];
    const bool lep1 = a == 11 || a == 13 || a == 15 || a == 17;
    const bool lep2 = b == 11 || b == 13 || b == 15 || b == 17;
    if (a >= 1 && a <= 8 && b >= 1 && b <= 8) m3jc = 1;
    if (lep1 && a == b) m3jc = 1;
    if ((lep1 && b == a + 1) || (lep2 && a == b + 1)) m3jc = 1;
    if (mstj(47) == 2 || mstj(47) == 4) m3jc = 1;
    if (m3jc == 1 && mstj(47) >= 3 && a == b) {
      m3jcm = 1;
      qme = std::pow(2 * pmth(1, row(k(ipa[1], 2))) / ps[5], 2);
    }
  }

  // Room for the scratch rows of the coherence set-up and for the system entry.
  if (n > mstu(4) - mstu(32) - 5 || n + 6 > std::min(mstu(4), Pyjets::mxrows)) {
    pyerrm(11, "(PYSHOW:) no more memory left in PYJETS");
    return;
  }
  miis = 0;
  if (npa == 2 && mstj(50) >= 1 && mstj(50) <= 3) {
    miis = mstj(50);
    coherence_setup();
  }
  ns = n;

  iim = npa >= 2 ? 1 : 0;
  if (npa >= 2) {
    ++n;
    k(n, 1) = 11;
    k(n, 2) = 21;
    k(n, 3) = 0;
    k(n, 4) = 0;
    k(n, 5) = 0;
    p(n, 1) = p(n, 2) = p(n, 3) = 0;
    p(n, 4) = ps[5];
    p(n, 5) = ps[5];
    v(n, 5) = ps[5] * ps[5];
  }

  // Mother loop.
  nep = npa;
  im = npa == 1 ? ns - 1 : ns;
  for (;;) {
    ++im;
    if (n == ns) {
      igm = -1;
    } else {
      if (im > n) break;
      const int kf = k(im, 2);
      if (!may_shower(kf) || p(im, 5) < pmth(2, row(kf))) continue;
      igm = k(im, 3);
    }
    if (n + nep > mstu(4) - mstu(32) - 5 || n + nep > Pyjets::mxrows) {
      drop(11, "(PYSHOW:) no more memory left in PYJETS");
      return;
    }
    make_family();
    for (;;) {
      if (!evolve()) return;
      if (check() == 0) break;
    }
    kinematics();
    if (igm >= 0) k(im, 1) = 14;
    n += nep;
    nep = 2;
    if (n >= mstu(4) - mstu(32) - 4) {
      drop(11, "(PYSHOW:) no more memory left in PYJETS");
      return;
    }
  }
  finish(ip1, ip2);
}

TimeShower shower;

} // namespace

void pyshow(int ip1, int ip2, double qmax) { shower.run(ip1, ip2, qmax); }

} // namespace voran
