// The elastic-scattering data file "elasct.bin": the tables of the tabulated nucleon-nucleus
// elastic model, followed by the break-point tables of the chain hadronisation.
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "hadronic/hadron_nucleon.hpp"
#include "numerics/data_checks.hpp"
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

// Records read so far.
int elrec = 0;

[[noreturn]] void bad_file(const std::string& what) {
  rt::close_unit(lunrdb);
  data_file_fault("ELSGRD", kFile, elrec, what);
}

void check(int ios) {
  if (ios == rt::kIoOk) return;
  if (ios == rt::kIoEnd) bad_file("END OF FILE (TRUNCATED FILE)");
  if (ios == rt::kIoRecordShort) bad_file("RECORD TOO SHORT");
  if (ios == rt::kIoRecordLength) bad_file("RECORD TOO LONG");
  bad_file("RECORD CUT OFF OR UNREADABLE (DAMAGED FILE)");
}

// The values of the tables: finite, and of a size no model quantity exceeds.
constexpr double kBig = 1e30;

template <typename A>
void check_values(const A& a, const char* what) {
  check_data_array("ELSGRD", kFile, elrec, a, -kBig, kBig, what);
}

template <typename... A>
void read_exact(A&... a) {
  ++elrec;
  check(rt::read_binary_exact(lunrdb, rt::IoList(a...).items()));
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
  read_exact(nx);
  if (nx(1) != 100 || nx(2) != 25 || nx(3) != 25 || nx(4) != 6) {
    rt::write_l(lunout, " **** Inconsistent parameters in the p_t B_slope rescaling file ****");
    bad_file("BREAK-POINT TABLE SIZES NOT 100, 25, 25, 6");
  }
  read_exact(al);
  check_values(al, "BREAK-POINT GRID LIMIT");
  read_exact(be);
  check_values(be, "BREAK-POINT GRID LIMIT");
  read_exact(dpsepi);
  check_data_value("ELSGRD", kFile, elrec, dpsepi, 0, 1, "EXTREME PROBABILITY");
  if (!(std::abs(dpsepi - 1e-9) <= 1e-9 * 1e-10)) {
    rt::write_l(lunout, " **** Inconsistent parameters in the p_t B_slope rescaling file ****");
    bad_file("EXTREME PROBABILITY NOT 1E-9");
  }
  // The seven tables, each of the size the header announces, with finite values.
  constexpr std::size_t sizes[7] = {101 * 26 * 26, 7 * 26 * 26, 676, 676, 676, 676, 676};
  std::vector<unsigned char> raw;
  std::vector<double> table;
  for (int k = 0; k < 7; ++k) {
    ++elrec;
    check(rt::read_binary_raw(lunrdb, raw));
    if (raw.size() != 8 * sizes[k]) bad_file("RECORD OF WRONG LENGTH");
    table.resize(sizes[k]);
    std::memcpy(table.data(), raw.data(), raw.size());
    check_values(table, "BREAK-POINT TABLE");
  }
}

void elsgrd() {
  Elssct& e = elssct;
  int ierr = 0;
  rt::close_unit(lunrdb);
  oauxfi(kFile, lunrdb, "UNFORMATTED OLD READONLY", ierr);
  if (ierr != 0) flabrt("ELSGRD", "ELASCT.BIN CANNOT BE OPENED");
  elrec = 0;
  list_data_file("Elastic scattering", lunrdb);
  int n0 = 0, n1 = 0, n2 = 0;
  double d0 = 0, x0m = 0, x0x = 0, d1 = 0, x1m = 0, x1x = 0, d2 = 0, x2m = 0, x2x = 0;
  read_exact(n0, d0, x0m, x0x, n1, d1, x1m, x1x, n2, d2, x2m, x2x);
  // Steps and limits of the three grids: finite, from 0 to 1.
  check_data_array("ELSGRD", kFile, elrec,
                   std::array<double, 9>{d0, x0m, x0x, d1, x1m, x1x, d2, x2m, x2x}, 0, 1,
                   "GRID STEP OR LIMIT");
  const bool ok = n0 == n0elsc && n1 == n1elsc && n2 == n2elsc && matches(x0m, elsi0m) &&
                  matches(x1m, elsi1m) && matches(x2m, elsi2m) && matches(x0x, elsi0x) &&
                  matches(x1x, elsi1x) && matches(x2x, elsi2x);
  if (!ok) {
    rt::write(lunout, "(A)", " **** Inconsistent parameters in the elastic scattering file ****");
    bad_file("GRID SIZES OR LIMITS NOT THOSE OF THE MODEL");
  }
  read_exact(e.r0elsc);
  check_values(e.r0elsc, "MODEL PARAMETER");
  read_exact(e.xelj10);
  check_values(e.xelj10, "TABLE VALUE");
  read_exact(e.xelj11);
  check_values(e.xelj11, "TABLE VALUE");
  read_exact(e.xelj12);
  check_values(e.xelj12, "TABLE VALUE");
  read_exact(e.anrmj0, e.aj0dmp, e.xj0max);
  check_values(std::array<double, 3>{e.anrmj0, e.aj0dmp, e.xj0max}, "MODEL PARAMETER");
  read_exact(e.xelj00);
  check_values(e.xelj00, "TABLE VALUE");
  read_exact(e.xelj01);
  check_values(e.xelj01, "TABLE VALUE");
  read_exact(e.xelj02);
  check_values(e.xelj02, "TABLE VALUE");
  bptdrd();
  rt::close_unit(lunrdb);
}

} // namespace voran
