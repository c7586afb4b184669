// Minimal version: the total photon cross section of a shower material from the per-element
// table "phxsec.bin" (mass attenuation coefficients of the elements from 1 keV to 100 GeV,
// written by tools/gen_phxsec.py), mixed by the partial densities of the material's elements,
// and the inverse radiation length from the material table; until the shower's own cross-section
// tables serve the photon transport at run time.
#include "emshower/photon_total.hpp"

#include <cmath>
#include <cstring>
#include <vector>

#include "input/material_data.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "records/iounit.hpp"
#include "records/qvzmat.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr const char* kFile = "phxsec.bin";
constexpr int kUnit = 3; // scratch unit, closed after reading
constexpr int kMaxPoints = 1000;

std::vector<double> egrid; // energies, GeV
std::vector<double> table; // cm2/g, element z at (z - 1) * n + k
int npts = 0;

[[noreturn]] void bad_file(const char* why) {
  for (int lu : {iounit::lunout, iounit::lunerr})
    rt::write(lu, "(' *** Photon cross-section file ',A,': ',A,' ***')", kFile, why);
  flabrt("PHXSEC", "BAD PHXSEC.BIN FILE");
}

void load() {
  int ierr = 0;
  rt::close_unit(kUnit);
  oauxfi(kFile, kUnit, "UNFORMATTED OLD", ierr);
  if (ierr != 0) bad_file("cannot be opened");
  std::vector<unsigned char> rec;
  if (rt::read_binary_raw(kUnit, rec) != rt::kIoOk) bad_file("no source record");
  if (rt::read_binary_raw(kUnit, rec) != rt::kIoOk || rec.size() != 4) bad_file("no grid size");
  std::int32_t n = 0;
  std::memcpy(&n, rec.data(), 4);
  if (n < 2 || n > kMaxPoints) bad_file("grid size out of range");
  npts = n;
  const auto read_row = [&](double* dst) {
    if (rt::read_binary_raw(kUnit, rec) != rt::kIoOk || rec.size() != 8u * npts)
      bad_file("short record");
    std::memcpy(dst, rec.data(), 8u * npts);
  };
  egrid.assign(npts, 0.0);
  read_row(egrid.data());
  for (int k = 1; k < npts; ++k)
    if (!(egrid[k] > egrid[k - 1]) || !(egrid[0] > 0)) bad_file("energies not increasing");
  table.assign(100 * npts, 0.0);
  for (int z = 1; z <= 100; ++z) read_row(table.data() + (z - 1) * npts);
  rt::close_unit(kUnit);
}

// Mass attenuation coefficient of element z at energy e, log-log between grid points (clamped
// to the ends of the grid).
double element_mu(int z, double e) {
  const double* t = table.data() + (z - 1) * npts;
  if (e <= egrid[0]) return t[0];
  if (e >= egrid[npts - 1]) return t[npts - 1];
  int lo = 0, hi = npts - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (egrid[mid] <= e ? lo : hi) = mid;
  }
  if (!(t[lo] > 0) || !(t[hi] > 0)) return t[lo];
  const double f = std::log(e / egrid[lo]) / std::log(egrid[hi] / egrid[lo]);
  return std::exp(std::log(t[lo]) + f * std::log(t[hi] / t[lo]));
}

int element_z(int m) {
  const int z = rt::nint(qvzmat.ztar(m));
  if (z < 1 || z > 100) flabrt("PHXSEC", "ELEMENT OUTSIDE Z = 1..100");
  return z;
}

} // namespace

double phxsec(int mreg, double egev, double& rdnlng) {
  if (npts == 0) load();
  const int m = qvzmat.medqvz(mreg, 1);
  rdnlng = 0;
  if (m <= 2) return 0.0;
  if (qvzmat.x0rad(m) < 1e-30) qvzmat.x0rad(m) = flrdln(m, false);
  rdnlng = qvzmat.x0rad(m) > 0 ? 1 / qvzmat.x0rad(m) : 0.0;
  if (qvzmat.icomp(m) <= 0) return element_mu(element_z(m), egev) * qvzmat.rho(m);
  double s = 0;
  const int first = qvzmat.icomp(m);
  for (int i = first; i < first + qvzcmp.icompl(m); ++i)
    s += element_mu(element_z(qvzcmp.matnum(i)), egev) * qvzcmp.contnt(i);
  return s;
}

} // namespace voran
