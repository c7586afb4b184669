#include "geometry/polyhedra.hpp"

#include <cmath>

#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kVertices = 8;
constexpr int kFaces = 6;

void side_error(int i, double description, int& ierr, int iout) {
  ++ierr;
  rt::write(iout, "(' ERROR IN SIDE DESCRIPTION',2I10,F10.0)", i, 5, description);
}

void face_error(int i, int nmi, int npl, double description, double a, double b, double c, double d,
                int& ierr, int iout) {
  ++ierr;
  rt::write(iout, "(' ERROR IN FACE DESCRIPTION',3I10,/,5D15.7)", i, nmi, npl, description, a, b, c,
            d);
}

} // namespace

void albert(std::span<double, 30> f, int& ierr, int iout) {
  // Vertex table, 1-based: x[j][0..2] is vertex j.
  double x[kVertices + 1][3] = {};
  for (int j = 1; j <= kVertices; ++j)
    for (int l = 0; l < 3; ++l) x[j][l] = f[3 * (j - 1) + l];
  for (int w = 0; w < 24; ++w) f[w] = 0.0;

  // Face descriptions: the last four decimal digits, units first, each a vertex number (0: none).
  int ix[kFaces + 1][5] = {};
  int ipmax = 0;
  int m = kFaces;
  for (int i = 1; i <= kFaces; ++i) {
    const double raw = f[23 + i];
    if (!std::isfinite(raw) || raw <= -1.0) {
      side_error(i, raw, ierr, iout);
      return;
    }
    int n = static_cast<int>(std::fmod(std::trunc(raw), 10000.0));
    int k = 0;
    for (int l = 1; l <= 4; ++l) {
      ix[i][l] = n % 10;
      n /= 10;
      if (ix[i][l] != 0) ++k;
      // A digit 9 names no vertex; the face is refused below.
      if (ix[i][l] <= kVertices && ix[i][l] > ipmax) ipmax = ix[i][l];
    }
    if (k == 0) {
      m = i - 1;
      break;
    }
    if (k <= 2) {
      side_error(i, raw, ierr, iout);
      return;
    }
  }
  // A body without any face would fill all space.
  if (m == 0) {
    side_error(1, f[24], ierr, iout);
    return;
  }

  // Length scale: the smallest distance between two distinct vertices in use.
  double d2min = 0.0;
  for (int j = 1; j < ipmax; ++j)
    for (int k = j + 1; k <= ipmax; ++k) {
      const double dx = x[j][0] - x[k][0], dy = x[j][1] - x[k][1], dz = x[j][2] - x[k][2];
      const double r2 = dx * dx + dy * dy + dz * dz;
      if (r2 > 0.0 && (d2min == 0.0 || r2 < d2min)) d2min = r2;
    }
  const double dmin = d2min > 0.0 ? std::sqrt(d2min) : 1.0e10;
  const double tol = 1.0e-6 * dmin;

  for (int i = 1; i <= m; ++i) {
    const int* d = ix[i];
    const double description = f[23 + i];
    // The plane goes through the vertices of the thousands, hundreds and tens digits.
    if (d[2] == 0 || d[3] == 0 || d[4] == 0 || d[1] > kVertices || d[2] > kVertices ||
        d[3] > kVertices || d[4] > kVertices) {
      face_error(i, 0, 0, description, 0.0, 0.0, 0.0, 0.0, ierr, iout);
      return;
    }
    const double* p = x[d[3]];
    const double* q = x[d[2]];
    const double* t = x[d[4]];
    const double u[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    const double w[3] = {p[0] - t[0], p[1] - t[1], p[2] - t[2]};
    const double a = u[1] * w[2] - u[2] * w[1];
    const double b = u[2] * w[0] - u[0] * w[2];
    const double c = u[0] * w[1] - u[1] * w[0];
    const double dd = -(a * p[0] + b * p[1] + c * p[2]);
    const double s = std::sqrt(a * a + b * b + c * c);
    // Three plane vertices on a line (or coinciding) span no plane.
    if (s == 0.0) {
      face_error(i, 0, 0, description, a, b, c, dd, ierr, iout);
      return;
    }
    int nmi = 0, npl = 0;
    for (int j = 1; j <= ipmax; ++j) {
      const double e = (a * x[j][0] + b * x[j][1] + c * x[j][2] + dd) / s;
      if (std::fabs(e) < tol) continue;
      if (e < 0.0)
        ++nmi;
      else
        ++npl;
    }
    double scale;
    if (nmi == 0 && npl > 0)
      scale = s;
    else if (npl == 0 && nmi > 0)
      scale = -s;
    else {
      // Vertices on both sides: not a face of a convex body; or none off it.
      face_error(i, nmi, npl, description, a, b, c, dd, ierr, iout);
      return;
    }
    // Adding 0 turns a negative zero into a plain one for the listing.
    f[4 * i - 4] = a / scale + 0.0;
    f[4 * i - 3] = b / scale + 0.0;
    f[4 * i - 2] = c / scale + 0.0;
    f[4 * i - 1] = dd / scale + 0.0;
  }

  f[24] = dmin;
  f[25] = m;
  rt::write(iout, "( 30X , 4D15.7 )", std::span<const double>(f.data(), 26));
}

} // namespace voran
