// The nuclide tables: every per-nuclide quantity that the nuclear models look up by mass number
// and charge (mass excesses and further mass grids, spins and parities, half-lives and decay
// modes, discrete-level and line pointers into the storage pool, reaction thresholds), the
// isomers, and the natural and quasi-stable isotopes of the elements with the stability line
// derived from them.  Filled from the nuclear data file at START.
//
// Grid arrays (A, slot): A = 1..330 is the mass number and slot = Z - inwaps(A) + 1 = 1..34.
// Isomer arrays: the isomers of mass number A occupy inwism(A-1)+1 .. inwism(A).
// Pool pointers p (the arrays beginning with k) address the item whose first word is p + 1.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

namespace isotopdim {
inline constexpr int mxzisn = 100;         // elements Z = 1..100
inline constexpr int mxisnt = 304;         // natural isotopes of all elements together
inline constexpr int mxisqs = 46;          // quasi-stable isotopes of all elements together
inline constexpr int namsmx = 330;         // mass numbers of the grid
inline constexpr int nzgvax = 34;          // charge slots per mass number
inline constexpr int nismmx = 593;         // isomers
inline constexpr int ndcymx = 33;          // decay modes
inline constexpr int nexmxb = 50;          // level truncation of the level blocks
inline constexpr int mxnsum = 500;         // upper index of the nsum1n table
inline constexpr int mxstln = 260;         // mass numbers of the stability line
inline constexpr int mxisal = mxisnt + 46; // natural isotopes, then the quasi-stable ones
} // namespace isotopdim

struct Isotop {
  static constexpr rt::Dim elem{1, isotopdim::mxzisn};
  static constexpr rt::Dim natiso{1, isotopdim::mxisnt};
  static constexpr rt::Dim qsiso{1, isotopdim::mxisqs};
  static constexpr rt::Dim aa{1, isotopdim::namsmx};
  static constexpr rt::Dim zs{1, isotopdim::nzgvax};
  static constexpr rt::Dim ism{1, isotopdim::nismmx};
  static constexpr rt::Dim dcy{1, isotopdim::ndcymx};
  static constexpr rt::Dim allis{1, isotopdim::mxisal};

  // Mass grids, MeV: measured atomic mass excess, and further grids of the mass and shell
  // routines (a magnitude below 1e-30 marks an empty entry).
  rt::FArray<double, aa, zs> waps{}, tfexms{}, shllms{}, shllmn{}, dfenms{};
  rt::FArray<double, aa, zs> t12nuc{};                  // ground-state half-life, s
  rt::FArray<double, rt::Dim{1, 3}, aa, zs> brdecy{};   // branchings of three decay modes
  rt::FArray<int, rt::Dim{1, 4}, aa, zs> idcnuc{};      // decay-mode codes 1..33
  rt::FArray<double, rt::Dim{0, 2}, aa, zs> thrnci{};   // lowest thresholds (photon, n, p)
  rt::FArray<int, rt::Dim{0, 2}, aa, zs> ithnci{};      // the reaction giving each
  rt::FArray<int, aa, zs> jspnuc{}, jptnuc{};           // ground-state 2J (-1 unknown), parity
  rt::FArray<int, aa, zs> nexlev{}, nmxclv{}, nmxslv{}; // stored levels, complete schemes
  rt::FArray<int, aa, zs> kdxnuc{};                     // level block pointer (< klvbgn: none)
  rt::FArray<int, aa, zs> ngmlns{}, kgmlns{};           // gamma lines
  rt::FArray<int, aa, zs> ncelns{}, kcelns{};           // conversion-electron lines
  rt::FArray<int, aa, zs> nallns{}, kallns{};           // alpha lines
  rt::FArray<int, aa, zs> nbtspc{}, kbtspc{};           // beta spectra
  rt::FArray<int, aa, zs> ngxbzr{}, kgxbzr{};           // (g,x) data
  rt::FArray<int, aa, zs> kqmdin{};                     // -1 everywhere after the read
  // Isomers.
  rt::FArray<double, ism> wapism{};                  // mass excess, MeV
  rt::FArray<double, ism> exeism{};                  // excitation above the ground state, MeV
  rt::FArray<double, ism> t12ism{};                  // half-life, s
  rt::FArray<double, rt::Dim{1, 3}, ism> brdism{};   // branchings
  rt::FArray<int, rt::Dim{1, 4}, ism> idcism{};      // decay-mode codes
  rt::FArray<int, ism> jspism{}, jptism{}, izwism{}; // 2J, parity, charge
  rt::FArray<int, ism> ngmism{}, kgmism{}, nceism{}, kceism{};
  rt::FArray<int, ism> nalism{}, kalism{}, nbtism{}, kbtism{};
  rt::FArray<int, rt::Dim{0, isotopdim::namsmx}> inwism{}; // cumulative isomer count by A
  // Index of the grid.
  rt::FArray<int, aa> inwaps{};                // lowest tabulated charge of A
  rt::FArray<int, rt::Dim{1, 2}, aa> inwexp{}; // charge range with measured masses
  rt::FArray<int, rt::Dim{1, 2}, aa> inwadm{}; // charge range with formula masses
  int mxaexp = 0, mxzexp = 0;
  // Natural and quasi-stable isotopes of the elements.
  rt::FArray<double, natiso> abuiso{}; // natural abundance of the isotope, a fraction (at most 1)
  rt::FArray<int, natiso> isomnm{}, isoznm{}; // its mass number and charge
  // First and last entry of element Z in the list of natural (quasi-stable) isotopes; an element
  // without any has its first entry after its last.
  rt::FArray<int, rt::Dim{1, 2}, elem> isondx{}, isqndx{};
  rt::FArray<int, qsiso> isqmnm{}, isqznm{};
  rt::FArray<bool, elem> lzmetl{}; // the element is a metal
  rt::FArray<int, elem> izmetl{};  // conduction electrons per atom of a metal element
  // Decay modes: change of charge and of mass number.
  rt::FArray<int, dcy> idcydz{}, idcyda{};
  rt::FArray<int, rt::Dim{0, isotopdim::mxnsum}> nsum1n{}; // k(k+1)/2
  bool listrd = false;                                     // the file has been read
  // Stability line.
  rt::FArray<double, rt::Dim{1, 2}, elem> astlin{}; // mean mass number of Z and its width
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, isotopdim::mxstln}> zstlin{}; // mean Z of A, width
  rt::FArray<double, elem> amssst{};  // mean atomic mass of element Z, atomic mass units
  rt::FArray<double, allis> amnsti{}; // nuclear mass of each (quasi-)stable isotope, GeV
  rt::FArray<double, allis> ammsti{}; // atomic mass, GeV
  rt::FArray<int, allis> is2zwa{};    // its column in the mass tables (exmsaz's izz0)

  Isotop() {
    for (int k = 0; k <= isotopdim::mxnsum; ++k) nsum1n(k) = k * (k + 1) / 2;
  }
};
inline Isotop isotop;

// Names of the decay modes.
struct Chistp {
  rt::FArray<rt::FixedString<5>, rt::Dim{1, isotopdim::ndcymx}> chdecy;
};
inline Chistp chistp;

} // namespace voran
