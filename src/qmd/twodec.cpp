// Two-hadron decay of a light string: a u or d pair breaks the string once, the two hadrons fly
// apart isotropically in the string's rest frame and get their formation points from the
// string package's formation-point rule.
#include <algorithm>
#include <cmath>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_strings.hpp"
#include "qmd/resonance_services.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/lupobk.hpp"
#include "records/parmbl.hpp"

namespace voran {

namespace {
constexpr int kFlavourDraws = 40;
} // namespace

void twodec(int& kay, int ifla, int iflb, int nsave, int& kt, int iwo, float emjs, float bxnew,
            float bynew, float bznew) {
  kay = 0;
  int f = 0, kf1 = 0, kf2 = 0, idum = 0;
  float em1 = 0, em2 = 0;
  bool fits = false;
  for (int itry = 1; itry <= kFlavourDraws && !fits; ++itry) {
    f = int(ranf(0.0f) + 0.5f) + 1;
    // A diquark end takes a quark of its own sign (a baryon), a quark end an antiquark.
    const bool diquark = iflb < -9 || iflb > 9;
    if ((iflb < 0) == diquark) f = -f;
    luifld(iflb, 0, f, idum, kf1);
    luifld(ifla, 0, -f, idum, kf2);
    em1 = getmas(0, kf1, 1, -1.0f);
    em2 = getmas(0, kf2, 1, -1.0f);
    fits = em1 + em2 < emjs;
  }
  if (!fits) return;

  kt = 2;
  kay = 1;
  luopt1.lbreak(1) = f;
  luopt1.lbreak(2) = ifla;
  luopt1.ibrtag = 0;
  lujets.nlund = nsave + 4;

  const float pabs = pcmsr(emjs, em1, em2);
  const float cth = 1 - 2 * ranf(0.0f);
  const float sth = std::sqrt(std::max(0.0f, 1 - cth * cth));
  const float phi = prtpar.pi2 * ranf(0.0f);
  const float p3[3] = {pabs * sth * std::cos(phi), pabs * sth * std::sin(phi), pabs * cth};
  auto& k = lujets.k;
  auto& pl = lujets.plund;
  const int j = nsave;
  k(j + 1, 1) = 20000;
  k(j + 1, 2) = 0;
  k(j + 2, 1) = 20000;
  k(j + 2, 2) = 1;
  for (int m = 1; m <= 3; ++m) pl(j + 1, m) = pl(j + 2, m) = 0;
  pl(j + 1, 4) = pl(j + 1, 5) = emjs;
  pl(j + 2, 4) = pl(j + 2, 5) = 0;
  k(j + 3, 1) = j + 1;
  k(j + 3, 2) = kf1;
  k(j + 4, 1) = j + 2;
  k(j + 4, 2) = kf2;
  for (int m = 1; m <= 3; ++m) {
    pl(j + 3, m) = p3[m - 1];
    pl(j + 4, m) = -p3[m - 1];
  }
  pl(j + 3, 4) = std::sqrt(em1 * em1 + pabs * pabs);
  pl(j + 4, 4) = std::sqrt(em2 * em2 + pabs * pabs);
  pl(j + 3, 5) = em1;
  pl(j + 4, 5) = em2;

  // Formation points of the pair, as for the last two hadrons of a fragmenting string.
  luspbk.pall(1) = luspbk.pall(2) = luspbk.pall(3) = 0;
  luspbk.pall(4) = emjs;
  luspbk.iqqsp = luspbk.ifirst = luspbk.ibegin = luspbk.istart = luspbk.istfl = 0;
  luopt1.mmult(1) = luopt1.mmult(2) = 0;
  float zact = 0, emht = 0;
  int jt = 3;
  lupos(0.0f, zact, emht, j + 3, jt, 0, f, iflb);
  jt = 4;
  lupos(0.0f, zact, emht, j + 4, jt, 0, -f, ifla);
  if (iwo != 2) return;

  for (int l = 1; l <= 2; ++l) {
    // Plain lines, so that the boost treats the points as four-vectors.
    lujets.k(j + 4 + l, 1) = lujets.k(j + 4 + l, 2) = 0;
    for (int m = 1; m <= 3; ++m) pl(j + 4 + l, m) = lupobk.xpos(m, l);
    pl(j + 4 + l, 4) = lupobk.xpos(0, l);
  }
  ludat1.mst(1) = j + 1;
  ludat1.mst(2) = j + 6;
  lurobo(0, 0, bxnew, bynew, bznew);
  ludat1.mst(1) = ludat1.mst(2) = 0;
}

} // namespace voran
