// A host Glauber parameter file of flat densities for the benchmarks: every grid pair and every
// meson-nucleus record with the same twelve energy nodes, so that a look-up costs what it costs
// with fitted values, independent of the shipped file. Written into dir/kanlix.
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace voran::bench {

// tol: the tolerance field of each block; p3: the third density parameter of every node.
inline void write_flat_glauber_parameters(const std::filesystem::path& dir, double tol, double p3) {
  std::filesystem::create_directories(dir / "kanlix");
  std::ofstream f(dir / "kanlix/GlauberParameters");
  auto block = [&f, tol, p3](int g1, int g2) {
    f << " " << g1 << " " << g2 << " " << tol << "\n";
    for (int j = 1; j <= 12; ++j) {
      char line[256];
      int n = std::snprintf(line, sizeof line, "%4d", j);
      const double p[10] = {0.0, 1.0, p3, 0, 0, 0, 0, 1.0, 40.0, 10.0};
      for (double v : p) n += std::snprintf(line + n, sizeof line - n, "%17.9E", v);
      std::snprintf(line + n, sizeof line - n, " %11.4E%11.4E", 0.5, 60.0);
      f << line << "\n";
    }
  };
  for (int g1 = 0; g1 <= 36; ++g1)
    for (int g2 = g1; g2 <= 36; ++g2) block(g1, g2);
  for (int g = 0; g <= 36; ++g) block(-1, g);
}

} // namespace voran::bench
