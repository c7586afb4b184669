// CKMT parton densities of the pomeron: a grid in x and in the evolution variable s, read
// from "ckmt_pomeron.grid" in the installation directory, interpolated linearly in s and in x
// by a local three-point fit A x^alpha (1-x)^beta.  All grid arithmetic is single precision.
//
// Grid file layout: one header line naming the grid's source, then 4000 numbers (free format)
// in the order gf(kind, step, x point) with the kind varying fastest: 8 kinds (u, d, s, ubar,
// dbar, c, gluon, unused) x 20 steps in s (s = 0.1 (step - 1)) x 25 x points.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "numerics/environment.hpp"
#include "photohadron/densities.hpp"
#include "photohadron/photohadron.hpp"
#include "records/chcmpt.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
constexpr int kKinds = 8, kSteps = 20, kXs = 25;
constexpr float kXgrid[kXs] = {0.001f, 0.002f, 0.004f, 0.008f, 0.016f, 0.032f, 0.064f, 0.1f,  0.15f,
                               0.2f,   0.25f,  0.3f,   0.35f,  0.4f,   0.45f,  0.5f,   0.55f, 0.6f,
                               0.65f,  0.7f,   0.75f,  0.8f,   0.85f,  0.9f,   0.95f};
struct CkmtGrid {
  bool tried = false;
  bool loaded = false;
  std::string path; // explicit file (tests); empty: looked up by name
  // gf[kind][step][x]
  float gf[kKinds][kSteps][kXs] = {};
};
CkmtGrid grid;

constexpr const char* kFile = "ckmt_pomeron.grid";

// The grid file as named, else under the working and installation directories.
std::string find_grid() {
  if (!grid.path.empty()) return rt::file_exists(grid.path) ? grid.path : std::string();
  if (rt::file_exists(kFile)) return kFile;
  const std::string_view dirs[] = {chcmpt.pwddir.sub(1, comput.kpwdir),
                                   comput.kfldir >= 1 ? chcmpt.hfldir.sub(1, comput.kfldir)
                                                      : default_install_dir()};
  for (auto d : dirs) {
    if (d.empty()) continue;
    std::string full(d);
    full += kFile;
    if (rt::file_exists(full)) return full;
  }
  return {};
}

[[noreturn]] void grid_fault(const std::string& file, const std::string& what) {
  rt::write(poinou.lo, "(/,1X,4A)", "WKT_CKMTPD:ERROR: pomeron grid ", file, ": ", what);
  wkt_fatal("WKT_CKMTPD: pomeron grid " + file + ": " + what);
}

void load_grid() {
  grid.tried = true;
  const std::string file = find_grid();
  if (file.empty()) return;
  std::ifstream in(file);
  std::string header;
  if (!std::getline(in, header)) grid_fault(file, "no header line");
  int n = 0;
  std::string tok;
  while (in >> tok) {
    if (n >= kKinds * kSteps * kXs) grid_fault(file, "more than 4000 values");
    char* end = nullptr;
    const float v = std::strtof(tok.c_str(), &end);
    if (end == tok.c_str() || *end != '\0' || !std::isfinite(v))
      grid_fault(file, "value " + std::to_string(n + 1) + " is not a number: " + tok);
    const int kind = n % kKinds, step = (n / kKinds) % kSteps, ix = n / (kKinds * kSteps);
    grid.gf[kind][step][ix] = v;
    ++n;
  }
  if (n != kKinds * kSteps * kXs)
    grid_fault(file, "holds " + std::to_string(n) + " values, 4000 expected");
  grid.loaded = true;
}
} // namespace

bool wkt_ckmt_grid_available() {
  if (!grid.tried) load_grid();
  return grid.loaded;
}

void wkt_ckmt_grid_use(std::string_view path) {
  grid = CkmtGrid{};
  grid.path = std::string(path);
}

float wkt_ckmtfv(float x, const float* fvl) {
  int i = 0; // zero-based first point of the fit
  while (i < kXs && kXgrid[i] <= x) ++i;
  i = i > 0 ? i - 1 : 0;
  if (i > kXs - 3) i = kXs - 3;
  const float ai = std::log(kXgrid[i]), aj = std::log(kXgrid[i + 1]), ak = std::log(kXgrid[i + 2]);
  const float bi = std::log(1.0f - kXgrid[i]), bj = std::log(1.0f - kXgrid[i + 1]),
              bk = std::log(1.0f - kXgrid[i + 2]);
  const float fi = std::log(std::fabs(fvl[i]) + 1.0e-15f),
              fj = std::log(std::fabs(fvl[i + 1]) + 1.0e-16f),
              fk = std::log(std::fabs(fvl[i + 2]) + 1.0e-17f);
  const float det = ai * (bj - bk) + aj * (bk - bi) + ak * (bi - bj);
  const float alfa = (fi * (bj - bk) + fj * (bk - bi) + fk * (bi - bj)) / det;
  const float beta = (ai * (fj - fk) + aj * (fk - fi) + ak * (fi - fj)) / det;
  const float lna = fi - alfa * ai - beta * bi;
  if (std::fabs(alfa) > 99.0f || std::fabs(beta) > 99.0f || std::fabs(lna) > 99.0f) return 0.0f;
  return std::exp(lna) * std::pow(x, alfa) * std::pow(1.0f - x, beta);
}

void wkt_ckmtpo(float x, float s, float* qq) {
  for (int i = 0; i < 7; ++i) qq[i] = 0.0f;
  if (x > 0.9985f) return;
  int j = static_cast<int>(s / 0.1f + 1.0f);
  if (j > 19) j = 19;
  if (j < 1) j = 1;
  const float s1 = 0.1f * static_cast<float>(j - 1), s2 = s1 + 0.1f;
  for (int i = 0; i < 7; ++i) {
    if (i == 2 && x > 0.95f) continue;
    const float a1 = wkt_ckmtfv(x, grid.gf[i][j - 1]);
    const float a2 = wkt_ckmtfv(x, grid.gf[i][j]);
    qq[i] = a1 * (s2 - s) / 0.1f + a2 * (s - s1) / 0.1f;
  }
}

void wkt_ckmtpd(int ipar, double x, double scale2, PdArray& pd) {
  float s = 0.0f;
  if (scale2 > 2.0)
    s = std::log(std::log(static_cast<float>(scale2) / 0.0529f) / std::log(2.0f / 0.0529f));
  if (ipar == 2212) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(/,1X,A,I6)", "WKT_CKMTPD:ERROR: invalid particle", ipar);
    wkt_abort();
  }
  if (!wkt_ckmt_grid_available()) {
    rt::write(poinou.lo, "(/,1X,2A)", "WKT_CKMTPD:ERROR: pomeron grid not found: ", kFile);
    wkt_fatal("WKT_CKMTPD: pomeron grid not found: ckmt_pomeron.grid");
  }
  float qq[7];
  wkt_ckmtpo(static_cast<float>(x), s, qq);
  pd(2) = qq[0];
  pd(1) = qq[1];
  pd(3) = pd(-3) = qq[2];
  pd(-2) = qq[3];
  pd(-1) = qq[4];
  pd(4) = pd(-4) = qq[5];
  pd(0) = qq[6];
  pd(5) = pd(-5) = pd(6) = pd(-6) = 0.0;
  if (ipar == 990) {
    pd(1) = pd(-1) = (pd(1) + pd(-1)) / 2.0;
    pd(2) = pd(-2) = (pd(2) + pd(-2)) / 2.0;
  }
}

} // namespace voran
