// Flavour of the quark-antiquark (or diquark-antidiquark) pair created at a break point of a
// chain, and the bookkeeping of the chain end it leaves.
#include <cmath>

#include "hadronic/chain_choice.hpp"
#include "numerics/random.hpp"
#include "records/part.hpp"

namespace voran {

namespace {
// By vertex kind 1..10: a meson is made here; a popcorn vertex; a new diquark pair is made.
constexpr int lmsvrt[11] = {0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1};
constexpr int lvxpop[11] = {0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1};
constexpr int lvxsqq[11] = {0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};
// Up-minus-down content of a flavour code 0..12.
constexpr int isspnz[13] = {0, 1, -1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0};

int flavour(int k) { return (k - 1) % 6 + 1; }
bool charm(int k) { return k == 4 || k == 10; }

// Weight of a flavour of mass m (plus the diquark extra mass) below the limit x1.
double weight(double x1, double m, double b) { return flbeta(x1, m, b); }

// Isospin rule of a single light flavour: +1 (u) favours d, -1 (d) favours u.
void isospin1(int iiaa, double& pu, double& pd) {
  if (iiaa == 1) {
    pu *= 2.0 / 3.0;
    pd *= 4.0 / 3.0;
  } else if (iiaa == -1) {
    pu *= 4.0 / 3.0;
    pd *= 2.0 / 3.0;
  }
}

// Choice of 1..4 from the deviate z by the weights; a vanishing total takes u.
int choose(double z, double pu, double pd, double ps, double pc, double w[4]) {
  const double s = pu + pd + ps + pc;
  if (!(s > 0.0)) {
    w[0] = 1.0;
    w[1] = w[2] = w[3] = 0.0;
  } else {
    w[0] = pu / s;
    w[1] = pd / s;
    w[2] = ps / s;
    w[3] = pc / s;
  }
  if (z <= w[0]) return 1;
  if (z <= w[0] + w[1]) return 2;
  if (z <= w[0] + w[1] + w[2]) return 3;
  return 4;
}
} // namespace

void fflavr(int it, int ll, const KorvI& iv, const FlavourLimits& rxfla, const DiquarkLimits& dxfla,
            KorvI& kfr1, KorvI& kfr2, Korvcm::ArrL& loq1, Korvcm::ArrL& loq2, KorvI& isk12,
            EndFlags& lvlqll, const Inpdat::MesonTable& imps, int isu, int iudflg, double betms,
            double betbs, double betmc, double betbc, double b8help, double /*p2msn*/,
            double /*e2msn*/, double /*sdfpop*/, double etapop, bool lpopqx, double prbud1,
            double uquarm, double dquarm, double squarm, double cquarm, double /*bquarm*/,
            double /*tquarm*/, double diqrkm, int& noqvtx, bool lokfth, int /*kmxjcm*/) {
  const auto& am = part.am;
  const int v = iv(it, ll);
  const int kx1 = kfr1(it - 1, ll), kx2 = kfr2(it - 1, ll);
  const bool loqkx1 = loq1(it - 1, ll), loqkx2 = loq2(it - 1, ll);
  const bool meson = lmsvrt[v] == 1, popcorn = lvxpop[v] == 1, newdiq = lvxsqq[v] == 1;
  const int vt = v > 5 ? v - 5 : v; // kind on side 0 numbering

  double beta = betms, betac = betmc, diquam = 0.0;
  if (!meson) {
    beta = betbs;
    betac = betbc;
    diquam = newdiq ? 0.5 * diqrkm : diqrkm;
  }
  if (lokfth) diquam *= 0.5;

  int kax1 = kx1, kax2 = 0;
  if (vt == 5) kax1 = kx2;
  if (vt == 3) kax2 = kx2;

  double prcud1 = prbud1;
  const double prbud0 = 1.0 - prcud1;
  const int udig = iudflg % 10, tdig = (iudflg % 100) / 10;
  bool lidqpp = false, liflpp = false;
  int iiaa = -100;
  if (!popcorn) {
    if (!(udig <= 0 || (udig == 2 && !meson))) iiaa = isspnz[kax1] + isspnz[kax2];
  } else if (tdig == 1) {
    iiaa = -100;
  } else if (tdig == 2) {
    lidqpp = true;
    if (!(udig <= 0 || udig == 2)) iiaa = isspnz[kx1] + isspnz[kx2];
  } else {
    liflpp = tdig == 3;
    iiaa = isspnz[kax1] + isspnz[kax2];
  }

  const double z1 = flrndm();

  // Raw weights from the break-point range left above each quark mass.
  const double mphi = lokfth ? squarm : am(96);
  const double mdss = lokfth ? squarm : am(127);
  const double mpsi = lokfth ? cquarm : am(129);
  const double m166 = lokfth ? squarm : am(166);
  const double m169 = lokfth ? squarm : am(169);
  const double m170 = lokfth ? cquarm : am(170);
  const bool same_ud = std::abs(uquarm - dquarm) + std::abs(rxfla(1) - rxfla(2)) < 2e-15 * uquarm;
  double pu = 0.0, pd = 0.0, ps = 0.0, pc = 0.0;
  auto light = [&] {
    pu = weight(rxfla(1), uquarm + diquam, beta);
    pd = same_ud ? pu : weight(rxfla(2), dquarm + diquam, beta);
    ps = weight(rxfla(3), squarm + diquam, beta);
  };
  int level = isu == 4 ? 4 : isu == 3 ? 3 : isu == 2 ? 2 : 1;
  if (level == 4) {
    double g;
    if (vt == 4 || vt == 5)
      g = (kx1 == 4 && kx2 == 10) || (kx1 == 10 && kx2 == 4) ? mpsi : mdss;
    else if (vt == 3)
      g = charm(kx1) ? (kx1 != kx2 ? m169 : m170) : charm(kx2) ? m169 : m166;
    else if (vt == 2)
      g = charm(kx1) ? m170 : mdss;
    else
      g = charm(kx1) ? mpsi : mdss;
    if (g < rxfla(4)) {
      light();
      pc = std::min(weight(rxfla(4), cquarm + diquam, betac), 0.005 * (pu + pd + ps));
    } else {
      level = 3;
    }
  }
  if (level == 3) {
    if (mphi < rxfla(3))
      light();
    else
      level = 2;
  }
  if (level == 2) {
    if (same_ud) {
      pu = pd = 0.5;
    } else {
      pu = weight(rxfla(1), uquarm + diquam, beta);
      pd = weight(rxfla(2), dquarm + diquam, beta);
    }
  } else if (level == 1) {
    pu = 1.0;
  }
  const double pu0 = pu, pd0 = pd;

  // Isospin and diquark-spin corrections.
  const int k1 = kx1 > 0 ? flavour(kx1) : 0, k2 = kx2 > 0 ? flavour(kx2) : 0;
  if (liflpp) {
    if (k1 == k2 && k1 >= 1 && k1 <= 2) {
      const double prbsam = 0.5 * prbud1, prboth = prbud0 + prbsam;
      prcud1 = prbsam / prboth;
      if (k1 == 2) {
        pu *= 2.0 * prboth;
        pd *= 2.0 * prbsam;
      } else {
        pd *= 2.0 * prboth;
        pu *= 2.0 * prbsam;
      }
    } else if (k1 >= 1 && k1 <= 2 && k2 >= 1 && k2 <= 2) {
      if (isk12(it - 1, ll) != 0) {
        prcud1 = 0.0;
        const double h = prbud0 + 0.5 * prbud1;
        const double prboth = 0.5 * prbud1 / h, prbsam = prbud0 / h;
        if (k1 == 2) {
          pu *= 2.0 * prboth;
          pd *= 2.0 * prbsam;
        } else {
          pd *= 2.0 * prboth;
          pu *= 2.0 * prbsam;
        }
      } else {
        prcud1 = 1.0;
      }
    } else if (k1 >= 1 && k1 <= 2 && k2 > 2 && vt == 4) {
      isospin1(isspnz[k1], pu, pd);
    } else if (k1 > 2 && k2 >= 1 && k2 <= 2 && vt == 5) {
      isospin1(isspnz[k2], pu, pd);
    }
  } else if (meson && !lidqpp) {
    isospin1(iiaa, pu, pd);
  } else {
    if (newdiq) prcud1 = 0.25;
    const double f = 4.0 / (4.0 - 3.0 * b8help);
    if (iiaa == 2) {
      pu *= 1.5 * (1.0 - b8help) * f;
      pd *= 0.5 * f;
    } else if (iiaa == -2) {
      pd *= 1.5 * (1.0 - b8help) * f;
      pu *= 0.5 * f;
    }
  }

  // Popcorn: the meson made with the kept flavour is suppressed by its mass.
  if (popcorn && (lpopqx || etapop > 5e-16)) {
    const int ko = flavour(vt == 4 ? kx1 : kx2);
    const double mu = am(imps(ko, 1)), md = am(imps(ko, 2));
    const double ms = am(imps(ko, 3)), mc = am(imps(ko, 4));
    const double ml = std::min(mu, md);
    if (lpopqx) {
      if (mu > md) pu *= std::exp(-(mu - ml) * etapop);
      if (md > mu) pd *= std::exp(-(md - ml) * etapop);
      if (ps > 5e-16) ps *= std::exp(-(ms - ml) * etapop);
    }
    if (pc > 5e-16) pc *= std::exp(-(mc - ml) * etapop);
  }

  double w[4];
  const double puc = pu, pdc = pd; // corrected, before normalisation
  const int kf1 = choose(z1, pu, pd, ps, pc, w);
  int kf2 = kf1;
  if (newdiq) {
    // Second flavour of the new diquark below the limits that the first one leaves.
    const double z2 = flrndm();
    if (kf1 == 4) w[3] = 0.0;
    if (dxfla(1, kf1) - uquarm - diquam < 0.05 && dxfla(2, kf1) - dquarm - diquam < 0.05 &&
        dxfla(3, kf1) - squarm - diquam < 0.05) {
      kf2 = choose(z2, w[0], w[1], w[2], w[3], w);
    } else {
      // A flavour without raw weight keeps no share (its correction factor is undefined).
      const double cu = pu0 > 0.0 ? puc / pu0 : 0.0, cd = pd0 > 0.0 ? pdc / pd0 : 0.0;
      const double qu = weight(dxfla(1, kf1), uquarm + diquam, beta) * cu;
      const double qd = weight(dxfla(2, kf1), dquarm + diquam, beta) * cd;
      const double qs = weight(dxfla(3, kf1), squarm + diquam, beta);
      const double qc = kf1 == 4 ? 0.0
                                 : std::min(weight(dxfla(4, kf1), cquarm + diquam, betac),
                                            0.005 * (qu + qd + qs));
      kf2 = choose(z2, qu, qd, qs, qc, w);
    }
  }

  // The end left by this break point.
  auto q = [ll](int k) { return ll == 0 ? k : k + 6; };
  auto a = [ll](int k) { return ll == 0 ? k + 6 : k; };
  auto pair_spin = [&](int knew, int kkept) {
    if (kkept == 0) return 1; // a single flavour left
    if (knew > 2) return 0;
    if (kkept == knew) return 2;
    if (kkept <= 2) return flrndm() < prcud1 ? 2 : 0;
    return 1;
  };
  switch (vt) {
  case 1:
  case 3:
    kfr1(it, ll) = q(kf1);
    kfr2(it, ll) = 0;
    loq1(it, ll) = loq2(it, ll) = false;
    lvlqll(1, ll) = lvlqll(2, ll) = false;
    noqvtx = vt == 1 ? (loqkx1 ? 1 : 0) : (loqkx1 ? 1 : 0) + (loqkx2 ? 1 : 0);
    isk12(it, ll) = kf1 <= 2 ? 1 : 0;
    break;
  case 2:
    kfr1(it, ll) = a(kf1);
    kfr2(it, ll) = a(kf2);
    loq1(it, ll) = loq2(it, ll) = false;
    lvlqll(1, ll) = lvlqll(2, ll) = false;
    noqvtx = loqkx1 ? 1 : 0;
    if (kf1 >= 3)
      isk12(it, ll) = 0;
    else if (kf2 == kf1)
      isk12(it, ll) = 2;
    else if (kf2 <= 2)
      isk12(it, ll) = flrndm() < prcud1 ? 2 : 0;
    else
      isk12(it, ll) = 1;
    break;
  case 4:
    kfr1(it, ll) = a(kf1);
    kfr2(it, ll) = kx2;
    loq1(it, ll) = false;
    loq2(it, ll) = loqkx2;
    lvlqll(1, ll) = false;
    noqvtx = loqkx1 ? 1 : 0;
    isk12(it, ll) = pair_spin(kf1, k2);
    break;
  default: // 5
    kfr1(it, ll) = kx1;
    kfr2(it, ll) = a(kf2);
    loq1(it, ll) = loqkx1;
    loq2(it, ll) = false;
    lvlqll(2, ll) = false;
    noqvtx = loqkx2 ? 1 : 0;
    isk12(it, ll) = pair_spin(kf2, k1);
    break;
  }
}

} // namespace voran
