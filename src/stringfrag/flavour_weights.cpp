// Derived flavour weights of the string breaks (diquark, popcorn-quark and SU(6) weights and
// the popcorn-meson tables of the advanced popcorn model), and the number of popcorn mesons
// drawn when a baryon-antibaryon pair is started.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Code digit of the meson multiplets KMUL = 0..5 in the popcorn-meson tables.
constexpr int kfj_of_multiplet[6] = {1, 3, 10003, 10001, 20003, 5};

double nominal_low_mass(int kfm) {
  const int kc = pycomp(kfm);
  if (kc == 0) pyerrm(29, "(PYKFIN:) popcorn meson missing from the particle table");
  return pydat2.pmas(kc, 1) - pydat2.pmas(kc, 3);
}

// The 40 tables of 30 popcorn-meson weights; the largest total weights go to PARF(138..140).
void popcorn_meson_tables() {
  auto& parf = pydat2.parf;
  const auto& parj = pydat1.parj;
  for (int i = 201; i <= 1400; ++i) parf(i) = 0;
  parf(138) = parf(139) = parf(140) = 0;
  int ipos = 200;
  parf(193) = parj(8);
  for (int mr : {170, 180}) {
    if (mr == 180) parf(193) = parj(10);
    double sqwt = 2 * (parf(mr + 2) + parf(mr + 6)) / (1 + parf(mr + 7) + parf(mr + 4));
    double qqwt = parf(mr + 4) / (1 + parf(mr + 7) + parf(mr + 4));
    for (int nmes = 0; nmes <= 1; ++nmes) {
      if (nmes == 1) sqwt = parj(2);
      const int npop = mr == 170 ? 3 : 4;
      for (int kfqpop = 1; kfqpop <= npop; ++kfqpop) {
        if (nmes == 1 && mr == 170 && kfqpop == 1) continue;
        if (nmes == 1 && mr == 180 && kfqpop != 1) continue;
        if (nmes == 0 && kfqpop >= 3) {
          sqwt = parf(mr + 3) / (parf(mr + 1) + parf(mr + 5));
          qqwt = 0.5;
          if (mr == 170) parf(193) = parj(8) + parj(9);
          if (kfqpop == 4) sqwt *= 0.5 * (1 + 1 / parf(185));
        }
        const int nold = mr == 170 ? 3 : 5;
        for (int kfqold = 1; kfqold <= nold; ++kfqold) {
          double wttot = 0;
          double wtfail = 0;
          for (int kmul = 0; kmul <= 5; ++kmul) {
            double pjwt = parj(12 + kmul);
            if (kmul == 0) pjwt = 1 - parj(14);
            if (kmul == 1) pjwt = 1 - parj(15) - parj(16) - parj(17);
            if (pjwt <= 0) continue;
            pjwt = std::min(pjwt, 1.0);
            int imes = 5 * kmul;
            const int imix = 2 * kfqold + 10 * kmul;
            const int kfj = kfj_of_multiplet[kmul];
            for (int kfqver = 1; kfqver <= 3; ++kfqver) {
              const int kfla = std::max(kfqold, kfqver);
              const int kflb = std::min(kfqold, kfqver);
              double swt = parj(11 + kfla / 3 + kfla / 4);
              if (kmul == 0 || kmul == 2) swt = 1 - swt;
              swt *= pjwt;
              double qwt = sqwt / (2 + sqwt);
              if (kfqver <= 2) qwt = kfqver == kfqpop ? qqwt * (1 - qwt) : (1 - qwt) * (1 - qqwt);
              if (kfqver != kfqold) {
                ++imes;
                const int kfm = 100 * kfla + 10 * kflb + kfj;
                const double pmm = nominal_low_mass(kfm);
                parf(ipos + imes) = qwt * swt * std::exp(-pmm * parf(193));
                wttot += parf(ipos + imes);
              } else {
                for (int id = 3; id <= 5; ++id) {
                  const double dwt = id == 3   ? 1 - parf(imix - 1)
                                     : id == 4 ? parf(imix - 1) - parf(imix)
                                               : parf(imix);
                  const int kfm = 110 * (id - 2) + kfj;
                  const double pmm = nominal_low_mass(kfm);
                  double w = qwt * swt * dwt * std::exp(-pmm * parf(193));
                  if (kmul == 0 && id >= 4) {
                    wtfail += (1 - parj(21 + id)) * qwt * swt * dwt;
                    w *= parj(21 + id);
                  }
                  parf(ipos + 5 * kmul + id) = w;
                  wttot += w;
                }
              }
            }
          }
          for (int i = 1; i <= 30; ++i) parf(ipos + i) /= 1 - wtfail;
          const double total = wttot / (1 - wtfail);
          if (mr == 180) {
            parf(140) = std::max(parf(140), total);
          } else {
            const int slot = 139 - kfqpop / 3;
            parf(slot) = std::max(parf(slot), total);
          }
          ipos += 30;
        }
      }
    }
  }
}

} // namespace

void pykfin() {
  auto& mstu = pydat1.mstu;
  const auto& mstj = pydat1.mstj;
  const auto& parj = pydat1.parj;
  auto& parf = pydat2.parf;
  mstu(123) = 1;
  const bool advanced = mstj(12) >= 5;
  if (!advanced && parj(2) == 0) pyerrm(29, "(PYKFIN:) PARJ(2) must not be 0");
  if (!advanced && parj(7) == 0) pyerrm(29, "(PYKFIN:) PARJ(7) must not be 0");

  // Base diquark weights.
  double pmud0 = 0, pmud1 = 0, pmus0 = 0, pmus1 = 0, pmss1 = 0;
  if (advanced) {
    pmud0 = pymass(2101);
    pmud1 = pymass(2103) - pmud0;
    pmus0 = pymass(3201) - pmud0;
    pmus1 = pymass(3203) - pmus0 - pmud0;
    pmss1 = pymass(3303) - pmus0 - pmud0;
    const double a = parj(8), b = parj(9);
    parf(151) = std::exp(-(a + b) * pmus0 - b * parf(191));
    parf(152) = std::exp(-a * pmus0);
    parf(153) = std::exp(-(a + b) * pmss1) * parf(151);
    parf(154) = std::exp(-a * pmud1);
    parf(155) = std::exp(-(a + b) * pmus1) * parf(151);
    parf(156) = std::exp(-a * pmus1) * parf(152);
    parf(157) = parf(154);
  } else {
    const double par2m = std::sqrt(parj(2)), par3m = std::sqrt(parj(3)), par4m = std::sqrt(parj(4));
    parf(151) = par2m * par3m;
    parf(152) = par3m;
    parf(153) = par2m * parj(3) * par4m;
    parf(154) = par4m;
    parf(155) = par4m * par2m * par3m;
    parf(156) = par3m * par4m;
    parf(157) = par4m;
  }
  // Block 160, and block 150 times it.
  parf(161) = parf(151);
  parf(162) = parj(2) * parf(152);
  parf(163) = 6 * parj(2) * parf(153);
  parf(164) = 6 * parf(154);
  parf(165) = 3 * parf(155);
  parf(166) = 3 * parj(2) * parf(156);
  parf(167) = 3 * parf(157);
  for (int i = 1; i <= 7; ++i) parf(150 + i) *= parf(160 + i);

  // Spin-3/2 factor.
  parf(146) = 1;
  if (advanced) {
    parf(146) = 3 * parj(18) / (2 * parj(18) + 1);
  } else if (parj(18) < 0.99999) {
    pyerrm(9, "(PYKFIN:) PARJ(18)<1 combined with 0<MSTJ(12)<5 option");
  }
  // SU(6) weights: 1..6 when the odd flavour is not the heaviest, 7..12 when it is.
  const double s = parf(146), d = parj(18);
  double su6[13] = {};
  for (int i = 1; i <= 5; ++i) su6[i] = parf(60 + i) + d * parf(70 + i);
  su6[6] = parf(66) * (3 + s) / (3 * s + 1) + d * parf(76);
  for (int i : {1, 3, 4, 5, 6}) su6[6 + i] = 4 * parf(60 + i) * s / (3 * s + 1) + d * parf(70 + i);
  su6[8] = 4 * parf(62) / (3 * s + 1) + d * parf(72);

  // Block 170.
  const double pud0 = 2 * su6[1] + parj(2) * su6[8];
  parf(171) = parf(172) = (su6[2] + su6[7] + parj(2) * su6[1]) / pud0;
  parf(173) = (2 * su6[4] + parj(2) * su6[3]) / pud0;
  parf(174) = (su6[4] + su6[3] + parj(2) * su6[10]) / pud0;
  parf(175) = parf(176) = (su6[6] + su6[11] + parj(2) * su6[5]) / pud0;
  parf(177) = (2 * su6[5] + parj(2) * su6[12]) / pud0;

  // Largest SU(6) weights.
  double su6m[8] = {};
  const double su6mud = std::max(su6[1], su6[8]);
  su6m[7] = std::max(su6[5], su6[12]);
  su6m[1] = su6m[2] = std::max({su6[2], su6[7], su6mud});
  su6m[4] = su6m[3] = std::max({su6[3], su6[4], su6[10]});
  su6m[5] = su6m[6] = std::max({su6[6], su6[11], su6m[7]});

  // Popcorn-quark weights.
  double wu = 0;
  if (advanced) {
    const double c = parj(10);
    parf(181) = std::exp(-c * pmus0);
    parf(182) = parj(2) * parf(181);
    parf(183) = 6 * parj(2) * std::exp(-c * pmss1) * parf(181);
    parf(184) = 3 * std::exp(-c * pmud1);
    parf(185) = 3 * std::exp(-c * pmus1) * parf(181);
    parf(186) = parj(2) * parf(185);
    parf(187) = 2 * parf(184);
    if (parf(185) <= 0 || parf(182) <= 0 || parf(181) <= 0)
      pyerrm(29, "(PYKFIN:) PARJ(10) makes a popcorn-quark weight vanish");
    parf(135) = (2 * (parf(161) + parf(165)) + parf(163)) /
                (1 + parf(167) + parf(162) + parf(166) + parf(164));
    wu = 1 + parf(187) + parf(182) + parf(186) + parf(184);
    parf(136) = (2 * (parf(181) + parf(185)) + parf(183)) / wu;
    parf(137) = (parf(183) / (2 * parf(185)) + 2) * (parf(181) + parf(185)) / wu;
  } else {
    parf(162) *= parj(7);
    parf(163) *= parj(7);
    parf(166) *= parj(7);
    wu = 1 + parf(167) + parf(162) + parf(166) + parf(164);
    parf(135) = (2 * (parf(161) + parf(165)) + parf(163)) / wu;
    parf(136) = parf(135) * parj(6) * parf(161) / parf(162);
    parf(137) = (2 + parf(162)) * (1 + parf(167)) / wu;
  }

  // Chaining and SU(6) scaling.
  for (int i = 1; i <= 7; ++i) {
    parf(180 + i) *= parf(170 + i);
    parf(170 + i) *= parf(160 + i);
    parf(160 + i) *= su6m[i] / su6mud;
    parf(150 + i) *= su6m[i] / su6mud;
  }
  parf(141) = su6mud;
  parf(142) = su6m[7];
  parf(143) = su6m[1];
  parf(144) = su6m[5];
  parf(145) = su6m[4];

  // Popcorn probabilities.
  if (!advanced) {
    parf(138) = parj(6);
    const double ws = parf(135) * parj(6);
    const double wq = wu * parj(5) / 3;
    parf(132) = wq * parf(167) / parf(157);
    parf(133) = 0.5 * wq * (parf(166) / parf(156) + ws * parf(165) / parf(155));
    parf(134) = ws * wq * parf(163) / parf(153);
    parf(131) =
        wq *
        ((1 + parf(167)) * (1 + parf(162) + ws * parf(161)) + parf(164) + 0.5 * ws * parf(163)) /
        ((1 + parf(157)) * (1 + 2 * parf(152)) + parf(154) + 0.5 * parf(153));
  } else {
    popcorn_meson_tables();
    if (parf(139) > 1e-10) parf(138) /= parf(139);
    mstu(121) = 0;
    parf(186) /= parf(182);
    parf(185) /= parf(181);
  }

  // Final normalisation of the blocks 150, 160, 170.
  for (int idw : {150, 160, 170}) {
    const double p1 = parf(idw + 1), p2 = parf(idw + 2), p3 = parf(idw + 3), p4 = parf(idw + 4),
                 p5 = parf(idw + 5), p6 = parf(idw + 6), p7 = parf(idw + 7);
    parf(idw + 1) = (2 * (p1 + p5) + p3) / (1 + p2 + p4 + p6 + p7);
    parf(idw + 2) = 2 * (p2 + p6) / (1 + p4 + p7);
    parf(idw + 3) = p3 / (p1 + p5);
    parf(idw + 4) = p4 / (1 + p4 + p7);
    parf(idw + 5) = p5 / p1;
    parf(idw + 6) = p6 / p2;
  }
}

void pynmes(int kfdiq) {
  auto& mstu = pydat1.mstu;
  const auto& mstj = pydat1.mstj;
  auto& parf = pydat2.parf;
  mstu(121) = 0;
  if (mstj(12) < 2) return;
  if (mstj(12) <= 4) {
    double popwt = parf(131);
    if (kfdiq != 0) {
      const int kfa = (std::abs(kfdiq) / 1000) % 10;
      const int kfb = (std::abs(kfdiq) / 100) % 10;
      const int kfs = std::abs(kfdiq) % 10;
      popwt = parf(132);
      if (kfa == 3) popwt = parf(133);
      if (kfb == 3) popwt = parf(134);
      if (kfs == 1) popwt *= std::sqrt(pydat1.parj(4));
    }
    mstu(121) = static_cast<int>(pyr(0) + popwt / (1 + popwt));
    return;
  }
  mstu(122) = 170;
  parf(193) = pydat1.parj(8);
  parf(194) = parf(139);
  if (kfdiq != 0) {
    mstu(122) = 180;
    parf(193) = pydat1.parj(10);
    parf(194) = parf(140);
  }
  if (parf(194) < 0.00001) return;
  if (parf(194) > 0.99999) {
    pyerrm(9, "(PYNMES:) Neglecting too large popcorn possibility");
    return;
  }
  for (;;) {
    double rtst = pyr(0);
    int ndiv = 0;
    while (rtst < 1) {
      rtst /= parf(194);
      ++ndiv;
    }
    const int n = ndiv - 1;
    if (kfdiq == 0 && pyr(0) * (2 + parf(135)) > 2 + parf(135) * std::pow(parf(138), n)) continue;
    mstu(121) = n;
    return;
  }
}

} // namespace voran
