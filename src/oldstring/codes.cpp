// Code access of the older string package: flavour content and spin class, charge, mass with
// the Breit-Wigner spread of resonances, name, and its uniform random numbers.
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_run.hpp"
#include "records/ludat1.hpp"
#include "records/ludat2.hpp"
#include "records/ludat4.hpp"

namespace voran {

namespace {

// Smallest f in 1..7 with kfa <= kfr(base + f + 1), else 8: the block of the heaviest flavour.
int kfr_block(int kfa, int base) {
  for (int f = 1; f <= 7; ++f)
    if (kfa <= ludat2.kfr(base + f + 1)) return f;
  return 8;
}

// Three times the charge of flavour f (1..8).
int quark_charge3(int f) { return 3 * (ludat2.ktyp(100 + f) % 10) - 16; }

} // namespace

float rlu(int /*idum*/) { return ranf(0.0f); }

void luiflv(int kf, int& ifla, int& iflb, int& iflc, int& ksp) {
  const int kfa = std::abs(kf);
  const int kfs = kf >= 0 ? 1 : -1;
  ifla = iflb = iflc = 0;
  ksp = -1;
  if ((kfa >= 17 && kfa <= 26) || kfa == 37 || kfa == 38 || (kfa >= 83 && kfa <= 86) || kfa >= 101)
    ksp = 0;
  if ((kfa >= 27 && kfa <= 36) || (kfa >= 87 && kfa <= 90) || kfa >= 123) ksp = 1;
  if ((kfa >= 41 && kfa <= 56) || kfa >= 145) ksp = 2;
  if ((kfa >= 57 && kfa <= 60) || kfa >= 241) ksp = 3;
  if ((kfa >= 61 && kfa <= 80) || kfa >= 293) ksp = 4;
  if (kfa >= 393) ksp = -1;
  if (ksp < 0) return;

  if ((kfa >= 23 && kfa <= 26) || (kfa >= 33 && kfa <= 36) || (kfa >= 83 && kfa <= 90)) {
    // Flavour-diagonal mesons.
    const int f = kfa <= 40 ? kfa - 22 - 10 * ksp : kfa - 78 - 4 * ksp;
    ifla = kfs * f;
    iflb = -kfs * f;
  } else if (kfa == 37 || kfa == 38) {
    // K0S and K0L: a d sbar or s dbar state with equal chance.
    if (rlu(0) < 0.5f) {
      ifla = 3;
      iflb = -2;
    } else {
      ifla = -3;
      iflb = 2;
    }
    ifla *= kfs;
    iflb *= kfs;
  } else if (ksp <= 1) {
    ifla = kfr_block(kfa, 8 * ksp);
    iflb = ludat2.kfr(8 * ksp + ifla) - kfa;
    if (ifla <= 3) {
      ifla = -ifla;
      iflb = -iflb;
    }
    ifla *= kfs;
    iflb *= kfs;
  } else {
    ifla = kfr_block(kfa, 16 * (ksp - 1));
    const int r = kfa - ludat2.kfr(16 * (ksp - 1) + ifla);
    iflb = kfr_block(r, 16 * ksp - 8);
    iflc = r - ludat2.kfr(16 * ksp - 8 + iflb);
    ifla *= kfs;
    iflb *= kfs;
    iflc *= kfs;
  }
}

int luchge(int kf) {
  const int kfa = std::abs(kf);
  const int kfs = kf >= 0 ? 1 : -1;
  if (kfa == 0) return 0;
  if (kfa <= 100) {
    const int c = ludat2.ktyp(kfa) % 10;
    return c > 0 ? kfs * (3 * c - 6) : 0;
  }
  if (kfa <= 499) {
    int ifla, iflb, iflc, ksp;
    luiflv(kfa, ifla, iflb, iflc, ksp);
    if (ksp < 0) return 0;
    int q = quark_charge3(ifla) + (iflb >= 0 ? 1 : -1) * quark_charge3(std::abs(iflb));
    if (iflc != 0) q += quark_charge3(iflc);
    return kfs * q;
  }
  if (kfa <= 588) {
    // Gluon, quarks and diquarks; flavour digits 9 and 0 in the tens place are no partons.
    const int b = kfa % 10;
    const int a = kfa / 10 - 50;
    if (b > 8 || (kfa >= 509 && kfa <= 510) || a > 8) return 0;
    int s = b != 0 ? quark_charge3(b) : 0;
    if (kfa >= 511) s += quark_charge3(a);
    return kfs * s;
  }
  if (kfa >= 601 && kfa <= 699 && kfa % 10 != 0 && kfa % 10 <= 8)
    return kfs * quark_charge3(kfa % 10);
  return 0;
}

float ulmass(int mmass, int kf) {
  const int kfa = std::abs(kf);
  float m = 0.0f;
  int w = 0;
  if (mmass <= 1 && kfa <= 100) {
    if (kfa == 0) return 0.0f;
    m = ludat2.pmas(kfa);
    w = ludat2.ktyp(kfa) / 10;
  } else if (mmass <= 1 && kfa <= 499) {
    int ifla, iflb, iflc, ksp;
    luiflv(kfa, ifla, iflb, iflc, ksp);
    if (ksp < 0) return 0.0f;
    if (ksp == 2 && ifla == iflb) {
      const int t = ifla;
      ifla = iflc;
      iflc = t;
    }
    const float ma = ludat2.pmas(100 + ifla);
    const float mb = ludat2.pmas(100 + std::abs(iflb));
    const float h = ludat2.pmas(101) * ludat2.pmas(101);
    if (ksp <= 1) {
      m = ludat2.pmas(113) + ma + mb + ludat2.pmas(115) * h * ludat2.cfr(25 + ksp) / (ma * mb);
    } else {
      const float mc = ludat2.pmas(100 + iflc);
      m = ludat2.pmas(114) + ma + mb + mc +
          ludat2.pmas(116) * h *
              (ludat2.cfr(3 * ksp + 21) / (ma * mb) + ludat2.cfr(3 * ksp + 22) / (ma * mc) +
               ludat2.cfr(3 * ksp + 23) / (mb * mc));
    }
    w = ludat2.ktyp(100 + ifla) / 10;
  } else {
    // A parton read modulo 100: quark 1..10, gluon 0, diquark of two flavours 1..8.
    const int f = kfa % 100;
    if (f >= 1 && f <= 10) {
      m = ludat2.pmas(100 + f);
      if (mmass == 3) m -= ludat2.pmas(111);
      w = ludat2.ktyp(100 + f) / 10;
    } else if (f >= 11) {
      const int a = f / 10;
      const int b = f % 10;
      if (a > 8 || b < 1 || b > 8) return 0.0f;
      const int spin = a >= b ? 1 : 0;
      const float ma = ludat2.pmas(100 + a);
      const float mb = ludat2.pmas(100 + b);
      m = ma + mb;
      if (mmass == 3)
        m = m - ludat2.pmas(112) +
            ludat2.pmas(116) * ludat2.pmas(101) * ludat2.pmas(101) * ludat2.cfr(25 + spin) /
                (ma * mb);
      w = ludat2.ktyp(100 + (a > b ? a : b)) / 10;
    }
  }
  if (ludat1.mst(8) == 1 && mmass >= 1 && w >= 1 && w <= 30) {
    // Breit-Wigner of full width gam around the nominal mass, cut at +-dev.
    const float gam = ludat2.pwid(2 * w - 1);
    const float dev = ludat2.pwid(2 * w);
    const float r = rlu(0);
    if (gam > 0.0f) m += 0.5f * gam * std::tan((2.0f * r - 1.0f) * std::atan(2.0f * dev / gam));
  }
  return m;
}

void luname(int kf, rt::FixedString<8>& chau) {
  chau = "";
  const int kfa = std::abs(kf);
  const int kfs = kf >= 0 ? 1 : -1;
  auto put = [&chau](int pos, std::string_view piece, int n) { chau.set(pos, pos + n - 1, piece); };
  auto chag = [](int i) { return std::string_view(ludat4.chag(i)); };
  if (kfa == 0 || kfa >= 700) return;
  if (kfa <= 100) {
    put(1, ludat4.chaf(kfa), 4);
    put(5, chag(27 + kfs * (ludat2.ktyp(kfa) % 10)), 4);
  } else if (kfa <= 499) {
    int ifla, iflb, iflc, ksp;
    luiflv(kfa, ifla, iflb, iflc, ksp);
    if (ksp < 0) return;
    const std::string_view t = chag(27 + kfs * (luchge(kfa) / 3 + 2));
    if (ksp <= 1) {
      put(1, chag(10 + ifla), 1);
      put(2, chag(10 - iflb), 2);
      put(4, chag(35 - ksp), 1);
    } else {
      put(1, chag(10 + ifla), 1);
      put(2, chag(10 + iflb), 1);
      put(3, chag(10 + iflc), 1);
      put(4, chag(30 + ksp), 1);
    }
    put(5, t, 4);
  } else if (kfa <= 589) {
    const int a = kfa / 10 - 50;
    const int b = kfa % 10;
    const int ifla = a > b ? a : b;
    const int iflb = a > b ? b : a;
    if (iflb == 0) {
      put(1, chag(10 + kfs * ifla), 4);
    } else {
      put(1, chag(10 + ifla), 1);
      put(2, chag(10 + kfs * iflb), 2);
      put(4, chag(a >= b ? 32 : 33), 1);
    }
    put(5, chag(22), 4);
  } else if (kfa <= 600) {
    put(1, chag(kfa - 571), 4);
    put(5, chag(22), 4);
  } else {
    const int a = kfs * (kfa / 10 - 60);
    const int b = kfs * (kfa % 10);
    if (a != 0) {
      put(1, chag(10 + a), 2);
      put(3, "jq", 2);
    }
    if (b != 0) {
      put(5, chag(10 + b), 2);
      put(7, "iq", 2);
    }
  }
}

} // namespace voran
