// Writes src/neutrino/dis_envelope_data.cpp, the envelope tables of the deep-inelastic Q^2 and
// x sampling, by running the envelope-fit test modes of the event driver (82 for Q^2, 44 for x)
// at every table energy with the run settings of START (GRV98 leading-order densities from the
// installed "grv98lo.grid", the resonance/deep-inelastic transition between W = 1.4 and 2 GeV).
//
// usage: cmake --build build --target voran_gen_disenv
//        build/voran_gen_disenv src/neutrino/dis_envelope_data.cpp [jobs]
// (the density grid is read from the build's data directory, which make data fills; a third
// argument instead prints the two fits of the muon neutrino on the proton at that energy)
//
// Tables: per channel (charm, deep inelastic, combined: deep inelastic without the transition
// weight), variable, current, flavour and target, 140 energies from the channel threshold to
// 1e6 GeV. Kept exactly: the rows of the muon neutrino on the proton given with the program's
// design (deep inelastic CC Q^2 and x at 0.303, 0.337, 60.1 and 1e6 GeV, charm CC Q^2 at 3.11
// and 1e6 GeV, deep inelastic NC Q^2 at 0.168 and 1e6 GeV); the other energies of those sets
// are log-spaced between the given ones, those of the other sets log-spaced from 1.112 times
// the threshold to 1e6 GeV. Each fitted row is the fit's height and width (envelope 1.15 times
// the largest density, width widened until the envelope covers 1.1 times the density on the
// fit grid); a row whose density is zero everywhere gets height 0 and the width of the next
// row; then every fitted row takes the larger height and the larger width of itself and the
// next row, so that the envelope interpolated between two energies covers the cross section,
// which grows with the energy, up to the upper one. Each given row is checked in the same way and reported on standard error when it
// does not cover the density. The flat-x factor of the 35 energies 3.9 .. 1e5 GeV comes from
// the x fit (1 / (1.15 max over Q^2 of x_min F_max)), its five given values (charged-current
// electron neutrino on the proton, 3.9 .. 3.94 GeV) kept; energies below the channel's first
// open one take the factor of that one.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "neutrino/dis_driver.hpp"
#include "neutrino/generator_setup.hpp"
#include "neutrino/kinematics.hpp"
#include "records/iounit.hpp"
#include "records/nikncm.hpp"
#include "records/part.hpp"
#include "particles/particles.hpp"
#include "numerics/random.hpp"
#include "runtime/io.hpp"

using namespace voran;

namespace {

constexpr int kRows = 140, kFlat = 35;
constexpr int kNu[6] = {5, 6, 27, 28, 133, 134}; // hadron-table codes of the six neutrinos
constexpr int kTarget[2] = {1, 8};
const double kFlatE[kFlat] = {3.9,  3.91, 3.92, 3.93, 3.94, 3.95, 3.96, 3.97, 3.98,
                              3.99, 4.0,  4.2,  4.4,  4.6,  4.8,  5.0,  5.5,  6.0,
                              6.5,  7.0,  8.0,  9.0,  10,   20,   50,   100,  200,
                              500,  1000, 2000, 5000, 1e4,  2e4,  5e4,  1e5};
const double kFlatGiven[5] = {800, 750, 700, 650, 499};

struct Given {
  int ch, var, cc, f, t, row;
  double e, a, b;
};
const Given kGiven[] = {
    {1, 0, 1, 2, 0, 1, 0.303, 0, 0.234},     {1, 0, 1, 2, 0, 2, 0.337, 0.00497, 0.234},
    {1, 0, 1, 2, 0, 50, 60.1, 0.645, 7.53},  {1, 0, 1, 2, 0, 140, 1e6, 5.2, 1640},
    {1, 1, 1, 2, 0, 1, 0.303, 0.245, 3.5},   {1, 1, 1, 2, 0, 2, 0.337, 0.326, 0.35},
    {1, 1, 1, 2, 0, 50, 60.1, 59.0, 0.0257}, {1, 1, 1, 2, 0, 140, 1e6, 1360000, 0.000157},
    {0, 0, 1, 2, 0, 1, 3.11, 0, 1.57},       {0, 0, 1, 2, 0, 140, 1e6, 2.29, 1390},
    {1, 0, 0, 2, 0, 1, 0.168, 0, 0.0166},    {1, 0, 0, 2, 0, 140, 1e6, 2.44, 1940}};

// Sets the channel up at energy e; false below its threshold.
bool setup(int ch, int cc, int f, int t, double e) {
  bool below = false;
  nikncm.iwrsds = ch == 2 ? 0 : 2;
  nuncom.irdcid = 0;
  niknst(kNu[f], kTarget[t], cc, ch == 0 ? 4 : 3, e, true, below);
  return !below && nikncm.umnikn > 0;
}

double threshold(int ch, int cc, int f, int t) {
  setup(ch, cc, f, t, 1e3);
  const Nikncm& k = nikncm;
  const double wh = k.ambnik, m = k.amtnik, ml = k.amlnik;
  return cc ? ((wh + ml) * (wh + ml) - m * m) / (2 * m) : (wh * wh - m * m) / (2 * m);
}

// Runs the fit mode at energy e and reads its line from the screen unit: A, B, F_max.
bool fit(int mode, double e, double& a, double& b, double& fmax, const std::string& scratch) {
  rt::close_unit(iounit::lunscr);
  rt::OpenSpec how;
  how.file = scratch;
  how.status = rt::Status::Replace;
  if (rt::open_unit(iounit::lunscr, how) != 0) return false;
  nuncom.isimid = mode;
  int nunevt = 0;
  double x = 0.01;
  nundis(0, nunevt, x);
  rt::close_unit(iounit::lunscr);
  std::ifstream in(scratch);
  std::string line;
  std::getline(in, line);
  for (char& c : line)
    if (c == 'D') c = 'E';
  double ee = 0;
  std::istringstream(line) >> ee >> a >> b >> fmax;
  return std::abs(ee - e) <= 1e-4 * e;
}

// Energies of one set.
std::vector<double> energies(int ch, int var, int cc, int f, int t) {
  std::vector<double> e(kRows + 1, 0.0);
  std::vector<int> fixed;
  for (const Given& g : kGiven)
    if (g.ch == ch && g.cc == cc && g.f == f && g.t == t && (g.var == var || ch != 1 || cc != 1)) {
      e[g.row] = g.e;
      fixed.push_back(g.row);
    }
  if (fixed.empty()) {
    const double thr = threshold(ch, cc, f, t);
    e[1] = std::round(thr * 1e3) / 1e3;
    e[2] = 1.112 * thr;
    e[kRows] = 1e6;
    fixed = {1, 2, kRows};
  }
  for (std::size_t i = 0; i + 1 < fixed.size(); ++i) {
    const int r0 = fixed[i], r1 = fixed[i + 1];
    for (int r = r0 + 1; r < r1; ++r)
      e[r] = e[r0] * std::pow(e[r1] / e[r0], double(r - r0) / (r1 - r0));
  }
  return e;
}

struct Table {
  std::vector<double> e, a, b;
};

bool is_given(int ch, int var, int cc, int f, int t, int r) {
  for (const Given& g : kGiven)
    if (g.ch == ch && g.var == var && g.cc == cc && g.f == f && g.t == t && g.row == r) return true;
  return false;
}

// One set: fits at every energy, given rows kept and checked.
Table make_set(int ch, int var, int cc, int f, int t, const std::string& scratch) {
  Table tb{energies(ch, var, cc, f, t), std::vector<double>(kRows + 1, 0.0),
           std::vector<double>(kRows + 1, 0.0)};
  const int mode = var == 0 ? 82 : 44;
  for (int r = 1; r <= kRows; ++r) {
    double a = 0, b = 0, fmax = 0;
    const double e = tb.e[r];
    const bool open = setup(ch, cc, f, t, e) && fit(mode, e, a, b, fmax, scratch);
    const Given* given = nullptr;
    for (const Given& g : kGiven)
      if (g.ch == ch && g.var == var && g.cc == cc && g.f == f && g.t == t && g.row == r)
        given = &g;
    if (given) {
      tb.a[r] = given->a;
      tb.b[r] = given->b;
      // The given envelope must lie above 1.1 times the largest density: at the fit's abscissa
      // of the largest value it must at least reach it (a full check repeats the fit grid).
      // A given envelope at least as high and as wide as the fitted one covers the density
      // wherever the fitted one does.
      if (open && fmax > 0) {
        const char* what = given->a < 1.1 * fmax                 ? "fails: height below 1.1 F_max"
                           : (given->a < a || given->b < b) ? "not proven: below the fitted envelope"
                                                              : nullptr;
        if (what)
          std::fprintf(stderr,
                       "given row %d (channel %d, %s, %s, flavour %d, target %d, %g GeV) %s "
                       "(given A %g B %g, fit A %g B %g, F_max %g)\n",
                       r, ch, var == 0 ? "Q2" : "x", cc ? "CC" : "NC", f, t, e, what, given->a,
                       given->b, a, b, fmax);
      }
      continue;
    }
    tb.a[r] = open ? a : 0;
    tb.b[r] = open ? b : 0;
  }
  // Rows without density take the width of the next row that has one.
  for (int r = kRows - 1; r >= 1; --r)
    if (!(tb.b[r] > 0)) tb.b[r] = tb.b[r + 1];
  // The cross section grows with the energy: a row that also holds the height and width of the
  // next row gives an envelope that covers it up to the next energy when interpolated between
  // the two (the steep rise above threshold otherwise falls between the rows).
  const Table fitted = tb;
  for (int r = 1; r < kRows; ++r) {
    if (is_given(ch, var, cc, f, t, r)) continue;
    tb.a[r] = std::max(fitted.a[r], fitted.a[r + 1]);
    tb.b[r] = std::max(fitted.b[r], fitted.b[r + 1]);
  }
  return tb;
}

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

void write_array(std::ostream& o, const std::vector<double>& v) {
  o << "{";
  for (int r = 1; r <= kRows; ++r) o << num(v[r]) << (r < kRows ? (r % 10 == 0 ? ",\n" : ", ") : "");
  o << "}";
}

} // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "src/neutrino/dis_envelope_data.cpp";
  const int jobs = argc > 2 ? std::atoi(argv[2]) : 1;
  reset_particle_tables();
  derive_particle_properties();
  fl64in(19283, 11, 0, 0);
  nuevin(0);
  for (int f = 0; f < 6; ++f)
    if (part.kptoip(kNu[f]) != (int[]){5, 6, 27, 28, 43, 44}[f]) {
      std::fprintf(stderr, "hadron-table code %d is not the expected neutrino\n", kNu[f]);
      return 1;
    }
  if (argc > 3) { // timing probe: one fit of each mode at the given energy (muon neutrino, CC, p)
    const double e = std::atof(argv[3]);
    for (int mode : {82, 44}) {
      double a = 0, b = 0, fmax = 0;
      setup(1, 1, 2, 0, e);
      fit(mode, e, a, b, fmax, out + ".scr");
      std::printf("mode %d at %g GeV: A %g B %g F_max %g\n", mode, e, a, b, fmax);
    }
    return 0;
  }
  // Work items: (channel, variable, current, flavour, target); charm has no neutral current.
  struct Item {
    int ch, var, cc, f, t;
  };
  std::vector<Item> items;
  for (int ch = 0; ch < 3; ++ch)
    for (int var = 0; var < 2; ++var)
      for (int cc = 0; cc < 2; ++cc)
        for (int f = 0; f < 6; ++f)
          for (int t = 0; t < 2; ++t)
            if (ch != 0 || cc == 1) items.push_back({ch, var, cc, f, t});
  const std::string tmp = out + ".parts";
  std::vector<pid_t> pids;
  for (int j = 0; j < jobs; ++j) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string scratch = tmp + "." + std::to_string(j) + ".scr";
      std::ofstream part(tmp + "." + std::to_string(j));
      for (std::size_t i = j; i < items.size(); i += jobs) {
        const Item& it = items[i];
        const Table tb = make_set(it.ch, it.var, it.cc, it.f, it.t, scratch);
        part << it.ch << ' ' << it.var << ' ' << it.cc << ' ' << it.f << ' ' << it.t;
        for (int r = 1; r <= kRows; ++r) part << ' ' << num(tb.e[r]) << ' ' << num(tb.a[r]) << ' ' << num(tb.b[r]);
        part << '\n';
        part.flush();
      }
      // The flat-x factors, one row per (current, flavour, target), shared out like the sets.
      for (int row = j; row < 24; row += jobs) {
        const int cc = row / 12, f = (row / 2) % 6, t = row % 2;
        part << "flat " << cc << ' ' << f << ' ' << t;
        double last = 0;
        std::vector<double> row_values(kFlat);
        for (int i = 0; i < kFlat; ++i) {
          double a = 0, b = 0, fmax = 0;
          nuncom.gxfact = 0;
          double g = 0;
          if (setup(1, cc, f, t, kFlatE[i]) && fit(44, kFlatE[i], a, b, fmax, scratch))
            g = nuncom.gxfact;
          if (cc == 1 && f == 0 && t == 0 && i < 5) {
            if (g > 0 && kFlatGiven[i] > g)
              std::fprintf(stderr, "given flat-x factor %g at %g GeV above the fit's %g\n",
                           kFlatGiven[i], kFlatE[i], g);
            g = kFlatGiven[i];
          }
          if (!(g > 0)) g = last;
          last = g;
          row_values[i] = g;
        }
        // Energies below the first fit take its factor.
        for (int i = kFlat - 2; i >= 0; --i)
          if (!(row_values[i] > 0)) row_values[i] = row_values[i + 1];
        for (double g : row_values) part << ' ' << num(g);
        part << '\n';
      }
      part.close();
      std::remove(scratch.c_str());
      std::_Exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t p : pids) {
    int status = 0;
    waitpid(p, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "a fit job failed\n");
      return 1;
    }
  }
  // Gather.
  std::vector<std::vector<std::string>> sets(3 * 2 * 2 * 6 * 2);
  std::vector<std::string> flat(2 * 6 * 2);
  for (int j = 0; j < jobs; ++j) {
    std::ifstream in(tmp + "." + std::to_string(j));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream is(line);
      if (line.rfind("flat", 0) == 0) {
        std::string w;
        int cc, f, t;
        is >> w >> cc >> f >> t;
        std::string rest, v;
        while (is >> v) rest += (rest.empty() ? "" : ", ") + v;
        flat[(cc * 6 + f) * 2 + t] = "{" + rest + "}";
        continue;
      }
      int ch, var, cc, f, t;
      is >> ch >> var >> cc >> f >> t;
      std::vector<double> e(kRows + 1), a(kRows + 1), b(kRows + 1);
      for (int r = 1; r <= kRows; ++r) is >> e[r] >> a[r] >> b[r];
      std::ostringstream o;
      o << "{";
      write_array(o, e);
      o << ",\n";
      write_array(o, a);
      o << ",\n";
      write_array(o, b);
      o << "}";
      sets[(((ch * 2 + var) * 2 + cc) * 6 + f) * 2 + t] = {o.str()};
    }
    std::remove((tmp + "." + std::to_string(j)).c_str());
  }
  std::ofstream o(out);
  o << "// Envelope tables of the deep-inelastic Q^2 and x sampling, written by\n"
       "// data/generators/gen_dis_envelopes.cpp from the envelope fits of the event driver (GRV98\n"
       "// leading-order densities of \"grv98lo.grid\"); given rows kept, see the tool. Do not edit.\n"
       "// clang-format off\n"
       "#include \"neutrino/dis_envelope_data.hpp\"\n\nnamespace voran::nuenv {\n\n"
       "const Set sets[3][2][2][6][2] = {\n";
  for (int ch = 0; ch < 3; ++ch) {
    o << "{";
    for (int var = 0; var < 2; ++var) {
      o << "{";
      for (int cc = 0; cc < 2; ++cc) {
        o << "{";
        for (int f = 0; f < 6; ++f) {
          o << "{";
          for (int t = 0; t < 2; ++t) {
            const auto& s = sets[(((ch * 2 + var) * 2 + cc) * 6 + f) * 2 + t];
            o << (s.empty() ? std::string("{}") : s[0]) << (t == 0 ? ",\n" : "");
          }
          o << "}" << (f < 5 ? ",\n" : "");
        }
        o << "}" << (cc == 0 ? ",\n" : "");
      }
      o << "}" << (var == 0 ? ",\n" : "");
    }
    o << "}" << (ch < 2 ? ",\n" : "");
  }
  o << "};\n\nconst double flat_energy[nflat] = {";
  for (int i = 0; i < kFlat; ++i) o << num(kFlatE[i]) << (i + 1 < kFlat ? ", " : "");
  o << "};\n\nconst double flat[2][6][2][nflat] = {";
  for (int cc = 0; cc < 2; ++cc) {
    o << "{";
    for (int f = 0; f < 6; ++f) {
      o << "{";
      for (int t = 0; t < 2; ++t) {
        const std::string& s = flat[(cc * 6 + f) * 2 + t];
        o << (s.empty() ? std::string("{}") : s) << (t == 0 ? ", " : "");
      }
      o << "}" << (f < 5 ? ",\n" : "");
    }
    o << "}" << (cc == 0 ? ",\n" : "");
  }
  o << "};\n\n} // namespace voran::nuenv\n// clang-format on\n";
  return 0;
}
