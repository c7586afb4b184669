// Glauber results of the dual-parton-model generator: cross sections (mb) with their
// statistical errors per (energy bin, virtuality bin, slot) in dtglxs; radii, integration
// range, profile parameters and the cumulative impact-parameter distribution of production
// collisions in dtglam.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int glb_neb = 1;      // energy bins of the tables
inline constexpr int glb_nqb = 1;      // virtuality bins
inline constexpr int glb_ncompx = 100; // table slots
inline constexpr int glb_ksiteb = 50;  // impact-parameter bins
inline constexpr int glb_maxncl = 260; // nucleons per nucleus

struct Dtglxs {
  using Tab = rt::FArray<double, rt::Dim{1, glb_neb}, rt::Dim{1, glb_nqb}, rt::Dim{1, glb_ncompx}>;
  rt::Vec<double, glb_neb> ecmnn{}; // c.m. energy of the energy bin (GeV)
  rt::Vec<double, glb_nqb> q2g{};   // virtuality of the virtuality bin (GeV^2)
  double ecmnow = 0;
  double q2 = 0; // virtuality of the last call (GeV^2)
  Tab xstot{}, xsela{}, xsqep{}, xsqet{}, xsqe2{}, xspro{}, xsdel{}, xsdqe{};
  Tab xetot{}, xeela{}, xeqep{}, xeqet{}, xeqe2{}, xepro{}, xedel{}, xedqe{};
  double bslope = 0; // hadron-nucleon elastic slope used (GeV^-2)
  int nebini = 0, nqbini = 0;
};
inline Dtglxs dtglxs;

struct Dtglam {
  rt::Vec<double, glb_ncompx> rash{}, rbsh{};  // projectile and target radii (fm) per slot
  rt::Vec<double, glb_ncompx> bmax{}, bstep{}; // largest impact parameter and its step (fm)
  double sigsh = 0; // hadron-nucleon total cross section of the profile (fm^2)
  double rosh = 0;  // real to imaginary ratio of the forward amplitude
  double gsh = 0;
  rt::FArray<double, rt::Dim{0, 1}, rt::Dim{1, glb_nqb}, rt::Dim{1, glb_ncompx},
             rt::Dim{1, glb_ksiteb}>
      bsite{};    // cumulative distribution; first index 1 the energy bin, 0 cleared only
  int nsiteb = 0; // bins in use
  int nstatb = 0; // configurations in use
};
inline Dtglam dtglam;

} // namespace voran
