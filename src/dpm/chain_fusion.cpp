// Chain fusion in collisions of two heavy nuclei: chains that lie within a fusion radius of each
// other in the transverse plane, and whose end flavours fit one of a fixed set of patterns, are
// replaced by one fused chain. Seven passes, each over a 30 x 30 grid of 1.8 fm cells: triples
// of a chain, its conjugate and a third chain; quark-diquark with quark-antiquark pairs; and
// finally any two chains of the same orientation within 0.4 fm.
#include <cmath>

#include "dpm/chain_fusion.hpp"
#include "records/dtevt.hpp"
#include "records/dtltra.hpp"
#include "records/dtqvza.hpp"
#include "records/zazake.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kStdout = 6;
constexpr int kGrid = 30;
constexpr int kCellMax = 600; // chains of one grid cell
constexpr double kMmToFm = 1.0e12;

enum class Kind { Pairs, Triples };

struct FusionState {
  double aabbfus = 0.0;
  double daaa = 0.0;
  int ncount = 0;
  rt::FArray<int, rt::Dim{1, kGrid}, rt::Dim{1, kGrid}> ichaim{};
  rt::FArray<int, rt::Dim{1, kGrid}, rt::Dim{1, kGrid}, rt::Dim{1, kCellMax}> kchaim{};
};
FusionState fus;

int chain_class(int k) { return dtevt1.idhkk(k) / 10000; }

bool accepted(int k, int lowest) {
  const int c = chain_class(k);
  return c >= lowest && c <= 8;
}

bool quark(int c) { return c >= 1 && c <= 4; }
bool antiquark(int c) { return c >= -4 && c <= -1; }
bool diquark_code(int c) { return c >= 1000 && c <= 4000; }
int dig1(int c) { return c / 1000; }
int dig2(int c) { return (c % 1000) / 100; }

double distance(int a, int b) {
  const auto& r = dtevt1;
  const double dx = r.vhkk(1, a) - r.vhkk(1, b), dy = r.vhkk(2, a) - r.vhkk(2, b);
  return std::sqrt(dx * dx + dy * dy) * kMmToFm;
}

// Cells 2 and 29 also collect every chain beyond them; the bounds are applied before the
// conversion, so that a far position cannot overflow the integer.
int cell(double v, double offset) {
  const double c = v * kMmToFm / fus.daaa + offset;
  if (!(c >= 2.0)) return 2;
  if (c >= kGrid) return kGrid - 1;
  return static_cast<int>(c);
}

// Sorts the chains of the accepted classes into the grid. A cell that is full leaves its
// further chains out of this pass.
void fill_grid(double offset, int lowest) {
  for (int iy = 1; iy <= kGrid; ++iy)
    for (int ix = 1; ix <= kGrid; ++ix) fus.ichaim(ix, iy) = 0;
  const int n = dtevt1.nhkk;
  for (int k = 1; k <= n; ++k) {
    if (!accepted(k, lowest)) continue;
    const int ix = cell(dtevt1.vhkk(1, k), offset), iy = cell(dtevt1.vhkk(2, k), offset);
    if (fus.ichaim(ix, iy) >= kCellMax) continue;
    fus.ichaim(ix, iy) += 1;
    fus.kchaim(ix, iy, fus.ichaim(ix, iy)) = k;
  }
}

void print_grid() {
  rt::write_l(kStdout, " JJJ ");
  for (int iy = 1; iy <= kGrid; ++iy) {
    int row[kGrid];
    for (int ix = 1; ix <= kGrid; ++ix) row[ix - 1] = fus.ichaim(ix, iy);
    rt::write(kStdout, "(30I3)", std::span<const int>(row, kGrid));
  }
}

// The end codes of chain k.
struct Codes {
  int c1, c2;
};
Codes codes(int k) { return {dtevt1.idhkk(k - 2), dtevt1.idhkk(k - 1)}; }

bool qqbar(Codes c) { return quark(c.c1) && antiquark(c.c2); }
bool qbarq(Codes c) { return antiquark(c.c1) && quark(c.c2); }

// Pair passes: 4 and 5 quark-diquark with quark-antiquark, 7 same orientation.
void pair_candidate(int pass, int k, int l, int lowest) {
  int irej = 0;
  const Codes a = codes(k), b = codes(l);
  if (pass == 7) {
    if (qqbar(a) && qqbar(b)) dt_join(k, l, irej);
    if (!accepted(k, lowest) || !accepted(l, lowest)) return;
    if (qbarq(a) && qbarq(b)) dt_join(k, l, irej);
    return;
  }
  if (quark(a.c1) && diquark_code(a.c2) && qqbar(b) && (dig1(a.c2) == -b.c2 || dig2(a.c2) == -b.c2))
    dt_join2(k, l, irej);
  if (!accepted(k, lowest) || !accepted(l, lowest)) return;
  if (qqbar(a) && quark(b.c1) && diquark_code(b.c2) && (dig1(b.c2) == -a.c2 || dig2(b.c2) == -a.c2))
    dt_join2(l, k, irej);
}

// Triple passes: 1 and 6 a chain with its conjugate and any third chain, 2 and 3 chains whose
// ends cancel in a row.
void triple_candidate(int pass, int k, int l, int m, int lowest) {
  int irej = 0;
  const Codes a = codes(k), b = codes(l), c = codes(m);
  const bool ruleA = qqbar(a) && qbarq(b), ruleB = qbarq(a) && qqbar(b);
  if (pass == 1 || pass == 6) {
    const bool conj = a.c1 + b.c1 == 0 && a.c2 + b.c2 == 0;
    if (ruleA && conj) dt_join3(k, l, m, irej);
    if (!accepted(k, lowest) || !accepted(l, lowest)) return;
    if (ruleB && conj) dt_join3(k, l, m, irej);
  } else if (pass == 2) {
    if (ruleA && b.c1 + c.c1 == 0 && (a.c2 + dig1(c.c2) == 0 || a.c2 + dig2(c.c2) == 0))
      dt_join33(k, l, m, irej);
    if (!accepted(k, lowest) || !accepted(l, lowest)) return;
    if (ruleB && b.c2 + c.c2 == 0 && (a.c1 + dig1(c.c1) == 0 || a.c1 + dig2(c.c1) == 0))
      dt_join333(k, l, m, irej);
  } else {
    if (ruleA && a.c1 + b.c1 == 0 && b.c2 + c.c2 == 0) dt_join34(k, l, m, irej);
    if (!accepted(k, lowest) || !accepted(l, lowest)) return;
    if (ruleB && a.c2 + b.c2 == 0 && b.c1 + c.c1 == 0) dt_join344(k, l, m, irej);
  }
}

void search(int pass, Kind kind, double limit, int lowest) {
  for (int ix = 8; ix <= 22; ++ix)
    for (int iy = 8; iy <= 22; ++iy) {
      const int n = fus.ichaim(ix, iy);
      if (n < 2) continue;
      for (int ik = 1; ik <= n - 1; ++ik) {
        const int k = fus.kchaim(ix, iy, ik);
        for (int il = ik + 1; il <= n; ++il) {
          if (!accepted(k, lowest)) break; // absorbed: next k
          const int l = fus.kchaim(ix, iy, il);
          if (!accepted(l, lowest)) continue;
          if (distance(k, l) > limit) continue;
          if (kind == Kind::Pairs) {
            pair_candidate(pass, k, l, lowest);
            continue;
          }
          for (int im = 1; im <= n; ++im) {
            if (im == ik || im == il) continue;
            const int m = fus.kchaim(ix, iy, im);
            if (!accepted(m, lowest)) continue;
            if (!accepted(l, lowest) || !accepted(k, lowest)) break;
            if (distance(k, m) > limit && distance(l, m) > limit) continue;
            triple_candidate(pass, k, l, m, lowest);
          }
        }
      }
    }
}

double radius(double umo, double plateau) {
  if (umo <= 20.0) return 0.0;
  if (umo < 100.0) return plateau * (umo - 20.0) / 80.0;
  return plateau;
}

} // namespace

void dt_density_reset() { fus = FusionState(); }
double dt_density_radius() { return fus.aabbfus; }

void dt_density() {
  const bool print = dtqvza.lpri > 4;
  const double umo = dtltra.umo;
  const bool radius_lines = print && fus.ncount <= 5;
  const double first = radius(umo, 0.45);
  if (radius_lines) rt::write_l(kStdout, " UMO,AABBFUS =", umo, first);
  fus.aabbfus = radius(umo, 0.53);
  if (radius_lines) rt::write_l(kStdout, " UMO,AABBFUS =", umo, fus.aabbfus);
  fus.ncount += 1;
  fus.daaa = 1.8;

  for (int j = 1; j <= 100; ++j) zazake.zakein(j) = 0.0;
  for (int k = 1; k <= dtevt1.nhkk; ++k) {
    const int c = chain_class(k);
    if (c != 7 && c != 8) continue;
    const double x = dtevt1.vhkk(1, k), y = dtevt1.vhkk(2, k);
    const double r = std::sqrt(x * x + y * y) * kMmToFm;
    const double jr = r / 0.2 + 2.0;
    if (jr >= 101.0) continue; // beyond the profile
    const int j0 = static_cast<int>(jr);
    for (int j = j0; j <= 100; ++j) zazake.zakein(j) += 1.0;
  }

  struct Pass {
    bool raise;
    double offset;
    int lowest;
    Kind kind;
    bool fixed_limit;
  };
  static constexpr Pass passes[7] = {
      {false, 15.0, 7, Kind::Triples, false}, {false, 15.0, 7, Kind::Triples, false},
      {false, 15.0, 7, Kind::Triples, false}, {true, 15.0, 6, Kind::Pairs, false},
      {true, 15.5, 6, Kind::Pairs, false},    {true, 15.5, 6, Kind::Triples, false},
      {true, 15.0, 6, Kind::Pairs, true}};
  for (int ip = 1; ip <= 7; ++ip) {
    const Pass& p = passes[ip - 1];
    if (p.raise) fus.ncount += 1;
    fill_grid(p.offset, p.lowest);
    if (print && ip == 1 && fus.ncount <= 3) {
      print_grid();
      rt::write_l(kStdout, " ZAKEIN ");
      for (int j = 1; j <= 100; ++j) rt::write_l(kStdout, j, zazake.zakein(j));
    } else if (print && ip > 1 && fus.ncount <= 20) {
      print_grid();
    }
    search(ip, p.kind, p.fixed_limit ? 0.4 : fus.aabbfus, p.lowest);
  }
}

} // namespace voran
