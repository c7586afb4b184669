// Writes src/records/resonance_model_data.cpp, the built-in reaction tables of the low-energy
// resonance model: per reaction its momentum grid (plabf), the centre-of-mass energies of the
// grid points (umo), the channel products (nrk), the reaction of each projectile (nure) and the
// channel cross sections (si).
//
// usage: cmake --build build --target voran_gen_resotab
//        build/voran_gen_resotab src/records/resonance_model_data.cpp
// (run from the build directory's parent; it reads the data directory of the build for the
// meson-nucleon cross sections).
//
// Kept exactly: the layout (offsets, channels and their products, nure), the sixteen momentum
// grids, the first umo of every reaction, umo of reactions 1 (pi+ p) and 9 (p p), the cross
// sections of pi+ p elastic and -> PIN++, p p elastic and -> n Delta++, pbar p elastic and ->
// the annihilation state 99, and 0 at the first point (momentum 0) of every channel.
//
// Other umo: sqrt(s) of the reaction's first entrance pair (innure) at plabf with the model's
// masses (the hadron table's, the eta of index 31 at 0.48 GeV), rounded to 1e-4 GeV.
//
// Other si (PROVISIONAL: no public machine-readable compilation of exclusive low-energy
// hadron-nucleon channels exists; the resonance model uses only their ratios at each point):
// - the elastic channel (channel 1): the program's own elastic cross section of the first
//   entrance pair (shpela / shnela; a K0 or anti-K0 entrance through its isospin mirror, K+ or
//   K- on the other nucleon);
// - the inelastic rest, total (shptot / shntot) minus elastic minus the given values at that
//   point (at least 0), shared among the other open channels in proportion to a weight:
//   two-body channels the two-body phase space 2 p*/sqrt(s) with the products' nominal masses
//   (open above their sum); formation channels the Breit-Wigner (G/2)^2 / ((sqrt(s) - M)^2 +
//   (G/2)^2) of the formed state's nominal mass and width (open above the model's formation
//   threshold, the lightest decay channel's masses less two widths, at least M - 5 G).
// Values are written with six significant digits.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_model.hpp"
#include "records/part.hpp"
#include "records/resonance_model.hpp"
#include "particles/particles.hpp"

using namespace voran;

namespace {

const std::vector<std::vector<std::array<int, 2>>> kChannels = {
    {{13,1}, {15,21}, {81,0}, {13,54}, {23,53}, {13,63}, {13,58}, {23,57}, {13,65}, {1,32}, {53,31}, {54,32}, {53,33}, {53,35}, {63,32}},
    {{13,8}, {23,1}, {17,15}, {21,24}, {22,15}, {82,0}, {61,0}, {13,55}, {23,54}, {14,53}, {13,64}, {23,63}, {13,59}, {23,58}, {14,57}, {13,66}, {23,65}, {1,31}, {8,32}, {1,33}, {1,35}, {54,31}, {55,32}, {54,33}, {53,34}, {54,35}},
    {{14,1}, {23,8}, {17,24}, {20,15}, {22,24}, {83,0}, {62,0}, {14,54}, {23,55}, {13,56}, {14,63}, {23,64}, {14,58}, {23,59}, {13,60}, {14,65}, {23,66}, {8,31}, {1,34}, {8,33}, {8,35}, {55,31}, {54,34}, {55,33}, {56,32}, {55,35}},
    {{14,8}, {24,20}, {84,0}, {14,55}, {23,56}, {14,64}, {14,59}, {23,60}, {14,66}, {8,34}, {56,31}, {55,34}, {56,33}, {56,35}, {64,34}},
    {{15,1}, {89,0}, {24,53}, {15,54}, {1,36}, {1,40}, {1,44}, {36,63}, {15,63}, {45,53}, {44,54}},
    {{15,8}, {24,1}, {91,0}, {24,54}, {15,55}, {8,36}, {1,37}, {8,40}, {1,41}, {8,44}, {1,45}, {36,64}, {37,63}, {15,64}, {24,63}, {45,54}, {44,55}},
    {{16,1}, {25,8}, {17,23}, {21,14}, {20,13}, {22,23}, {90,0}, {38,1}, {39,8}, {16,54}, {25,55}, {1,42}, {8,43}, {16,63}, {25,64}, {39,64}, {38,63}, {46,54}, {47,55}, {8,47}, {1,46}, {52,0}, {51,0}},
    {{16,8}, {17,14}, {20,23}, {22,14}, {92,0}, {8,38}, {16,55}, {25,56}, {8,42}, {16,64}, {38,64}, {46,55}, {47,56}, {8,46}, {94,0}},
    {{1,1}, {85,0}, {8,53}, {1,54}, {1,63}, {8,57}, {1,58}, {54,54}, {53,55}, {63,54}, {64,53}},
    {{1,8}, {86,0}, {8,54}, {1,55}, {8,63}, {1,64}, {8,58}, {1,59}, {64,54}, {63,55}, {54,55}, {53,56}, {77,0}},
    {{8,8}, {95,0}, {1,56}, {8,55}, {8,64}, {1,60}, {8,59}, {55,55}, {54,56}, {64,55}, {63,56}},
    {{1,2}, {17,18}, {15,16}, {8,9}, {13,14}, {99,0}, {87,0}, {1,68}, {8,69}, {2,54}, {9,55}, {102,0}, {2,63}, {9,64}, {1,75}, {8,76}, {53,67}, {54,68}, {55,69}, {56,70}, {63,68}, {64,69}, {75,54}, {76,55}},
    {{2,8}, {18,20}, {16,24}, {14,23}, {101,0}, {88,0}, {2,55}, {9,56}, {1,67}, {8,68}, {2,64}, {8,75}, {2,59}, {8,72}, {68,55}, {67,54}, {69,56}},
    {{1,9}, {18,21}, {15,25}, {13,23}, {100,0}, {96,0}, {2,53}, {9,54}, {1,69}, {8,70}, {1,76}, {9,63}, {1,73}, {9,58}, {55,70}, {53,68}, {54,69}},
    {{24,8}, {106,0}, {15,56}, {24,55}, {37,8}, {41,8}, {45,8}, {37,64}, {24,64}, {44,56}, {45,55}},
    {{25,1}, {17,13}, {21,23}, {22,13}, {107,0}, {39,1}, {25,54}, {16,53}, {43,1}, {25,63}, {39,63}, {47,54}, {46,53}, {47,1}, {103,0}, {93,0}},
};

const std::vector<double> kGrid14 = {0, 0.3, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 1, 1.15, 1.3,
                                     1.5, 1.6, 1.8, 2, 2.3, 2.5, 2.8, 3, 3.5, 4};
const std::vector<double> kGrid23 = {0, 0.285, 0.4, 0.45, 0.5, 0.6, 0.7, 0.75, 0.8, 0.85, 0.9,
                                     1, 1.15, 1.3, 1.5, 1.6, 1.8, 2, 2.3, 2.5, 2.8, 3, 3.5, 4, 4.5};
const std::vector<double> kGridK = {0,    0.58, 0.8,  1.01, 1.23, 1.45, 1.68, 1.94, 2.18,
                                    2.42, 2.68, 2.96, 3.24, 3.51, 3.84, 4.16, 4.49};
const std::vector<double> kGridNN = {0, 1.06, 1.34, 1.63, 1.92, 2.2, 2.5, 2.8, 3.1, 3.43, 3.75,
                                     4.07, 4.43};
const std::vector<double> kGridAN = {0,    0.001, 0.1,  0.2, 0.3, 0.4, 0.5,  0.6,  0.74, 1.06, 1.34,
                                     1.63, 1.92,  2.2,  2.5, 2.8, 3.1, 3.43, 3.75, 4.07, 4.43};

const std::vector<double>& grid(int r) {
  if (r == 1 || r == 4) return kGrid14;
  if (r == 2 || r == 3) return kGrid23;
  if (r <= 8 || r >= 15) return kGridK;
  if (r <= 11) return kGridNN;
  return kGridAN;
}

constexpr double kFirstUmo[16] = {1.08, 1.08, 1.08, 1.08, 1.44,  1.44,  1.44,  1.44,
                                  1.88, 1.88, 1.88, 1.877, 1.877, 1.877, 1.44, 1.44};

struct GivenUmo {
  int r;
  std::vector<const char*> v;
};
const std::vector<GivenUmo> kGivenUmo = {
    {1, {"1.08", "1.233", "1.302", "1.369", "1.496", "1.557", "1.615", "1.6435", "1.672", "1.753",
         "1.831", "1.93", "1.978", "2.071", "2.159", "2.286", "2.366", "2.482", "2.56", "2.735",
         "2.9"}},
    {9, {"1.88", "2.102", "2.2", "2.3", "2.4", "2.5", "2.6", "2.7", "2.8", "2.9", "3.0", "3.1",
         "3.2"}}};

struct GivenSi {
  int r, c;
  std::vector<const char*> v;
};
const std::vector<GivenSi> kGivenSi = {
    {1, 1, {"0", "300", "40", "20", "13", "8.5", "8", "9.5", "12", "14", "15.5", "20", "17", "13",
            "10", "9", "8.5", "8", "7.8", "7.3", "6.7"}},
    {1, 3, {"0", "0.033", "0.8", "1.35", "1.35", "0.5", "0", "0", "0", "0", "0", "0", "0", "0",
            "0", "0", "0", "0", "0", "0", "0"}},
    {9, 1, {"0", "24", "25", "27", "23", "21", "20", "19", "17", "15.5", "14", "13.5", "13"}},
    {9, 3, {"0", "0", "8.7", "17.7", "18.8", "15.9", "11.7", "8", "6", "5.3", "4.5", "3.9", "3.5"}},
    {12, 1, {"0", "176", "160", "105", "75", "68", "65", "50", "50", "43", "42", "40.5", "35", "30",
             "28", "25", "22", "21", "20", "18", "17"}},
    {12, 6, {"0", "215", "193", "170", "148", "113", "97", "84", "78", "68", "64", "61", "46", "36",
             "31.3", "28.5", "25.7", "22.6", "21.4", "20.7", "19.9"}}};

const GivenSi* given_si(int r, int c) {
  for (const GivenSi& g : kGivenSi)
    if (g.r == r && g.c == c) return &g;
  return nullptr;
}

// Total and elastic cross sections (mb) of projectile n on target t (1 or 8) at momentum p.
void xsec(int n, int t, double p, double& tot, double& ela) {
  if (n == 24 || n == 25) { // isospin mirror: K0 n = K+ p, anti-K0 p = K- n
    n = n == 24 ? 15 : 16;
    t = t == 1 ? 8 : 1;
  }
  tot = t == 1 ? shptot(n, p) : shntot(n, p);
  ela = t == 1 ? shpela(n, p) : shnela(n, p);
}

std::string fmt(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", v);
  std::string s = b;
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

} // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "src/records/resonance_model_data.cpp";
  reset_particle_tables();
  derive_particle_properties();
  shxini(1);
  pisgrd();
  sgkbar_reset();
  hadden(); // the model's masses, widths and decay channels (formation thresholds)
  const Abltis& ab = abltis;
  const Redver& rv = redver;
  const Hadflg& hf = hadflg;
  std::vector<std::string> umo(Reac::mxgrid + 1), plabf(Reac::mxgrid + 1), si(Reac::mxsi + 1);
  for (int r = 1; r <= 16; ++r) {
    const std::vector<double>& g = grid(r);
    const int ne = rv.ieii(r + 1) - rv.ieii(r), nc = rv.ikii(r + 1) - rv.ikii(r);
    if (static_cast<int>(g.size()) != ne || static_cast<int>(kChannels[r - 1].size()) != nc) {
      std::fprintf(stderr, "layout mismatch in reaction %d\n", r);
      return 1;
    }
    const int a = hf.innure(1, 1, r), t = hf.innure(2, 1, r);
    const double ma = ab.am(a), mt = ab.am(t);
    std::vector<double> w(ne + 1);
    for (int e = 1; e <= ne; ++e) {
      const int gi = rv.ieii(r) + e;
      const double p = g[e - 1];
      plabf[gi] = fmt(p);
      w[e] = std::sqrt(ma * ma + mt * mt + 2 * mt * std::sqrt(p * p + ma * ma));
      umo[gi] = e == 1 ? fmt(kFirstUmo[r - 1]) : fmt(std::round(w[e] * 1e4) / 1e4);
    }
    for (const GivenUmo& gu : kGivenUmo)
      if (gu.r == r)
        for (int e = 1; e <= ne; ++e) umo[rv.ieii(r) + e] = gu.v[e - 1];
    // Formation thresholds as the set-up computes them.
    std::vector<double> thr(nc + 1);
    for (int c = 1; c <= nc; ++c) {
      const auto [p1, p2] = kChannels[r - 1][c - 1];
      if (p2 > 0) {
        thr[c] = ab.am(p1) + ab.am(p2);
        continue;
      }
      const double lo = ab.ga(p1) > 5e-16 ? ab.am(p1) - 5 * ab.ga(p1) : 0.0;
      double d = 5.0;
      for (int k = ab.k1(p1); k <= ab.k2(p1); ++k) {
        double m = 0;
        for (int j = 1; j <= 3; ++j) {
          const int q = spltcm.nzk(k, j);
          if (j < 3 || q > 0) m += ab.am(q) - 2 * ab.ga(q);
        }
        d = std::min(d, m);
      }
      thr[c] = std::max(kFirstUmo[r - 1], std::max(d, lo));
    }
    for (int e = 1; e <= ne; ++e) {
      const double rs = w[e];
      double tot = 0, ela = 0;
      if (e > 1) xsec(a, t, g[e - 1], tot, ela);
      double rest = std::max(tot - ela, 0.0);
      std::vector<double> wt(nc + 1, 0.0);
      double wsum = 0;
      for (int c = 2; c <= nc; ++c) {
        if (const GivenSi* gs = given_si(r, c)) {
          rest -= std::atof(gs->v[e - 1]);
          continue;
        }
        if (rs <= thr[c]) continue;
        const auto [p1, p2] = kChannels[r - 1][c - 1];
        if (p2 > 0) {
          const double m1 = ab.am(p1), m2 = ab.am(p2), s = rs * rs;
          const double lam = (s - (m1 + m2) * (m1 + m2)) * (s - (m1 - m2) * (m1 - m2));
          wt[c] = lam > 0 ? std::sqrt(lam) / s : 0.0;
        } else {
          const double h = 0.5 * ab.ga(p1), dm = rs - ab.am(p1);
          wt[c] = h > 0 ? h * h / (dm * dm + h * h) : 0.0;
        }
        wsum += wt[c];
      }
      rest = std::max(rest, 0.0);
      for (int c = 1; c <= nc; ++c) {
        const int k = rv.irii(r) + (c - 1) * ne + e;
        if (const GivenSi* gs = given_si(r, c)) {
          si[k] = gs->v[e - 1];
        } else if (e == 1) {
          si[k] = "0.0";
        } else if (c == 1) {
          si[k] = fmt(ela);
        } else {
          si[k] = fmt(wsum > 0 ? rest * wt[c] / wsum : 0.0);
        }
      }
    }
  }
  std::FILE* f = std::fopen(out, "w");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", out);
    return 1;
  }
  std::fprintf(f, "// Generated by data/generators/gen_resonance_tables.cpp (the rule of each value is stated at its\n"
                  "// top; the channel cross sections not given there are PROVISIONAL).  Sources: the program's own\n"
                  "// hadron-nucleon total and elastic cross sections and its hadron table (PDG 2026 masses and\n"
                  "// widths, data/sources/pdg/).  Do not edit by hand.\n");
  std::fprintf(f, "#include \"records/resonance_model.hpp\"\n\nnamespace voran {\n\nnamespace {\n\n");
  auto list = [&](const char* name, const std::vector<std::string>& v, int n) {
    std::fprintf(f, "constexpr double %s[%d] = {\n", name, n);
    std::string line = "   ";
    for (int i = 1; i <= n; ++i) {
      std::string item = " " + v[i] + ",";
      if (line.size() + item.size() > 99) {
        std::fprintf(f, "%s\n", line.c_str());
        line = "   ";
      }
      line += item;
    }
    std::fprintf(f, "%s\n};\n\n", line.c_str());
  };
  list("kUmo", umo, Reac::mxgrid);
  list("kPlabf", plabf, Reac::mxgrid);
  list("kSi", si, Reac::mxsi);
  std::fprintf(f, "// Products of each channel (second 0: formation of the first).\n");
  std::fprintf(f, "constexpr int kNrk[%d][2] = {\n", Reac::mxchan);
  for (int r = 1; r <= 16; ++r) {
    std::fprintf(f, "    // reaction %d\n   ", r);
    for (const auto& c : kChannels[r - 1]) std::fprintf(f, " {%d, %d},", c[0], c[1]);
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "};\n\n} // namespace\n\n");
  std::fprintf(f,
               "Reac::Reac() {\n"
               "  for (int i = 1; i <= mxgrid; ++i) {\n"
               "    umo(i) = kUmo[i - 1];\n"
               "    plabf(i) = kPlabf[i - 1];\n"
               "  }\n"
               "  for (int i = 1; i <= mxsi; ++i) si(i) = kSi[i - 1];\n"
               "  for (int k = 1; k <= mxchan; ++k) {\n"
               "    nrk(1, k) = kNrk[k - 1][0];\n"
               "    nrk(2, k) = kNrk[k - 1][1];\n"
               "  }\n"
               "  // projectile index -> reaction, on protons and on neutrons\n"
               "  constexpr int onp[][2] = {{1, 9},  {2, 12}, {8, 10}, {9, 14}, {13, 1}, {14, 3},\n"
               "                            {15, 5}, {16, 7}, {23, 2}, {24, 6}, {25, 16}};\n"
               "  constexpr int onn[][2] = {{1, 10}, {2, 13}, {8, 11}, {9, 12},  {13, 2}, {14, 4},\n"
               "                            {15, 6}, {16, 8}, {23, 3}, {24, 15}, {25, 7}};\n"
               "  for (const auto& e : onp) nure(e[0], 1) = e[1];\n"
               "  for (const auto& e : onn) nure(e[0], 2) = e[1];\n"
               "}\n\n} // namespace voran\n");
  std::fclose(f);
  // the compiled sources follow the project's layout rules
  const std::string cmd = std::string("clang-format -i ") + out;
  return std::system(cmd.c_str()) == 0 ? 0 : 1;
}
