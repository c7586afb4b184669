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
#include "records/bptecm.hpp"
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

// The break-point tables of the chain hadronisation, the tail of the file: a header with the
// dimensions and the extreme probability the tables were made with, the two grids, then the
// seven tables, each whole array in one record.  A header that does not match the record's
// dimensions stops the run before any table is read.
void bptdrd() {
  Bptecm& b = bptecm;
  rt::FArray<int, rt::Dim{1, 4}> nx{};
  double dpsepi = 0.0;
  read_exact(nx);
  read_exact(b.alnal0, b.alnal1, b.dlnalp);
  check_values(std::array<double, 3>{b.alnal0, b.alnal1, b.dlnalp}, "BREAK-POINT GRID LIMIT");
  read_exact(b.alnbe0, b.alnbe1, b.dlnbet);
  check_values(std::array<double, 3>{b.alnbe0, b.alnbe1, b.dlnbet}, "BREAK-POINT GRID LIMIT");
  read_exact(dpsepi);
  check_data_value("ELSGRD", kFile, elrec, dpsepi, 0, 1, "EXTREME PROBABILITY");
  if (nx(1) != Bptecm::mxprcn || nx(2) != Bptecm::mxalph || nx(3) != Bptecm::mxbeta ||
      nx(4) != Bptecm::mxdcds || !(std::abs(dpsepi - Bptecm::epsepi) <= Bptecm::epsepi * 1e-10)) {
    rt::write_l(lunout, " **** Inconsistent parameters in the p_t B_slope rescaling file ****");
    rt::close_unit(lunrdb);
    rt::stop({}, rt::kExitError);
  }
  // The grids must be increasing: the samplers divide by their steps.
  if (!(b.dlnalp > 0) || !(b.dlnbet > 0)) bad_file("BREAK-POINT GRID STEP NOT POSITIVE");
  // eps lies in [0, 2], the probabilities in [0, 1].
  auto table = [](auto& a, double hi, const char* what) {
    read_exact(a);
    check_data_array("ELSGRD", kFile, elrec, a, 0.0, hi, what);
  };
  table(b.epsper, 2.0, "BREAK-POINT TABLE");
  table(b.epsdcd, 2.0, "BREAK-POINT TABLE");
  table(b.epsomn, 2.0, "BREAK-POINT TABLE");
  table(b.prcoof, 1.0, "BREAK-POINT TABLE");
  table(b.prcotn, 1.0, "BREAK-POINT TABLE");
  table(b.prchlf, 1.0, "BREAK-POINT TABLE");
  table(b.prchpi, 1.0, "BREAK-POINT TABLE");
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
