#include "source/source_selection.hpp"

#include "numerics/flabrt.hpp"
#include "records/beamcm.hpp"
#include "records/iounit.hpp"
#include "records/sourcm.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

bool is(std::string_view sdum, std::string_view word) {
  return rt::compare_padded(sdum, word) == 0;
}
bool has(std::string_view sdum, std::string_view text) { return rt::index_of(sdum, text) > 0; }
bool starts(std::string_view sdum, std::string_view word) {
  return sdum.substr(0, word.size()) == word;
}

// A continuation card that follows no card of its kind.
[[noreturn]] void bad_continuation() {
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write(unit, "(/,' *** Inconsistent SOURCE/SPECSOUR continuation card',"
                    "' execution terminated ***')");
  rt::stop_error({});
}

// What both cards share: the source is selected, and the WHATs go to the part of whasou that the
// card's place in the sequence (main card, "&", "&&") gives.
void store_source_card(const double* what, std::string_view sdum) {
  beamcm.lsourc = true;
  int k = 0;
  if (!has(sdum, "&"))
    chsocm.sdusou = sdum;
  else
    k = has(sdum, "&&") ? 12 : 6;
  for (int i = 1; i <= 6; ++i) sourcm.whasou(k + i) = what[i - 1];
}

} // namespace

void srccrd(const double* what, std::string_view sdum) {
  if (has(sdum, "&")) {
    if (beamcm.isourc != 0) bad_continuation();
  } else {
    beamcm.isourc = 0;
  }
  store_source_card(what, sdum);
}

void spscrd(const double* what, std::string_view sdum) {
  if (is(sdum, "CROSSASY") || is(sdum, "CROSSSYM") || is(sdum, "PPSOURCE") ||
      is(sdum, "ppsource")) {
    beamcm.isourc = 1;
  } else if (starts(sdum, "GCR-")) {
    beamcm.isourc = 2;
    if (!is(sdum, "GCR-SPEC") && !is(sdum, "GCR-IONF") && !is(sdum, "GCR-BEAM") &&
        !is(sdum, "GCR-ISOF") && !is(sdum, "GCR-ALLF") && !is(sdum, "GCR-MGTS"))
      flabrt("BEACRD", "Galactic Cosmic Rays: invalid SDUM");
  } else if (starts(sdum, "SPE-")) {
    beamcm.isourc = 2;
    if (!is(sdum, "SPE-SPEC") && !is(sdum, "SPE-2005") && !is(sdum, "SPE-2003"))
      flabrt("BEACRD", "Solar Particle Event: invalid SDUM");
  } else if (!has(sdum, "&")) {
    flabrt("BEACRD", "UNKNOWN SPECIAL SOURCE");
  } else if (beamcm.isourc != 1 && beamcm.isourc != 2) {
    bad_continuation();
  }
  store_source_card(what, sdum);
}

} // namespace voran
