// Writes src/records/qmdxs_data.hpp: the QMD generator's two-body cross-section tables (48
// tables of 100 points on the grid ln(sqrt(s) + shift) = 0.64 + 0.01 (i - 1), in mb) and the
// nucleon-Delta absorption data (wqnnnd on the same grid, dnnnfc and dsdm on grid points
// 8..60 by Delta-mass bin).
//
// Sources, table by table:
// - the fixed reference values of the generator's design, kept exactly where they are given
//   (listed below as "given"), with monotone shape-preserving (Fritsch-Carlson cubic Hermite)
//   interpolation in the point index between them for the sets that vary smoothly between
//   their listed points (spnel, sdnel1, sdnel2, sdnav, sdndd, sks10, sks01, sks11, skmpce,
//   wqnnnd; dsdm in the energy point for each mass bin);
// - the free hadron-nucleon cross sections of this program's hadron-nucleon package
//   (shptot, shntot, shpela, shnela, sgkaon's charge exchange) at each point's laboratory
//   momentum for the nucleon-nucleon, pion-nucleon, antinucleon-nucleon, kaon-nucleon,
//   antikaon-nucleon and Lambda-nucleon tables, the given values replacing computed ones;
// - snnnd: the wqnnnd curve stretched piecewise linearly in the point index so that its maximum
//   falls on point 26 (scaled to 25.06 mb) and its last point on point 83; 0 up to point 7 and
//   from point 84. PROVISIONAL: no tabulation of its own exists.
// - tables 9-15 (nucleon pairs into N*, Delta-Delta, Delta-N* and N*-N* states) and 41-43
//   (kaon-nucleon into kaon-Delta): no values and no public source: 0, PROVISIONAL, so those
//   channels are closed and their share goes to the open ones; tables 28-30 and 46-48 are 0.
//
// usage: cmake --build build --target voran_gen_qmd_xstables
//        (cd build && ./voran_gen_qmd_xstables ../src/records/qmdxs_data.hpp)
// It runs in a build directory whose data/ holds the meson-nucleon tables.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hadronic/hadron_nucleon.hpp"
#include "particles/particles.hpp"

namespace {

using Points = std::map<int, double>; // point index -> value

constexpr double kMn = 0.938, kMpi = 0.138, kMk = 0.494, kMl = 1.116;

// Monotone cubic Hermite through the given points, evaluated at every index in [lo, hi].
std::vector<double> pchip(const Points& pts, int n) {
  std::vector<double> out(n + 1, 0.0);
  std::vector<int> xs;
  std::vector<double> ys;
  for (const auto& [i, v] : pts) xs.push_back(i), ys.push_back(v);
  const int m = static_cast<int>(xs.size());
  if (m == 0) return out;
  std::vector<double> d(m, 0.0), slope(m > 1 ? m - 1 : 1, 0.0);
  for (int k = 0; k + 1 < m; ++k) slope[k] = (ys[k + 1] - ys[k]) / (xs[k + 1] - xs[k]);
  if (m > 1) {
    d[0] = slope[0];
    d[m - 1] = slope[m - 2];
    for (int k = 1; k + 1 < m; ++k) {
      if (slope[k - 1] * slope[k] <= 0) {
        d[k] = 0;
      } else {
        const double h0 = xs[k] - xs[k - 1], h1 = xs[k + 1] - xs[k];
        const double w1 = 2 * h1 + h0, w2 = h1 + 2 * h0;
        d[k] = (w1 + w2) / (w1 / slope[k - 1] + w2 / slope[k]);
      }
    }
  }
  for (int i = 1; i <= n; ++i) {
    if (i <= xs.front()) {
      out[i] = i == xs.front() ? ys.front() : 0.0;
      continue;
    }
    if (i >= xs.back()) {
      out[i] = i == xs.back() ? ys.back() : 0.0;
      continue;
    }
    int k = 0;
    while (xs[k + 1] < i) ++k;
    const double h = xs[k + 1] - xs[k], t = (i - xs[k]) / h;
    const double h00 = (1 + 2 * t) * (1 - t) * (1 - t), h10 = t * (1 - t) * (1 - t);
    const double h01 = t * t * (3 - 2 * t), h11 = t * t * (t - 1);
    out[i] = h00 * ys[k] + h10 * h * d[k] + h01 * ys[k + 1] + h11 * h * d[k + 1];
  }
  for (const auto& [i, v] : pts) out[i] = v;
  return out;
}

// Laboratory momentum of a projectile of mass m on a nucleon at rest at c.m. energy w; -1
// below threshold.
double plab(double w, double m) {
  if (w <= m + kMn) return -1;
  const double e = (w * w - m * m - kMn * kMn) / (2 * kMn);
  const double a = e * e - m * m;
  return a > 0 ? std::sqrt(a) : -1;
}

struct Computed {
  int table;
  double shift, mass;
  double (*f)(double pla);
};

double sgkaon_cx(double pla) {
  double st = 0, si = 0, se = 0, scx = 0;
  const double ekin = std::sqrt(pla * pla + kMk * kMk) - kMk;
  voran::sgkaon(15, 8, pla, ekin, st, si, se, scx);
  return scx;
}

// A float literal of v with 7 significant digits.
std::string lit(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.7g", v);
  std::string s = b;
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s + "f";
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: voran_gen_qmd_xstables OUTPUT\n");
    return 2;
  }
  voran::reset_particle_tables();
  voran::derive_particle_properties();
  voran::shxini(1);
  voran::pisgrd();
  std::vector<std::vector<double>> t(49, std::vector<double>(101, 0.0));
  std::vector<std::string> notes;
  // Given sets that vary smoothly between their points.
  const std::map<int, Points> smooth = {
      {4,
       {{1, 248.2},
        {2, 93.38},
        {3, 55.26},
        {4, 44.5},
        {5, 41.33},
        {11, 32.52},
        {21, 24.89},
        {31, 18.97},
        {41, 15.98},
        {51, 13.8},
        {61, 11.84},
        {71, 10.81},
        {81, 9.83},
        {91, 9.68},
        {100, 9.43}}},
      {21,
       {{13, 0},
        {14, 70},
        {15, 55.067},
        {16, 42.486},
        {17, 35.025},
        {18, 29.261},
        {19, 26.552},
        {20, 23.592},
        {21, 21.345},
        {31, 16.372},
        {41, 13.404},
        {51, 10.975},
        {61, 8.985},
        {71, 7.356},
        {81, 6.023},
        {91, 4.931},
        {100, 4.119}}},
      {22,
       {{13, 0},
        {14, 230},
        {15, 180.07},
        {16, 141.345},
        {17, 110.116},
        {18, 88.757},
        {19, 62.962},
        {20, 54.483},
        {21, 52.379},
        {31, 43.546},
        {41, 35.654},
        {51, 29.189},
        {61, 23.899},
        {71, 19.567},
        {81, 16.02},
        {91, 13.117},
        {100, 10.956}}},
      {23,
       {{13, 0},
        {14, 177.9},
        {15, 133.194},
        {16, 104.273},
        {17, 81.957},
        {18, 66.446},
        {19, 49.308},
        {20, 42.899},
        {21, 40.741},
        {31, 33.356},
        {41, 27.31},
        {51, 22.359},
        {61, 18.306},
        {71, 14.988},
        {81, 12.271},
        {91, 10.047},
        {100, 8.392}}},
      {24,
       {{27, 0},
        {28, 33.013},
        {29, 45.444},
        {30, 51.728},
        {31, 54.743},
        {32, 55.804},
        {33, 55.647},
        {41, 41.644},
        {51, 25.218},
        {61, 15.176},
        {71, 9.24},
        {81, 5.692},
        {91, 3.539},
        {100, 2.32}}},
      {25,
       {{1, 7.8},
        {2, 7.19},
        {3, 6.49},
        {5, 5.55},
        {9, 3.654},
        {11, 3.905},
        {21, 3.589},
        {31, 1.642},
        {41, 0.41},
        {61, 0.14},
        {81, 0.05},
        {100, 0.008}}},
      {26,
       {{1, 40.719},
        {2, 36.695},
        {3, 30.366},
        {4, 27.314},
        {5, 50.764},
        {6, 27.079},
        {7, 19.306},
        {8, 13.094},
        {11, 10.48},
        {21, 4.15},
        {41, 1.15},
        {61, 0.39},
        {81, 0.15},
        {100, 0.03}}},
      {27,
       {{1, 29.238},
        {2, 13.759},
        {3, 9.522},
        {5, 5.373},
        {9, 3.245},
        {11, 5.862},
        {21, 2},
        {31, 0.91},
        {51, 0.24},
        {71, 0.04},
        {81, 0.02},
        {89, 0},
        {100, 0}}},
      {40,
       {{1, 17.98},
        {2, 11.37},
        {3, 8.01},
        {4, 7.63},
        {5, 11.01},
        {6, 5.88},
        {11, 3.35},
        {21, 4.76},
        {31, 1.367},
        {51, 0.454},
        {71, 0.178},
        {100, 0.052}}},
  };
  for (const auto& [tab, pts] : smooth) t[tab] = pchip(pts, 100);
  // Computed from the free hadron-nucleon cross sections; projectile codes 1 p, 2 pbar,
  // 8 n, 13 pi+, 14 pi-, 15 K+, 16 K-, 17 Lambda.
  const Computed computed[] = {
      {3, 0, kMn, [](double p) { return voran::shptot(8, p); }},
      {5, 0, kMn, [](double p) { return voran::shptot(1, p); }},
      {6, 0, kMn, [](double p) { return voran::shpela(1, p); }},
      {8, 0.938, kMpi, [](double p) { return voran::shptot(13, p); }},
      {16, 0.938, kMpi, [](double p) { return voran::shptot(14, p); }},
      {17, 0.938, kMpi, [](double p) { return voran::shpela(13, p); }},
      {18, 0.938, kMpi, [](double p) { return voran::shpela(14, p); }},
      {19, 0, kMn, [](double p) { return voran::shptot(2, p); }},
      {20, 0, kMn, [](double p) { return voran::shpela(2, p); }},
      {31, 0.483, kMk, [](double p) { return voran::shntot(16, p); }},
      {32, 0.483, kMk, [](double p) { return voran::shnela(16, p); }},
      {33, 0.483, kMk, [](double p) { return voran::shptot(16, p); }},
      {34, 0.483, kMk, [](double p) { return voran::shpela(16, p); }},
      {35, 0.483, kMk, [](double p) { return voran::shptot(15, p); }},
      {36, 0.483, kMk, [](double p) { return voran::shpela(15, p); }},
      {37, 0.483, kMk, [](double p) { return voran::shntot(15, p); }},
      {38, 0.483, kMk, [](double p) { return voran::shnela(15, p); }},
      {39, 0.483, kMk, sgkaon_cx},
      {44, 0, kMl, [](double p) { return voran::shptot(17, p); }},
      {45, 0, kMl, [](double p) { return voran::shpela(17, p); }},
  };
  for (const Computed& c : computed) {
    for (int i = 1; i <= 100; ++i) {
      const double w = std::exp(0.64 + 0.01 * (i - 1)) - c.shift;
      const double p = plab(w, c.mass);
      t[c.table][i] = p > 0 ? c.f(p) : 0.0;
    }
  }
  // Given values of the computed tables.
  const std::map<int, Points> given = {
      {3, {{1, 248.2}, {2, 93.38}}},
      {5, {{1, 39.48}, {23, 47.54}, {100, 39.84}}},
      {8, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {14, 197}}},
      {17, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {14, 197}}},
      {31, {{1, -500}, {2, 274.3}}},
      {33, {{1, -500}, {2, 344.9}}},
      {35, {{1, 10}}},
      {36, {{1, 10}}},
      {37, {{1, 10}}},
      {38, {{1, 10}}},
      {44, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 209.3}}},
      {45, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 209.3}}},
  };
  for (const auto& [tab, pts] : given) {
    for (const auto& [i, v] : pts) {
      t[tab][i] = v;
      for (int j : {i - 1, i + 1}) {
        if (j < 1 || j > 100 || pts.count(j)) continue;
        const double ref = std::fabs(v) > 1e-9 ? std::fabs(v) : std::fabs(t[tab][j]);
        if (ref > 0 && std::fabs(t[tab][j] - v) > 0.1 * ref) {
          char line[160];
          std::snprintf(line, sizeof line, "table %d: point %d = %.4g beside given point %d = %.4g",
                        tab, j, t[tab][j], i, v);
          notes.push_back(line);
        }
      }
    }
  }
  // A computed elastic cross section never exceeds its total (the given values of either stay).
  const std::pair<int, int> el_tot[] = {{4, 3},   {6, 5},   {17, 8},  {18, 16}, {20, 19},
                                        {32, 31}, {34, 33}, {36, 35}, {38, 37}, {45, 44}};
  for (const auto& [el, tot] : el_tot) {
    for (int i = 1; i <= 100; ++i) {
      const bool fixed = (smooth.count(el) && smooth.at(el).count(i)) ||
                         (given.count(el) && given.at(el).count(i));
      if (fixed || t[tot][i] < 0 || t[el][i] <= t[tot][i]) continue;
      char line[160];
      std::snprintf(line, sizeof line, "table %d: point %d elastic %.4g capped at the total %.4g",
                    el, i, t[el][i], t[tot][i]);
      notes.push_back(line);
      t[el][i] = t[tot][i];
    }
  }
  // wqnnnd and the stretched snnnd.
  Points wq = {{7, 0},       {8, 0.021},   {9, 0.168},   {10, 0.57},   {11, 1.423},
               {12, 3.027},  {13, 5.836},  {14, 9.931},  {15, 14.44},  {16, 18.294},
               {17, 21.15},  {18, 23.073}, {19, 24.287}, {20, 24.965}, {21, 25.251},
               {22, 25.251}, {23, 25.043}, {31, 20.452}, {41, 14.573}, {51, 10.891},
               {61, 6.821},  {71, 4.612},  {81, 3.075},  {91, 2.02},   {100, 1.364}};
  const std::vector<double> wqnnnd = pchip(wq, 100);
  auto wq_at = [&](double u) {
    const int k = std::min(99, static_cast<int>(u));
    return wqnnnd[k] + (u - k) * (wqnnnd[k + 1] - wqnnnd[k]);
  };
  const double scale = 25.06 / 25.251;
  for (int j = 8; j <= 83; ++j) {
    const double u = j <= 26 ? 8 + (j - 8) * (21.5 - 8) / (26.0 - 8)
                             : 21.5 + (j - 26) * (100 - 21.5) / (83.0 - 26);
    t[7][j] = j == 26 ? 25.06 : wq_at(u) * scale;
  }
  // snntot and snnel are copies of spptot and sppel.
  t[1] = t[5];
  t[2] = t[6];
  // Mass correction.
  const double dnnnfc[53] = {
      2357.86, 350.16, 104.86, 41.17, 18.44, 9.09, 5.05, 3.26, 2.43, 1.97, 1.7,  1.53, 1.4,  1.31,
      1.24,    1.19,   1.14,   1.11,  1.08,  1.06, 1.04, 1.02, 1.01, 1,    0.99, 0.98, 0.98, 0.98,
      0.98,    0.98,   0.98,   0.98,  0.98,  0.99, 0.99, 1,    1,    1.01, 1.05, 1.09, 1.13, 1.16,
      1.2,     1.24,   1.27,   1.31,  1.34,  1.38, 1.41, 1.44, 1.48, 1.51, 1.54};
  const double row1[20] = {1.41, 1.38, 1.35, 1.32, 1.29, 1.26, 1.22, 1.19, 1.15, 1.11,
                           1.07, 1.02, 0.94, 0.86, 0.8,  0.73, 0.65, 0.55, 0.44, 0.27};
  const double row30[20] = {0.81, 0.89, 0.98, 1.07, 1.16, 1.25, 1.32, 1.37, 1.4,  1.39,
                            1.36, 1.29, 1.2,  1.09, 0.95, 0.81, 0.65, 0.5,  0.34, 0.16};
  const double row53[20] = {0.36, 0.41, 0.48, 0.56, 0.65, 0.75, 0.86, 0.96, 1.07, 1.17,
                            1.25, 1.31, 1.36, 1.38, 1.38, 1.35, 1.3,  1.23, 1.14, 1.04};
  std::vector<std::vector<double>> dsdm(21);
  for (int b = 1; b <= 20; ++b)
    dsdm[b] = pchip({{1, row1[b - 1]}, {30, row30[b - 1]}, {53, row53[b - 1]}}, 53);
  FILE* f = std::fopen(argv[1], "w");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(f, "// Generated by data/generators/gen_qmd_xstables.cpp: the QMD generator's two-body\n"
                  "// cross-section tables (mb)\n");
  std::fprintf(f, "// from the generator's fixed reference values with monotone cubic "
                  "interpolation between them and\n");
  std::fprintf(f, "// from this program's free hadron-nucleon cross sections "
                  "(src/hadronic); see the generator's\n");
  std::fprintf(f, "// header for the source of each table. snnnd (table 7) is PROVISIONAL, "
                  "the stretched wqnnnd curve.\n");
  std::fprintf(f, "// Closed channels (0, PROVISIONAL, no source): tables 9-15 and 41-43; "
                  "tables 28-30, 46-48 are 0.\n");
  std::fprintf(
      f, "// Jumps beyond 10 %% beside a given value, and elastic values capped at the total:%s\n",
      notes.empty() ? " none" : "");
  for (const std::string& n : notes) std::fprintf(f, "//   %s\n", n.c_str());
  std::fprintf(f, "#pragma once\n\n// clang-format off\nnamespace voran::qmdxs_data {\n\n");
  std::fprintf(f, "inline constexpr float sigcom[4800] = {\n");
  for (int tab = 1; tab <= 48; ++tab) {
    std::fprintf(f, "    // table %d\n", tab);
    for (int i = 1; i <= 100; ++i)
      std::fprintf(f, "%s%s,%s", i % 8 == 1 ? "    " : "", lit(t[tab][i]).c_str(),
                   i % 8 == 0 || i == 100 ? "\n" : " ");
  }
  std::fprintf(f, "};\n\ninline constexpr float wqnnnd[100] = {\n");
  for (int i = 1; i <= 100; ++i)
    std::fprintf(f, "%s%s,%s", i % 8 == 1 ? "    " : "", lit(wqnnnd[i]).c_str(),
                 i % 8 == 0 || i == 100 ? "\n" : " ");
  std::fprintf(f, "};\n\ninline constexpr float dnnnfc[53] = {\n");
  for (int j = 1; j <= 53; ++j)
    std::fprintf(f, "%s%s,%s", j % 8 == 1 ? "    " : "", lit(dnnnfc[j - 1]).c_str(),
                 j % 8 == 0 || j == 53 ? "\n" : " ");
  std::fprintf(f, "};\n\n// dsdm[bin - 1][point - 1]\ninline constexpr float dsdm[20][53] = {\n");
  for (int b = 1; b <= 20; ++b) {
    std::fprintf(f, "    {");
    for (int j = 1; j <= 53; ++j)
      std::fprintf(f, "%s%s", lit(dsdm[b][j]).c_str(), j == 53 ? "},\n" : ", ");
  }
  std::fprintf(f, "};\n\n} // namespace voran::qmdxs_data\n// clang-format on\n");
  std::fclose(f);
  return 0;
}
