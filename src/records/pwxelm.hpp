// Natural elements given point-wise data through their isotopes (pwxelm).  A low-energy medium of
// a natural element whose isotopes all have point-wise sets takes element e (1..nelem): its
// icnmed is 1000 e + kElement.  Its cross section is the sum over the isotopes of their atom
// fraction times the set's cross section; a collision first chooses the isotope by its share of
// the total, and the event of that set follows (kcur holds the set of the collision under way).
// The built-in lithium-6 set hands the reactions its tables leave out to its nuclide's file set
// the same way.
#pragma once
#include <array>
#include <vector>

namespace voran {

struct Pwxelm {
  static constexpr int kElement = 2;  // nuclide code of an element in icnmed
  static constexpr int kMaxElem = 64; // elements
  static constexpr int kMaxIso = 10;  // isotopes per element (tin has ten)

  int nelem = 0;
  std::array<int, kMaxElem> med{};                          // the medium of element e
  std::array<int, kMaxElem> niso{};                         // its isotopes
  std::array<std::array<int, kMaxIso>, kMaxElem> kset{};    // their point-wise sets
  std::array<std::array<double, kMaxIso>, kMaxElem> frac{}; // their atom fractions (sum 1)
  std::array<double, kMaxElem> emin{}, emax{};              // energies all the sets cover, GeV
  // The set of the collision under way: an element's isotope, or the file set that gives a
  // built-in set's other reactions (0 outside such a collision).
  int kcur = 0;
  // Channels the collision under way takes from a built-in set's tables, not to be chosen from
  // the file set kcur (0: none).
  std::array<int, 3> kbuilt{};

  // The union grid of an element of two or more isotopes whose sets all have the fine bins of
  // their totals (Pwxhnt), made at START: its unpt distinct energies (uen[uefirst[e-1]..], every
  // point of every isotope's total), their fine bins as the totals' (ufine[uffirst + b] the
  // energies before bin b, b = 0..unfine, the first energy's pattern ufbase), and for u = 0..unpt
  // energies at or below a neutron's energy, ucount[ucfirst + u niso + i] the count of isotope
  // i's total points at or below it: one search of the energy serves every isotope.  utpts and
  // utnpt are the totals' points it was made of.  unpt 0: none.
  std::array<int, kMaxElem> unpt{}, unfine{};
  std::array<long, kMaxElem> uefirst{}, uffirst{}, ucfirst{}, ufbase{};
  std::array<std::array<const float*, kMaxIso>, kMaxElem> utpts{};
  std::array<std::array<int, kMaxIso>, kMaxElem> utnpt{};
  std::vector<float> uen;
  std::vector<int> ufine, ucount;
};
inline Pwxelm pwxelm;

} // namespace voran
