// The work list of the chain hadronisation entry (auxpar, names in chaxpr): the products of
// one or two chains in the frame of the caller, where unstable products are decayed before
// the caller copies them on.  Members mean what their counterparts in finpar mean; the chain
// words travel with every copy, and decay products inherit those of their parent.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Auxpar {
  static constexpr int mxaux = 800;
  static constexpr rt::Dim ent{1, mxaux};

  rt::FArray<double, ent> pxa{}, pya{}, pza{};  // momentum components, GeV/c
  rt::FArray<double, ent> hepa{};               // total energy, GeV
  rt::FArray<double, ent> ama{};                // mass, GeV
  rt::FArray<int, ent> icha{};                  // charge
  rt::FArray<int, ent> ibara{};                 // baryon number
  rt::FArray<int, ent> nrea{};                  // hadron-table code
  rt::FArray<int, rt::Dim{1, 3}, ent> ichnfa{}; // chain words, as in finpar
};
inline Auxpar auxpar;

struct Chaxpr {
  rt::FArray<rt::FixedString<8>, Auxpar::ent> ana{}; // names of the entries
};
inline Chaxpr chaxpr;

// The centre-of-mass list of the current hadron-nucleon event (cmsres, names in chcmsr): the
// primary, undecayed hadrons of every chain, one block per chain entry or two-chain event.
struct Cmsres {
  static constexpr int mxres = 800;
  static constexpr rt::Dim ent{-10, mxres};

  rt::FArray<double, ent> pxr{}, pyr{}, pzr{}; // momentum components, GeV/c
  rt::FArray<double, ent> her{};               // total energy, GeV
  rt::FArray<double, ent> amr{};               // mass, GeV
  rt::FArray<int, ent> ichr{};                 // charge
  rt::FArray<int, ent> ibarr{};                // baryon number
  rt::FArray<int, ent> nrer{};                 // hadron-table code
  rt::FArray<int, rt::Dim{1, 3}, ent> ichnr{}; // chain words, as in finpar
  int nres = 0;                                // index of the last filled entry
  int nres0 = 0;                               // nres before the current block was added
  int nres1 = 0;                               // entries of the first chain of the last block
  int nres2 = 0;  // entries of its second chain, 0 for a one-chain block
  int nvrres = 0; // cleared with nres at the start of each interaction
};
inline Cmsres cmsres;

struct Chcmsr {
  rt::FArray<rt::FixedString<8>, Cmsres::ent> anr{}; // names of the entries
};
inline Chcmsr chcmsr;

} // namespace voran
