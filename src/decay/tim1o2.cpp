#include "decay/tim1o2.hpp"

#include <cmath>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/global.hpp"
#include "records/isotop.hpp"

namespace voran {

namespace {
constexpr double t12max = 0.8e30;
constexpr int ndcygs = 28;
constexpr int kdcysp = 13, kdcyse = 19, kdcysf = 28;

// Slot of (A, Z) in the nuclide tables, 0 off the grid.  The decay tables hold every ground
// state of the grid, also those whose mass the mass table leaves to the formula (their slot
// from the mass look-up would be none): their half-lives and modes are the tables' too.
int decay_slot(int a, int z) {
  if (a < 1 || a > isotopdim::namsmx) return 0;
  const int s = z - isotop.inwaps(a) + 1;
  return s >= 1 && s <= isotopdim::nzgvax ? s : 0;
}

// Half-life of the tabulated ground state (A, Z); 0 when not tabulated.
double ground_t12(int a, int z, double& excess) {
  int s = 0;
  excess = exmsaz(a, z, false, s);
  s = decay_slot(a, z);
  return s > 0 ? isotop.t12nuc(a, s) : 0.0;
}

void empty(int (&ka)[4], int (&kz)[4], double (&t12dau)[4], int i) {
  ka[i] = kz[i] = -1;
  t12dau[i] = 1e30;
}
} // namespace

double alpt12(int ia, int iz, double qalpha) {
  const bool zeven = iz % 2 == 0, neven = (ia - iz) % 2 == 0;
  double a, b, c;
  if (zeven && neven)
    a = -25.31, b = 1.1629, c = 1.5864;
  else if (zeven)
    a = -26.65, b = 1.0859, c = 1.5848;
  else if (neven)
    a = -25.68, b = 1.1423, c = 1.592;
  else
    a = -29.48, b = 1.113, c = 1.6971;
  const double lg = a - b * std::sqrt(static_cast<double>(iz)) * std::pow(ia, 1.0 / 6.0) +
                    c * iz / std::sqrt(qalpha);
  return std::pow(10.0, lg);
}

double tim1o2(int ia, int iz, int (&ka)[4], int (&kz)[4], double (&t12dau)[4], double (&brdaug)[4],
              int& isomer) {
  const Isotop& t = isotop;
  int s0 = 0;
  double d0 = exmsaz(ia, iz, false, s0);
  s0 = decay_slot(ia, iz);
  int ismind = 0;
  double t12;
  if (isomer != 0) {
    if (ia < 1 || ia > isotopdim::namsmx) flabrt("TIM1O2", "ISOMER LOOKUP OUTSIDE THE TABLES");
    int n = 0;
    for (int j = t.inwism(ia - 1) + 1; j <= t.inwism(ia); ++j) {
      if (t.izwism(j) != iz) continue;
      ++n;
      if (isomer > 0 && n == isomer) {
        ismind = j;
        break;
      }
    }
    if (isomer > 0 && ismind == 0) {
      if (global.lvoran) flabrt("TIM1O2", " STOP: TIM1O2-ISOMER-NOT-FOUND");
      isomer = 1000000;
      return -1e30;
    }
    if (isomer < 0) isomer = -n;
  }
  if (ismind > 0) {
    t12 = t.t12ism(ismind);
    d0 = t.wapism(ismind);
  } else {
    t12 = s0 > 0 ? t.t12nuc(ia, s0) : 0.0;
  }
  if (t12 > t12max) {
    for (int i = 0; i < 4; ++i) {
      empty(ka, kz, t12dau, i);
      brdaug[i] = i == 0 ? 1.0 : 0.0;
    }
    return t12;
  }
  // Channels of the estimated decay.
  double dx = 0, t12bpe = 0, t12bem = 0, t12alp = 0;
  double qbepec = d0 - 1e30, qbetam = d0 - 1e30, qalpha = d0 - 2e30;
  if (iz - 1 >= 0 && iz - 1 <= ia) {
    t12bpe = ground_t12(ia, iz - 1, dx);
    qbepec = d0 - dx;
  }
  if (iz + 1 >= 0 && iz + 1 <= ia) {
    t12bem = ground_t12(ia, iz + 1, dx);
    qbetam = d0 - dx;
  }
  if (iz - 2 >= 0 && iz - 2 < ia - 4) {
    int s = 0;
    const double dhe = exmsaz(4, 2, false, s);
    t12alp = ground_t12(ia - 4, iz - 2, dx);
    qalpha = d0 - dhe - dx;
    int sd = 0;
    exmsaz(ia - 4, iz - 2, false, sd);
    if (sd <= 0 && qalpha > 2) t12alp = alpt12(ia, iz, qalpha);
  }
  const bool bpe_open = qbepec >= 5e-16, bem_open = qbetam >= 5e-16, alp_open = qalpha >= 5e-16;
  int c1 = -1;
  if (ismind > 0)
    c1 = 1;
  else if (s0 > 0)
    c1 = t.idcnuc(1, ia, s0);
  if (c1 < 0) {
    for (int i = 1; i < 4; ++i) {
      empty(ka, kz, t12dau, i);
      brdaug[i] = 0;
    }
    brdaug[0] = 1;
    if (bem_open && qbetam > qbepec) {
      ka[0] = ia, kz[0] = iz + 1, t12dau[0] = t12bem;
    } else if (bpe_open && iz - 1 >= 1 && qbepec > qbetam) {
      ka[0] = ia, kz[0] = iz - 1, t12dau[0] = t12bpe;
    } else if (alp_open && iz - 2 >= 1 && qalpha > 2) {
      ka[0] = ia - 4, kz[0] = iz - 2, t12dau[0] = t12alp;
    } else {
      empty(ka, kz, t12dau, 0);
    }
    return t12;
  }
  if (c1 == 0) {
    for (int i = 0; i < 4; ++i) {
      empty(ka, kz, t12dau, i);
      brdaug[i] = i == 0 ? 1.0 : 0.0;
    }
    return t12;
  }
  double sum = 0, sum3 = 0;
  for (int i = 0; i < 4; ++i) {
    const int m = ismind > 0 ? t.idcism(i + 1, ismind) : t.idcnuc(i + 1, ia, s0);
    if (m <= 0 || m > isotopdim::ndcymx) {
      empty(ka, kz, t12dau, i);
      brdaug[i] = i == 0 ? 1.0 : 0.0;
      sum += brdaug[i];
      continue;
    }
    brdaug[i] =
        i < 3 ? (ismind > 0 ? t.brdism(i + 1, ismind) : t.brdecy(i + 1, ia, s0)) : 1.0 - sum3;
    if (i < 3) sum3 += brdaug[i];
    sum += brdaug[i];
    const int a = ia + t.idcyda(m), z = iz + t.idcydz(m);
    if (m == kdcysp || m == kdcyse || m == kdcysf || a <= 0) {
      empty(ka, kz, t12dau, i);
      continue;
    }
    ka[i] = a;
    kz[i] = z;
    if (m > ndcygs) {
      ka[i] += 1000;
      int ix = 0;
      exmsaz(ka[i], z, false, ix);
      t12dau[i] = ix > 0 && ix <= isotopdim::nismmx ? t.t12ism(ix) : 0.0;
    } else {
      t12dau[i] = ground_t12(a, z, dx);
    }
  }
  if (sum < 1e-30) {
    empty(ka, kz, t12dau, 0);
    brdaug[0] = 1;
  } else if (sum < 0.999999999999999) {
    for (double& b : brdaug) b /= sum;
  }
  return t12;
}

} // namespace voran
