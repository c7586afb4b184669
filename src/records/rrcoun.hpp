// Importance biasing and Russian roulette: the roulette tallies, the per-particle modifiers,
// the double bases of the region areas and the biasing switches.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Rrcoun {
  static constexpr rt::Dim code{-6, 64};

  double weikil = 0, ekil = 0;         // secondaries killed by the roulette
  double weisur = 0, esur = 0;         // surviving secondaries before reweighting
  double weinor = 0, enor = 0;         // secondaries offered to the roulette
  double weiwei = 0, ewei = 0;         // survivors after reweighting
  double reduct = 1.0;                 // roulette factor of regions with none set
  rt::FArray<double, code> extimp{};   // modifier of the importance biasing at boundaries
  rt::FArray<double, code> extext{};   // exponential-transform factor
  int jetbgn = 0;                      // double base of the exponential-transform parameters
  int irrbgn = 0;                      // double base of the region roulette factors
  int ichbgn = 0;                      // double base of the hadron importance counters
  int icebgn = 0;                      // double base of the electromagnetic importance counters
  int icnbgn = 0;                      // double base of the low-energy-neutron importance counters
  bool lrroul = false;                 // roulette of secondaries active
  bool limprh = false;                 // hadron and muon importances exist
  bool limprt = false;                 // importances given for all particle families at once
  bool lexpth = false, lexptr = false; // exponential transform
  bool limpco = false;                 // importance counters maintained and printed
  bool limppr = true;                  // importance biasing also acts on primaries
  bool limpru = false;                 // the user importance routine is used
  bool lrrprm = false;                 // roulette only for products of primaries
  rt::FArray<bool, rt::Dim{1, dimpar::mxxmdf}> lmducl{}; // call the user medium hook
};
inline Rrcoun rrcoun;

} // namespace voran
