// The elastic-scattering data file "elasct.bin": the tables of the tabulated nucleon-nucleus
// elastic model, followed by the break-point tables of the chain hadronisation.
#include <cmath>
#include <string>
#include <vector>

#include "hadronic/hadron_nucleon.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "records/elssct.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;
using iounit::lunrdb;

constexpr const char* kFile = "elasct.bin";

[[noreturn]] void bad_file(const std::string& what) {
  for (const int lu : {lunout, lunerr})
    rt::write(lu, "(' *** Elastic scattering data file ',A,': ',A,' ***')", kFile, what);
  rt::close_unit(lunrdb);
  flabrt("ELSGRD", "ELASCT.BIN UNREADABLE");
}

void check(int ios, const std::string& rec) {
  if (ios == rt::kIoOk) return;
  if (ios == rt::kIoEnd) bad_file(rec + ": end of file");
  if (ios == rt::kIoRecordShort) bad_file(rec + ": record too short");
  if (ios == rt::kIoRecordLength) bad_file(rec + ": record too long");
  bad_file(rec + ": record cannot be read");
}

template <typename... A>
void read_exact(const std::string& rec, A&... a) {
  check(rt::read_binary_exact(lunrdb, rt::IoList(a...).items()), rec);
}

bool matches(double x, double p) {
  return x * 0.999999999999999 <= p && p <= x * 1.000000000000001;
}

} // namespace

// Minimal version: the break-point tables are checked by their header and skipped; the
// hadron-nucleon event generator will keep them.
void bptdrd() {
  rt::FArray<int, rt::Dim{1, 4}> nx{};
  rt::FArray<double, rt::Dim{1, 3}> al{}, be{};
  double dpsepi = 0.0;
  read_exact("break-point record 1", nx);
  read_exact("break-point record 2", al);
  read_exact("break-point record 3", be);
  read_exact("break-point record 4", dpsepi);
  if (nx(1) != 100 || nx(2) != 25 || nx(3) != 25 || nx(4) != 6 ||
      !(std::abs(dpsepi - 1e-9) <= 1e-9 * 1e-10)) {
    rt::write_l(lunout, " **** Inconsistent parameters in the p_t B_slope rescaling file ****");
    rt::close_unit(lunrdb);
    rt::stop("", rt::kExitError);
  }
  // The seven tables, each of the size the header announces.
  constexpr std::size_t sizes[7] = {101 * 26 * 26, 7 * 26 * 26, 676, 676, 676, 676, 676};
  std::vector<unsigned char> raw;
  for (int k = 0; k < 7; ++k) {
    const std::string rec = "break-point record " + std::to_string(5 + k);
    check(rt::read_binary_raw(lunrdb, raw), rec);
    if (raw.size() != 8 * sizes[k]) bad_file(rec + ": wrong length");
  }
}

void elsgrd() {
  Elssct& e = elssct;
  int ierr = 0;
  rt::close_unit(lunrdb);
  oauxfi(kFile, lunrdb, "UNFORMATTED OLD", ierr);
  if (ierr != 0) bad_file("cannot be opened");
  list_data_file("Elastic scattering", lunrdb);
  int n0 = 0, n1 = 0, n2 = 0;
  double d0 = 0, x0m = 0, x0x = 0, d1 = 0, x1m = 0, x1x = 0, d2 = 0, x2m = 0, x2x = 0;
  read_exact("record 1", n0, d0, x0m, x0x, n1, d1, x1m, x1x, n2, d2, x2m, x2x);
  const bool ok = n0 == n0elsc && n1 == n1elsc && n2 == n2elsc && matches(x0m, elsi0m) &&
                  matches(x1m, elsi1m) && matches(x2m, elsi2m) && matches(x0x, elsi0x) &&
                  matches(x1x, elsi1x) && matches(x2x, elsi2x);
  if (!ok) {
    rt::write(lunout, "(A)", " **** Inconsistent parameters in the elastic scattering file ****");
    rt::close_unit(lunrdb);
    rt::stop("", rt::kExitError);
  }
  read_exact("record 2", e.r0elsc);
  read_exact("record 3", e.xelj10);
  read_exact("record 4", e.xelj11);
  read_exact("record 5", e.xelj12);
  read_exact("record 6", e.anrmj0, e.aj0dmp, e.xj0max);
  read_exact("record 7", e.xelj00);
  read_exact("record 8", e.xelj01);
  read_exact("record 9", e.xelj02);
  bptdrd();
  rt::close_unit(lunrdb);
}

} // namespace voran
