// Option flags of the dual-parton-model generator (dtflg1), the energy range of a run with
// varying energy (dtvare) and the quantile table of hadronic cross-section fluctuations
// (dtxsfl). dtflg1 holds its initial values from load; the generator's defaults do not touch it.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtflg1 {
  rt::Vec<int, 2> ifrag = [] {
    rt::Vec<int, 2> v{};
    v(1) = 2; // chains fragmented by the string package
    v(2) = 1; // parameter set of the mode-2 chains
    return v;
  }();
  int iresco = 1; // low-mass chains corrected into hadrons and resonances
  int imshl = 1;  // chain ends get the string package's parton masses
  int iresrj = 0; // 1: a low-mass chain that cannot become a hadron is rejected
  rt::Vec<int, 6> ioulev = [] {
    rt::Vec<int, 6> v{};
    v.fill(-1);
    return v;
  }();                 // output levels of the message groups
  bool lemcck = false; // energy-momentum and quantum-number checks of the event record
  rt::FArray<bool, rt::Dim{0, 9}> lhadro = [] {
    rt::FArray<bool, rt::Dim{0, 9}> v{};
    v.fill(true);
    v(0) = false;
    return v;
  }();                // per chain type: fragmentation on
  bool lseadi = true; // sea diquarks may be formed
  bool levapo = true; // residual nuclei are de-excited
  int iframe = 1;     // 1: events in the laboratory frame, 2: nucleon-nucleon c.m. frame
  int itrspt = 0;     // 1 when the generator runs inside the transport code
  int ifusion = 0;    // 1: chain fusion on
  int iflow = 0;
};
inline Dtflg1 dtflg1;

// Lowest and highest energy per nucleon (GeV) of a run with varying energy and their c.m.
// energies; all zero for a run at one energy.
struct Dtvare {
  double varelo = 0, varehi = 0;
  double varclo = 0, varchi = 0;
};
inline Dtvare dtvare;

// Quantiles of the cross-section fluctuation factor (1000 entries) and their switch.
struct Dtxsfl {
  rt::Vec<double, 1000> fluixx{};
  int ifluct = 0; // 1: the Glauber sampling scales the cross section by a fluctuation factor
};
inline Dtxsfl dtxsfl;

} // namespace voran
