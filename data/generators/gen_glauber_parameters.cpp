// Writes the host's Glauber parameter file "kanlix/GlauberParameters": for every pair of the 37
// grid nuclei (703 unordered pairs, a nucleus with itself included) and for a PI+ on each of
// them, at the 12 nucleon-nucleon c.m. energies of the host's tables, the fitted
// impact-parameter distribution of production collisions of the generator's own Monte-Carlo
// Glauber calculation (dt_xsglau: no cache, production cross section only, 50 impact-parameter
// bins, the smaller nucleus as projectile; proton projectile nucleons, PI+ for the meson row).
// Each (record, node) run starts the host sequence from its own seeds,
//   fl64in(kSeedBase + 12 (record - 1) + node, 12345, 0, 0),
// so that any single entry can be recomputed alone.
// The bin width of a record is bbin = 4 (R_p + R_t) / 80 with the radii of the host's tables
// (glaubr); the bin contents of bsite, turned into densities per bbin at x = 1 + b / bbin, are
// fitted by least squares with the three pieces of p1p5g: the straight line below x = 1, a
// fifth-degree polynomial up to the far half-maximum point p(12), and a Gaussian beyond it
// (fitted to the logarithm, weighted by the squared density). The largest difference between
// the cumulative distribution that the host rebuilds from the fit (80 points) and the
// calculation's bsite is the record's tolerance, listed in the trailer after block 740 with
// the inputs (never read by initgl).
// The generator is set up as its initialisation leaves it for runs (dt_defaul, then, for the
// default model mcgene 2, the photon/hadron generator's initialisation dt_wktini for a proton on
// a proton at the c.m. energy of the top node, 1.5e6 GeV, after dt_ltini): the Glauber
// calculation then takes the elastic slope of the profile from that generator's cross-section
// tables (10.97 GeV^-2 at node 2, 19.56 GeV) and, above 500 GeV/c, the continuation of the
// hadron-nucleon cross sections from them, as it does in runs. Set up at the top node the
// tables reach every node of the file. The tests of the file (tests/dpm/glauber_parameters_test)
// recompute a few records with that set-up and find the trailer's tolerances and cross
// sections to the digits printed.
// The file shipped before was made with the generator's own chains (mcgene 1: elastic slope
// 8.5 (1 + 0.065 ln s), 11.79 GeV^-2 at node 2, and the Donnachie-Landshoff fit above 500
// GeV/c); at sqrt(s) = 20 GeV and 1000 configurations the production cross section of the
// calculation is 1.3 % lower with the default model for P on carbon (248.1 to 244.9 mb), 0.7 %
// for P on lead (A = 208, 1776.3 to 1764.2 mb) and 1.1 % for carbon on carbon (851.6 to 842.5
// mb).
//
// Inputs: the 37 grid mass numbers (grid_mass), the host radii (radius), the 12 c.m. energy
// nodes of initgl, the generator's hadron-nucleon cross sections (dt_xshn), the default model
// (mcgene 2) with the photon/hadron generator set up for P on P at 1.5e6 GeV, 50
// impact-parameter bins, the configurations per calculation (command line) and the seeds above.
// The shipped file was written by
//        build/voran_gen_glauber_parameters GlauberParameters 1000 5
// (3897 s with 5 jobs on a loaded machine), then xz-compressed.
//
// usage: cmake --build build --target voran_gen_glauber_parameters
//        build/voran_gen_glauber_parameters OUT [configurations [jobs]]
//        build/voran_gen_glauber_parameters --readme OUT
// (default 1000 configurations, as the generator's default, and 4 jobs). The second form
// writes README.md beside OUT from the trailer of OUT (the first form does so at its end);
// the repository keeps OUT as data/sources/glauber/GlauberParameters.xz.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dpm/dpm_init.hpp"
#include "dpm/glauber.hpp"
#include "dpm/kinematics.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "particles/particles.hpp"
#include "numerics/random.hpp"
#include "runtime/io.hpp"

using namespace voran;

namespace {

constexpr int kRecords = 740, kNodes = 12, kBins = 50, kSeedBase = 1000;

int grid_mass(int j) {
  static constexpr int kHeavy[19] = {246, 225, 205, 186, 168, 151, 135, 120, 106, 93,
                                     81,  70,  60,  51,  43,  36,  30,  25,  21};
  return j <= 18 ? kHeavy[j] : 37 - j;
}

double radius(int a) {
  static constexpr double kLight[10] = {2.52, 2.45, 2.37, 2.45, 2.44, 2.55, 2.58, 2.71, 2.66, 2.71};
  if (a >= 9 && a <= 18) return kLight[a - 9];
  return static_cast<double>(1.12f) * std::cbrt(static_cast<double>(a));
}

// Grid indices of record k (1..740): the pairs g1 <= g2, then the meson rows (-1, g).
void record_pair(int k, int& g1, int& g2) {
  int n = 0;
  for (int a = 0; a <= 36; ++a)
    for (int b = a; b <= 36; ++b)
      if (++n == k) {
        g1 = a;
        g2 = b;
        return;
      }
  g1 = -1;
  g2 = k - n - 1;
}

double node_ecm(int j) {
  const double u = std::log10(3.0), d = (std::log10(1.5e6) - u) / 35.0;
  return std::pow(10.0, j == 1 ? u : u + (3 * j - 1) * d);
}

// Least-squares solution of sum_i w_i (sum_m c_m f_m(t_i) - v_i)^2 through the normal
// equations (basis powers t^m, m = 0..nb-1, t scaled to about [0, 1]).
std::vector<double> lsq(const std::vector<double>& t, const std::vector<double>& v,
                        const std::vector<double>& w, int nb) {
  std::vector<long double> a(nb * (nb + 1), 0.0L);
  for (std::size_t i = 0; i < t.size(); ++i) {
    long double pw[8];
    pw[0] = 1;
    for (int m = 1; m < nb; ++m) pw[m] = pw[m - 1] * t[i];
    for (int r = 0; r < nb; ++r) {
      for (int c = 0; c < nb; ++c) a[r * (nb + 1) + c] += w[i] * pw[r] * pw[c];
      a[r * (nb + 1) + nb] += w[i] * pw[r] * v[i];
    }
  }
  for (int c = 0; c < nb; ++c) { // Gauss-Jordan with partial pivoting
    int piv = c;
    for (int r = c + 1; r < nb; ++r)
      if (std::fabs(a[r * (nb + 1) + c]) > std::fabs(a[piv * (nb + 1) + c])) piv = r;
    for (int k = 0; k <= nb; ++k) std::swap(a[c * (nb + 1) + k], a[piv * (nb + 1) + k]);
    const long double d = a[c * (nb + 1) + c];
    if (d == 0) continue;
    for (int k = 0; k <= nb; ++k) a[c * (nb + 1) + k] /= d;
    for (int r = 0; r < nb; ++r) {
      if (r == c) continue;
      const long double f = a[r * (nb + 1) + c];
      for (int k = 0; k <= nb; ++k) a[r * (nb + 1) + k] -= f * a[c * (nb + 1) + k];
    }
  }
  std::vector<double> c(nb);
  for (int r = 0; r < nb; ++r) c[r] = static_cast<double>(a[r * (nb + 1) + nb]);
  return c;
}

struct Fit {
  float p[12];
  double dev; // largest difference of the rebuilt cumulative distribution
};

// The cumulative distribution of the calculation at impact parameter b.
double cumulative_at(const double* bs, int n, double bstepx, double b) {
  const double u = b / bstepx;
  const int i = static_cast<int>(u);
  if (i >= n - 1) return bs[n - 1];
  return bs[i] + (u - i) * (bs[i + 1] - bs[i]);
}

// The largest difference between the distribution the host rebuilds from p (80 points of
// width bbin) and the calculation's cumulative bs (n points of step bstepx, from b = 0).
double rebuilt_difference(const float* p, const double* bs, int n, double bstepx, double bbin) {
  double cum[81] = {};
  for (int i = 2; i <= 80; ++i) cum[i] = cum[i - 1] + p1p5g(i, p);
  double dev = 0.0;
  for (int i = 1; i <= 80; ++i)
    dev = std::max(dev, std::fabs(cum[i] / cum[80] - cumulative_at(bs, n, bstepx, (i - 1) * bbin)));
  return dev;
}

// Gaussian a exp(-(y - mu)^2 / (2 sg^2)) fitted to (y, v) by damped Gauss-Newton steps.
void fit_gaussian(const std::vector<double>& y, const std::vector<double>& v, double& a, double& mu,
                  double& sg) {
  auto cost = [&](double aa, double mm, double ss) {
    double c = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
      const double t = (y[i] - mm) / ss;
      const double r = aa * std::exp(-0.5 * t * t) - v[i];
      c += r * r;
    }
    return c;
  };
  double lambda = 1e-3, c = cost(a, mu, sg);
  for (int it = 0; it < 200; ++it) {
    double h[3][3] = {}, g[3] = {};
    for (std::size_t i = 0; i < y.size(); ++i) {
      const double t = (y[i] - mu) / sg, e = std::exp(-0.5 * t * t);
      const double r = a * e - v[i];
      const double d[3] = {e, a * e * t / sg, a * e * t * t / sg};
      for (int m = 0; m < 3; ++m) {
        g[m] += d[m] * r;
        for (int q = 0; q < 3; ++q) h[m][q] += d[m] * d[q];
      }
    }
    double m3[3][4];
    for (int m = 0; m < 3; ++m) {
      for (int q = 0; q < 3; ++q) m3[m][q] = h[m][q] * (m == q ? 1.0 + lambda : 1.0);
      m3[m][3] = -g[m];
    }
    bool singular = false;
    for (int cc = 0; cc < 3 && !singular; ++cc) {
      int piv = cc;
      for (int r = cc + 1; r < 3; ++r)
        if (std::fabs(m3[r][cc]) > std::fabs(m3[piv][cc])) piv = r;
      for (int k = 0; k < 4; ++k) std::swap(m3[cc][k], m3[piv][k]);
      if (m3[cc][cc] == 0.0) {
        singular = true;
        break;
      }
      for (int r = 0; r < 3; ++r) {
        if (r == cc) continue;
        const double f = m3[r][cc] / m3[cc][cc];
        for (int k = 0; k < 4; ++k) m3[r][k] -= f * m3[cc][k];
      }
    }
    if (singular) break;
    const double na = a + m3[0][3] / m3[0][0], nm = mu + m3[1][3] / m3[1][1];
    const double ns = sg + m3[2][3] / m3[2][2];
    const double nc = ns > 1e-3 && na > 0 ? cost(na, nm, ns) : 1e300;
    if (nc < c) {
      const bool done = c - nc < 1e-14 * c;
      a = na;
      mu = nm;
      sg = ns;
      c = nc;
      lambda = std::max(lambda * 0.3, 1e-9);
      if (done) break;
    } else {
      lambda *= 10.0;
      if (lambda > 1e8) break;
    }
  }
}

// The fit with its polynomial piece up to the point kh (index into x).
Fit fit_with_join(const std::vector<double>& x, const std::vector<double>& v, std::size_t kmax,
                  std::size_t kh, const double* bs, int n, double bstepx, double bbin) {
  const double vmax = v[kmax];
  Fit f{};
  f.p[0] = static_cast<float>(v[1] / (x[1] - 1.0));
  f.p[10] = 1.0f;
  f.p[11] = static_cast<float>(x[kh]);
  // Polynomial piece in y = x - 0.5, fitted in t = y / ys.
  const double ys = x[kh] - 0.5;
  std::vector<double> t, vv, w;
  for (std::size_t i = 0; i <= kh; ++i) {
    t.push_back((x[i] - 0.5) / ys);
    vv.push_back(v[i]);
    w.push_back(1.0);
  }
  const int nb = std::min<int>(6, static_cast<int>(t.size()));
  const std::vector<double> c = lsq(t, vv, w, nb);
  for (int m = 0; m < 6; ++m)
    f.p[1 + m] = static_cast<float>(m < nb ? c[m] / std::pow(ys, m) : 0.0);
  // Gaussian piece from the join to x = 80, the density 0 beyond the calculated range.
  std::vector<double> yg, vg;
  for (std::size_t i = kh; i < x.size(); ++i) {
    yg.push_back(x[i] - 0.5);
    vg.push_back(v[i]);
  }
  const double step = x[1] - x[0];
  for (double xx = x.back() + step; xx <= 80.0; xx += step) {
    yg.push_back(xx - 0.5);
    vg.push_back(0.0);
  }
  double a = std::max(v[kh], 1e-3 * vmax), mu = x[kmax] - 0.5;
  double sg = 0.25 * (x.back() - x[kmax]);
  if (kh > kmax && v[kh] < vmax)
    sg = std::max((x[kh] - x[kmax]) / std::sqrt(-2.0 * std::log(v[kh] / vmax)), 0.5 * step);
  if (kh > kmax) a = vmax;
  fit_gaussian(yg, vg, a, mu, sg);
  f.p[7] = static_cast<float>(a);
  f.p[8] = static_cast<float>(mu);
  f.p[9] = static_cast<float>(sg);
  f.dev = rebuilt_difference(f.p, bs, n, bstepx, bbin);
  return f;
}

Fit fit_distribution(const double* bs, int n, double bstepx, double bbin) {
  const double s = bstepx / bbin;
  std::vector<double> x{1.0}, v{0.0};
  for (int k = 1; k < n; ++k) {
    x.push_back(1.0 + k * s);
    v.push_back((bs[k] - bs[k - 1]) / s);
  }
  const std::size_t kmax = std::max_element(v.begin(), v.end()) - v.begin();
  const double vmax = v[kmax];
  if (!(vmax > 0.0)) {
    std::fprintf(stderr, "gen_glauber_parameters: empty distribution\n");
    std::exit(1);
  }
  // Joins at the maximum and where the density has fallen to a set fraction of it beyond; the
  // best of these is kept.
  Fit best{};
  best.dev = 1e300;
  for (double frac : {1.0, 0.95, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1}) {
    std::size_t kh = kmax;
    while (kh + 1 < x.size() && v[kh] > frac * vmax) ++kh;
    if (frac == 1.0) kh = kmax;
    if (kh < 6 || kh + 3 >= x.size()) continue;
    const Fit f = fit_with_join(x, v, kmax, kh, bs, n, bstepx, bbin);
    if (f.dev < best.dev) best = f;
  }
  if (best.dev > 1e299) { // too few points on one side: one polynomial up to the last point
    best = fit_with_join(x, v, kmax, x.size() - 4, bs, n, bstepx, bbin);
  }
  return best;
}

// The generator as runs set it up: its defaults (model 2, the photon/hadron generator, a proton
// on a proton), then that generator's initialisation for a proton on a proton at the top node,
// so that its cross-section tables (elastic slope, and the hadron-nucleon continuation above
// 500 GeV/c) span every node of the file.
void set_up() {
  reset_particle_tables();
  derive_particle_properties();
  shxini(1);
  pisgrd();
  double epn = 0.0, ppn = 0.0;
  dt_defaul(epn, ppn);
  double e0 = 0.0, p0 = 0.0, ecm_top = node_ecm(kNodes);
  dt_ltini(1, 1, e0, p0, ecm_top, 1);
  dt_wktini();
  dt_xshn_reset(); // the continuation above 500 GeV/c is chosen on the next call, from the tables
  dtglgp.jbinsb = kBins;
  dtglgp.lprod = true;
  dtglgp.ioglb = 0;
}

// One calculation: bsite (n values) and its step for record k at node j.
int calculate(int k, int j, double* bs, double& bstepx, double& sigma) {
  int g1, g2;
  record_pair(k, g1, g2);
  const int ap = g1 < 0 ? 1 : grid_mass(g2); // the smaller nucleus as projectile
  const int target = g1 < 0 ? grid_mass(g2) : grid_mass(g1);
  const int proj = g1 < 0 ? 13 : 1;
  fl64in(kSeedBase + 12 * (k - 1) + j, 12345, 0, 0);
  dt_xsglau(ap, target, proj, 0.0, 0.0, node_ecm(j), 1, 1, -1);
  const int n = dtglam.nsiteb;
  for (int i = 1; i <= n; ++i) bs[i - 1] = dtglam.bsite(1, 1, 1, i);
  bstepx = dtglam.bstep(1);
  sigma = dtglxs.xspro(1, 1, 1);
  return n;
}

struct Entry {
  int k = 0, j = 0;
  float p[12] = {};
  double dev = 0, sigma = 0;
};

// README.md beside the parameter file, from its trailer.
int write_readme(const std::string& file) {
  std::ifstream in(file);
  std::string line, inputs, worst, runtime;
  int blocks = 0, configs = 0, jobs = 0;
  std::vector<std::string> rows;
  while (std::getline(in, line)) {
    if (line.rfind("* inputs:", 0) == 0) inputs = line.substr(2);
    if (line.rfind("*   seeds", 0) == 0) inputs += " " + line.substr(4);
    if (line.rfind("* largest", 0) == 0) worst = line.substr(2);
    if (line.rfind("* run time", 0) == 0) runtime = line.substr(2);
    if (line.rfind("* inputs: configurations ", 0) == 0) configs = std::atoi(line.c_str() + 25);
    if (line.rfind("* run time (s): ", 0) == 0) {
      const std::size_t with = line.find(" with ");
      if (with != std::string::npos) jobs = std::atoi(line.c_str() + with + 6);
    }
    if (!line.empty() && line[0] != '*' && line.size() < 60) ++blocks;
  }
  const std::size_t slash = file.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : file.substr(0, slash);
  std::ofstream r(dir + "/README.md");
  if (!r) return 1;
  r << "# Host Glauber parameter file\n\n"
    << "Generated by `data/generators/gen_glauber_parameters.cpp` (this README too); do not edit.\n\n"
    << "`GlauberParameters.xz` is the xz-compressed parameter file that `make data` "
       "(`scripts/make_data`) installs as `kanlix/GlauberParameters` in the data directory, "
       "where the host's Glauber tables (`initgl`) read it: "
    << blocks
    << " blocks (the 703 pairs of the 37 grid nuclei and PI+ on each of them), each "
       "with the fitted impact-parameter distribution of production collisions at the 12 "
       "nucleon-nucleon c.m. energies from 3 GeV to 1.5e6 GeV, then a trailer that is not read "
       "(inputs, run time and the tolerance of every record).\n\n"
    << "- Source: the program's own Monte-Carlo Glauber calculation (`dt_xsglau`) with its "
       "hadron-nucleon cross sections (`dt_xshn`, `dt_wktxs`); no external data set, so no "
       "licence beyond the project's.\n"
    << "- " << inputs << ".\n"
    << "- Fit: the three pieces of `p1p5g` by least squares on the densities per bin of width "
       "4 (R_p + R_t) / 80; the tolerance of a record is the largest difference between the "
       "cumulative distribution rebuilt from its fit and the calculation's own.\n"
    << "- " << worst << ".\n"
    << "- " << runtime << ".\n"
    << "- Command: `cmake --build build --target voran_gen_glauber_parameters`, then "
       "`build/voran_gen_glauber_parameters GlauberParameters "
    << configs << " " << jobs
    << "` and `xz` on the result; `build/voran_gen_glauber_parameters --readme OUT` rewrites this "
       "README from the trailer of OUT.\n"
    << "- Model: the generator's default (mcgene 2), as in runs: the photon/hadron generator "
       "initialised for P on P at the top node (1.5e6 GeV) supplies the elastic slope of the "
       "profile (10.97 GeV^-2 at node 2, 19.56 GeV) and, above 500 GeV/c, the continuation of "
       "the hadron-nucleon cross sections. `tests/dpm/glauber_parameters_test.cpp` recomputes "
       "records with that set-up and checks the trailer's tolerances and cross sections.\n";
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--readme") return write_readme(argv[2]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT [configurations [jobs]]\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  const int configs = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int jobs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 4;
  set_up();
  dtglgp.jstatb = configs;
  const std::time_t started = std::time(nullptr);

  // Workers take the records in turn (k - 1 = w mod jobs) and write their entries to a part
  // file each; the heavy pairs are spread over the workers.
  std::vector<pid_t> pids;
  for (int w = 0; w < jobs; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::FILE* f = std::fopen((out + ".part" + std::to_string(w)).c_str(), "w");
      for (int k = 1 + w; k <= kRecords; k += jobs) {
        int g1, g2;
        record_pair(k, g1, g2);
        const int ap = g1 < 0 ? 1 : grid_mass(g2);
        const int at = g1 < 0 ? grid_mass(g2) : grid_mass(g1);
        const double bbin = 4.0 * (radius(ap) + radius(at)) / 80.0;
        for (int j = 1; j <= kNodes; ++j) {
          double bs[kBins], bstepx, sigma;
          const int n = calculate(k, j, bs, bstepx, sigma);
          const Fit fit = fit_distribution(bs, n, bstepx, bbin);
          std::fprintf(f, "%d %d", k, j);
          for (float q : fit.p) std::fprintf(f, " %.9e", static_cast<double>(q));
          std::fprintf(f, " %.6e %.6e\n", fit.dev, sigma);
        }
        std::fflush(f);
      }
      std::fclose(f);
      std::_Exit(0);
    }
    pids.push_back(pid);
  }
  bool ok = true;
  for (pid_t p : pids) {
    int st = 0;
    waitpid(p, &st, 0);
    ok = ok && WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }
  if (!ok) {
    std::fprintf(stderr, "gen_glauber_parameters: a worker failed\n");
    return 1;
  }
  std::vector<Entry> e(kRecords * kNodes);
  for (int w = 0; w < jobs; ++w) {
    const std::string part = out + ".part" + std::to_string(w);
    std::ifstream in(part);
    for (std::string line; std::getline(in, line);) {
      std::istringstream is(line);
      Entry x;
      is >> x.k >> x.j;
      for (float& q : x.p) {
        double d;
        is >> d;
        q = static_cast<float>(d);
      }
      is >> x.dev >> x.sigma;
      e[(x.k - 1) * kNodes + x.j - 1] = x;
    }
    std::remove(part.c_str());
  }

  constexpr int kUnit = 41;
  rt::OpenSpec how;
  how.file = out;
  how.status = rt::Status::Replace;
  if (rt::open_unit(kUnit, how) != 0) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  double worst = 0.0;
  std::vector<double> record_dev(kRecords, 0.0);
  for (int k = 1; k <= kRecords; ++k) {
    int g1, g2;
    record_pair(k, g1, g2);
    const int ap = g1 < 0 ? 1 : grid_mass(g2);
    const int at = g1 < 0 ? grid_mass(g2) : grid_mass(g1);
    const double bbin = 4.0 * (radius(ap) + radius(at)) / 80.0;
    rt::write_l(kUnit, g1, g2, bbin);
    for (int j = 1; j <= kNodes; ++j) {
      const Entry& x = e[(k - 1) * kNodes + j - 1];
      if (x.k != k) {
        std::fprintf(stderr, "gen_glauber_parameters: entry %d %d missing\n", k, j);
        return 1;
      }
      double p[12];
      for (int m = 0; m < 12; ++m) p[m] = x.p[m];
      rt::write(kUnit, "(i4,10e17.9,1x,2e11.4)", j, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7],
                p[8], p[9], p[10], p[11]);
      record_dev[k - 1] = std::max(record_dev[k - 1], x.dev);
    }
    worst = std::max(worst, record_dev[k - 1]);
  }
  const long secs = static_cast<long>(std::time(nullptr) - started);
  auto line = [&](const std::string& s) { rt::write(kUnit, "(A)", s); };
  line("* Trailer (not read): written by data/generators/gen_glauber_parameters.cpp from the generator's");
  line("* own Monte-Carlo Glauber calculation (dt_xsglau), no external data.");
  line("* inputs: configurations " + std::to_string(configs) + ", impact-parameter bins " +
       std::to_string(kBins) + ", production cross section only, model mcgene 2 (the " +
       "photon/hadron generator set up for P on P at " + rt::format("(1PE8.2)", node_ecm(kNodes)) +
       " GeV),");
  line("*   seeds fl64in(" + std::to_string(kSeedBase) +
       " + 12 (record - 1) + node, 12345, 0, 0), nucleon projectile 1 (P), meson 13 (PI+)");
  line("* largest difference of a rebuilt cumulative distribution over all records: " +
       rt::format("(F8.5)", worst));
  line("* run time (s): " + std::to_string(secs) + " with " + std::to_string(jobs) + " jobs");
  line("* record g1 g2 A_p A_t tolerance sigma_prod(node 1) sigma_prod(node 12) (mb)");
  for (int k = 1; k <= kRecords; ++k) {
    int g1, g2;
    record_pair(k, g1, g2);
    const int ap = g1 < 0 ? 1 : grid_mass(g2);
    const int at = g1 < 0 ? grid_mass(g2) : grid_mass(g1);
    rt::write(kUnit, "('*',I7,2I4,2I5,F10.5,2(1PE12.4))", k, g1, g2, ap, at, record_dev[k - 1],
              e[(k - 1) * kNodes].sigma, e[(k - 1) * kNodes + kNodes - 1].sigma);
  }
  rt::close_unit(kUnit);
  if (write_readme(out) != 0) return 1;
  std::printf("gen_glauber_parameters: %d records, largest difference %.5f, %ld s\n", kRecords,
              worst, secs);
  return 0;
}
