// A point-wise set written straight into the pool for the event tests: nuclide za with channels
// of constant cross sections between 1e-11 and 0.02 GeV, no angular data, and with levels a
// discrete-inelastic table of levels at 1 and 2.5 MeV; its words from pool word k0 + 1 on.
#pragma once
#include <utility>
#include <vector>

#include "records/blnkcm.hpp"
#include "records/lwnpwx.hpp"

namespace voran::test {

// The set's number in lwnpwx.
inline int constant_pointwise_set(int za, const std::vector<std::pair<int, float>>& ch, bool levels,
                                  long k0) {
  const int k = ++lwnpwx.nmpwxs;
  const int nrc = static_cast<int>(ch.size());
  lwnpwx.kbgpwx(k) = static_cast<int>(k0);
  lwnpwx.iazpwx(k) = za;
  lwnpwx.tmppwx(k) = 293;
  lwnpwx.nrcpwx(k) = nrc;
  lwnpwx.emnpwx(k) = 1e-11;
  lwnpwx.emxpwx(k) = 0.02;
  blnkcm.iset(k0 + 1, za);
  blnkcm.iset(k0 + 2, 293);
  blnkcm.iset(k0 + 3, nrc);
  const long d = k0 + 3 + 3 * nrc;
  for (int r = 1; r <= nrc; ++r) {
    blnkcm.iset(k0 + 3 * r + 1, ch[r - 1].first);
    blnkcm.iset(k0 + 3 * r + 2, 2);
    blnkcm.iset(k0 + 3 * r + 3, 2 * r);
    const long p = d + 4 * (r - 1);
    blnkcm.fset(p + 1, 1e-11f);
    blnkcm.fset(p + 2, ch[r - 1].second);
    blnkcm.fset(p + 3, 0.02f);
    blnkcm.fset(p + 4, ch[r - 1].second);
  }
  long e = d + 4 * nrc;
  for (int i = 1; i <= 3; ++i) blnkcm.iset(e + i, 0);
  lwnpwx.kelpwx(k) = static_cast<int>(e);
  e += 3;
  if (levels) {
    lwnpwx.kinpwx(k) = static_cast<int>(e + 1);
    lwnpwx.ninlev(k) = 3;
    blnkcm.iset(e + 1, 3);
    const float rows[] = {0, 0.001f, 1, 0.0025f, 0.4f, 1};
    for (int i = 0; i < 6; ++i) blnkcm.fset(e + 2 + i, rows[i]);
  } else {
    lwnpwx.kinpwx(k) = -1;
  }
  lwnpwx.kngpwx(k) = lwnpwx.kicpwx(k) = -1;
  return k;
}

} // namespace voran::test
