// Parameters of the chain fragmentation (inpdat): the hadron tables by quark content and the
// mixing probabilities between hadrons of equal content.  The tables are build-time values;
// the probabilities are set by the generator defaults and the KORVET card.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Inpdat {
  static constexpr rt::Dim kFlav{1, 6};
  static constexpr rt::Dim kDiq{1, 21};
  using MesonTable = rt::FArray<int, kFlav, kFlav>;
  using BaryonTable = rt::FArray<int, kFlav, kDiq>;

  // Mesons: first index the antiquark flavour, second the quark flavour (1 u .. 6 t).
  MesonTable imps{}; // pseudoscalar
  MesonTable imve{}; // vector
  // Baryons: first index a quark flavour, second the diquark index of the other two; the
  // entry depends only on the three flavours.  0 where no such hadron exists.
  BaryonTable ib08{}; // spin 1/2 baryon (octet)
  BaryonTable ib10{}; // spin 3/2 baryon (decuplet)
  BaryonTable ia08{}; // spin 1/2 antibaryon
  BaryonTable ia10{}; // spin 3/2 antibaryon

  double askorv = 0.25;      // pseudoscalar share of a meson candidate
  double b8korv = 1.0 / 3.0; // octet share of a baryon candidate
  double p1korv = 0.0;       // Lambda-type share of the uds, udc, usc, dsc octet baryons
  double p2korv = 0.0;       // omega share of the light neutral vector meson; first eta factor
  double e2korv = 0.0;       // second eta factor
  double estkxv = 0.0;       // eta' factor
  double b1korv = 7.0, b2korv = 7.0; // transverse-momentum slopes of the chain events
  double b3korv = 2.3, e3korv = 0.0; // slope and coefficient of the low-mass two-body events
  int iptkxv = 2053;                 // option word of the transverse-momentum laws

  bool lhdinc = false; // the KORVET reader has been initialised

  Inpdat(); // build-time hadron tables
};
inline Inpdat inpdat;

} // namespace voran
