// Flavour contents of colliding hadrons and random flavour splits of a hadron, from the flavour
// tables of the older string package.
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

void contnt(int kl1, int kl2, int& istra1, int& istra2, int& imeso1, int& imeso2, int& ibry1,
            int& ibry2, int& iann) {
  int f1[3], f2[3], ksp = 0;
  luiflv(kl1, f1[0], f1[1], f1[2], ksp);
  luiflv(kl2, f2[0], f2[1], f2[2], ksp);
  auto classify = [](int kl, const int* f, int& istra, int& imeso, int& ibry) {
    istra = 0;
    for (int i = 0; i < 3; ++i) istra += std::abs(f[i]) == 3;
    if (f[2] == 0) {
      imeso = 1;
      ibry = 0;
    } else {
      imeso = 0;
      const int a = std::abs(kl);
      const int m = (a == 41 || a == 42 || (a >= 61 && a <= 64)) ? 1 : 2;
      ibry = f[2] < 0 ? -m : m;
    }
  };
  classify(kl1, f1, istra1, imeso1, ibry1);
  classify(kl2, f2, istra2, imeso2, ibry2);
  iann = 0;
  if (imeso1 == 0 && imeso2 == 1)
    iann = ianout(kl1, istra1, f1[0], f1[1], f1[2], kl2, istra2, f2[0], f2[1]);
  else if (imeso1 == 1 && imeso2 == 0)
    iann = ianout(kl2, istra2, f2[0], f2[1], f2[2], kl1, istra1, f1[0], f1[1]);
}

void bele(int& ifla, int& iflb, int j) {
  const float u = ranf();
  const int s = j < 0 ? -1 : 1;
  const int a = std::abs(j);
  auto pick = [&](int qa, int qb) {
    ifla = qa;
    iflb = qb;
  };
  switch (a) {
  case 17:
  case 27: u < 0.5f ? pick(s, -2 * s) : pick(-2 * s, s); break;
  case 18:
  case 28: u < 0.5f ? pick(s, -3 * s) : pick(-3 * s, s); break;
  case 19:
  case 29: u < 0.5f ? pick(2 * s, -3 * s) : pick(-3 * s, 2 * s); break;
  case 23:
  case 33:
  case 34:
    if (u < 0.25f)
      pick(1, -1);
    else if (u < 0.5f)
      pick(-1, 1);
    else if (u < 0.75f)
      pick(-2, 2);
    else
      pick(2, -2);
    break;
  case 24:
    if (u < 0.1667f)
      pick(1, -1);
    else if (u < 0.3333f)
      pick(-1, 1);
    else if (u < 0.5f)
      pick(-2, 2);
    else if (u < 0.6667f)
      pick(2, -2);
    else if (u < 0.8333f)
      pick(3, -3);
    else
      pick(-3, 3);
    break;
  case 25:
    if (u < 0.0833f)
      pick(1, -1);
    else if (u < 0.1667f)
      pick(-1, 1);
    else if (u < 0.25f)
      pick(-2, 2);
    else if (u < 0.3333f)
      pick(2, -2);
    else if (u < 0.6667f)
      pick(3, -3);
    else
      pick(-3, 3);
    break;
  case 35: u < 0.5f ? pick(3, -3) : pick(-3, 3); break;
  case 40: {
    int f = 0, kf = 0;
    for (int draw = 1; draw <= 10; ++draw) {
      int ifl4 = 0;
      luifld(1, 0, 0, ifl4, kf);
      f = std::abs(ifl4);
      if (f >= 1 && f <= 100) break;
      if (draw == 10) errex("bele  7: infinite loop?");
    }
    u < 0.5f ? pick(f, -f) : pick(-f, f);
    break;
  }
  case 41:
    if (u < 0.167f)
      pick(s, 21 * s);
    else if (u < 0.5f)
      pick(2 * s, 11 * s);
    else
      pick(s, 12 * s);
    break;
  case 42:
    if (u < 0.167f)
      pick(2 * s, 21 * s);
    else if (u < 0.5f)
      pick(s, 22 * s);
    else
      pick(2 * s, 12 * s);
    break;
  case 43:
    if (u < 0.167f)
      pick(s, 31 * s);
    else if (u < 0.5f)
      pick(3 * s, 11 * s);
    else
      pick(s, 13 * s);
    break;
  case 44:
    if (u < 0.0833f)
      pick(2 * s, 31 * s);
    else if (u < 0.167f)
      pick(s, 32 * s);
    else if (u < 0.5f)
      pick(3 * s, 21 * s);
    else if (u < 0.75f)
      pick(2 * s, 13 * s);
    else
      pick(s, 23 * s);
    break;
  case 45:
    if (u < 0.167f)
      pick(2 * s, 32 * s);
    else if (u < 0.5f)
      pick(3 * s, 22 * s);
    else
      pick(2 * s, 23 * s);
    break;
  case 46:
    if (u < 0.167f)
      pick(3 * s, 31 * s);
    else if (u < 0.5f)
      pick(s, 33 * s);
    else
      pick(3 * s, 13 * s);
    break;
  case 47:
    if (u < 0.167f)
      pick(3 * s, 32 * s);
    else if (u < 0.5f)
      pick(2 * s, 33 * s);
    else
      pick(3 * s, 23 * s);
    break;
  case 57:
    if (u < 0.0833f)
      pick(2 * s, 13 * s);
    else if (u < 0.167f)
      pick(s, 23 * s);
    else if (u < 0.5f)
      pick(3 * s, 12 * s);
    else if (u < 0.75f)
      pick(2 * s, 31 * s);
    else
      pick(s, 32 * s);
    break;
  case 61: pick(s, 11 * s); break;
  case 62: u < 0.333f ? pick(2 * s, 11 * s) : pick(s, 21 * s); break;
  case 63: u < 0.333f ? pick(s, 22 * s) : pick(2 * s, 21 * s); break;
  case 64: pick(2 * s, 22 * s); break;
  case 65: u < 0.333f ? pick(3 * s, 11 * s) : pick(s, 31 * s); break;
  case 66:
    if (u < 0.333f)
      pick(3 * s, 21 * s);
    else if (u < 0.666f)
      pick(2 * s, 31 * s);
    else
      pick(s, 32 * s);
    break;
  case 67: u < 0.333f ? pick(3 * s, 22 * s) : pick(2 * s, 32 * s); break;
  case 68: u < 0.333f ? pick(s, 33 * s) : pick(3 * s, 31 * s); break;
  case 69: u < 0.333f ? pick(2 * s, 33 * s) : pick(3 * s, 32 * s); break;
  case 70: pick(3 * s, 33 * s); break;
  default:
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8- iabj=", a);
    errex("particle typ cannot be treated in bele");
    break;
  }
}

} // namespace voran
