// Energy loss of electrons and positrons read from the shower media's tables.
//
// The tables hold the restricted stopping power (and the NIEL, restricted NIEL and DPA
// stopping powers) at the nodes of a logarithmic kinetic-energy grid, node j at
// ln E = (j - eke0)/eke1, linear in ln E between nodes. Integrations walk the grid downward
// from the particle's energy, bin by bin: whole bins use the trapezoidal rule on 1/S in energy,
// the bin where the loss or the path ends takes S linear in path. Node 1 is the lowest node an
// integration reaches; past it the law of the lowest bin is extrapolated. The continuous loss
// along a step divides it into sub-steps short enough for the stopping power to be
// interpolated, and replaces their mean loss by a sampled one where the medium asks for
// fluctuations.
#include "emshower/electron_eloss.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dedx/deposition_points.hpp"
#include "dedx/ionisation_fluctuations.hpp"
#include "dedx/nuclear_stopping.hpp"
#include "emshower/positron_fluctuations.hpp"
#include "emshower/shower_lookup.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/grid_log.hpp"
#include "records/alldlt.hpp"
#include "records/blnkcm.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/eleinp.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/usplc.hpp"
#include "records/wydmat.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// True when every word a look-up of a table of mx nodes at pool address ptr can read (ptr to
// ptr + mx) lies in the storage pool: the range check of each read is then done for all of them.
inline bool table_in_pool(long ptr, int mx) { return ptr >= 1 && ptr + mx <= Blnkcm::kDoubles; }

// gtwydf at grid point g; kInPool: the table passed table_in_pool, its nodes are read without
// the check of each word (the same values, the same interpolation).
template <bool kInPool>
[[gnu::always_inline]] inline double table_at(const GridPoint& g, long ptr) {
  if constexpr (!kInPool) {
    return gtwydf(g, ptr);
  } else {
    if (g.i < 0) return gtwydf_checked(g.aloge, ptr, g.etab1, g.etab0, g.mxtb);
    const double f0 = blnkcm.dget_unchecked(ptr + g.i - 1);
    const double v = f0 + (blnkcm.dget_unchecked(ptr + g.i) - f0) * g.etab1 * g.d;
    return v >= 0.0 ? v : 0.0; // also 0 for not-a-number
  }
}

// Table at pool address ptr of medium m at log energy x.
inline double table(long ptr, int m, double x) {
  return table_at<false>(electron_grid_point(x, m), ptr);
}

// Log energy of grid node j of medium m.
inline double node(int m, int j) { return (j - eleinp.eke0(m)) / eleinp.eke1(m); }

// e^x of the log energy x of a grid node, kept by node: the walks of the step-length control
// start at the node above the particle, and the electrons of a medium come back to the same
// nodes over and over. An entry holds the argument it was made from and is used only for that
// very argument, so the value is the exponential itself; j (the node) and m (the medium) only
// choose the slot.
struct NodeExp {
  static constexpr int kSlots = 1024;
  double x[kSlots], v[kSlots];
  NodeExp() {
    for (int i = 0; i < kSlots; ++i) x[i] = std::numeric_limits<double>::quiet_NaN(), v[i] = 0;
  }
};
NodeExp node_exp_slots;
inline double node_exp_kept(double x, int j, int m) {
  NodeExp& c = node_exp_slots;
  const int i = (j + 64 * m) & (NodeExp::kSlots - 1);
  if (!(c.x[i] == x)) {
    c.x[i] = x;
    c.v[i] = std::exp(x);
  }
  return c.v[i];
}

// The points of a grid walk that starts at node lelke + 1: bin by bin the walk steps its log
// energy down by 1/e1 and divides its energy by the grid's ratio, so the log energies, the
// positions in the grid and the node energies it reaches depend on nothing but the grid (e1, e0,
// mx, ekrat) and the start node. A row holds the first kBins of them, made as the walk makes
// them, and the key it was made from (bit for bit); it is used only for that very key, so its
// points are those the walk would find. m only chooses the slot.
//
// A row also keeps, per charge and per table the walk reads (stopping power, total and Moller or
// Bhabha cross section), the value the look-up gives at each of its first nk bins, together with
// a copy of the pool words those look-ups read (nw words from ptr + lo). A walk checks the copy
// against the pool, bit for bit, before it takes any of the values: while all the words are the
// same, each value is what the look-up gives now; when one differs, or the table moved, the values
// are made again. The table's address is part of the key of its values.
//
// For the stopping power the row also keeps the path across each of its bins after the first
// for one density factor: between node energies the path depends on nothing but the two node
// values and the factor that scales them. The factor (bit for bit) is the key of these paths,
// and they are made again with the values.
struct KeptTable {
  static constexpr int kBins = 24, kWords = 2 * kBins + 2;
  long ptr = 0;
  bool made = false, paths_made = false;
  std::uint64_t paths_factor = 0;
  double v[kBins];
  double path[kBins];
  std::uint64_t w[kWords];
};
struct WalkRow {
  static constexpr int kBins = KeptTable::kBins;
  std::uint64_t e1 = 0, e0 = 0, ekrat = 0;
  int mx = 0, lelke = 0, n = 0;
  bool made = false;
  double x0 = 0, ex0 = 0; // log energy and energy of the start node
  double x[kBins], d[kBins], ex[kBins];
  int i[kBins];
  int nk = 0, lo = 0, nw = 0; // bins inside the grid, from the first; words their look-ups read
  KeptTable t[2][3];          // [electron, positron][stopping power, total, Moller or Bhabha part]
};
struct WalkRows {
  static constexpr int kSlots = 1024;
  WalkRow r[kSlots];
};
WalkRows walk_rows;
inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }
[[gnu::noinline]] void make_walk_row(WalkRow& r, int lelke, int m, double e1, double e0,
                                     double ekrat, int mx) {
  r.e1 = bits(e1), r.e0 = bits(e0), r.ekrat = bits(ekrat);
  r.mx = mx, r.lelke = lelke, r.made = true;
  for (auto& q : r.t)
    for (KeptTable& t : q) t.made = false;
  double elkei = (lelke + 1 - e0) / e1;
  double elelke = node_exp_kept(elkei, lelke, m);
  r.x0 = elkei, r.ex0 = elelke;
  const double dnode = 1.0 / e1;
  r.n = std::clamp(lelke, 0, WalkRow::kBins);
  for (int k = 0; k < r.n; ++k) {
    elkei -= dnode;
    const GridPoint g = gtwydp(elkei, e1, e0, mx);
    elelke /= ekrat;
    r.x[k] = elkei, r.d[k] = g.d, r.i[k] = g.i, r.ex[k] = elelke;
  }
  // The bins inside the grid, from the first, and the span of the words they read.
  int lo = 0, top = 0, nk = 0;
  for (; nk < r.n && r.i[nk] >= 1; ++nk) {
    lo = nk == 0 ? r.i[nk] - 1 : std::min(lo, r.i[nk] - 1);
    top = nk == 0 ? r.i[nk] : std::max(top, r.i[nk]);
  }
  r.nk = nk, r.lo = lo, r.nw = nk == 0 ? 0 : top - lo + 1;
  if (r.nw > KeptTable::kWords) r.nk = 0, r.nw = 0;
}
// The row of a walk from node lelke + 1 of medium m on the grid (e1, e0, mx, ekrat).
[[gnu::always_inline]] inline WalkRow& walk_row(int lelke, int m, double e1, double e0,
                                                double ekrat, int mx) {
  WalkRow& r = walk_rows.r[(lelke + 613 * m) & (WalkRows::kSlots - 1)];
  if (!(r.lelke == lelke && r.made && r.e1 == bits(e1) && r.e0 == bits(e0) &&
        r.ekrat == bits(ekrat) && r.mx == mx))
    make_walk_row(r, lelke, m, e1, e0, ekrat, mx);
  return r;
}

// The nw words of the pool from ptr + lo on (the table at ptr lies in the pool).
inline const void* pool_words(long ptr, int lo, int nw) {
  return blnkcm.words(2 * (ptr + lo - 1) + 1, 2L * nw);
}
// Makes the values of the table at ptr over the bins of row r, and the copy of their words.
[[gnu::noinline]] void make_kept(KeptTable& t, const WalkRow& r, long ptr) {
  t.ptr = ptr, t.made = true, t.paths_made = false;
  std::memcpy(t.w, pool_words(ptr, r.lo, r.nw), 8 * static_cast<std::size_t>(r.nw));
  GridPoint g;
  g.etab1 = std::bit_cast<double>(r.e1), g.etab0 = std::bit_cast<double>(r.e0), g.mxtb = r.mx;
  for (int k = 0; k < r.nk; ++k) {
    g.aloge = r.x[k], g.d = r.d[k], g.i = r.i[k];
    t.v[k] = table_at<true>(g, ptr);
  }
}
// The values of the table at ptr over the bins of row r, as the look-ups give them now.
[[gnu::always_inline]] inline const double* kept_values(KeptTable& t, const WalkRow& r, long ptr) {
  if (!(t.ptr == ptr && t.made &&
        std::memcmp(t.w, pool_words(ptr, r.lo, r.nw), 8 * static_cast<std::size_t>(r.nw)) == 0))
    make_kept(t, r, ptr);
  return t.v;
}
// Makes the paths across bins 1 to nk - 1 of row r for the stopping power srhemi x t.v, as
// the walk computes them from the stopping powers at the ends of each bin.
[[gnu::noinline]] void make_paths(KeptTable& t, const WalkRow& r, double srhemi) {
  t.paths_made = true, t.paths_factor = bits(srhemi);
  t.path[0] = 0;
  for (int k = 1; k < r.nk; ++k) {
    const double dedxa = srhemi * t.v[k - 1], dedx1 = srhemi * t.v[k];
    const double dedxi = (dedx1 + dedxa) / (2.0 * dedx1 * dedxa);
    t.path[k] = (r.ex[k - 1] - r.ex[k]) * dedxi;
  }
}
// The paths across the bins of row r (from bin 1 on) for the stopping power srhemi x the kept
// values of t (which kept_values has just checked).
[[gnu::always_inline]] inline const double* kept_paths(KeptTable& t, const WalkRow& r,
                                                       double srhemi) {
  if (!(t.paths_made && t.paths_factor == bits(srhemi))) make_paths(t, r, srhemi);
  return t.path;
}

// Rate of change along the path (MeV/cm^2) of the stopping power srhemi x table in the lowest
// bin of the walk, nodes 2 to 1, with S linear in path across the bin: the law extrapolated for
// a particle that starts below node 1.
double lowest_bin_slope(long ptr, int m, double srhemi) {
  const double s1 = srhemi * table(ptr, m, node(m, 1));
  const double s2 = srhemi * table(ptr, m, node(m, 2));
  const double width = std::exp(node(m, 2)) - std::exp(node(m, 1));
  return (s1 - s2) * (s1 + s2) / (2 * width);
}

// Path over which S = s0 + k x path loses the energy de.
double path_linear(double s0, double k, double de) {
  if (std::fabs(k) * de > 5e-14 * s0 * s0) return (std::sqrt(s0 * s0 + 2 * de * k) - s0) / k;
  return de / s0;
}

// Path along which a particle loses deltae, integrating on the table at ptr; `tag` is the
// diagnostic record of the routine.
double loss_path(const char* tag, long ptr, int lelke, int medium, double eke, double dedxem,
                 double deltae, double srhemi) {
  const auto warn = [&](double eresid) {
    for (int u : {iounit::lunout, iounit::lunerr}) rt::write_l(u, tag, eke, lelke, deltae, eresid);
  };
  if (lelke < 1) {
    // Below node 1 the table holds no bin: its lowest bin's law is carried on from eke.
    warn(deltae);
    return path_linear(dedxem, lowest_bin_slope(ptr, medium, srhemi), deltae);
  }
  const double e1 = eleinp.eke1(medium), ekrat = eleinp.ekrat(medium);
  double ekea = eke, eresid = deltae, path = 0, dedxa = dedxem, dedx1 = dedxem, eused = 0;
  double dedxi = 0;
  int lelkei = lelke;
  double elkei = node(medium, lelke + 1);
  double elelke = std::exp(elkei);
  bool inside = false;
  while (lelkei > 0) {
    dedxa = dedx1;
    elkei -= 1.0 / e1;
    elelke /= ekrat;
    dedx1 = srhemi * table(ptr, medium, elkei);
    eused = ekea - elelke;
    dedxi = (dedx1 + dedxa) / (2.0 * dedx1 * dedxa);
    if (eused > eresid) {
      inside = true;
      break;
    }
    path += eused * dedxi;
    ekea = elelke;
    eresid -= eused;
    --lelkei;
  }
  if (!inside) {
    // Table exhausted: the last bin is taken back and its law extrapolated over the rest.
    warn(eresid);
    eresid += eused;
    path -= eused * dedxi;
  }
  double sihelp;
  if (std::fabs(dedx1 - dedxa) > 5e-14 * dedxa) {
    const double sihllp = 2.0 * eused / (dedx1 + dedxa);
    sihelp = (std::sqrt(dedxa * dedxa + 2.0 * eresid * (dedx1 - dedxa) / sihllp) - dedxa) * sihllp /
             (dedx1 - dedxa);
  } else {
    sihelp = eresid / dedxa;
  }
  return path + sihelp;
}

// The stopping powers of epdedx, in line for the sub-steps of the continuous loss.
inline double stopping_powers(int iwyd, int medcur, double enkwyd, bool luniel, bool lrniel,
                              bool lredpa, bool& lcutff, double& dedxnc, double& dedxnr,
                              double& dedxdp) {
  const int m = medcur;
  const double ekrat = eleinp.ekrat(m);
  const double elow = (wydthr.eepmin(m) - wydswt.amewyd) / (ekrat * ekrat);
  double e;
  if (enkwyd > elow) {
    e = enkwyd;
    lcutff = false;
  } else {
    e = elow; // also for an energy that is not a number
    lcutff = true;
  }
  const double elke = grid_log(e);
  const double dedx = table(iwyd <= 0 ? eleinp.ieddxt(m) : eleinp.ipddxt(m), m, elke);
  // The non-ionising tables of the electron serve both charges.
  dedxnc = luniel ? table(eleinp.iednxt(m), m, elke) : 0.0;
  dedxnr = lrniel ? table(eleinp.iedrxt(m), m, elke) : 0.0;
  dedxdp = lredpa ? table(eleinp.iedpxt(m), m, elke) : 0.0;
  return dedx;
}
// The restricted stopping power of one medium and charge as a function of the energy itself,
// for the sub-steps of the continuous loss, which take it twice per sub-step at energies that
// no earlier step had: the exponent and the leading kCellBits bits of the mantissa of E choose
// a cell of 1/512 of an octave, across which S is linear in E, from the values of the
// table's own interpolation at the cell's ends (and at the grid node inside it, where the
// law in ln E has its joint). The table's law is linear in ln E; linear in E over a cell of
// relative width h = 2^-9 it is off by at most h^2/8 |dS/dln E|, below 5e-7 of S for
// |dln S/dln E| <= 1 (the unit test checks it against the look-up over a whole grid).
//
// A cell is made on first use and keeps a copy of the pool words its values came from (the
// two or three nodes of the bins it touches); it is used only while these words are the same,
// bit for bit, and made again otherwise, so a table written anew is followed as the look-up
// follows it. The cells of a medium and charge are keyed by the table's address, its grid and
// its lower end; they depend on nothing that a history changes.
struct EnergyCell {
  double a1 = 0, b1 = 0; // S = a1 + b1 E below the node en
  double a2 = 0, b2 = 0; // S = a2 + b2 E from en on
  double en = 0;         // the grid node inside the cell (the upper end if none)
  long lo = 0, hi = 0;   // pool addresses of the first and last node words read; 0: not made
  std::uint64_t w0 = 0, w1 = 0, w2 = 0; // their values (lo, lo + 1, hi)
};
} // namespace
struct EnergyCells {
  static constexpr int kCellBits = 9;
  static constexpr int kShift = 52 - kCellBits;
  static constexpr std::uint64_t kMaxCells = std::uint64_t{1} << 17; // 256 octaves
  long ptr = 0;
  std::uint64_t e1 = 0, e0 = 0, elow = 0;
  int mx = -1;
  std::uint64_t k0 = 0, n = 0; // cell index (bits of E >> kShift) of the first cell, count
  std::vector<EnergyCell> cell;
};
namespace {
inline std::uint64_t cell_index(double e) {
  return std::bit_cast<std::uint64_t>(e) >> EnergyCells::kShift;
}
inline double cell_start(std::uint64_t k) {
  return std::bit_cast<double>(k << EnergyCells::kShift);
}
EnergyCells energy_cells[dimpar::mxxmde][2];

// The cells of the stopping-power table at ptr (in the pool) on the grid (e1, e0, mx) above
// elow: those whose ends lie strictly inside the grid and above elow.
[[gnu::noinline]] void make_energy_cells(EnergyCells& c, long ptr, double e1, double e0, int mx,
                                         double elow) {
  c.ptr = ptr, c.e1 = bits(e1), c.e0 = bits(e0), c.elow = bits(elow), c.mx = mx;
  c.k0 = c.n = 0;
  c.cell.clear();
  // A cell holds at most one node: the grid's bins must be wider than two cells.
  if (!(e1 > 0 && 1 / e1 > 2.0 / (1 << EnergyCells::kCellBits))) return;
  const double bottom = std::max(elow, std::exp(std::min(-e0 / e1, 700.0)));
  const double top = std::exp(std::min((mx - e0) / e1, 700.0));
  if (!(bottom > 0 && top > bottom && std::isfinite(top))) return;
  std::uint64_t k0 = cell_index(bottom) + 1, k1 = cell_index(top);
  const auto inside = [&](double e) { return gtwydp(grid_log(e), e1, e0, mx).i >= 1; };
  while (k1 > k0 && !inside(cell_start(k1))) --k1;
  while (k0 < k1 && !inside(cell_start(k0))) ++k0;
  if (!(k1 > k0) || k1 - k0 > EnergyCells::kMaxCells) return;
  c.k0 = k0, c.n = k1 - k0;
  c.cell.assign(c.n, EnergyCell{});
}
// The cells of the stopping-power table at ptr of medium m and charge iwyd on its grid, or none
// when the table does not lie in the pool.
inline EnergyCells* energy_cells_of(int iwyd, int m, long ptr, double e1, double e0, int mx,
                                    double elow) {
  if (!table_in_pool(ptr, mx) || m < 1 || m > dimpar::mxxmde) return nullptr;
  EnergyCells& c = energy_cells[m - 1][iwyd <= 0 ? 0 : 1];
  if (!(c.ptr == ptr && c.mx == mx && c.e1 == bits(e1) && c.e0 == bits(e0) && c.elow == bits(elow)))
    make_energy_cells(c, ptr, e1, e0, mx, elow);
  return c.n > 0 ? &c : nullptr;
}
inline std::uint64_t pool_bits(long i) { return bits(blnkcm.dget_unchecked(i)); }
// Makes cell k of c from the look-ups at its ends and at the node inside it; S at e.
[[gnu::noinline]] double make_energy_cell(EnergyCells& c, std::uint64_t k, double e) {
  EnergyCell& q = c.cell[k];
  const double e1 = std::bit_cast<double>(c.e1), e0 = std::bit_cast<double>(c.e0);
  const double ea = cell_start(c.k0 + k), eb = cell_start(c.k0 + k + 1);
  const GridPoint ga = gtwydp(grid_log(ea), e1, e0, c.mx);
  const GridPoint gb = gtwydp(grid_log(eb), e1, e0, c.mx);
  const double sa = table_at<true>(ga, c.ptr), sb = table_at<true>(gb, c.ptr);
  q.lo = c.ptr + ga.i - 1;
  q.hi = c.ptr + gb.i;
  const double en = std::exp((ga.i - e0) / e1);
  if (gb.i > ga.i && en > ea && en < eb) {
    // The node between the bins of the two ends: the joint of the law in ln E (a node on a
    // cell end within the roundings of the bin search needs no joint).
    q.en = en;
    const double sn = table_at<true>(gtwydp(grid_log(q.en), e1, e0, c.mx), c.ptr);
    q.b1 = (sn - sa) / (q.en - ea);
    q.a1 = sa - q.b1 * ea;
    q.b2 = (sb - sn) / (eb - q.en);
    q.a2 = sn - q.b2 * q.en;
  } else {
    q.en = eb;
    q.b1 = q.b2 = (sb - sa) / (eb - ea);
    q.a1 = q.a2 = sa - q.b1 * ea;
  }
  q.w0 = pool_bits(q.lo), q.w1 = pool_bits(q.lo + 1), q.w2 = pool_bits(q.hi);
  return e < q.en ? q.a1 + q.b1 * e : q.a2 + q.b2 * e;
}
// S at e from the cells of c; false when e lies outside them.
[[gnu::always_inline]] inline bool energy_cell_value(EnergyCells& c, double e, double& s) {
  const std::uint64_t k = cell_index(e) - c.k0;
  if (!(k < c.n)) return false;
  const EnergyCell& q = c.cell[k];
  if (q.lo > 0 && q.w0 == pool_bits(q.lo) && q.w1 == pool_bits(q.lo + 1) && q.w2 == pool_bits(q.hi))
      [[likely]]
    s = e < q.en ? q.a1 + q.b1 * e : q.a2 + q.b2 * e;
  else
    s = make_energy_cell(c, k, e);
  return true;
}

// The tables and limits of stopping_powers for one medium and charge.
inline StoppingTables stopping_tables(int iwyd, int m) {
  const double ekrat = eleinp.ekrat(m);
  const long dedx = iwyd <= 0 ? eleinp.ieddxt(m) : eleinp.ipddxt(m);
  const double e1 = eleinp.eke1(m), e0 = eleinp.eke0(m);
  const double elow = (wydthr.eepmin(m) - wydswt.amewyd) / (ekrat * ekrat);
  const int mx = wydmat.mxtbek(m);
  return {dedx,
          eleinp.iednxt(m),
          eleinp.iedrxt(m),
          eleinp.iedpxt(m),
          e1,
          e0,
          elow,
          mx,
          energy_cells_of(iwyd, m, dedx, e1, e0, mx, elow)};
}
// stopping_powers on the tables read once. kNiel: the non-ionising tables may be asked for
// (else luniel, lrniel and lredpa are all false and dedxnc, dedxnr, dedxdp are left as they
// are); kInPool: the stopping-power table passed table_in_pool, its nodes are read without the
// check of each word.
template <bool kNiel, bool kInPool>
[[gnu::always_inline]] inline double
stopping_powers(const StoppingTables& t, double enkwyd, bool luniel, bool lrniel, bool lredpa,
                bool& lcutff, double& dedxnc, double& dedxnr, double& dedxdp) {
  double e;
  if (enkwyd > t.elow) {
    e = enkwyd;
    lcutff = false;
  } else {
    e = t.elow; // also for an energy that is not a number
    lcutff = true;
  }
  if constexpr (kInPool && !kNiel) {
    double s;
    if (t.cells && energy_cell_value(*t.cells, e, s)) return s;
  }
  const GridPoint g = gtwydp(grid_log(e), t.e1, t.e0, t.mx);
  const double dedx = table_at<kInPool>(g, t.dedx);
  if constexpr (kNiel) {
    dedxnc = luniel ? table_at<false>(g, t.niel) : 0.0;
    dedxnr = lrniel ? table_at<false>(g, t.rniel) : 0.0;
    dedxdp = lredpa ? table_at<false>(g, t.dpa) : 0.0;
  }
  return dedx;
}
} // namespace

double node_exp(double x, int j, int m) { return node_exp_kept(x, j, m); }

double epdedx_by_energy(int iwyd, int medcur, double enkwyd, bool& lcutff) {
  const StoppingTables st = stopping_tables(iwyd, medcur);
  double dedxnc = 0, dedxnr = 0, dedxdp = 0;
  if (table_in_pool(st.dedx, st.mx))
    return stopping_powers<false, true>(st, enkwyd, false, false, false, lcutff, dedxnc, dedxnr,
                                        dedxdp);
  return stopping_powers<false, false>(st, enkwyd, false, false, false, lcutff, dedxnc, dedxnr,
                                       dedxdp);
}

double epdedx(int iwyd, int medcur, double enkwyd, bool luniel, bool lrniel, bool lredpa,
              bool& lcutff, double& dedxnc, double& dedxnr, double& dedxdp) {
  return stopping_powers(iwyd, medcur, enkwyd, luniel, lrniel, lredpa, lcutff, dedxnc, dedxnr,
                         dedxdp);
}

double fededx(int lelke, int medium, double eke, double dedxem, double deltae, double srhemi) {
  return loss_path(" ** FEDEDX: EKE, LELKE, DELTAE, ERESID", eleinp.ieddxt(medium), lelke, medium,
                   eke, dedxem, deltae, srhemi);
}

double fpdedx(int lelke, int medium, double eke, double dedxem, double deltae, double srhemi) {
  return loss_path(" ** FPDEDX: EKE, LELKE, DELTAE, ERESID", eleinp.ipddxt(medium), lelke, medium,
                   eke, dedxem, deltae, srhemi);
}

double fdedxm(int medium, int iesgn, int lelke, bool luniel, bool lrniel, bool lredpa, double dedx0,
              double& deniel, double& denire, double& derdpa) {
  const Wydaux& a = wydaux;
  const Eleinp& el = eleinp;
  const int m = medium;
  const bool elec = iesgn < 0;
  const long pdx = elec ? el.ieddxt(m) : el.ipddxt(m);
  const long pnc = elec ? el.iednxt(m) : el.ipdnxt(m);
  const long pnr = elec ? el.iedrxt(m) : el.ipdrxt(m);
  const long pdp = elec ? el.iedpxt(m) : el.ipdpxt(m);
  const double e1 = el.eke1(m), e0 = el.eke0(m), srhemi = a.srhemi, eke = a.eke;
  const double elke1 = node(m, 1);
  // Means of the non-ionising stopping powers between their values at eke and at log energy x.
  const auto niel_means = [&](const GridPoint& g) {
    deniel = luniel ? (deniel + srhemi * table_at<false>(g, pnc)) / 2 : 0.0;
    denire = lrniel ? (denire + srhemi * table_at<false>(g, pnr)) / 2 : 0.0;
    derdpa = lredpa ? (derdpa + srhemi * table_at<false>(g, pdp)) / 2 : 0.0;
  };

  double dedxem = dedx0;
  const double dedeps = 0.1 * dedx0;
  double ekenew = eke - a.tustep * dedx0;
  // An end energy at or below 0 or below node 1 is evaluated at node 1.
  double elken = ekenew > 0 ? std::log(ekenew) : elke1;
  if (!(elken >= elke1)) elken = elke1;
  const int lelken = std::max(1, static_cast<int>(e1 * elken + e0));
  const GridPoint gend = electron_grid_point(elken, m);
  double dedx1 = srhemi * table_at<false>(gend, pdx);
  if (std::fabs(dedx1 - dedx0) <= dedeps) {
    niel_means(gend);
    return (dedx0 + dedx1) / 2;
  }

  // Large change: integrate along the grid.
  double ekea = eke, dedxa = dedx0, tused = 0, tresid = a.tustep;
  dedx1 = dedx0;
  int lelkei = lelke;
  double elkei = node(m, lelke + 1);
  double elelke = std::exp(elkei);
  bool inside = false;
  while (lelkei > 0) {
    dedxa = dedx1;
    elkei -= 1.0 / e1;
    elelke /= el.ekrat(m);
    dedx1 = srhemi * table(pdx, m, elkei);
    const double dedxi = (dedx1 + dedxa) / (2.0 * dedx1 * dedxa);
    tused = (ekea - elelke) * dedxi;
    if (tused > tresid) {
      inside = true;
      break;
    }
    ekea = elelke;
    tresid -= tused;
    --lelkei;
  }
  double slope; // rate of change of S along the path in the bin where the step ends
  if (inside) {
    slope = (dedx1 - dedxa) / tused;
  } else {
    const char* who = elec ? " *** Fdedxm e- ???? ***" : " *** Fdedxm e+ ???? ***";
    rt::write_l(iounit::lunout, who, " EKE", eke);
    rt::write_l(iounit::lunerr, who, " EKE,LELKE,LELKEN,ELELKE", eke, lelke, lelken, elelke);
    double fhelp = 0; // below node 1 the table allows no path
    if (lelke >= 1) {
      const double de = eke - elelke - 1e-6;
      fhelp = elec ? fededx(lelke, m, eke, dedx0, de, srhemi)
                   : fpdedx(lelke, m, eke, dedx0, de, srhemi);
    }
    rt::write_l(iounit::lunerr,
                elec ? " MEDIUM,TSTEP,TUSTEP,FEDEDX" : " MEDIUM,TSTEP,TUSTEP,FPDEDX", m, a.tstep,
                a.tustep, fhelp);
    if (lelke >= 1) {
      slope = tused > 0 ? (dedx1 - dedxa) / tused : 0.0;
    } else {
      // No bin was walked: the lowest bin's law is carried on from eke.
      slope = lowest_bin_slope(pdx, m, srhemi);
      elkei = elke1;
    }
  }
  ekenew = ekea - (dedxa + 0.5 * slope * tresid) * tresid;
  if (a.tustep > 0) dedxem = (eke - ekenew) / a.tustep;
  niel_means(electron_grid_point(elkei, m));
  return dedxem;
}

namespace {

// What a step of sgdedx works with: the medium's grid and tables, the particle's energy, the
// density factors and the biasing factor of the cross section.
struct DiscreteStep {
  int m, lelke;
  bool elec, ldfrhs;
  long pdx, ptot, ppart;
  double e1, e0, srhemi, srhemo, srhrat, eke, elke1, dedx0, demfp, xlbmed;
  // Discrete cross section per cm over srhemo at g: the Moller or Bhabha part scales with
  // srhemi, the rest with srhemo.
  template <bool kInPool = false>
  [[gnu::always_inline]] double sigma(const GridPoint& g) const {
    double s = table_at<kInPool>(g, ptot);
    if (ldfrhs) s += srhrat * table_at<kInPool>(g, ppart);
    return xlbmed * s;
  }
};

// Takes sig1 as the majorant and the distance to the interaction that follows from it.
[[gnu::always_inline]] inline void take_majorant(const DiscreteStep& c, double sig1, double& sig0,
                                                 double& sig) {
  sig0 = sig1;
  sig = sig1 * c.srhemo;
  wydaux.tstep = sig < 5e-16 ? 1e8 : c.demfp / sig;
}

// The grid walk of sgdedx for a step whose stopping power changes by more than a tenth, from
// the particle's bin down to the bin where the step ends (lelken: the bin of the end estimated
// with the stopping power at the start). The majorant takes the cross section at the lower node
// of every bin reached. True when the step is settled, false when it was cut to what the table
// allows and has to be taken again. Out of line: most steps keep their stopping power, and
// the walk's state would otherwise weigh on each of them.
template <bool kInPool>
[[gnu::always_inline]] inline bool walk_bins(const DiscreteStep& c, int lelken, double& dedxem,
                                             double& sig0, double& sig) {
  Wydaux& a = wydaux;
  const int m = c.m, lelke = c.lelke;
  const double e1 = c.e1, e0 = c.e0, srhemi = c.srhemi, eke = c.eke, dedx0 = c.dedx0;
  // The grid of the walk, read once: the records it comes from are not written here.
  const double ekrat = eleinp.ekrat(m), dnode = 1.0 / e1;
  const int mx = wydmat.mxtbek(m);
  double sig1 = sig0;
  // Raises the majorant with the cross section s; true when the step became shorter.
  const auto raise_by = [&](double s) {
    sig1 = std::isnan(sig1) ? s : std::max(sig1, s);
    if (!(sig1 > sig0)) return false;
    take_majorant(c, sig1, sig0, sig);
    return a.tstep < a.tustep;
  };
  // The same with the cross section at g.
  const auto raise = [&](const GridPoint& g) { return raise_by(c.template sigma<kInPool>(g)); };
  double ekea = eke, dedxa = dedx0, tused = 0, tresid = a.tustep;
  double dedx1 = dedx0;
  int lelkei = lelke;
  // The points of the first bins come from the row of the start node, the rest are made here.
  WalkRow& row = walk_row(lelke, m, e1, e0, ekrat, mx);
  // The look-ups of the first bins, kept with the row (tables in the pool only).
  const double *vdx = nullptr, *vtot = nullptr, *vpart = nullptr, *vpath = nullptr;
  const int nk = kInPool ? row.nk : 0;
  if (nk > 0) {
    KeptTable* kept = row.t[c.elec ? 0 : 1];
    vdx = kept_values(kept[0], row, c.pdx);
    vpath = kept_paths(kept[0], row, srhemi);
    vtot = kept_values(kept[1], row, c.ptot);
    if (c.ldfrhs) vpart = kept_values(kept[2], row, c.ppart);
  }
  double elkei = row.x0;
  double elelke = row.ex0;
  // The bin completed last: upper energy, stopping powers at its ends and path across it.
  double pup = eke, pdxa = dedx0, pdx1 = dedx0, ptused = 0;
  bool done = false;
  double eup = 0, sa = 0, s1 = 0, tb = 0;
  int k = 0;
  while (lelkei > 0) {
    GridPoint g;
    // A bin with kept look-ups (kb: its index).
    const int kb = k;
    const bool inrow = kb < nk;
    if (k < row.n) {
      elkei = row.x[k];
      elelke = row.ex[k];
      g.aloge = elkei, g.etab1 = e1, g.etab0 = e0, g.d = row.d[k], g.i = row.i[k], g.mxtb = mx;
    } else {
      elkei -= dnode;
      elelke /= ekrat;
      g = gtwydp(elkei, e1, e0, mx);
    }
    ++k;
    const double old = a.tustep;
    bool raised;
    if (kInPool && inrow) {
      double s = vtot[kb];
      if (c.ldfrhs) s += c.srhrat * vpart[kb];
      raised = raise_by(c.xlbmed * s);
    } else {
      raised = raise(g);
    }
    if (raised) {
      a.tustep = a.tstep;
      tresid += a.tustep - old;
      if (tresid < 0) {
        // The shortened step ends inside the bin completed last.
        tresid += ptused;
        eup = pup, sa = pdxa, s1 = pdx1, tb = ptused;
        done = true;
        break;
      }
    }
    dedxa = dedx1;
    dedx1 = srhemi * (kInPool && inrow ? vdx[kb] : table_at<kInPool>(g, c.pdx));
    const double dedxi = (dedx1 + dedxa) / (2.0 * dedx1 * dedxa);
    tused = (ekea - elelke) * dedxi;
    if (tused > tresid) {
      eup = ekea, sa = dedxa, s1 = dedx1, tb = tused;
      done = true;
      break;
    }
    pup = ekea, pdxa = dedxa, pdx1 = dedx1, ptused = tused;
    ekea = elelke;
    tresid -= tused;
    --lelkei;
    if (kInPool && k == 1 && nk > 1) {
      // Bins 1 to nk - 1 lie between nodes of the row: their cross sections, stopping powers
      // and paths are all kept, so the walk across them reads only the cross section and the
      // path of each; the node energies and stopping powers of the bin where the step ends or
      // is cut, or of the last one when the walk goes on past the row, are taken from the row.
      for (; k < nk; ++k) {
        const double old = a.tustep;
        double s = vtot[k];
        if (c.ldfrhs) s += c.srhrat * vpart[k];
        if (raise_by(c.xlbmed * s)) {
          a.tustep = a.tstep;
          tresid += a.tustep - old;
          if (tresid < 0) {
            // The shortened step ends inside bin k - 1.
            ptused = k == 1 ? ptused : vpath[k - 1];
            tresid += ptused;
            eup = k == 1 ? eke : row.ex[k - 2];
            sa = k == 1 ? dedx0 : srhemi * vdx[k - 2];
            s1 = srhemi * vdx[k - 1];
            tb = ptused;
            done = true;
            break;
          }
        }
        tused = vpath[k];
        if (tused > tresid) {
          eup = row.ex[k - 1], sa = srhemi * vdx[k - 1], s1 = srhemi * vdx[k], tb = tused;
          done = true;
          break;
        }
        tresid -= tused;
      }
      if (done) break;
      // The state after bin nk - 1, as the walk above leaves it.
      lelkei = lelke - nk;
      elkei = row.x[nk - 1], elelke = row.ex[nk - 1];
      pup = row.ex[nk - 2], pdxa = srhemi * vdx[nk - 2], pdx1 = srhemi * vdx[nk - 1];
      dedx1 = pdx1;
      ekea = elelke;
      ptused = tused;
    }
  }
  if (!done) {
    const bool elec = c.elec;
    const char* who = elec ? " *** Sgdedx e-???? ***" : " *** Sgdedx e+???? ***";
    rt::write_l(iounit::lunout, who, " EKE", eke);
    rt::write_l(iounit::lunerr, who, " EKE,LELKE,LELKEN", eke, lelke, lelken);
    double fhelp = 0; // below node 1 the table allows no path
    if (lelke >= 1) {
      const double de = eke - elelke - 1e-6;
      fhelp = elec ? fededx(lelke, m, eke, dedx0, de, srhemi)
                   : fpdedx(lelke, m, eke, dedx0, de, srhemi);
    }
    rt::write_l(iounit::lunerr,
                elec ? "     MMAT,TSTEP,TUSTEP,FEDEDX" : "     MMAT,TSTEP,TUSTEP,FPDEDX", m,
                a.tstep, a.tustep, fhelp);
    if (lelke >= 1) {
      if (fhelp > a.tustep) flabrt("SGDEDX", elec ? "FEDEDX>TUSTEP" : "FPDEDX>TUSTEP");
      a.tustep = 0.999 * fhelp;
      return false;
    }
    // Below node 1 no shorter step helps: the cross section is taken at node 1 and the lowest
    // bin's law is carried on from eke over the whole step.
    if (raise(electron_grid_point(c.elke1, m))) a.tustep = a.tstep;
    const double k = lowest_bin_slope(c.pdx, m, srhemi);
    const double ekenew = eke - (dedx0 + 0.5 * k * a.tustep) * a.tustep;
    dedxem = a.tustep > 0 && ekenew <= eke ? (eke - ekenew) / a.tustep : dedx0;
    return true;
  }
  // The step ends inside the bin: S linear in path across it.
  const double ekenew = eup - (sa + (tb > 0 ? 0.5 * (s1 - sa) * tresid / tb : 0.0)) * tresid;
  if (ekenew > eke) return false;
  if (a.tustep > 0) dedxem = (eke - ekenew) / a.tustep;
  return true;
}
// The walk, with the table reads of its bins unchecked when the tables it reads lie in the pool.
[[gnu::noinline]] bool discrete_step_walk(const DiscreteStep& c, int lelken, double& dedxem,
                                          double& sig0, double& sig) {
  const int mx = wydmat.mxtbek(c.m);
  const bool inpool = table_in_pool(c.pdx, mx) && table_in_pool(c.ptot, mx) &&
                      (!c.ldfrhs || table_in_pool(c.ppart, mx));
  return inpool ? walk_bins<true>(c, lelken, dedxem, sig0, sig)
                : walk_bins<false>(c, lelken, dedxem, sig0, sig);
}

} // namespace

void sgdedx(int mmat, int lelec, int lelke, double dedx0, double& dedxem, double& sig0, double& sig,
            double demfp, double xlbmed) {
  Wydaux& a = wydaux;
  const Eleinp& el = eleinp;
  const int m = mmat;
  const bool elec = lelec < 0;
  const long pdx = elec ? el.ieddxt(m) : el.ipddxt(m);
  const long ptot = elec ? el.iesigt(m) : el.ipsigt(m);
  const long ppart = elec ? el.ieinst(m) : el.ipinst(m);
  const double e1 = el.eke1(m), e0 = el.eke0(m), srhemi = a.srhemi, eke = a.eke;
  const double srhrat = a.srhemi / a.srhemo - 1;
  const bool ldfrhs = std::fabs(srhrat) > 2e-15;
  const double elke1 = node(m, 1);
  const DiscreteStep c{m,      lelke,    elec,   ldfrhs, pdx,   ptot,  ppart, e1,    e0,
                       srhemi, a.srhemo, srhrat, eke,    elke1, dedx0, demfp, xlbmed};

  // Every restart works on a shorter step with a larger majorant; the bound only guards
  // against tables that contradict themselves.
  for (int restart = 0; restart <= 10000; ++restart) {
    const double ekenew = eke - a.tustep * dedxem;
    double elken = elke1;
    if (ekenew > 0) {
      elken = std::log(ekenew);
      sgdedx_end_log = {ekenew, elken};
    }
    if (!(elken >= elke1)) elken = elke1;
    const double dedeps = 0.1 * dedx0;
    const int lelken = std::max(1, static_cast<int>(e1 * elken + e0));
    const GridPoint gend = electron_grid_point(elken, m);
    const double dedx1 = srhemi * table_at<false>(gend, pdx);

    if (std::fabs(dedx1 - dedx0) <= dedeps) {
      // Constant slope: sigma is linear in ln E between nodes, so its largest value over the
      // step is at the end point or at one of the nodes passed.
      double sig1 = c.sigma(gend);
      for (int j = lelke; j >= lelken + 1; --j) {
        const double s = c.sigma(electron_grid_point(node(m, j), m));
        sig1 = std::isnan(sig1) ? s : std::max(sig1, s);
      }
      if (!(sig1 > sig0)) return;
      take_majorant(c, sig1, sig0, sig);
      if (a.tstep < a.tustep) {
        dedxem = dedx0 + 0.5 * (a.tstep / a.tustep) * (dedx1 - dedx0);
        a.tustep = a.tstep;
      } else {
        dedxem = (dedx0 + dedx1) / 2;
      }
      return;
    }
    if (discrete_step_walk(c, lelken, dedxem, sig0, sig)) return;
  }
  flabrt("SGDEDX", "STEP AND MAJORANT DO NOT SETTLE");
}

namespace {

// The sub-steps of emenio for a step of length rcm > 0; deniel, denire, derdpa are 0 and
// dedxnc, dedxrc, dedxdc the non-ionising stopping powers at eke. kNiel: a non-ionising
// quantity is computed or scored (else none of the non-ionising tables is read and nothing is
// integrated); kInPool: the stopping-power table lies in the pool (stopping_powers). In line in
// emenio, which takes one of the variants at every step: a call would pass eleven arguments.
template <bool kNiel, bool kInPool>
[[gnu::always_inline]] inline double
emenio_substeps(int iq, double eke, double rcm, double dedx0, double& deniel, double& denire,
                double& derdpa, const LossMedium& lm, double dedxnc, double dedxrc, double dedxdc) {
  Alldlt& al = alldlt;
  Dpdxcm& dp = dpdxcm;
  const Flgsco& fs = flgsco;
  double dedxcr = -dedx0;
  double ekcurr = eke;
  double deltae = -dedx0 * rcm;
  const StoppingTables& st = lm.st;
  const int medium = lm.medium;
  const double defrac = lm.defrac;
  int idstep = 1;
  double stepid = rcm;
  if (std::fabs(deltae) > defrac * eke) {
    idstep = 1 + rt::nint(1.2 * std::fabs(deltae) / (defrac * eke));
    stepid = rcm / idstep;
  }
  const int mat = lm.mat;
  int ifldst = rt::mod(dp.msdpdx(mat), 10);
  bool lpitmp = false, lcutff = false, ldextr = false;
  double elosst = 0, steptt = 0;
  double dedxnn = 0, dedxrn = 0, dedxdp = 0;
  // The switches of the non-ionising quantities (all off without kNiel).
  const bool luniel = kNiel && fs.luniel, lrniel = kNiel && fs.lrniel, lredpa = kNiel && fs.lredpa;
  // Undoes the fluctuation model switched on for one sub-step of a tiny loss.
  const auto undo = [&] {
    if (!lpitmp) return;
    dp.msdpdx(mat) -= 1;
    dp.anpicm(mat) = 0;
    lpitmp = false;
    ifldst = 0;
  };
  // The particle stops within the step: nearly all its energy, and the NIEL of all of it.
  const auto stop = [&] {
    undo();
    if (kNiel && fs.lniels) {
      deniel = fmniel(0.0005485798990164535, iq, mat, eke * wydswt.wyd2gv) * wydswt.gv2wyd;
      denire = dedxnc > 0 ? deniel * dedxrc / dedxnc : 0.0;
      derdpa = dedxnc > 0 ? deniel * dedxdc / dedxnc : 0.0;
    }
    return 0.999999999999999 * eke;
  };
  // Trapezoid of the non-ionising stopping powers over the sub-step; end values become start.
  const auto niel_step = [&] {
    if constexpr (kNiel) {
      if (fs.lniels) {
        deniel += (dedxnc + dedxnn) / 2 * stepid;
        denire += (dedxrc + dedxrn) / 2 * stepid;
        derdpa += (dedxdc + dedxdp) / 2 * stepid;
      }
      dedxnc = dedxnn;
      dedxrc = dedxrn;
      dedxdc = dedxdp;
    }
  };
  // The loss below which the primary ionisations of a medium without a fluctuation model are
  // sampled, the fluctuation switch and the options of the samplers.
  const double tiny_loss = lm.tiny_loss;
  const bool fluctuating = lm.fluctuating;
  const int ilvl = wydmat.ilvlem, nermil = wydmat.nerwyd, nkedge = wydmat.nkdgem;
  for (int i = 1; i <= idstep; ++i) {
    const double eendst = ekcurr + dedxcr * stepid;
    if (eendst <= 0) return stop();
    const double dedxen = -stopping_powers<kNiel, kInPool>(st, eendst, luniel, lrniel, lredpa,
                                                           lcutff, dedxnn, dedxrn, dedxdp);
    // Loss for 1/S linear in energy between the two ends.
    deltae = dedxcr * stepid;
    const double bcoff = (dedxcr - dedxen) / (dedxcr * dedxen * deltae);
    const double deltsq = 1 + 2 * bcoff * dedxcr * dedxcr * stepid;
    if (deltsq < 0) return stop();
    const double x = 2 * stepid * -dedxcr / (1 + std::sqrt(deltsq));
    if (x >= ekcurr) return stop();
    deltae = x;
    // A loss below three mean excitation energies fluctuates even where the medium asks for no
    // fluctuation model: primary ionisations of 100 eV each for this sub-step.
    if (ifldst <= 0 && x < tiny_loss) {
      dp.msdpdx(mat) += 1;
      dp.anpicm(mat) = wydswt.wyd2gv * x / stepid / 1e-7;
      if (dp.gaspfl(mat) > 1e-30) dp.anpicm(mat) /= dp.gaspfl(mat);
      lpitmp = true;
      ifldst = 1;
    }
    if (!fluctuating || lcutff) {
      // Mean loss.
      ekcurr -= x;
      dedxcr = dedxen;
      elosst += x;
      niel_step();
      undo();
      continue;
    }
    // Fluctuating loss.
    const int nalld0 = al.nalldl;
    ldextr = false;
    if (iq < 0)
      ededxf(ekcurr, deltae, stepid, medium, ilvl, nermil, nkedge, ldextr);
    else
      pdedxf(ekcurr, deltae, stepid, medium, ilvl, nermil, nkedge, ldextr);
    if (al.lalldl) {
      if (dp.liopos(mat)) cmpips(nalld0, stepid, steptt, rcm);
      if (dp.lsecio(mat)) cmscio(nalld0, mat);
    }
    undo();
    steptt += stepid;
    elosst += deltae;
    if (ldextr) return stop();
    ekcurr -= deltae;
    if (i < idstep)
      dedxcr = -stopping_powers<kNiel, kInPool>(st, ekcurr, luniel, lrniel, lredpa, lcutff, dedxnn,
                                                dedxrn, dedxdp);
    niel_step();
  }
  return elosst;
}

} // namespace

LossMedium loss_medium(int iq, int medium) {
  LossMedium lm;
  lm.iq = iq, lm.medium = medium;
  lm.st = stopping_tables(iq, medium);
  lm.inpool = table_in_pool(lm.st.dedx, lm.st.mx);
  lm.defrac = wydmat.estepe(medium);
  if (!(lm.defrac <= 0.07)) lm.defrac = 0.07;
  lm.mat = wydmat.metofl(medium);
  lm.tiny_loss = 3e-9 * wydswt.gv2wyd * wydmat.aipwyd(medium);
  lm.fluctuating = wydmat.lwydla(medium);
  return lm;
}

double emenio(const LossMedium& lm, double eke, double rcm, double dedx0, double& deniel,
              double& denire, double& derdpa) {
  Alldlt& al = alldlt;
  const Flgsco& fs = flgsco;
  const int iq = lm.iq;
  al.nalldl = 0;
  al.lalldl = false;
  if (iq == 0) return 0;
  const double dedxnc = deniel, dedxrc = denire, dedxdc = derdpa;
  deniel = denire = derdpa = 0;
  // A step of no length loses nothing.
  if (!(rcm > 0)) return 0;
  const bool niel = fs.lniels || fs.luniel || fs.lrniel || fs.lredpa;
  if (niel)
    return lm.inpool ? emenio_substeps<true, true>(iq, eke, rcm, dedx0, deniel, denire, derdpa, lm,
                                                   dedxnc, dedxrc, dedxdc)
                     : emenio_substeps<true, false>(iq, eke, rcm, dedx0, deniel, denire, derdpa, lm,
                                                    dedxnc, dedxrc, dedxdc);
  return lm.inpool ? emenio_substeps<false, true>(iq, eke, rcm, dedx0, deniel, denire, derdpa, lm,
                                                  dedxnc, dedxrc, dedxdc)
                   : emenio_substeps<false, false>(iq, eke, rcm, dedx0, deniel, denire, derdpa, lm,
                                                   dedxnc, dedxrc, dedxdc);
}

double emenio(int iq, double eke, double rcm, double dedx0, double& deniel, double& denire,
              double& derdpa, int medium) {
  if (iq == 0 || !(rcm > 0)) {
    // Nothing is lost: the tables of the medium are not needed.
    LossMedium none;
    none.iq = iq;
    return emenio(none, eke, rcm, dedx0, deniel, denire, derdpa);
  }
  return emenio(loss_medium(iq, medium), eke, rcm, dedx0, deniel, denire, derdpa);
}

double omegae(double eke, double ttstep, double dedxem, int medium, double rhof) {
  const double me = wydswt.amewyd;
  const double eusplc = eke + me;
  const double beta2 = 1 - me * me / (eusplc * eusplc);
  const double ekemul = eke - 0.5 * ttstep * dedxem;
  const double efblcc =
      eleinp.blcce(medium) / (1 + eleinp.blccre(medium) / beta2 * std::sqrt(1 - me / eusplc));
  const double omega0 = rhof * ttstep * efblcc / beta2;
  const double omemnm = usplc.omemnm;
  if (omemnm >= omega0) return 1;
  constexpr double kFloor = 0.010416666666666666; // 1/96
  // A step that would end below zero energy gets the smallest fraction.
  if (!(ekemul > 0)) return kFloor;
  const double ahelp = 0.5 * dedxem * ttstep / ekemul;
  const double r = (1 + ahelp) / (omega0 / omemnm + ahelp);
  return r >= kFloor ? r : kFloor;
}

} // namespace voran
