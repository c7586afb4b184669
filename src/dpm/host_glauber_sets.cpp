// Ready-made impact-parameter distributions of the host's Glauber add-on: up to ten entries of
// 24 momentum bins with 200 points each, read from a parameter file, and the lookup of the
// entry and momentum bin of one configuration. Configurations without an entry fall back to
// the add-on's fitted tables.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "dpm/glauber.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "records/dpm2gl.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kEntries = 10;
constexpr int kBins = 24;
constexpr int kPoints = 200;

// The 24 blocks of one entry.
bool read_blocks(int entry) {
  for (int bin = 1; bin <= kBins; ++bin) {
    std::span<double> v(&dpm2gl.bsiten(1, bin, entry), kPoints);
    if (rt::read(9, "(5E16.8)", v) != 0) return false;
  }
  return true;
}

[[noreturn]] void corrupt() {
  flabrt("initAsciiGl", "GLAUBTAR.DAT: A SET IS INCOMPLETE OR UNREADABLE");
}

} // namespace

int initasciigl() {
  Dpm2gl& t = dpm2gl;
  if (oae.ifdpm > 0)
    rt::write_l(oae.iae, " ---> Glauber parameter sets requested in original", " KANLIX format");
  int ierr = 0;
  oauxfi("kanlix/GLAUBTAR.DAT", 9, "formatted", ierr);
  if (ierr != 0) {
    rt::write_l(oae.iae, "      file kanlix/GLAUBTAR.DAT not found");
    rt::write_l(oae.iae, "      default parametrization is used");
    return 0;
  }
  int n = 0;
  std::string rec;
  while (n < kEntries) {
    const int ios = rt::read_record(9, rec);
    if (ios == rt::kIoEnd) break;
    if (ios != 0) corrupt();
    if (rec.compare(0, 10, " NUCLEUS  ") != 0) continue;
    int ap = 0, i2 = 0, at = 0, i4 = 0;
    std::string head(10, ' ');
    if (rt::read_str(rec, "(A10,4I10)", rt::IoList(head, ap, i2, at, i4).items()) != 0) corrupt();
    // A set of projectile mass 1 takes two entries (nucleus and meson distributions): with one
    // place left there is no room for it, and reading stops before it.
    if (ap == 1 && n == kEntries - 1) {
      if (oae.ifdpm > 0)
        rt::write_l(oae.iae, "      no room for the meson set of target", at, ": reading stopped");
      break;
    }
    ++n;
    double g[4];
    std::span<double> gv(g, 4);
    if (rt::read(9, "(4F10.5)", gv) != 0) corrupt();
    t.abmax(n) = g[0];
    t.abstep(n) = g[1];
    t.arproj(n) = g[2];
    t.artarg(n) = g[3];
    if (!read_blocks(n)) corrupt();
    t.mapproj(n) = ap;
    t.maptarg(n) = at;
    if (ap == 1) {
      ++n;
      t.abmax(n) = g[0];
      t.abstep(n) = g[1];
      t.arproj(n) = g[2];
      t.artarg(n) = g[3];
      if (!read_blocks(n)) corrupt();
      t.maptarg(n) = at;
      t.mapproj(n) = -1;
    }
  }
  t.nread = n;
  if (oae.ifdpm > 0) rt::write_l(oae.iae, "      read", t.nread, " sets ok");
  rt::close_unit(9);
  return 1;
}

int asciigl(int jpar, int iat, int iap, double ppn, int nb, double* bsite, double& bstep) {
  const Dpm2gl& t = dpm2gl;
  const int at = std::max(iat, iap);
  int ap = std::min(iat, iap);
  if (jpar == 0) {
    rt::write_l(oae.iae, " ---> requested a meson");
    if (ap != 1) {
      rt::write_l(oae.iae, " ---> requested particle projectile but Ap!=1");
      flabrt("asciiGl", "stop:93");
    }
    ap = -1;
  }
  int entry = 0;
  for (int i = 1; i <= t.nread; ++i)
    if ((at == t.maptarg(i) && ap == t.mapproj(i)) || (ap == t.maptarg(i) && at == t.mapproj(i)))
      entry = i;
  if (entry == 0) return 1;
  int bin = 1;
  if (ppn > 20.0) {
    const double v = std::log10((ppn - 10.0) * (ppn - 10.0)) - 1.0;
    bin = v >= kBins ? kBins : std::max(1, static_cast<int>(v));
  } else if (ppn <= 0.0) {
    rt::write_l(oae.iae, " ---> no projectile momentum, exit, TREVAO");
    flabrt("asciiGl", "stop:120");
  }
  if (nb < 1 || nb > kPoints) flabrt("asciiGl", "NUMBER OF POINTS OUT OF 1..200");
  for (int i = 1; i <= nb; ++i) bsite[i - 1] = t.bsiten(i, bin, entry);
  bstep = t.abstep(entry);
  return 0;
}

} // namespace voran
