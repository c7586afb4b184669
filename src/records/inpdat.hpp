// Parameters of the chain fragmentation (inpdat): the hadron tables by quark content, the mixing
// probabilities between hadrons of equal content and the tuning constants of the chains; the
// transverse-momentum options of two-chain configurations (hrsccm), a hadron-selection switch
// (valita) and the work area of the chain fragmentation (korvcm).  The tables are build-time
// values; everything else is set by the generator defaults and the KORVET card.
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

  // Tuning constants of the chain fragmentation and the chain events (values of the defaults).
  double a1vbbj = 0, a1vmbj = 0, a1obbj = 0, a1ombj = 0, a1bkxv = 0, a1mkxv = 0;
  double amebam = 0;
  double avbkxv = 0, avmkxv = 0, aobkxv = 0, aomkxv = 0, anbkxv = 0, anmkxv = 0;
  double bvbkxv = 0, bvmkxv = 0, bobkxv = 0, bomkxv = 0, bzbkxv = 0, bzmkxv = 0;
  double epckxv = 0;
  double b1korv = 0, b2korv = 0, c1korv = 0, c2korv = 0, d12kxv = 0;
  double b1skxv = 0, b2skxv = 0, b1dkxv = 0, b2dkxv = 0;
  double b3korv = 0, c3korv = 0, d3korv = 0, e3korv = 0, f3korv = 0, q3korv = 0, t3korv = 0;
  double p3korv = 0, r3korv = 0, s3korv = 0, w3korv = 0, y3korv = 0, z3korv = 0;
  double betmbj = 0, betbbj = 0, betmch = 0, betbch = 0, betmbt = 0, betbbt = 0, betmtp = 0,
         betbtp = 0;
  double askorv = 0.25;      // pseudoscalar share of a meson candidate
  double b8korv = 1.0 / 3.0; // octet share of a baryon candidate
  double p1korv = 0.0;       // Lambda-type share of the uds, udc, usc, dsc octet baryons
  double p2korv = 0.0;       // omega share of the light neutral vector meson; first eta factor
  double e2korv = 0.0;       // second eta factor
  double estkxv = 0.0;       // eta' factor
  double diqkxv = 0;
  double popkxv = 0, polwbj = 0, popebj = 0, popsbj = 0;
  double psskxv = 0, dsskxv = 0, pcckxv = 0, dcckxv = 0; // strange and charm sea
  double pvckxv = 0;
  double uqmkxv = 0, dqmkxv = 0, cqmkxv = 0, sqmkxv = 0, bqmkxv = 0, tqmkxv = 0; // quark masses
  rt::FArray<double, rt::Dim{0, 6}> qrkmss{}; // quark masses u..t, GeV
  double dm0kxv = 0, fm0kxv = 0, rm0kxv = 0, sm0kxv = 0, bm0kxv = 0, em0kxv = 0, tm0kxv = 0;
  double ur0kxv = 0, dr0kxv = 0, sr0kxv = 0;
  double uuukxv = 0, suukxv = 0, ssukxv = 0, ssskxv = 0;
  double b0chbj = 0, bpchbj = 0, c0chbj = 0, cpchbj = 0;
  double ch3kxv = 0, betpch = 0;
  int ltkorv = 0, lekorv = 0, isubam = 0, iptkxv = 0, i3korv = 0, ie0kxv = 0, iudkxv = 0;
  int ikmkxv = 0, ippkxv = 0, ifrkxv = 0, im0kxv = 0, ivlkxv = 0, iqqkxv = 0, itchbj = 0;
  int ichkxv = 0;

  bool lhdinc = false; // the KORVET defaults have been applied

  Inpdat(); // build-time hadron tables
};
inline Inpdat inpdat;

struct Valita {
  bool lswtch = false; // switch of the chain hadron selection
};
inline Valita valita;

// Transverse-momentum weight of two-chain configurations.
struct Hrsccm {
  double pahrsc = 0, pjhrsc = 0, pghrsc = 0, xehrsc = 0; // momentum scales, GeV/c; exponent
  int ifhrsc = 0;                                        // option word
};
inline Hrsccm hrsccm;

} // namespace voran
