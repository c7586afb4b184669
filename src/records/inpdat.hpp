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

  // Transverse momenta of the chain hadrons.
  double b3korv = 2.3;     // slope of the transverse-momentum weight
  double d3korv = 10000.0; // energy scale of that slope
  double e3korv = 0.0;     // tail parameter of the weight
  double f3korv = 1.0;     // slope factor for baryons
  double q3korv = 1.0;     // first-hadron factor of the momentum sampler
  double t3korv = 0.0;
  double p3korv = 0.0; // popcorn term of the momentum sampler
  double r3korv = 0.5; // reduction of correlated transverse momenta
  double s3korv = 0.7;
  double ch3kxv = 0.75; // slope factor for hadrons holding a charm quark
  // Masses and energy sampling of the chain-end break.
  double b1korv = 7.0, b2korv = 7.0;          // slopes of the mass and energy sampling
  double c1korv = 0.0, c2korv = 0.0;          // energy dependence of those slopes
  double d12kxv = 1.0;                        // energy scale of that dependence
  rt::FArray<double, rt::Dim{0, 6}> qrkmss{}; // quark masses by flavour (0: empty place)
  double dm0kxv = 0.71;                       // mass added for a diquark
  double bm0kxv = 1000000.0; // width of the log-normal smearing of the minimum masses
  double em0kxv = 0.1;       // half-width of the low-energy transition
  double ur0kxv = 1.0, dr0kxv = 1.0, sr0kxv = 1.0; // low-energy factors of the u, d, s masses
  double popkxv = 0.75;                            // popcorn threshold
  // Fragmentation-function and popcorn slopes of the chain joining.
  double anbkxv = 2.0, anmkxv = 0.82;
  double bzbkxv = 0.85, bzmkxv = 0.85;
  double epckxv = 2.5;
  // Option words, read digit by digit.
  int iptkxv = 2053;     // law and energy dependence of the transverse-momentum weight
  int i3korv = 0;        // redistribution and orientation of the chain's transverse momenta
  int im0kxv = 22022092; // minimum mass, sampling mode and available energy of a break
  int ippkxv = 4312101;  // popcorn options
  int ifrkxv = 40102203; // species choice and rejection weight of the chain joining
  int ikmkxv = 0;        // species attempts of the chain joining
  int ltkorv = 0;        // trace switch

  bool lhdinc = false; // the KORVET reader has been initialised

  Inpdat(); // build-time hadron tables
};
inline Inpdat inpdat;

} // namespace voran
