// At the first event the string-fragmentation package lists its particle codes, its particle
// and decay tables and its parameters, and its tables are checked where the listing cannot
// show a fault: 236 channel blocks of 2497 rows in increasing compressed code without gaps,
// ratios adding up to 1 (0 for coupling rows, the fourth generation and the supersymmetric
// partners), every channel conserving charge,
// the light-hadron blocks at their rows.  " PYDATA PASSED" when every check holds.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pyint4.hpp"
#include "stringfrag/stringfrag.hpp"
#include "user/event_hooks.hpp"

namespace voran {

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  pylist(11);
  pylist(12);
  pylist(13);
  bool ok = true;
  auto fail = [&](const char* what, int kc) {
    std::printf(" PYDATA check failed: %s (KC %d)\n", what, kc);
    ok = false;
  };
  int blocks = 0, rows = 0, next = 1;
  for (int kc = 1; kc <= 500; ++kc) {
    const int n = pydat3.mdcy(kc, 3);
    if (n == 0) continue;
    ++blocks;
    rows += n;
    if (pydat3.mdcy(kc, 2) != next) fail("block not contiguous", kc);
    next = pydat3.mdcy(kc, 2) + n;
    double sum = 0;
    for (int idc = pydat3.mdcy(kc, 2); idc < next; ++idc) {
      sum += pydat3.brat(idc);
      int q = 0;
      bool placeholder = false;
      for (int j = 1; j <= 5; ++j) {
        const int kf = pydat3.kfdp(idc, j);
        if (std::abs(kf) >= 81 && std::abs(kf) <= 85) placeholder = true;
        q += pychge(kf);
      }
      if (!placeholder && q != pydat2.kchg(kc, 1)) fail("charge not conserved", kc);
    }
    const bool zero = kc <= 5 || (kc >= 11 && kc <= 22 && kc != 13 && kc != 15) ||
                      pyint4.mwid(kc) == 2 || kc == 7 || kc == 8 || kc == 17;
    if (zero ? sum != 0 : std::abs(sum - 1) > 1e-12) fail("ratios do not add up", kc);
  }
  if (blocks != 236) fail("number of blocks", blocks);
  if (rows != 2497) fail("number of rows", rows);
  const int firsts[][2] = {{102, 620},  {103, 622}, {111, 656}, {154, 1111},
                           {181, 1150}, {15, 87},   {23, 172}};
  for (auto& f : firsts)
    if (pydat3.mdcy(f[0], 2) != f[1]) fail("block not at its row", f[0]);
  if (pycomp(211) != 107 || pycomp(-111) != 0 || pycomp(12103) != 156) fail("compressed codes", 0);
  std::printf(" PYDATA blocks %d rows %d\n", blocks, rows);
  if (ok) std::printf(" PYDATA PASSED\n");
  std::fflush(stdout);
}

} // namespace voran
