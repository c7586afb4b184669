#include "geometry/geometry_input.hpp"

#include "input/preprocessor.hpp"
#include "input/standin_cards.hpp"
#include "numerics/flabrt.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
// Reads the active lines of the block up to GEOEND and counts the region lines: the lines
// between the first and the second "END" that start in column 1 (continuations start with
// blanks).
int pass_over_block(int& luinpt, const char* routine) {
  rt::FixedString<132> line;
  bool active = true;
  int ends = 0, regions = 0;
  for (;;) {
    const int ios = rt::read(luinpt, "(A132)", line);
    if (ios != 0) {
      if (lflpri(line.view(), luinpt)) continue;
      flabrt(routine, "END OF INPUT BEFORE GEOEND");
    }
    if (line(1) == '#') {
      active = lflprp(line.view(), luinpt);
      continue;
    }
    if (!active || line(1) == '*') continue;
    const std::string_view text = rt::trim_right(line.view());
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) continue;
    const std::string_view word = text.substr(first, text.find(' ', first) - first);
    if (word == "GEOEND") return regions;
    if (word == "END") {
      ++ends;
      continue;
    }
    if (ends == 1 && first == 0) ++regions;
  }
}
} // namespace

// Minimal version: passes over the block, counting its regions, so that the region table has
// consistent counts; bodies and regions are not set up yet.
void geoinp(const double* /*what*/, std::string_view /*sdum*/, int& luinpt, int& nregs,
            int& nregcg) {
  nregs = nregcg = pass_over_block(luinpt, "GEOINP");
}

// Minimal version: passes over the block again.
void geoskp(const double* /*what*/, std::string_view /*sdum*/, int& luinpt) {
  pass_over_block(luinpt, "GEOSKP");
}

// Minimal version: there is no voxel geometry yet.
void vxlcrr(rt::FixedString<132>& /*acard*/, int& nvxlcr) { nvxlcr = -1; }

// Minimal version: the PLOTGEOM card is accepted and held.
void pgmini(const double* what, std::string_view sdum) { hold_card("PLOTGEOM", what, sdum); }

} // namespace voran
