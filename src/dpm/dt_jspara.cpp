// Listing of the string-package parameters that differ from the values in force when the
// generator's initialisation ended: the first call keeps a copy of all four parameter arrays,
// every call lists the entries that now differ from that copy.
#include <cmath>

#include "dpm/dpm_setup.hpp"
#include "records/dtqvza.hpp"
#include "records/pydat1.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
struct JsparaState {
  rt::FArray<int, Pydat1::idx> istu{}, istj{};
  rt::FArray<double, Pydat1::idx> qaru{}, qarj{};
  bool lfirst = true;
};
JsparaState jspara;
} // namespace

void dt_jspara_reset() { jspara = JsparaState(); }

void dt_jspara(int /*mode*/) {
  const Pydat1& p = pydat1;
  if (jspara.lfirst) {
    for (int i = 1; i <= 200; ++i) {
      jspara.istu(i) = p.mstu(i);
      jspara.qaru(i) = p.paru(i);
      jspara.istj(i) = p.mstj(i);
      jspara.qarj(i) = p.parj(i);
    }
    jspara.lfirst = false;
  }
  // Below the listing's print level only the reference copy is taken.
  if (dtqvza.lpri <= 4) return;
  const int lout = dtqvza.lout;
  rt::write(lout, "(1X,'DT_JSPARA: new value (default value)')");
  constexpr const char* ifmt = "(12X,A5,I3,'): ',I6,' (',I6,')')";
  constexpr const char* rfmt = "(12X,A5,I3,'): ',F6.3,' (',F6.3,')')";
  for (int i = 1; i <= 200; ++i) {
    // mstu(31) counts the events of the package and paru(21) holds its last c.m. energy: both
    // change in every event and are never listed.
    if (p.mstu(i) != jspara.istu(i) && i != 31)
      rt::write(lout, ifmt, "MSTU(", i, p.mstu(i), jspara.istu(i));
    if (std::abs(p.paru(i) - jspara.qaru(i)) >= 1.0e-5 && i != 21)
      rt::write(lout, rfmt, "PARU(", i, p.paru(i), jspara.qaru(i));
    if (p.mstj(i) != jspara.istj(i)) rt::write(lout, ifmt, "MSTJ(", i, p.mstj(i), jspara.istj(i));
    if (std::abs(p.parj(i) - jspara.qarj(i)) >= 1.0e-5)
      rt::write(lout, rfmt, "PARJ(", i, p.parj(i), jspara.qarj(i));
  }
}

} // namespace voran
