// Driver of the older string package: prepares the record, walks it once decaying particles
// and fragmenting jet systems (their products are reached later in the same walk), counts and
// reports errors, stops the run when they accumulate, and checks that momentum, energy and
// charge are conserved.
#include <cmath>
#include <cstdlib>

#include "numerics/flabrt.hpp"
#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/ludta3.hpp"
#include "records/lujets.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Summed px, py, pz, E and three times the charge of the existing lines; an extra flavour line
// counts its charge with the line before it.
void existing_sums(float (&s)[5]) {
  const Lujets& e = lujets;
  for (float& v : s) v = 0.0f;
  for (int i = 1; i <= e.nlund; ++i) {
    if (e.k(i, 1) >= 20000) continue;
    for (int j = 1; j <= 4; ++j) s[j - 1] += e.plund(i, j);
    s[4] += static_cast<float>(luchge(e.k(i, 2)));
    if (i < e.nlund && e.k(i + 1, 1) >= 60000 && e.k(i + 1, 1) < 70000)
      s[4] += static_cast<float>(luchge(e.k(i + 1, 2)));
  }
}

void error_header(int lu) {
  rt::write(lu,
            "(/5x,'warning  error no',i2,' has occured in luexec ','call no',i8,"
            "'; error type is')",
            ludat1.mst(24), ludat1.mst(34));
}

void error_line(int lu, int type) {
  switch (type) {
  case 1: rt::write(lu, "(5x,'1: not enough memory available in commonblock lujets')"); break;
  case 2: rt::write(lu, "(5x,'2: unphysical flavour setup of jet system')"); break;
  case 3:
    rt::write(lu, "(5x,'3: not enough energy available in jet system ','(string fragmentation)')");
    break;
  case 4:
    rt::write(lu,
              "(5x,'4: not enough energy available in jet system ','(independent fragmentation)')");
    break;
  case 5:
    rt::write(lu, "(5x,'5: no kinematically allowed decays are found for ','this particle')");
    break;
  default: break;
  }
}

[[noreturn]] void stop_after_listing(std::string_view reason) {
  rt::write(ludat1.mst(20), "(5x,'execution will be stopped after printout of ','event listing')");
  lulist(11);
  flabrt("luexec", reason);
}

} // namespace

void luexec() {
  Lujets& e = lujets;
  auto& mst = ludat1.mst;
  auto& par = ludat1.par;
  const int lu = mst(20);

  if (mst(19) > 0) lulist(-1);
  mst(2) = 0;
  mst(3) = 0;
  const int nerr = mst(24);
  mst(25) = 0;
  mst(32) = 0;
  mst(34) += 1;

  par(75) = 0.0f;
  for (int i = 1; i <= e.nlund; ++i)
    if (e.k(i, 1) % 10000 == 0) par(75) += e.plund(i, 4);

  float before[5], after[5];
  existing_sums(before);
  int icon = 0;

  luprep();
  mst(1) = 0;

  if (mst(23) == 1 && mst(26) != 0 && mst(35) <= 4) {
    mst(35) += 1;
    if (mst(26) != 3) {
      rt::write(lu,
                "(/5x,'warning  mst(26) flag was set at luexec ','call no',i8,"
                "'; error type is')",
                mst(34));
      if (mst(26) == 1)
        rt::write(lu, "(5x,'1: not enough memory available in commonblock lujets')");
      if (mst(26) == 2) rt::write(lu, "(5x,'2: unphysical flavour setup of jet system')");
      if (mst(26) == 4)
        rt::write(lu, "(5x,'4: inconsistent kinematics for definition of jet ','configuration')");
    }
    mst(26) = 0;
  }

  for (int ip = 1; ip <= e.nlund; ++ip) {
    const int k1 = e.k(ip, 1);
    const int kfa0 = std::abs(e.k(ip, 2));
    if (k1 >= 20000) {
      // already treated
    } else if (kfa0 <= 499) {
      int kfa = kfa0;
      if (kfa > 100) {
        int ifla, iflb, iflc, ksp;
        luiflv(kfa, ifla, iflb, iflc, ksp);
        kfa = 76 + 5 * ifla + ksp;
      }
      // Only codes of a particle class of the decay table can decay.
      if (mst(7) == 1 && kfa >= 1 && kfa <= 120 && ludta3.idb(kfa) > 0) ludecy(ip);
    } else if (kfa0 <= 600) {
      int mos = mst(5) <= 2 ? mst(5) : 2;
      if (mos == 2 && mst(6) >= 1) mos = 3;
      if (mst(5) == 1 && k1 < 10000) mos = 2;
      if (mos == 1) lusysj(ip);
      if (resampling.lresamp) return;
      if (mos == 2) luonej(ip);
      if (mos == 3) lucons(ip);
      if (mos == 2 || (mos == 3 && (mst(6) < 1 || mst(6) % 5 == 0))) icon = 1;
    }

    // Error bookkeeping after each entry.
    if (e.nlund >= mst(30) - mst(31) - 20 && ip < e.nlund && mst(24) == nerr) {
      mst(24) += 1;
      mst(25) = 1;
    }
    if (mst(23) >= 1) {
      if ((mst(23) == 1 && mst(24) > nerr) || (mst(23) >= 2 && mst(24) >= 2)) {
        error_header(lu);
        error_line(lu, mst(25));
      }
      if ((mst(23) == 1 && mst(24) >= 5000000) || (mst(23) >= 2 && mst(24) >= 2000000)) {
        mst(1) = 0;
        mst(2) = 0;
        stop_after_listing("lulist(11)");
      }
      if (mst(24) > nerr) return;
    }
  }

  existing_sums(after);
  const float pdev = (std::fabs(after[0] - before[0]) + std::fabs(after[1] - before[1]) +
                      std::fabs(after[2] - before[2]) + std::fabs(after[3] - before[3])) /
                     (1.0f + std::fabs(after[3]) + std::fabs(before[3]));
  if (icon == 0 && (pdev > par(74) || std::fabs(after[4] - before[4]) > 0.25f)) {
    mst(24) += 1;
    mst(25) = 6;
  }
  if ((mst(23) == 1 && mst(24) > nerr) || (mst(23) >= 2 && mst(24) >= 2)) {
    error_header(lu);
    rt::write(lu, "(5x,'6: momentum, energy and/or charge were not conserved')");
    rt::write(lu, "(5x,'sum of',9x,'px',11x,'py',11x,'pz',11x,'e',8x,'charge')");
    rt::write(lu, "(5x,'before',2x,4(1x,f12.5),1x,f8.2)", before[0], before[1], before[2],
              before[3], before[4] / 3.0f);
    rt::write(lu, "(5x,'after',3x,4(1x,f12.5),1x,f8.2)", after[0], after[1], after[2], after[3],
              after[4] / 3.0f);
  }
  if ((mst(23) == 1 && mst(24) >= 500) || (mst(23) >= 2 && mst(24) >= 2))
    stop_after_listing("lulist(11)-2nd");
}

} // namespace voran
