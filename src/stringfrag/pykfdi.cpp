// Flavour and hadron choice of one string break: new quark or diquark (with the popcorn
// mechanism of mesons between a baryon and its antibaryon), meson multiplet and flavour
// mixing, SU(6) weighting of baryons, and the mode in which user tables give every choice.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

int isign(int a, int b) { return b >= 0 ? std::abs(a) : -std::abs(a); }
int parity(int kfla) { return kfla % 2 == 0 ? 1 : -1; }

// Redraws of the eta/eta' and SU(6) rejections before the call gives up.
constexpr int kMaxRedraws = 100000;

constexpr int kfj_of_multiplet[6] = {1, 3, 10003, 10001, 20003, 5};

// Table code of a flavour in the tabulated mode: quarks 1..6, the 16 diquarks of flavours up
// to c 7..22, otherwise 0.
int table_code(int kfl) {
  const int a = std::abs(kfl);
  if (a >= 1 && a <= 6) return a;
  if (a < 1000 || a > 9999) return 0;
  const int da = a / 1000, db = (a / 100) % 10, dz = (a / 10) % 10, ds = a % 10;
  if (da > 4 || db < 1 || db > da || dz != 0 || (ds != 1 && ds != 3)) return 0;
  if (da == db && ds != 3) return 0;
  int kt = 6 + da * (da - 2) + 2 * db + (ds - 1) / 2;
  if (da == db) --kt;
  return kt;
}

// Tabulated mode; false when the ordinary algorithm has to take over.
bool tabulated(int kfl1, int kfl2, int& kfl3, int& kf) {
  const auto& parf = pydat2.parf;
  const int mstj12 = pydat1.mstj(12);
  const int kf1a = std::abs(kfl1);
  const int ktab1 = table_code(kfl1);
  const int ktab2 = kfl2 == 0 ? 0 : table_code(kfl2);
  if (ktab1 == 0 || (kfl2 != 0 && ktab2 == 0)) return false;
  int kt3l = 1, kt3u = 22;
  if (kfl2 != 0) {
    kt3l = kt3u = ktab2;
  } else if (mstj12 <= 0 || (ktab1 >= 7 && mstj12 == 1)) {
    kt3u = 6;
  }
  auto weight = [&](int kts, int kt3) { return parf(120 + 80 * ktab1 + 25 * kts + kt3); };
  double rfl = 0;
  for (int kts = 0; kts <= 2; ++kts)
    for (int kt3 = kt3l; kt3 <= kt3u; ++kt3) rfl += weight(kts, kt3);
  rfl *= pyr(0);
  int ktabs = 2, ktab3 = kt3u;
  bool found = false;
  for (int kts = 0; kts <= 2 && !found; ++kts)
    for (int kt3 = kt3l; kt3 <= kt3u; ++kt3) {
      rfl -= weight(kts, kt3);
      if (rfl <= 0) {
        ktabs = kts;
        ktab3 = kt3;
        found = true;
        break;
      }
    }
  // New flavour.
  int kfl3a = 0, kfl3b = 0;
  if (ktab3 <= 6) {
    kfl3 = isign(ktab3, kfl1 * (2 * ktab1 - 13));
    kfl3a = ktab3;
  } else {
    kfl3a = ktab3 == 7 ? 1 : ktab3 <= 10 ? 2 : ktab3 <= 15 ? 3 : 4;
    kfl3b = (ktab3 - 6 - kfl3a * (kfl3a - 2)) / 2;
    int code = 1000 * kfl3a + 100 * kfl3b + 1;
    if (kfl3a == kfl3b || ktab3 != 6 + kfl3a * (kfl3a - 2) + 2 * kfl3b) code += 2;
    kfl3 = isign(code, -kfl1 * (2 * ktab1 - 13));
  }
  // Hadron.
  const int kfl1a = ktab1 <= 6 ? kf1a : kf1a / 1000;
  const int kfl1b = ktab1 <= 6 ? 0 : (kf1a / 100) % 10;
  if (kfl1a == kfl3a && kfl1b == kfl3b && (kfl3a <= 3 || kfl3b != 0)) {
    const int base = 120 + 80 * ktab1 + 25 * ktabs;
    const double r = pyr(0) * (parf(base + 23) + parf(base + 24) + parf(base + 25));
    kf = 111 + 2 * ktabs;
    if (r > parf(base + 23)) kf = 221 + 2 * ktabs;
    if (r > parf(base + 23) + parf(base + 24)) kf = 331 + 2 * ktabs;
  } else if (ktab1 <= 6 && ktab3 <= 6) {
    const int kfla = std::max(ktab1, ktab3), kflb = std::min(ktab1, ktab3);
    int kfs = isign(1, kfl1);
    if (kfla != kf1a) kfs = -kfs;
    kf = (100 * kfla + 10 * kflb + 2 * ktabs + 1) * kfs * parity(kfla);
  } else if (ktab1 >= 7 && ktab3 >= 7) {
    int kfs = isign(1, kfl1);
    int kfla = 0, kflb = 0;
    if (kfl1a == kfl3a) {
      kfla = std::max(kfl1b, kfl3b);
      kflb = std::min(kfl1b, kfl3b);
      if (kfla != kfl1b) kfs = -kfs;
    } else if (kfl1a == kfl3b) {
      kfla = kfl3a;
      kflb = kfl1b;
      kfs = -kfs;
    } else if (kfl1b == kfl3a) {
      kfla = kfl1a;
      kflb = kfl3b;
    } else if (kfl1b == kfl3b) {
      kfla = std::max(kfl1a, kfl3a);
      kflb = std::min(kfl1a, kfl3a);
      if (kfla != kfl1a) kfs = -kfs;
    } else {
      pyerrm(2, "(PYKFDI:) no matching flavours for qq -> qq");
      kfl3 = 0;
      return false;
    }
    kf = (100 * kfla + 10 * kflb + 2 * ktabs + 1) * kfs * parity(kfla);
  } else {
    int f[3];
    if (ktab1 <= 6) {
      f[0] = kfl1a;
      f[1] = kfl3a;
      f[2] = kfl3b;
    } else {
      f[0] = kfl3a;
      f[1] = kfl1a;
      f[2] = kfl1b;
    }
    std::sort(f, f + 3);
    const int kfld = f[2], kfle = f[1], kflf = f[0];
    if (ktabs == 0)
      kf = isign(1000 * kfld + 100 * kflf + 10 * kfle + 2, kfl1);
    else
      kf = isign(1000 * kfld + 100 * kfle + 10 * kflf + 2 * ktabs, kfl1);
  }
  if (kfl2 != 0) kfl3 = 0;
  if (pycomp(kf) == 0) {
    pyerrm(2, "(PYKFDI:) user-defined flavour probabilities failed");
    kf = 0;
    kfl3 = 0;
    return false;
  }
  return true;
}

} // namespace

void pykfdi(int kfl1, int kfl2, int& kfl3, int& kf) {
  auto& mstu = pydat1.mstu;
  const auto& mstj = pydat1.mstj;
  const auto& parj = pydat1.parj;
  auto& parf = pydat2.parf;

  // Set-up and consistency of the flavours.
  if (mstu(123) == 0 && mstj(12) >= 1) pykfin();
  kfl3 = 0;
  kf = 0;
  const int kf1a = std::abs(kfl1);
  const int kf2a = std::abs(kfl2);
  if (kf1a == 0) return;
  if (kf2a != 0) {
    const int kq1 = kf1a <= 10 ? 1 : 2;
    const int kq2 = kf2a <= 10 ? 1 : 2;
    if (kq1 == 1 && kq2 == 1 && kfl1 * kfl2 > 0) return;
    if (kq1 == 2 && kq2 == 2) return;
    if (kq1 != kq2 && kfl1 * kfl2 < 0) return;
  }

  if (mstj(15) == 1) {
    if (mstj(12) >= 5)
      pyerrm(29, "(PYKFDI:) Sorry, option MSTJ(15)=1 not available together with MSTJ(12)>=5 "
                 "modification");
    if (tabulated(kfl1, kfl2, kfl3, kf)) return;
    kfl3 = 0;
    kf = 0;
  }

  // Rank: a diquark end without popcorn digit starts a new baryon-antibaryon pair.
  int irank = 1;
  int kfdiq = std::max(kf1a, kf2a);
  if (kfdiq >= 11 && kfdiq <= 9999) irank = 0;

  int mbary = 0;
  int kfqold = 0, kfqver = 0, kfqpop = 0, kfin = kfl1;
  int idiag = 0, kfj = 0;
  const bool partner = kf2a > 0;

  if (partner) {
    if (kfdiq > 10) {
      if (irank == 0 && mstj(12) <= 4) pynmes(kfdiq);
      if (mstu(121) != 0) return;
      mbary = 2;
    }
    kfqold = kf1a;
    kfqver = kf2a;
  } else {
    kfin = kfl1;
    kfqold = kf1a;
    kfqpop = kf1a / 10000;
    if (kf1a > 10) {
      kfin = -kfl1;
      const int kfl1a = (kf1a / 1000) % 10;
      const int kfl1b = (kf1a / 100) % 10;
      if (irank == 0) {
        double qawt = 1;
        if (kfl1a > 2) qawt = parf(136 + kfl1a / 4);
        if (kfl1b > 2) qawt /= parf(136 + kfl1b / 4);
        kfqpop = kfl1a + (kfl1b - kfl1a) * static_cast<int>(pyr(0) + 1 / (1 + qawt));
      }
      if (kfqpop != kfl1a && kfqpop != kfl1b) return;
      kfqold = kfl1a + kfl1b - kfqpop;
    }
  }

  for (int pass = 0; pass < kMaxRedraws; ++pass) {
    bool restart = false;
    if (!partner) {
      // Meson or baryon.
      mbary = 0;
      idiag = 0;
      if (kf1a > 10) kfdiq = kf1a; // a popcorn step of an earlier pass replaced it
      if (kf1a <= 10) {
        if (mstj(12) >= 1 && (mstu(121) == -1 || (1 + parj(1)) * pyr(0) > 1)) {
          mbary = 1;
          pynmes(0);
        }
      } else {
        mbary = 2;
        if (irank == 0) pynmes(kf1a);
        if (mstu(121) > 0) mbary = -1;
      }

      if (mbary == 0 || mbary == 2) {
        // New quark.
        kfqver = 1 + static_cast<int>((2 + parj(2)) * pyr(0));
        kfl3 = isign(kfqver, -kfin);
      } else {
        int idw = 150;
        bool choose_flavour = true;
        if (mbary == 1) {
          // New diquark at a quark end: popcorn quark.
          idw = mstu(121) == 0 ? 150 : 160;
          double sqwt = parf(idw + 1);
          if (mstu(121) > 0) sqwt *= parf(135) * std::pow(parf(138), mstu(121));
          kfqpop = 1 + static_cast<int>((2 + sqwt) * pyr(0));
          if (kfqpop > 2 && mstj(12) >= 5) {
            parf(194) = parf(138) * parf(139);
            parf(193) = parj(8) + parj(9);
          }
        } else if (mstj(12) <= 4) {
          idw = 170;
        } else {
          // Popcorn meson from the tables.
          idw = mstu(122);
          --mstu(121);
          int ipos = 0;
          if (idw == 170) {
            if (mstu(121) == 0)
              ipos = 3 * std::min(kfqpop - 1, 2) + std::min(kfqold - 1, 2);
            else
              ipos = (kfqpop <= 2 ? 9 : 12) + std::min(kfqold - 1, 2);
          } else {
            if (mstu(121) == 0)
              ipos = 15 + 5 * std::min(kfqpop - 1, 3) + std::min(kfqold - 1, 4);
            else
              ipos = 35 + std::min(kfqold - 1, 4);
          }
          ipos = 30 * ipos + 201;
          double rmes = pyr(0) * parf(194);
          int imes = -1;
          for (int i = 0; i < 30; ++i) {
            rmes -= parf(ipos + i);
            if (rmes <= 0) {
              imes = i;
              break;
            }
          }
          if (imes < 0) {
            mstu(121) = -1;
            kf = -111;
            kfl3 = 0;
            return;
          }
          const int kmul = imes / 5;
          kfj = kfj_of_multiplet[kmul];
          kfqver = imes % 5 + 1;
          if (kfqver >= kfqold) ++kfqver;
          if (kfqver > 3) {
            idiag = kfqver - 3;
            kfqver = kfqold;
          }
          choose_flavour = false;
        }
        if (choose_flavour) {
          double sqwt = parf(idw + 2);
          if (kfqpop == 3) sqwt = parf(idw + 3);
          if (kfqpop > 3) sqwt = parf(idw + 3) * 0.5 * (1 + 1 / parf(idw + 5));
          kfqver = std::min(3, 1 + static_cast<int>((2 + sqwt) * pyr(0)));
          if (kfqver <= 2 && kfqpop <= 2) {
            kfqver = kfqpop;
            if (pyr(0) > parf(idw + 4)) kfqver = 3 - kfqpop;
          }
        }
        // Spin of the new diquark.
        int kflds = 3;
        if (kfqpop != kfqver) {
          double swt = parf(idw + 7);
          if (kfqver == 3) swt = parf(idw + 6);
          if (kfqpop >= 3) swt = parf(idw + 5);
          if ((1 + swt) * pyr(0) < 1) kflds = 1;
        }
        kfdiq = 10000 * kfqpop + 1000 * std::max(kfqver, kfqpop) + 100 * std::min(kfqver, kfqpop) +
                kflds;
        kfl3 = isign(kfdiq, kfin);
      }
    }

    if (mbary <= 0) {
      // Meson.
      const int kfla = std::max(kfqold, kfqver);
      const int kflb = std::min(kfqold, kfqver);
      int kfs = isign(1, kfl1);
      if (kfla != kfqold) kfs = -kfs;
      if (mbary == -1 && mstj(12) >= 5) {
        if (idiag > 0)
          kf = 110 * idiag + kfj;
        else
          kf = (100 * kfla + 10 * kflb + kfj) * kfs * parity(kfla);
        return;
      }
      for (int redraw = 0; redraw < kMaxRedraws; ++redraw) {
        int kmul = 0;
        if (kfla <= 2)
          kmul = static_cast<int>(parj(11) + pyr(0));
        else if (kfla == 3)
          kmul = static_cast<int>(parj(12) + pyr(0));
        else
          kmul = static_cast<int>(parj(13) + pyr(0));
        if (kmul == 0 && parj(14) > 0) {
          if (pyr(0) < parj(14)) kmul = 2;
        } else if (kmul == 1 && parj(15) + parj(16) + parj(17) > 0) {
          const double r = pyr(0);
          if (r < parj(15))
            kmul = 3;
          else if (r < parj(15) + parj(16))
            kmul = 4;
          else if (r < parj(15) + parj(16) + parj(17))
            kmul = 5;
        }
        int kfls = 3;
        if (kmul == 0 || kmul == 3) kfls = 1;
        if (kmul == 5) kfls = 5;
        if (kfla != kflb) {
          kf = (100 * kfla + 10 * kflb + kfls) * kfs * parity(kfla);
        } else if (kfla <= 3) {
          const double r = pyr(0);
          const int imix = 2 * kfla + 10 * kmul;
          kf = 110 * (1 + static_cast<int>(r + parf(imix - 1)) + static_cast<int>(r + parf(imix))) +
               kfls;
        } else {
          kf = 110 * kfla + kfls;
        }
        if (kmul == 2 || kmul == 3) kf += isign(10000, kf);
        if (kmul == 4) kf += isign(20000, kf);
        // Suppression of eta and eta'.
        if (kf == 221 || kf == 331) {
          if (pyr(0) > parj(25 + kf / 300)) {
            if (partner) continue;
            if (mstj(12) <= 3) irank = 0;
            restart = true;
            break;
          }
        }
        mstu(121) = 0;
        return;
      }
      if (!restart) break; // redraws exhausted
      continue;
    }

    // Baryon.
    const int kfla = kf1a <= 10 ? kfqold : kfqver;
    const int kflb = (kfdiq / 1000) % 10;
    const int kflc = (kfdiq / 100) % 10;
    const int kflds = kfdiq % 10;
    int fl[3] = {kfla, kflb, kflc};
    std::sort(fl, fl + 3);
    const int kfld = fl[2], kfle = fl[1], kflf = fl[0];
    int kbary = 3, kdmax = 5, kflg = kflb;
    if (kflb != kflc) {
      kbary = 2 * kflds - 1;
      kdmax = 1 + kflds / 2;
      if (kflb > 2) kdmax = 3 + kflds / 2;
    }
    if (kfla != kflb && kfla != kflc) {
      ++kbary;
      kflg = kfla;
    }
    double su6max = parf(140 + kdmax), su6dec = parj(18), su6s = parf(146);
    if (mstj(12) >= 5 && irank == 0) su6max = su6dec = su6s = 1;
    double su6oct = parf(60 + kbary);
    if (kflg > std::max(2, kfla + kflb - kflg)) {
      su6oct = kbary == 2 ? 4 * parf(62) / (3 * su6s + 1) : 4 * su6oct * su6s / (3 * su6s + 1);
    } else if (kbary == 6) {
      su6oct *= (3 + su6s) / (3 * su6s + 1);
    }
    const double su6wt = su6oct + parf(70 + kbary) * su6dec;
    if (!partner && pyr(0) * su6max > su6wt) {
      mstu(121) = 0;
      if (mstj(12) <= 2 && mbary == 1) mstu(121) = -1;
      continue;
    }
    int kfls = 2;
    if (su6oct < pyr(0) * su6wt) kfls = 4;
    int ksig = 1;
    if (kfls == 2 && kfld > kfle && kfle > kflf) {
      ksig = kflds / 3;
      if (kfla != kfld) ksig = static_cast<int>(3 * su6s / (3 * su6s + kflds * kflds) + pyr(0));
    }
    kf = isign(1000 * kfld + 100 * kfle + 10 * kflf + kfls, kfl1);
    if (ksig == 0) kf = isign(1000 * kfld + 100 * kflf + 10 * kfle + kfls, kfl1);
    return;
  }
  pyerrm(14, "(PYKFDI:) caught in infinite loop");
  kf = 0;
  kfl3 = 0;
}

} // namespace voran
