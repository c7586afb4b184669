// Particle codes: translation to compressed codes, names and charges.
#include <array>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat4.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Codes above 100 in increasing order (positions 101..nford, kford[100] = 0 as a floor) with
// their compressed codes, and the answer of the previous call.
struct CompTable {
  std::array<int, 501> kford{};
  std::array<int, 501> kcord{};
  int nford = 100;
  int kflast = 0;
  int kclast = 0;
};
CompTable ct;

void build_table() {
  ct.nford = 100;
  ct.kford[100] = 0;
  for (int kc = 101; kc <= 500; ++kc) {
    const int kfa = pydat2.kchg(kc, 4);
    if (kfa <= 100) continue;
    ++ct.nford;
    int i1 = ct.nford - 1;
    for (; i1 >= 100; --i1) {
      if (kfa >= ct.kford[i1]) break;
      ct.kford[i1 + 1] = ct.kford[i1];
      ct.kcord[i1 + 1] = ct.kcord[i1];
    }
    ct.kford[i1 + 1] = kfa;
    ct.kcord[i1 + 1] = kc;
  }
  pydat1.mstu(20) = 1;
  ct.kflast = 0;
  ct.kclast = 0;
}

} // namespace

int pycomp(int kf) {
  if (pydat1.mstu(20) == 0) [[unlikely]]
    build_table();
  if (kf == ct.kflast) return ct.kclast;
  // |KF| without overflow for the most negative integer.
  int kfa = kf < 0 ? (kf == -2147483647 - 1 ? 2147483647 : -kf) : kf;
  if ((kfa / 10) % 10 == 0 && kfa < 100000 && (kfa / 1000) % 10 != 0) kfa %= 10000;
  int kc = 0;
  if (kfa > ct.kford[ct.nford]) {
    kc = 0;
  } else if (kfa <= 100) {
    kc = kfa;
  } else {
    int imin = 100;
    int imax = ct.nford + 1;
    while (imax > imin + 1) {
      const int iavg = (imin + imax) / 2;
      if (ct.kford[iavg] > kfa) {
        imax = iavg;
      } else if (ct.kford[iavg] < kfa) {
        imin = iavg;
      } else {
        kc = ct.kcord[iavg];
        break;
      }
    }
  }
  if (kc != 0 && kf < 0 && pydat2.kchg(kc, 3) == 0) kc = 0;
  ct.kflast = kf;
  ct.kclast = kc;
  return kc;
}

void pyname(int kf, rt::FixedString<16>& chau) {
  chau = "";
  const int kc = pycomp(kf);
  if (kc == 0) return;
  chau = pydat4.chaf(kc, kf >= 0 ? 1 : 2);
}

int pychge(int kf) {
  const int kc = pycomp(kf);
  if (kc == 0) return 0;
  return kf >= 0 ? pydat2.kchg(kc, 1) : -pydat2.kchg(kc, 1);
}

} // namespace voran
