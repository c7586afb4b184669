// Checked overrides by index of the package's switches, parameters and decay switches, for
// the generators' override lists and the decay-switch cards.
#include <string>

#include "records/pydat1.hpp"
#include "records/pydat3.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

[[noreturn]] void refuse(const char* array, int i, const char* why) {
  rt::write(6, "(1X,A,'(',I0,'): ',A)", array, i, why);
  rt::stop({}, rt::kExitError);
}

void check_index(const char* array, int i, int hi) {
  if (i < 1 || i > hi) refuse(array, i, "index outside the array");
}

} // namespace

void pyset_mstu(int i, int value) {
  check_index("MSTU", i, 200);
  const auto& mstu = pydat1.mstu;
  if (i == 4 && (value > 4000 || value < 1)) refuse("MSTU", i, "rows beyond the record of 4000");
  if (i == 4 && mstu(5) <= value) refuse("MSTU", i, "colour-word base MSTU(5) not above it");
  if (i == 5 && value <= mstu(4)) refuse("MSTU", i, "colour-word base not above MSTU(4)");
  if (i == 6 && (value > 500 || value < 1)) refuse("MSTU", i, "more than the 500 compressed codes");
  pydat1.mstu(i) = value;
}

void pyset_paru(int i, double value) {
  check_index("PARU", i, 200);
  pydat1.paru(i) = value;
}

void pyset_mstj(int i, int value) {
  check_index("MSTJ", i, 200);
  pydat1.mstj(i) = value;
}

void pyset_parj(int i, double value) {
  check_index("PARJ", i, 200);
  pydat1.parj(i) = value;
}

void pyset_mdcy(int kc, int value) {
  check_index("MDCY", kc, 500);
  pydat3.mdcy(kc, 1) = value;
}

} // namespace voran
