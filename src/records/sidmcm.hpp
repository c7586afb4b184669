// Silicon-damage weighting tables (sidmcm): the 1 MeV neutron equivalent damage of neutrons,
// protons and other baryons, electrons and positrons, and mesons, on 100-point grids, and the
// group averages of the low-energy neutron groups; the fine damage function of neutrons
// (sidmne), from which the loader builds the neutron tables.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Sidmcm {
  static constexpr rt::Dim pts{1, 100};

  double emxsdn = 0, emnsdn = 0, desdmn = 0;    // neutrons: upper, lower energy and step, GeV
  double emxsdp = 0, emnsdp = 0, desdmp = 0;    // baryons: the same in log10 of GeV
  double emxsde = 0, emnsde = 0, desdme = 0;    // electrons and positrons: log10 of GeV
  double emxdpi = 0, emndpi = 0, desdpi = 0;    // mesons: linear in GeV
  rt::FArray<double, pts> sidmgn{};             // neutron damage weights
  rt::FArray<double, pts> sidmgp{};             // baryon damage weights
  rt::FArray<double, pts> sidmge{};             // electron and positron damage weights
  rt::FArray<double, pts> sidmpi{};             // meson damage weights
  rt::FArray<double, rt::Dim{1, 300}> sngsdm{}; // group-averaged weights of the neutron groups
  bool lsidmi = false;                          // tables loaded
  bool lclsdi = false; // a load found no neutron group structure and loaded nothing
};
inline Sidmcm sidmcm;

struct Sidmne {
  static constexpr int mxsidm = 1500;
  rt::FArray<double, rt::Dim{1, mxsidm}> ensidm{}; // ln of the energies (GeV), increasing
  rt::FArray<double, rt::Dim{1, mxsidm}> snsdmh{}; // ln of the damage values
  int nsidmn = 0;                                  // points in use
};
inline Sidmne sidmne;

} // namespace voran
