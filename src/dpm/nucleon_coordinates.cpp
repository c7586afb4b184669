// Random nucleon configurations of nuclei: a Gaussian-sum deuteron, Gaussian light nuclei, a
// harmonic-oscillator shell-model density for A = 5..18 and a Fermi density above, with a hard
// core of 0.4 fm between nucleons and the nucleons sorted into ten slices along z.
#include <algorithm>
#include <cmath>

#include "dpm/glauber.hpp"
#include "dpm/kinematics.hpp"
#include "numerics/flabrt.hpp"
#include "records/dtglxs.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kSlices = 10;
constexpr int kPerSlice = 200;

// Shell-model radii and normalisations for A = 5..18.
constexpr double kR0[19] = {0,    0,    0,    0,    0,    2.12, 2.56, 2.41, 2.46, 2.52,
                            2.45, 2.37, 2.46, 2.44, 2.54, 2.58, 2.72, 2.66, 2.79};
constexpr double kFnorm[19] = {1.0, 1.0,   1.0,   1.0,   1.0,   1.0,   1.0,   1.0,   1.0,  1.0,
                               1.0, 1.012, 1.039, 1.075, 1.118, 1.164, 1.214, 1.265, 1.318};
// Radii of the light nuclei A = 9..18.
constexpr double kRadnuc[19] = {0,    0,    0,    0,    0,    0,    0,    0,    0,   2.52,
                                2.45, 2.37, 2.45, 2.44, 2.55, 2.58, 2.71, 2.66, 2.71};

inline double& at(double* x, int k, int i) { return x[3 * (i - 1) + (k - 1)]; }

// The nucleons placed so far, filed in cubic cells at least twice as wide as the hard core: a
// nucleon closer than the hard core to a new position lies in that position's cell or in the
// neighbouring one on the nearer side along each axis, so only those eight cells are searched
// (the same answer as a search over all nucleons).
class CoreGrid {
public:
  explicit CoreGrid(double rmax) : rmax_(rmax) {
    cs_ = std::max(2.0 * kHardCore, 2.0 * rmax / kCells);
    nc_ = std::min(kCells, static_cast<int>(2.0 * rmax / cs_) + 1);
  }
  ~CoreGrid() {
    for (int k = 0; k < nused_; ++k) head_[used_[k]] = 0;
  }
  // True when a filed nucleon lies within the hard core of (x, y, z).
  bool close(const double* pos, double x, double y, double z) const {
    int lo[3], hi[3];
    const double v[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
      const double f = (v[a] + rmax_) / cs_;
      const int c = cell(v[a]);
      lo[a] = f - c < 0.5 ? std::max(c - 1, 0) : c;
      hi[a] = f - c < 0.5 ? c : std::min(c + 1, nc_ - 1);
    }
    for (int i = lo[0]; i <= hi[0]; ++i)
      for (int j = lo[1]; j <= hi[1]; ++j)
        for (int k = lo[2]; k <= hi[2]; ++k)
          for (int m = head_[index(i, j, k)]; m != 0; m = next_[m]) {
            const double dx = x - pos[3 * (m - 1)], dy = y - pos[3 * (m - 1) + 1],
                         dz = z - pos[3 * (m - 1) + 2];
            if (dx * dx + dy * dy + dz * dz <= 0.16) return true; // (0.4 fm)^2
          }
    return false;
  }
  // Files nucleon m (1..260) at (x, y, z).
  void add(int m, double x, double y, double z) {
    const int c = index(cell(x), cell(y), cell(z));
    if (head_[c] == 0) used_[nused_++] = c;
    next_[m] = head_[c];
    head_[c] = m;
  }

private:
  static constexpr double kHardCore = 0.4; // fm
  static constexpr int kCells = 32;        // cells per axis at most
  int cell(double v) const {
    const int c = static_cast<int>((v + rmax_) / cs_);
    return c < 0 ? 0 : (c >= nc_ ? nc_ - 1 : c);
  }
  int index(int i, int j, int k) const { return (i * kCells + j) * kCells + k; }
  double rmax_, cs_;
  int nc_;
  int nused_ = 0;
  static inline int head_[kCells * kCells * kCells] = {};
  static inline int next_[glb_maxncl + 1] = {};
  static inline int used_[glb_maxncl] = {};
};

} // namespace

double dt_densit(int na, double r, double ra) {
  if (na < 5) rt::stop_error("DT_DENSIT-0");
  if (na <= 18) {
    const double r1 = kR0[na] / std::sqrt(2.5 - 4.0 / na);
    const double u = (r / r1) * (r / r1);
    return (1.0 + (na - 4) / 6.0 * u) * std::exp(-u) / kFnorm[na];
  }
  const double t = (r - ra) / 0.545;
  return t > 700.0 ? 0.0 : 1.0 / (1.0 + std::exp(t));
}

void dt_coordi(double* x, int* idxsrt, int* icsrt, int n, double r) {
  if (n < 1 || n > glb_maxncl)
    flabrt("DT_COORDI", "NUCLEON COORDINATES: MASS NUMBER OUT OF 1..260");
  if (n == 1) {
    at(x, 1, 1) = at(x, 2, 1) = at(x, 3, 1) = 0.0;
    return;
  }
  if (n == 2) {
    const double rd[3] = {2.09, 0.935, 0.697};
    const double u = dt_rndm(0.0);
    const double w = u <= 0.178 ? rd[0] : (u <= 0.465 ? rd[1] : rd[2]);
    for (int k = 1; k <= 3; ++k) {
      double g = 0, g2 = 0;
      dt_rannor(g, g2);
      at(x, k, 1) = w * g;
      at(x, k, 2) = -at(x, k, 1);
    }
    return;
  }
  if (n <= 4) {
    const double sigma = r / 1.414213562;
    double g3 = 0, g4 = 0;
    dt_rannor(g3, g4);
    bool first = true;
    for (int i = 1; i <= n; ++i) {
      double g1 = 0, g2 = 0;
      dt_rannor(g1, g2);
      at(x, 1, i) = sigma * g1;
      at(x, 2, i) = sigma * g2;
      if (first) {
        at(x, 3, i) = sigma * g3;
      } else {
        at(x, 3, i) = sigma * g4;
        dt_rannor(g3, g4);
      }
      first = !first;
    }
  } else {
    for (int k = 0; k < kSlices; ++k) icsrt[k] = 0;
    const double rmax = r + 2.509725;
    const double width = 2.0 * rmax / kSlices;
    CoreGrid grid(rmax);
    for (int i = 1; i <= n; ++i) {
      // The density allows n nucleons 0.4 fm apart inside rmax; the bound only guards a
      // radius far too small for the mass number.
      bool placed = false;
      for (int attempt = 0; attempt < 10000000 && !placed; ++attempt) {
        const double rad = rmax * std::cbrt(dt_rndm(0.0));
        if (dt_rndm(0.0) > dt_densit(n, rad, r)) continue;
        const double ct = 1.0 - 2.0 * dt_rndm(0.0);
        const double st = std::sqrt((1.0 - ct) * (1.0 + ct));
        double sfe = 0, cfe = 0;
        dt_dsfecf(sfe, cfe);
        const double xx = rad * st * cfe, yy = rad * st * sfe, zz = rad * ct;
        if (grid.close(x, xx, yy, zz)) continue;
        at(x, 1, i) = xx;
        at(x, 2, i) = yy;
        at(x, 3, i) = zz;
        grid.add(i, xx, yy, zz);
        placed = true;
        int k = static_cast<int>((rmax + zz) / width) + 1;
        if (k > kSlices) k = kSlices;
        if (icsrt[k - 1] >= kPerSlice)
          flabrt("DT_COORDI", "TABLE IDXSRT FULL (200 NUCLEONS IN ONE SLICE)");
        ++icsrt[k - 1];
        idxsrt[(k - 1) + kSlices * (icsrt[k - 1] - 1)] = i;
      }
      if (!placed) flabrt("DT_COORDI", "NO NUCLEON POSITION FOUND IN 10000000 DRAWS");
    }
  }
  double c[3] = {0, 0, 0};
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= 3; ++k) c[k - 1] += at(x, k, i);
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= 3; ++k) at(x, k, i) -= c[k - 1] / n;
}

void dt_sort(double* a, int /*n*/, int i0, int i1, int mode) {
  // Stable insertion sort on z: nucleons of equal z keep their order.
  for (int i = i0 + 1; i <= i1; ++i) {
    const double v[3] = {at(a, 1, i), at(a, 2, i), at(a, 3, i)};
    int j = i - 1;
    while (j >= i0 && (mode == 1 ? at(a, 3, j) > v[2] : at(a, 3, j) < v[2])) {
      for (int k = 1; k <= 3; ++k) at(a, k, j + 1) = at(a, k, j);
      --j;
    }
    for (int k = 1; k <= 3; ++k) at(a, k, j + 1) = v[k - 1];
  }
}

void dt_conucl(double* x, int n, double r, int mode) {
  static double xtmp[3 * glb_maxncl];
  static int idxsrt[kSlices * kPerSlice];
  static int icsrt[kSlices];
  dt_coordi(xtmp, idxsrt, icsrt, n, r);
  if (mode != 0 && n > 4) {
    int next = 0;
    for (int s = 1; s <= kSlices; ++s) {
      const int k = mode == 1 ? s : kSlices + 1 - s;
      const int first = next + 1;
      for (int m = 1; m <= icsrt[k - 1]; ++m) {
        const int src = idxsrt[(k - 1) + kSlices * (m - 1)];
        ++next;
        for (int c = 1; c <= 3; ++c) at(x, c, next) = at(xtmp, c, src);
      }
      if (icsrt[k - 1] > 1) dt_sort(x, n, first, next, mode);
    }
    return;
  }
  for (int i = 0; i < 3 * n; ++i) x[i] = xtmp[i];
  if (mode != 0) dt_sort(x, n, 1, n, mode);
}

double dt_rnclus(int n) {
  if (n <= 18 && n >= 1 && kRadnuc[n] > 0.0) return kRadnuc[n];
  return 1.12 * std::cbrt(static_cast<double>(n));
}

} // namespace voran
