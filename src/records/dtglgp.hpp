// Glauber settings of the dual-parton-model generator (dtglgp), its model choice (dtmodl),
// its two-channel diffraction parameters (dtdiha) and its composite target (dtcomp).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Dtglgp {
  int jstatb = 1000;         // nucleon configurations requested
  int jbinsb = 49;           // impact-parameter bins requested
  rt::FixedString<8> cglb{}; // name of the cache file (".glb" appended)
  int ioglb = 0;             // -1 write the cache, 1 read it, -100/100 table file
  bool lprod = true;         // only the production cross section and its b distribution
};
inline Dtglgp dtglgp;

struct Dtmodl {
  rt::Vec<rt::FixedString<8>, 4> cmodel = [] {
    rt::Vec<rt::FixedString<8>, 4> v{};
    v(1) = "DROMEL";
    v(2) = "WINTOR";
    v(3) = "LEPTO";
    v(4) = "QNEUTRIN";
    return v;
  }();
  double elojet = 5.0;
  int mcgene = 2; // 1..4: the model named in cmodel; 2 the photon/hadron generator
  bool lwktin = true;
};
inline Dtmodl dtmodl;

struct Dtdiha {
  double dibeta = -1.0; // two-channel diffraction: negative switches it off
  double dialph = 0.0;
};
inline Dtdiha dtdiha;

struct Dtcomp {
  static constexpr rt::Dim ent{1, 100};
  rt::FArray<double, ent> emufra{}; // fractions of the components
  rt::FArray<int, ent> iemuma{};    // mass numbers
  rt::FArray<int, ent> iemuch{};    // charges
  int ncompo = 0;                   // number of components (0: a single target)
  int iemul = 0;                    // emulsion flag
};
inline Dtcomp dtcomp;

} // namespace voran
