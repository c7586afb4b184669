// Geometry decks shared by the geometry benchmarks.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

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

}  // namespace voran_bench
