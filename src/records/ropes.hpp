// Colour ropes of the QMD generator: the strings gathered into one rope (their QMD index ranges,
// parents, origins and end momenta), the pair-creation data of the rope field per colour
// multiplet, the neighbour-test values, and the break-point scratch of the rope breaking.
// Reals are single precision: GeV, fm and fm/c; four-vectors have index 0 for time or energy.
#pragma once
#include "records/prbrop_table.hpp"
#include "runtime/array.hpp"

namespace voran {

inline constexpr int mxsrop = 200; // strings in one rope (mxs in messages)
inline constexpr int mxbrop = 750; // break points of one rope

// QMD index ranges of the rope strings: string 1 is the decaying one, the others its neighbours.
struct Rop1bk {
  rt::Vec<int, mxsrop> lstar{}; // first QMD index (0: the decay step leaves the entry alone)
  rt::Vec<int, mxsrop> lende{}; // last QMD index
  int iroin = 0;                // strings in the rope
  int iroout = 0;               // entries in use (iroin or more)
};
inline Rop1bk rop1bk;

struct Rop2bk {
  static constexpr rt::Dim s{1, mxsrop};
  rt::FArray<int, rt::Dim{1, 3}, s> kparnt{}; // parents 1 and 2; 40 for a sized string
  rt::FArray<float, rt::Dim{0, 3}, s> xori{}; // origin (t, x, y, z)
  rt::FArray<float, rt::Dim{0, 3}, s> pqu{};  // massless quark end (E, p)
  rt::FArray<float, rt::Dim{0, 3}, s> pqb{};  // massless antiquark end (E, p)
};
inline Rop2bk rop2bk;

// True for a rope string whose QMD indices the rope hadrons overwrite.
struct Rop3bk {
  rt::Vec<bool, mxsrop> manip{};
};
inline Rop3bk rop3bk;

namespace ptubeb_init {
using Table = rt::FArray<float, rt::Dim{1, 14}, rt::Dim{1, 152}>;
inline Table prbrop() {
  Table t{};
  for (int r = 1; r <= 152; ++r)
    for (int c = 1; c <= 14; ++c) t(c, r) = prbrop_rows[r - 1][c - 1];
  return t;
}
} // namespace ptubeb_init

// Pair-creation data of the rope field, one row per colour multiplet (p, q) at row
// q + p(p+1)/2: columns 1-10 the break weights of the pair types, 11-12 the transverse-width
// parameters of the two sides, 13 a summary weight that no routine reads, 14 unused.
struct Ptubeb {
  float atrmax = 0; // relative transverse area of the rope being broken
  float tnsmax = 0; // field tension of its largest multiplet, relative to one string
  float dndx4m = 0; // break weight of its largest multiplet
  float emqcns = 0.35f, emq = 0.01f, ems = 0.16f;
  ptubeb_init::Table prbrop = ptubeb_init::prbrop();
};
inline Ptubeb ptubeb;

// Values of the last neighbour test.
struct Dropbk {
  float distnk = 0; // transverse distance of the two strings (fm)
  float xsprta = 0; // inelastic projectile-nucleon cross section (mb)
  int kprta = 0;    // 1 when the two strings share an incoming nucleon as parent
};
inline Dropbk dropbk;

// Break-point scratch of the rope breaking, index ibp = 1..750.
struct Ropblk {
  static constexpr rt::Dim b{1, mxbrop};
  static constexpr rt::Dim two{1, 2};
  rt::FArray<int, two, b> ivlc{};
  rt::FArray<int, two, b> lord{};
  rt::FArray<int, two, b> ipact{};
  rt::FArray<int, two, b> iqact{};
  rt::FArray<int, b> ipiq{};
  rt::FArray<int, two, b> iquark{};
  rt::FArray<int, two, b> icomb{};
  rt::FArray<float, two, b> xlcbp{};
  rt::FArray<float, two, b> xlcmx{};
  rt::FArray<float, two, b> equark{};
  rt::FArray<float, two, two, b> ptr{};
};
inline Ropblk ropblk;

// Sampled break points: light-cone coordinates (t + z, t - z) by rank of proper time.
struct Bplibk {
  int libpmx = 0;
  rt::FArray<float, rt::Dim{1, 2}, rt::Dim{1, mxbrop}> bpli{};
};
inline Bplibk bplibk;

} // namespace voran
