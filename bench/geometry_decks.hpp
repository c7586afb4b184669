// Geometry decks shared by the geometry benchmarks, and their reading.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "geometry/geometry_area.hpp"
#include "geometry/geometry_input.hpp"
#include "records/blnkcm.hpp"
#include "records/comeps.hpp"
#include "records/comlio.hpp"
#include "records/geodeb.hpp"
#include "records/global.hpp"
#include "records/qvzmat.hpp"
#include "runtime/io.hpp"

namespace voran_bench {

// The nested geometry: along x, ten groups of spheres and boxes each inscribed in the last
// (100 regions besides the air and the black hole).
inline std::string nested_deck() {
  std::string bodies, regions;
  char line[200];
  for (int g = 0; g < 10; ++g) {
    const double cx = -90.0 + 20.0 * g;
    double r = 9.5;
    for (int k = 0; k < 10; ++k) {
      if (k % 2 == 0) {
        std::snprintf(line, sizeof line, "SPH N%d%d %.6f 0.0 0.0 %.6f\n", g, k, cx, r);
        r = 0.97 * r / std::sqrt(3.0);
      } else {
        std::snprintf(line, sizeof line, "RPP N%d%d %.6f %.6f %.6f %.6f %.6f %.6f\n", g, k, cx - r,
                      cx + r, -r, r, -r, r);
        r *= 0.97;
      }
      bodies += line;
      if (k < 9) {
        std::snprintf(line, sizeof line, "R%d%d 5 +N%d%d -N%d%d\n", g, k, g, k, g, k + 1);
      } else {
        std::snprintf(line, sizeof line, "R%d%d 5 +N%d%d\n", g, k, g, k);
      }
      regions += line;
    }
  }
  std::string air = "AIR 5 +WORLD";
  for (int g = 0; g < 10; ++g) air += " -N" + std::to_string(g) + "0";
  return "    0    0          Nested spheres and boxes\n"
         "RPP BLK -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
         "RPP WORLD -100.0 100.0 -12.0 12.0 -12.0 12.0\n" +
         bodies + "END\nBLKHOLE 5 +BLK -WORLD\n" + air + "\n" + regions + "END\nGEOEND\n";
}

// Reads the geometry of the deck "deck.inp" of the current directory, names and free format,
// with the black hole BLKHOLE of material 1 and every other region of material 3. Returns the
// number of regions, or -1 when the deck cannot be opened or its geometry is refused.
inline int read_deck_geometry() {
  using namespace voran;
  rt::OpenSpec how;
  how.file = "deck.inp";
  how.status = rt::Status::Old;
  how.readonly = true;
  if (rt::open_unit(5, how) != 0) return -1;
  comeps.ipropt = 3;
  global.lflgeo = true;
  global.lnmgeo = false;
  global.lfrfmt = false;
  addrcm.kblnkl = 1000;
  addrcm.ktmbgn = addrcm.mblnmx;
  double what[6] = {0, 0, 5, 0, 0, 0};
  int luinpt = 5, nregs = -1, nregcg = -1;
  try {
    geoinp(what, "COMBNAME", luinpt, nregs, nregcg);
  } catch (...) { return -1; }
  global.lflgeo = true;
  comlio.iout = 22;
  geodeb.ljomes = true;
  for (int r = 1; r <= nregs; ++r)
    qvzmat.medqvz(r, 1) = rgnm_view().get(r).trimmed() == "BLKHOLE" ? 1 : 3;
  return nregs;
}

} // namespace voran_bench
