// Baryon-antibaryon annihilation: quark-antiquark pairs of equal flavour annihilate between the
// two hadrons; with at least two pairs gone and a charge that fits one meson-like string, the
// remaining quark and antiquark form a single string at rest in the pair's frame.
#include <algorithm>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "records/parmbl.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

void antibb(int& ic, int& ityp1, int& ityp2, int& npid1, int& npid2, float& em1, float& em2,
            float srt) {
  if (qmdfirst.antibb) {
    qmdfirst.antibb = false;
    qmd_version_report("module: a n t i b b - - - anti-b b collision  ",
                       "version devo 1.09 -- 14-jul-93   ");
  }
  const Iounits& io = iounits;
  int kl1 = 0, kl2 = 0;
  {
    int t = ityp1, n = npid1;
    transl(-1, t, n, kl1);
    t = ityp2;
    n = npid2;
    transl(-1, t, n, kl2);
  }
  int ichrgs = luchge(kl1) + luchge(kl2);
  if (ichrgs % 3 != 0) {
    errex("no integer charge in antibb");
    return;
  }
  ichrgs /= 3;
  if (std::abs(ichrgs) > 1) {
    ic = 0;
    return;
  }
  int iq[3] = {0, 0, 0}, ip[3] = {0, 0, 0}, ksp = 0;
  luiflv(kl1, iq[0], iq[1], iq[2], ksp);
  const int third1 = iq[2];
  luiflv(kl2, ip[0], ip[1], ip[2], ksp);
  // Lightest flavour first: -iq ascending for the antibaryon, ip ascending for the baryon.
  std::sort(iq, iq + 3, [](int a, int b) { return -a < -b; });
  std::sort(ip, ip + 3);
  int iqstor = iq[0], ipstor = -iq[0];
  float ssbarf = 1;
  const bool suppress = parmbl.ida(19) == 2;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (iq[j] != 0 && iq[j] + ip[i] == 0) {
        if (suppress && std::abs(iq[j]) == 3) ssbarf *= 0.2f;
        iq[j] = 0;
        ip[i] = 0;
      }
  for (int i = 2; i >= 0; --i)
    if (ip[i] != 0) {
      ipstor = ip[i];
      break;
    }
  for (int i = 2; i >= 0; --i)
    if (iq[i] != 0) {
      iqstor = iq[i];
      break;
    }
  int izero = 0;
  for (int i = 0; i < 3; ++i) izero += (iq[i] == 0) + (ip[i] == 0);
  if (suppress && ssbarf < 1 && ranf(0) > ssbarf) {
    if (io.ioflag) rt::write_l(io.iou, "-8- antibb:ssbar annihilation is suppressed", kl1, kl2);
    ic = 0;
    return;
  }
  if (izero <= 3) {
    if (io.ioflag) rt::write_l(io.iou, "-8- antibb: annihilation is blocked for ", kl1, kl2);
    ic = 0;
    return;
  }
  if (iqstor * ipstor >= 0) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", kl1, kl2, iqstor, ipstor);
    errex("error in antibb encountered");
    return;
  }
  if (third1 < 1) std::swap(iqstor, ipstor);
  const int q = iqstor, qb = ipstor;
  if (std::max(q, -qb) < 3) {
    ityp1 = ichrgs + 8;
    npid1 = 3;
  } else if (q == 3 && qb == -3) {
    ityp1 = 98;
    npid1 = 35;
  } else if (q == 1 && qb == -3) {
    ityp1 = 14;
    npid1 = 2;
  } else if (q == 2 && qb == -3) {
    ityp1 = 14;
    npid1 = 1;
  } else if (q == 3 && qb == -1) {
    ityp1 = 14;
    npid1 = -2;
  } else if (q == 3 && qb == -2) {
    ityp1 = 14;
    npid1 = -1;
  } else {
    errex("undefined iqstor/ipstor pair in antibb");
    return;
  }
  ityp2 = -9999;
  npid2 = 0;
  em1 = srt;
  em2 = 0;
}

} // namespace voran
